/*
 * Runs the program's options dialog, which has two pages, General and View, sharing one place
 * under the header, with the header buttons switching which page shows. The constructor builds
 * both pages once. Each showing loads the current language's texts, sizes the columns and window
 * to them, and then fills the controls from the settings. Only a hide that follows OK copies the
 * controls back into the settings, applies them through the optional hooks and saves. The two
 * tray-icon choices are the exception: they reach the settings as soon as a menu item is picked.
 * The first instance created is reachable through FormOptions() until it is destroyed.
 */
#include "OptionsDialog.h"

#include "DialogControls.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/InterfaceHooks.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinFileNames.h"
#include "foundation/ui/TextFit.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <cmath>

namespace {

// The first TFormOptions constructed; set only while it is null and cleared only by that same
// instance's destructor, so a second dialog never replaces it.
TFormOptions *g_formOptions = nullptr;

// Starting size of each page; FitToTexts may widen or lengthen the pages but never makes them
// smaller than this.
constexpr int kPageWidth = 440, kPageHeight = 292;
constexpr int kPageLeft = 20, kPageGap = 8;
constexpr int kRow = 24;
constexpr int kFieldMaxLength = 100;

// Limits of the View page's numbers and the values an unreadable field gives.
struct NumberRule {
    // unreadable is the value used when the text is not an integer or does not fit in an int; the
    // result is then clamped to low..high. With kSceneWidth, "abc" gives 100, "10" gives 50 and
    // "9000" gives 4000.
    int unreadable, low, high;
};
constexpr NumberRule kSceneWidth{100, 50, 4000};
constexpr NumberRule kSceneHeight{50, 25, 4000};
constexpr NumberRule kGrid{50, 40, 128};
constexpr NumberRule kTimelineY{18, 10, 50};

// A check box in the next row of a page's column.
QCheckBox *checkRow(QWidget *page, int &y, int width, const char *name, const QString &caption)
{
    QCheckBox *box = MakeSkinCheckBox(page, name, caption, QRect(0, y, width, 22));
    y += kRow;
    return box;
}

int ruled(const QLineEdit *edit, NumberRule r)
{
    return OptionInteger(edit->text(), r.unreadable, r.low, r.high);
}

} // namespace

// A value outside int's range counts as unreadable instead of being truncated, so "5000000000"
// becomes unreadable before the clamp. The unreadable value is clamped as well.
int OptionInteger(const QString &text, int unreadable, int low, int high)
{
    const std::optional<qint64> v = IniFile::parseInteger(text);
    const int value = v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max()
                          ? int(*v)
                          : unreadable;
    return std::clamp(value, low, high);
}

// The field holds a percent in which 200 means scale 1.0. "100" gives 0.5, and so does an
// unreadable field. "10" gives 0.05, which is raised to 0.1, and "300" is lowered to 1.0.
double IconsScaleFromField(const QString &text)
{
    const std::optional<qint64> v = IniFile::parseInteger(text);
    const double percent =
        v && *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max() ? double(*v) : 100.0;
    return std::clamp(percent / 200.0, 0.1, 1.0);
}

// The inverse of IconsScaleFromField, rounded to the nearest whole percent: 0.5 gives "100" and
// 0.333 gives "67".
QString IconsScaleToField(double scale)
{
    return QString::number(qint64(std::nearbyint(scale * 200.0)));
}

TFormOptions *FormOptions()
{
    return g_formOptions;
}

// Only a start without a command-line argument stays hidden. The forbidRendering hook is optional
// and is skipped when empty.
void TFormOptions::StartHidden(TProgramSettings &settings, const TOptionsHooks &hooks, bool hasCommandLineArgument)
{
    // A program that starts hidden stays so until the user restores it.
    if (settings.StartHidden && !hasCommandLineArgument) {
        if (hooks.forbidRendering)
            hooks.forbidRendering();
        settings.Minimized = true;
    }
}

// The pages must be built before the resize and GeneralClick, because both of these work on the
// panels and the header buttons.
TFormOptions::TFormOptions(TProgramSettings &settings, TOptionsHooks hooks, QWidget *parent)
    : TFormSkinned(parent), m_settings(settings), m_hooks(std::move(hooks))
{
    if (!g_formOptions)
        g_formOptions = this;
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Options"));
    SetWideHeader(true);
    SetIconFileName(QStringLiteral("IconOptions.png"));

    m_general = MakeHeaderPageButton(PanelTop(), "General", QStringLiteral("General"), 140);
    m_view = MakeHeaderPageButton(PanelTop(), "View", QStringLiteral("View"), 246);
    connect(m_general, &QPushButton::clicked, this, &TFormOptions::GeneralClick);
    connect(m_view, &QPushButton::clicked, this, &TFormOptions::ViewClick);

    const QRect page(kPageLeft, HeaderHeight() + kPageGap, kPageWidth, kPageHeight);
    m_panelShared = new QWidget(this);
    m_panelShared->setObjectName(QStringLiteral("panelShared"));
    m_panelShared->setGeometry(page);
    m_panelSecond = new QWidget(this);
    m_panelSecond->setObjectName(QStringLiteral("panelSecond"));
    // Both pages share the place at the left edge; one shows at a time.
    m_panelSecond->setGeometry(page);
    m_panelSecond->hide();
    BuildGeneralPage();
    BuildViewPage();

    // 40 leaves the 20 px left margin again on the right. page.bottom() is inclusive, hence the +1
    // before the gap and the bottom bar.
    resize(kPageWidth + 40, page.bottom() + 1 + kPageGap + SkinGeometry::kBottomBarHeight);
    GeneralClick();
}

TFormOptions::~TFormOptions()
{
    if (g_formOptions == this)
        g_formOptions = nullptr;
}

// The three actions start without text because FormShow gives them the current language's texts.
// Each action calls choose with its own index 0..2, and actions keeps them so their texts can be
// set and read later.
QMenu *TFormOptions::MakeChoiceMenu(const char *name, const std::array<const char *, 3> &items,
                                    std::function<void(int)> choose, std::array<QAction *, 3> &actions)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < 3; ++i) {
        QAction *a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(items[size_t(i)]));
        connect(a, &QAction::triggered, this, [choose, i] { choose(i); });
        actions[size_t(i)] = a;
    }
    return menu;
}

void TFormOptions::BuildGeneralPage()
{
    QWidget *p = m_panelShared;
    int y = 0;
    auto check = [&](const char *name, const QString &caption) { return checkRow(p, y, kPageWidth, name, caption); };
    m_startHidden = check("CheckBoxStartHidden", QStringLiteral("Start hidden"));
    m_autorun = check("CheckBoxAutorun", QStringLiteral("Start with the desktop session"));
    m_autoSave = check("CheckboxAutoSave", QStringLiteral("Save the current project automatically"));
    m_loadLast = check("CheckBoxLoadLastProject", QStringLiteral("Open the last project at start"));
    m_minimizeToTray = check("CheckBoxMinimizeToTray", QStringLiteral("Minimize to the tray"));
    m_closeToTray = check("CheckBoxCloseToTray", QStringLiteral("Close to the tray"));
    m_alwaysInTray = check("CheckboxShowAlwaysInTray", QStringLiteral("Always show the tray icon"));
    m_saveLog = check("CheckBoxSaveLog", QStringLiteral("Write the program log"));
    m_splash = check("chkShowSplashScreen", QStringLiteral("Show the splash screen"));

    // An extra 6 px separates the check boxes from the tray-icon rows, which step 30 px instead of
    // kRow because their edits are 24 px high.
    y += 6;
    m_labelShowOnIcon = MakePlainLabel(p, "LabelShowOnIcon", Texts().LNG_OPTIONS_TRAYICON_SHOWON_Label,
                                       QRect(0, y + 2, 190, 20));
    m_showOnIcon = new TButtonEdit(p, "cmbShowOnIcon", QRect(200, y, 220, 24));
    y += 30;
    m_labelPopupOnIcon = MakePlainLabel(p, "LabelPopupOnIcon", Texts().LNG_OPTIONS_TRAYICON_POPUPON_Label,
                                        QRect(0, y + 2, 190, 20));
    m_popupOnIcon = new TButtonEdit(p, "cmbPopupOnIcon", QRect(200, y, 220, 24));

    // The item order is the settings value: the item at index n stands for ShowInSystray or
    // PopupInSystray value n.
    m_showOnIconMenu = MakeChoiceMenu("PopupMenuShowOnIcon", {"itmShowNothing", "itmShowWeekDay", "itmShowMonthDay"},
                                      [this](int v) { ChooseShowOnIcon(v); }, m_showItems);
    m_popupOnIconMenu =
        MakeChoiceMenu("PopupMenuPopupOnIcon", {"itmPopupNothing", "itmPopupCalendar", "itmPopupTasks"},
                       [this](int v) { ChoosePopupOnIcon(v); }, m_popupItems);
    m_showOnIcon->SetMenu(m_showOnIconMenu);
    m_popupOnIcon->SetMenu(m_popupOnIconMenu);
    connect(m_showOnIcon, &TButtonEdit::ButtonClick, this, &TFormOptions::cmbShowOnIconButtonClick);
    connect(m_popupOnIcon, &TButtonEdit::ButtonClick, this, &TFormOptions::cmbPopupOnIconButtonClick);
}

// The label starts at x 220, right of the 210 px check-box column, and the edit at 372. FitToTexts
// later moves both to fit the texts.
QLineEdit *TFormOptions::MakeNumberEdit(QWidget *page, const char *name, const char *labelName,
                                        const QString &caption, int y)
{
    MakePlainLabel(page, labelName, caption, QRect(220, y + 2, 150, 20));
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(kFieldMaxLength);
    edit->setGeometry(372, y, 64, 22);
    return edit;
}

QComboBox *TFormOptions::MakeFontCombo(QWidget *page, const char *name, const char *labelName,
                                       const QString &caption, int y)
{
    MakePlainLabel(page, labelName, caption, QRect(0, y + 2, 150, 20));
    auto *combo = new QComboBox(page);
    combo->setObjectName(QString::fromLatin1(name));
    // Editable, so a font this desktop lacks keeps its name instead of being
    // replaced by whatever stands first in the list.
    combo->setEditable(true);
    combo->addItems(QFontDatabase::families());
    combo->setGeometry(150, y, 286, 24);
    return combo;
}

// Two columns start at row 0: check boxes on the left, counted by y, and number fields on the
// right, counted by ny. The fonts and colours start 10 px below the taller column. Five boxes end
// at y 120 and six numbers at ny 144, so the fonts start at 154.
void TFormOptions::BuildViewPage()
{
    QWidget *p = m_panelSecond;
    int y = 0;
    auto check = [&](const char *name, const QString &caption) { return checkRow(p, y, 210, name, caption); };
    m_softScroll = check("CheckBoxSoftScroll", QStringLiteral("Soft scrolling"));
    m_softZoom = check("CheckBoxSoftZoom", QStringLiteral("Soft zooming"));
    m_zoomToCursor = check("CheckBoxZoomToCursor", QStringLiteral("Zoom to the pointer"));
    m_menuFadeIn = check("chkMenuFadein", QStringLiteral("Animated menus"));
    m_sundayFirst = check("chkSundayFirstDOW", QStringLiteral("Weeks start on Sunday"));

    int ny = 0;
    auto number = [&](const char *name, const char *labelName, const QString &caption) {
        QLineEdit *edit = MakeNumberEdit(p, name, labelName, caption, ny);
        ny += kRow;
        return edit;
    };
    m_sceneWidth = number("edtSceneWidth", "LabelSceneWidth", QStringLiteral("Scene width:"));
    m_sceneHeight = number("edtSceneHeight", "LabelSceneHeight", QStringLiteral("Scene height:"));
    m_gridX = number("edtGridX", "LabelGridX", QStringLiteral("Grid width:"));
    m_gridY = number("edtGridY", "LabelGridY", QStringLiteral("Grid height:"));
    m_iconsScale = number("edtIconsScale", "LabelIconsScale", QStringLiteral("Icon size:"));
    m_timelineY = number("edtTimelineY", "LabelTimelineY", QStringLiteral("Timeline row height:"));

    y = std::max(y, ny) + 10;
    m_fontMenu = MakeFontCombo(p, "cmbFontMenu", "LabelFontMenu", QStringLiteral("Menu font:"), y);
    m_fontLists = MakeFontCombo(p, "cmbFontLists", "LabelFontLists", QStringLiteral("List font:"), y + 28);
    m_fontWindows = MakeFontCombo(p, "cmbFontWindows", "LabelFontWindows", QStringLiteral("Window font:"), y + 56);
    // The font rows sit at 0, 28 and 56 and are 24 px high, so they end at 80; 90 leaves a gap
    // before the colour rows.
    y += 90;
    MakePlainLabel(p, "LabelColorSceneBack", QStringLiteral("Scene background:"), QRect(0, y + 2, 150, 20));
    m_colorSceneBack = new TColorPicker(p, "cmbColorSceneBack", QRect(150, y, 160, 24));
    MakePlainLabel(p, "LabelColorListsBack", QStringLiteral("List background:"), QRect(0, y + 30, 150, 20));
    m_colorListsBack = new TColorPicker(p, "cmbColorListsBack", QRect(150, y + 28, 160, 24));
}

void TFormOptions::ShowOptions()
{
    ShowModeless(this);
}

// The other page is hidden before this one shows, so the two overlapping panels are never visible
// together.
void TFormOptions::GeneralClick()
{
    m_general->SetChecked(true);
    m_view->SetChecked(false);
    m_panelSecond->hide();
    m_panelShared->show();
    update();
}

void TFormOptions::ViewClick()
{
    m_view->SetChecked(true);
    m_general->SetChecked(false);
    m_panelShared->hide();
    m_panelSecond->show();
    update();
}

void TFormOptions::cmbShowOnIconButtonClick()
{
    // Opens the menu at the edit's MenuPosition without blocking; the chosen item reaches
    // ChooseShowOnIcon through its triggered connection.
    m_showOnIconMenu->popup(m_showOnIcon->MenuPosition());
}

void TFormOptions::cmbPopupOnIconButtonClick()
{
    m_popupOnIconMenu->popup(m_popupOnIcon->MenuPosition());
}

void TFormOptions::ChooseShowOnIcon(int value)
{
    // Taken at once: the tray icon shows the choice before the dialog closes,
    // and a Cancel keeps it.
    m_settings.ShowInSystray = value;
    // value indexes the three-item array, so it must be 0..2; the menu passes only those values,
    // and ShowControls maps anything else to 0.
    m_showOnIcon->SetText(m_showItems[size_t(value)]->text());
    if (m_hooks.updateTrayIcon)
        m_hooks.updateTrayIcon(0);
    FocusOkButton();
}

void TFormOptions::ChoosePopupOnIcon(int value)
{
    // Like the tray-icon choice this is written at once, so Cancel keeps it too, but no hook is
    // called here.
    m_settings.PopupInSystray = value;
    m_popupOnIcon->SetText(m_popupItems[size_t(value)]->text());
    FocusOkButton();
}

void TFormOptions::FormShow()
{
    TFormSkinned::FormShow();
    // Only an OK of this showing takes the values over; the header's close
    // button is a cancel.
    ResultCode = mrCancel;
    // The texts are set on every showing, so a language change since the last showing appears. The
    // menu items get their texts before ShowControls, which copies the chosen item's text into
    // each box.
    const TProgramTexts &t = Texts();
    m_labelShowOnIcon->setText(t.LNG_OPTIONS_TRAYICON_SHOWON_Label);
    m_labelPopupOnIcon->setText(t.LNG_OPTIONS_TRAYICON_POPUPON_Label);
    const QString showTexts[3] = {t.LNG_OPTIONS_TRAYICON_SHOWON_Nothing, t.LNG_OPTIONS_TRAYICON_SHOWON_WeekDay,
                                  t.LNG_OPTIONS_TRAYICON_SHOWON_MonthDay};
    const QString popupTexts[3] = {t.LNG_OPTIONS_TRAYICON_POPUPON_Nothing, t.LNG_OPTIONS_TRAYICON_POPUPON_Calendar,
                                   t.LNG_OPTIONS_TRAYICON_POPUPON_Tasks};
    for (int i = 0; i < 3; ++i) {
        m_showItems[size_t(i)]->setText(showTexts[i]);
        m_popupItems[size_t(i)]->setText(popupTexts[i]);
    }
    FitToTexts();
    ShowControls();
}

void TFormOptions::FitToTexts()
{
    // Each column as wide as its widest text in the language shown, the pages
    // as large as what stands on them, the window around the pages.
    const auto widest = [](std::initializer_list<const QWidget *> widgets, int least) {
        for (const QWidget *w : widgets)
            least = std::max(least, TextWidthNeeded(w));
        return least;
    };
    // These labels have no member pointers and are found by the object names given in
    // BuildViewPage, so both places must keep the same names.
    const auto label = [this](const char *name) { return findChild<QLabel *>(QLatin1String(name)); };
    int right = kPageWidth;

    // General: the check boxes, then the two tray-icon rows.
    const int generalChecks = widest({m_startHidden, m_autorun, m_autoSave, m_loadLast, m_minimizeToTray,
                                      m_closeToTray, m_alwaysInTray, m_saveLog, m_splash},
                                     0);
    // The General check boxes are never narrower than the page.
    for (QCheckBox *b : {m_startHidden, m_autorun, m_autoSave, m_loadLast, m_minimizeToTray, m_closeToTray,
                         m_alwaysInTray, m_saveLog, m_splash})
        b->resize(std::max(kPageWidth, generalChecks), b->height());
    right = std::max(right, generalChecks);
    const int trayLabels = widest({m_labelShowOnIcon, m_labelPopupOnIcon}, 190);
    for (QLabel *l : {m_labelShowOnIcon, m_labelPopupOnIcon})
        l->resize(trayLabels, l->height());
    // The tray-icon edits start 10 px right of the widened labels.
    for (TButtonEdit *e : {m_showOnIcon, m_popupOnIcon})
        e->move(trayLabels + 10, e->y());
    right = std::max(right, trayLabels + 10 + m_showOnIcon->width());

    // View: the check boxes beside the numbers, then the fonts and colours.
    const int viewChecks = widest({m_softScroll, m_softZoom, m_zoomToCursor, m_menuFadeIn, m_sundayFirst}, 210);
    for (QCheckBox *b : {m_softScroll, m_softZoom, m_zoomToCursor, m_menuFadeIn, m_sundayFirst})
        b->resize(viewChecks, b->height());
    const std::array<QLabel *, 6> numberLabels{label("LabelSceneWidth"), label("LabelSceneHeight"), label("LabelGridX"),
                                               label("LabelGridY"), label("LabelIconsScale"), label("LabelTimelineY")};
    const std::array<QLineEdit *, 6> numbers{m_sceneWidth, m_sceneHeight, m_gridX, m_gridY, m_iconsScale, m_timelineY};
    int numberLabelWidth = 150;
    for (const QLabel *l : numberLabels)
        numberLabelWidth = std::max(numberLabelWidth, TextWidthNeeded(l));
    // Numbers start 10 px right of the check-box column, and each edit starts 2 px after its
    // label. With viewChecks 210 and labels 150 wide, that is 220 and 372, the positions
    // BuildViewPage used.
    const int numberLeft = viewChecks + 10;
    for (size_t i = 0; i < numbers.size(); ++i) {
        numberLabels[i]->setGeometry(numberLeft, numberLabels[i]->y(), numberLabelWidth, numberLabels[i]->height());
        numbers[i]->move(numberLeft + numberLabelWidth + 2, numbers[i]->y());
    }
    // All six number edits share one x and width, so the first edit gives the column's right edge.
    right = std::max(right, m_sceneWidth->geometry().right() + 1);
    const std::array<QLabel *, 5> lowerLabels{label("LabelFontMenu"), label("LabelFontLists"), label("LabelFontWindows"),
                                              label("LabelColorSceneBack"), label("LabelColorListsBack")};
    const std::array<QWidget *, 5> lowerFields{m_fontMenu, m_fontLists, m_fontWindows, m_colorSceneBack,
                                               m_colorListsBack};
    int lowerLabelWidth = 150;
    for (const QLabel *l : lowerLabels)
        lowerLabelWidth = std::max(lowerLabelWidth, TextWidthNeeded(l));
    for (size_t i = 0; i < lowerLabels.size(); ++i) {
        lowerLabels[i]->resize(lowerLabelWidth, lowerLabels[i]->height());
        // The fields start right at the labels' width, which matches the 150 px used when they
        // were built.
        lowerFields[i]->move(lowerLabelWidth, lowerFields[i]->y());
    }
    // The font box, 286 px wide, reaches further right than the 160 px colour pickers, so it gives
    // the right edge.
    right = std::max(right, m_fontMenu->geometry().right() + 1);

    // The height is the lowest direct child on either page plus 4 px, but at least kPageHeight.
    // Both pages then get the same rectangle, so switching pages never changes the window's size.
    int bottom = kPageHeight;
    for (const QWidget *page : {m_panelShared, m_panelSecond})
        for (const QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            bottom = std::max(bottom, w->geometry().bottom() + 1 + 4);
    // QRect takes a width and a height here, so right and bottom become the pages' size, not edge
    // coordinates.
    const QRect pages(kPageLeft, HeaderHeight() + kPageGap, right, bottom);
    m_panelShared->setGeometry(pages);
    m_panelSecond->setGeometry(pages);
    resize(pages.right() + 1 + kPageLeft, pages.bottom() + 1 + kPageGap + SkinGeometry::kBottomBarHeight);
}

void TFormOptions::ShowControls()
{
    const TProgramSettings &s = m_settings;
    m_startHidden->setChecked(s.StartHidden);
    m_autorun->setChecked(s.AutoRunEnabled);
    m_autoSave->setChecked(s.AutoSaveCurrentProject);
    m_loadLast->setChecked(s.LoadLastProjectOnStartup);
    m_minimizeToTray->setChecked(s.MinimizeToTray);
    m_closeToTray->setChecked(s.CloseToTray);
    m_softScroll->setChecked(s.SoftScroll);
    // One box for both soft zooms; the timeline's value is the one shown.
    m_softZoom->setChecked(s.SoftZoomTimeline);
    m_zoomToCursor->setChecked(s.ZoomToCursor);
    m_alwaysInTray->setChecked(s.AlwaysShowTrayIcon);
    m_saveLog->setChecked(s.SaveLogToFile);
    m_menuFadeIn->setChecked(s.MenusFadeIn);
    // A first day of 7 is shown as Sunday-first; any other value leaves the box unchecked.
    m_sundayFirst->setChecked(s.FirstDayOfWeek == 7);
    m_splash->setChecked(!s.SuppressSplashScreen);
    m_fontMenu->setCurrentText(s.FontInMenus);
    m_fontLists->setCurrentText(s.FontInLists);
    m_fontWindows->setCurrentText(s.FontInWindows);
    // Only the low 24 bits of each colour go to the picker.
    m_colorSceneBack->SetColor(s.ColorBackground & 0x00FFFFFFu);
    m_colorListsBack->SetColor(s.ColorLists & 0x00FFFFFFu);
    m_sceneWidth->setText(QString::number(s.SceneMaxX));
    m_sceneHeight->setText(QString::number(s.SceneMaxY));
    m_gridX->setText(QString::number(s.SceneGridX));
    m_gridY->setText(QString::number(s.SceneGridY));
    m_iconsScale->setText(IconsScaleToField(s.IconsScale));
    m_timelineY->setText(QString::number(s.TimelineGridY));
    // Choosing the items that match sets the boxes' texts; values outside the
    // menus choose "nothing".
    ChooseShowOnIcon(s.ShowInSystray >= 0 && s.ShowInSystray <= 2 ? s.ShowInSystray : 0);
    ChoosePopupOnIcon(s.PopupInSystray >= 0 && s.PopupInSystray <= 2 ? s.PopupInSystray : 0);
}

void TFormOptions::FormHide()
{
    TFormSkinned::FormHide();
    // Only a hide after OK takes values over; FormShow resets ResultCode to mrCancel for each
    // showing.
    if (ResultCode != mrOk)
        return;
    // Taken once per OK, whatever hides the window afterwards.
    ResultCode = mrCancel;
    TakeValues();
    ApplyValues();
}

void TFormOptions::TakeValues()
{
    TProgramSettings &s = m_settings;
    s.StartHidden = m_startHidden->isChecked();
    s.AutoRunEnabled = m_autorun->isChecked();
    s.AutoSaveCurrentProject = m_autoSave->isChecked();
    s.LoadLastProjectOnStartup = m_loadLast->isChecked();
    s.MinimizeToTray = m_minimizeToTray->isChecked();
    s.CloseToTray = m_closeToTray->isChecked();
    s.SoftScroll = m_softScroll->isChecked();
    // The one box sets both soft-zoom values.
    s.SoftZoom = s.SoftZoomTimeline = m_softZoom->isChecked();
    s.ZoomToCursor = m_zoomToCursor->isChecked();
    s.AlwaysShowTrayIcon = m_alwaysInTray->isChecked();
    s.SaveLogToFile = m_saveLog->isChecked();
    s.MenusFadeIn = m_menuFadeIn->isChecked();
    // Written back as 7 for Sunday-first or 1 otherwise, so any other earlier value is replaced.
    s.FirstDayOfWeek = m_sundayFirst->isChecked() ? 7 : 1;
    s.SuppressSplashScreen = !m_splash->isChecked();
    s.FontInMenus = m_fontMenu->currentText();
    s.FontInLists = m_fontLists->currentText();
    s.FontInWindows = m_fontWindows->currentText();
    // The background keeps its own top byte from the settings and takes only the picker's low 24
    // bits. The list colour takes the picker's value as it is.
    s.ColorBackground = (s.ColorBackground & 0xFF000000u) | (m_colorSceneBack->Color() & 0x00FFFFFFu);
    s.ColorLists = m_colorListsBack->Color();
    // Each number passes through its NumberRule: a grid field of "20" becomes 40, and an empty
    // scene height becomes 50.
    s.SceneMaxX = ruled(m_sceneWidth, kSceneWidth);
    s.SceneMaxY = ruled(m_sceneHeight, kSceneHeight);
    s.SceneGridX = ruled(m_gridX, kGrid);
    s.SceneGridY = ruled(m_gridY, kGrid);
    s.IconsScale = IconsScaleFromField(m_iconsScale->text());
    s.TimelineGridY = ruled(m_timelineY, kTimelineY);
}

void TFormOptions::ApplyValues()
{
    // Each hook is optional and is skipped when empty. The values are applied before SaveSettings
    // writes them, and the list headers are repainted last.
    if (m_hooks.applySceneValues)
        m_hooks.applySceneValues(m_settings);
    if (m_hooks.applyListColors)
        m_hooks.applyListColors(m_settings.ColorLists);
    if (m_hooks.repaintTreeIcons)
        m_hooks.repaintTreeIcons();
    // Menu animation, the three fonts and the calendar's first day.
    ApplyInterfaceSettings(m_settings, m_hooks.calendar);
    // The autorun setting is applied before the settings are saved.
    m_settings.ApplyAutoRun();
    m_settings.SaveSettings();
    if (m_hooks.repaintListHeaders)
        m_hooks.repaintListHeaders();
}
