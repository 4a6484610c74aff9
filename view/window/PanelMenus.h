#pragma once
#include <QObject>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QShortcut;
class TLanguageMenu;
class TToolsArea;
struct TSettingValues;

// The main window's menu items that concern the tools panel and its lists:
// the panels of the View menu, the hidden Debug menu (Ctrl+Shift+D shows or
// hides it), and the language switch's stored choice.
class TPanelMenus : public QObject {
    Q_OBJECT
public:
    // The View menu is the menu bar's "NViewMenu"; the Debug menu is added
    // to the menu bar, hidden.
    TPanelMenus(QMainWindow &window, TToolsArea &area, TSettingValues &settings,
                QObject *parent = nullptr);

    // A chosen language is stored as [OPTIONS] CurrentLanguage and reported;
    // a language that failed to load changes nothing.
    void ConnectLanguageMenu(TLanguageMenu *languages);

    QMenu *DebugMenu() const { return m_debug; }
    QAction *DebugMenuAction() const;
    void ToggleDebugMenu();

    // Called after a drawing switch of the Debug menu that repaints.
    std::function<void()> requestRepaint;
    // Called after a language switch (the timeline's scale texts follow it).
    std::function<void()> languageApplied;

private:
    void AddPanelItems(QMenu *view);
    void AddDebugMenu(QMainWindow &window);

    TToolsArea &m_area;
    TSettingValues &m_settings;
    QMenu *m_debug = nullptr;
    QShortcut *m_debugShortcut = nullptr;
};
