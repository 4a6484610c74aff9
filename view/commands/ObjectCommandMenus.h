#pragma once
#include "view/commands/ObjectCommands.h"
#include <functional>
#include <memory>

class QMenu;
class QMenuBar;
class QWidget;
class TFormGraph;
class TScene;
struct TSettingValues;

// The object commands as the main window has them: its question box, file
// dialogs and notice box as their host.
class TMainObjectCommands {
public:
    TMainObjectCommands(QWidget &window, TScene &scene, const TSettingValues &settings,
                        TFormGraph &graph);
    ~TMainObjectCommands();
    TObjectCommands &Commands() { return *m_commands; }
    IObjectCommandsHost &Host() { return *m_host; }
    // Tests and the end-to-end harness answer the questions instead of a user.
    void SetHost(IObjectCommandsHost *host);

    // The sub-menus the canvas and tree pop-ups show too (made once, shared).
    QMenu *MenuCreateObject = nullptr;
    QMenu *MenuCreateEvent = nullptr;
    QMenu *MenuAttach = nullptr;
    // Asked before a tray item acts (the window asks for the password while
    // the program is locked); none: the items always act.
    std::function<bool()> TrayGate;

private:
    friend class TObjectCommandsHostProxy;
    std::unique_ptr<IObjectCommandsHost> m_windowHost;
    std::unique_ptr<IObjectCommandsHost> m_host; // forwards to the window's or a test's
    IObjectCommandsHost *m_current = nullptr;
    std::unique_ptr<TObjectCommands> m_commands;
};

// Adds the Create and Edit menus to the menu bar (before the View menu) and the
// Create Object items to the tray menu, and returns the commands behind them.
std::unique_ptr<TMainObjectCommands> InstallObjectCommandMenus(QWidget &window, QMenuBar *bar,
                                                               QMenu *trayMenu, TScene &scene,
                                                               const TSettingValues &settings,
                                                               TFormGraph &graph);
