#pragma once
#include "foundation/ui/FormSkinned.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class TButtonEdit;
class TButtonPNG;
class TColorPicker;
class TFormCalendar;
class TProgramSettings;

// What the options dialog changes outside the settings object when it closes
// with OK (and, for the tray icon, at once). Every hook may be left empty.
struct TOptionsHooks {
    // Redraws the tray icon; 0 keeps the state drawn last.
    std::function<void(int state)> updateTrayIcon;
    // The scene's grid, hit radius and size limits from the settings, and a repaint.
    std::function<void(const TProgramSettings &)> applySceneValues;
    // ColorLists on the lists' panels, the today window and the chat page.
    std::function<void(uint32_t colorLists)> applyListColors;
    // The small tree icons are drawn on ColorLists: made again.
    std::function<void()> repaintTreeIcons;
    // The first column headers of the object list and the event list.
    std::function<void()> repaintListHeaders;
    // The program starts hidden: no rendering until it is restored.
    std::function<void()> forbidRendering;
    // Takes the first day of the week (as the program's calendar always does,
    // made or not); nullptr: none besides.
    TFormCalendar *calendar = nullptr;
};

// The numbers of the View page as they are taken on OK: the text as an
// integer (decimal, "$" or "0x" hexadecimal), the fallback when it is not
// one, then clamped to the range.
int OptionInteger(const QString &text, int unreadable, int low, int high);
// The icons field is IconsScale × 200: 100 when unreadable, / 200, clamped to 0.1..1.0.
double IconsScaleFromField(const QString &text);
QString IconsScaleToField(double scale);

// The general and view options. Shown without blocking the program; most
// values are taken over only when it closes with OK, the two tray-icon choices
// at once (a later Cancel keeps them).
class TFormOptions : public TFormSkinned
{
    Q_OBJECT
public:
    // Made on first use, once StartHidden() has run at start-up.
    TFormOptions(TProgramSettings &settings, TOptionsHooks hooks, QWidget *parent = nullptr);
    // The options' part in start-up: a program that starts hidden forbids
    // rendering and counts as minimized. `hasCommandLineArgument`: whether it
    // was started with a project to open (it shows its window for one).
    static void StartHidden(TProgramSettings &settings, const TOptionsHooks &hooks, bool hasCommandLineArgument);
    ~TFormOptions() override;

    // Options > General...: shows the window (or brings it to the front).
    void ShowOptions();

    void GeneralClick();
    void ViewClick();
    void cmbShowOnIconButtonClick();
    void cmbPopupOnIconButtonClick();
    // ShowInSystray 0, 1, 2 and PopupInSystray 0, 1, 2.
    void ChooseShowOnIcon(int value);
    void ChoosePopupOnIcon(int value);

    QWidget *PanelShared() const { return m_panelShared; }
    QWidget *PanelSecond() const { return m_panelSecond; }
    TOptionsHooks &Hooks() { return m_hooks; }

protected:
    void FormShow() override;
    void FormHide() override;

private:
    void BuildGeneralPage();
    void BuildViewPage();
    QLineEdit *MakeNumberEdit(QWidget *page, const char *name, const char *labelName, const QString &caption, int y);
    QComboBox *MakeFontCombo(QWidget *page, const char *name, const char *labelName, const QString &caption, int y);
    QMenu *MakeChoiceMenu(const char *name, const std::array<const char *, 3> &items,
                          std::function<void(int)> choose, std::array<QAction *, 3> &actions);
    void ShowControls();
    // Lays the pages out for the texts of the language shown.
    void FitToTexts();
    void TakeValues();
    void ApplyValues();

    TProgramSettings &m_settings;
    TOptionsHooks m_hooks;

    TButtonPNG *m_general = nullptr, *m_view = nullptr;
    QWidget *m_panelShared = nullptr, *m_panelSecond = nullptr;

    QCheckBox *m_startHidden = nullptr, *m_autorun = nullptr, *m_autoSave = nullptr, *m_loadLast = nullptr,
              *m_minimizeToTray = nullptr, *m_closeToTray = nullptr, *m_alwaysInTray = nullptr,
              *m_saveLog = nullptr, *m_splash = nullptr;
    QCheckBox *m_softScroll = nullptr, *m_softZoom = nullptr, *m_zoomToCursor = nullptr, *m_menuFadeIn = nullptr,
              *m_sundayFirst = nullptr;
    QLabel *m_labelShowOnIcon = nullptr, *m_labelPopupOnIcon = nullptr;
    TButtonEdit *m_showOnIcon = nullptr, *m_popupOnIcon = nullptr;
    QMenu *m_showOnIconMenu = nullptr, *m_popupOnIconMenu = nullptr;
    std::array<QAction *, 3> m_showItems{}, m_popupItems{};
    QComboBox *m_fontMenu = nullptr, *m_fontLists = nullptr, *m_fontWindows = nullptr;
    TColorPicker *m_colorSceneBack = nullptr, *m_colorListsBack = nullptr;
    QLineEdit *m_sceneWidth = nullptr, *m_sceneHeight = nullptr, *m_gridX = nullptr, *m_gridY = nullptr,
              *m_iconsScale = nullptr, *m_timelineY = nullptr;
};

// The one options dialog; nullptr while none exists.
TFormOptions *FormOptions();
