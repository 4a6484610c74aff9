/*
 * Builds the main window's menu items for the tools panel: one checkable View menu item per panel
 * section, a Debug menu of checkable switches over the shared settings plus a panel hide and
 * restore item, and the handler that stores a chosen language. The constructor does all the menu
 * building. The View menu is looked up by its object name, and the Debug menu starts hidden until
 * the window-wide shortcut shows it. The requestRepaint and languageApplied callbacks are optional
 * and are tested before each call.
 */
#include "view/window/PanelMenus.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ui/LanguageMenu.h"
#include "view/window/ToolsPanel.h"
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

TPanelMenus::TPanelMenus(QMainWindow &window, TToolsArea &area, TSettingValues &settings,
                         QObject *parent)
    : QObject(parent), m_area(area), m_settings(settings)
{
    // The lookup searches all of the menu bar's descendants. Without a View menu the section items
    // are skipped, but the Debug menu is still built.
    if (QMenu *view = window.menuBar()->findChild<QMenu *>(QStringLiteral("NViewMenu")))
        AddPanelItems(view);
    AddDebugMenu(window);
}

void TPanelMenus::AddPanelItems(QMenu *view)
{
    view->addSeparator();
    TToolsPanel *panel = m_area.Panel();
    const std::pair<const char *, std::pair<QString, TToolsSection *>> items[] = {
        {"NPanelObjects", {tr("Object List"), panel->PanelObjectsTree}},
        {"NPanelTasks", {tr("Today Tasks"), panel->PanelTodayEvents}},
        {"NPanelChat", {tr("Chat"), panel->PanelChat}},
        {"NPanelCalendar", {tr("Calendar"), panel->PanelPrograms}},
    };
    for (const auto &[name, v] : items) {
        TToolsSection *section = v.second;
        QAction *a = view->addAction(v.first);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        // The check copies the section's visibility only at this moment.
        a->setChecked(!section->isHidden());
        // Connected to triggered rather than toggled, so only a user's click shows or hides a
        // section. A setChecked call from code changes the tick alone.
        connect(a, &QAction::triggered, this,
                [panel, section](bool on) { panel->SetSectionShown(section, on); });
    }
    // The chat and calendar items start hidden, as their sections do.
    for (const char *hidden : {"NPanelChat", "NPanelCalendar"})
        if (QAction *a = view->findChild<QAction *>(QString::fromLatin1(hidden)))
            a->setVisible(false);
}

void TPanelMenus::AddDebugMenu(QMainWindow &window)
{
    m_debug = window.menuBar()->addMenu(tr("Debug"));
    m_debug->setObjectName(QStringLiteral("NDebugMenu"));
    m_debug->menuAction()->setObjectName(m_debug->objectName());
    // The field is a pointer to a member of the shared settings, so each item reads and writes its
    // own setting. The repaint flag picks whether the change also asks for a repaint. For example,
    // Back color passes false, so a click only writes ColouredMaximizedContainer.
    auto toggle = [this](const char *name, const QString &caption, bool TSettingValues::*field,
                         bool repaint) {
        QAction *a = m_debug->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        a->setChecked(m_settings.*field);
        connect(a, &QAction::triggered, this, [this, field, repaint](bool on) {
            m_settings.*field = on;
            if (repaint && requestRepaint)
                requestRepaint();
        });
    };
    toggle("NDebugInfo", tr("Debug Info"), &TSettingValues::DebugDraw, true);
    toggle("NDebugBackground", tr("Debug: Background"), &TSettingValues::ShowBackground, true);
    toggle("NDebugOverlay", tr("Debug: Overlay"), &TSettingValues::ShowOverlay, true);
    toggle("NDebugShadows", tr("Debug: Shadows"), &TSettingValues::ShowBorderShadow, true);
    toggle("NDebugBackColor", tr("Debug: Back color"), &TSettingValues::ColouredMaximizedContainer,
           false);
    // The Debug menu's drawing switches and the View menu's are the same
    // settings: each item shows what the other one set.
    if (QMenu *view = window.menuBar()->findChild<QMenu *>(QStringLiteral("NViewMenu"))) {
        // Each pair names a Debug item and the View item that drives the same setting.
        const std::pair<const char *, const char *> twins[] = {{"NDebugBackground", "NShowBackground"},
                                                               {"NDebugOverlay", "NShowOverlay"},
                                                               {"NDebugShadows", "NShowShadows"}};
        for (const auto &[debugName, viewName] : twins) {
            QAction *debug = m_debug->findChild<QAction *>(QString::fromLatin1(debugName));
            QAction *shown = view->findChild<QAction *>(QString::fromLatin1(viewName));
            if (!debug || !shown)
                continue;
            // The two-way link does not loop: toggled fires only when the checked state really
            // changes, so the second setChecked is a no-op. It also does not fire triggered, so
            // only the clicked item's own handler writes the setting.
            connect(debug, &QAction::toggled, shown, &QAction::setChecked);
            connect(shown, &QAction::toggled, debug, &QAction::setChecked);
        }
    }
    QAction *hide = m_debug->addAction(tr("Hide panel"));
    hide->setObjectName(QStringLiteral("NDebugPanelHide"));
    connect(hide, &QAction::triggered, this, [this] {
        TToolsPanel *panel = m_area.Panel();
        // The panel width flips between 0 and a remembered width. For example, a width of 240
        // becomes 0 and RestoreWidth becomes 240; the next click restores 240 and resets
        // RestoreWidth to 0. If no width was remembered (0), kRestoreWidth is used.
        if (m_area.PanelHidden()) {
            m_area.SetPanelWidth(panel->RestoreWidth > 0 ? panel->RestoreWidth
                                                         : TToolsPanel::kRestoreWidth);
            panel->RestoreWidth = 0;
        } else {
            const int width = m_area.PanelWidth();
            m_area.SetPanelWidth(0);
            panel->RestoreWidth = width;
        }
    });
    // The Debug menu starts out of the menu bar; only the shortcut or ToggleDebugMenu brings it
    // in.
    m_debug->menuAction()->setVisible(false);

    // WindowShortcut makes the key work anywhere in the window. With auto-repeat off, holding the
    // keys flips the menu once, not on every repeat.
    m_debugShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), &window);
    m_debugShortcut->setObjectName(QStringLiteral("ShortcutDebugMenu"));
    m_debugShortcut->setAutoRepeat(false);
    m_debugShortcut->setContext(Qt::WindowShortcut);
    connect(m_debugShortcut, &QShortcut::activated, this, &TPanelMenus::ToggleDebugMenu);
}

QAction *TPanelMenus::DebugMenuAction() const { return m_debug->menuAction(); }

void TPanelMenus::ToggleDebugMenu()
{
    // Each call flips the Debug menu's visibility.
    DebugMenuAction()->setVisible(!DebugMenuAction()->isVisible());
}

void TPanelMenus::ConnectLanguageMenu(TLanguageMenu *languages)
{
    if (!languages)
        return;
    // The menu reports only a language that loaded whole; a folder that is
    // incomplete leaves the texts and the stored choice as they were.
    connect(languages, &TLanguageMenu::languageChanged, this, [this](const QString &name) {
        // The name is written to the settings store before languageApplied runs, so a handler
        // already sees the new choice stored.
        WriteSettingString(QStringLiteral("OPTIONS"), QStringLiteral("CurrentLanguage"), name);
        if (languageApplied)
            languageApplied();
    });
}
