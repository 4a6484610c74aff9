/*
 * Puts the stored main-window settings onto the window and reads them back before saving. Apply
 * sets the bounds, clamped to the available area of the screen under their centre, then the
 * maximized state, then, given a tools area, the panel width, the object tree's first column and
 * the sections. Capture reads the same values back. Sections are matched by object name to the
 * entries already in ToolsPanels, so a section with no entry is neither restored nor stored.
 */
#include "view/window/WindowSettings.h"

#include "foundation/SettingsSchema.h"
#include "view/tree/ObjectTrees.h"
#include "view/window/ToolsPanel.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

namespace {

// The storable width of the tools panel is above this; a smaller one leaves
// the designed width.
constexpr int kMinStoredPanelWidth = 20;

QRect screenAround(const QRect &bounds)
{
    // Falls back to the primary screen when the centre lies off every screen; with no screen at
    // all the result is empty.
    QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The stored bounds, kept whole on the screen: a size no larger than the
// screen (nor smaller than the window allows), a position that shows it all.
QRect clampedBounds(const QMainWindow &window, const TSettingValues &s)
{
    QRect r(s.MainLeft, s.MainTop, std::max(s.MainWidth, window.minimumWidth()),
            std::max(s.MainHeight, window.minimumHeight()));
    const QRect screen = screenAround(r);
    // An empty screen rectangle means nothing to clamp against, so the stored bounds stand.
    if (screen.isEmpty())
        return r;
    // The minimum size wins over the screen size, so a window may still be larger than a small
    // screen.
    r.setWidth(std::max(std::min(r.width(), screen.width()), window.minimumWidth()));
    r.setHeight(std::max(std::min(r.height(), screen.height()), window.minimumHeight()));
    // Example: a screen spanning 0 to 1919 and a width of 800 give a highest left of 1120, so a
    // stored left of 1500 becomes 1120; the max keeps the upper limit at least screen.left when
    // the window is wider than the screen.
    r.moveLeft(std::clamp(r.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - r.width())));
    r.moveTop(std::clamp(r.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - r.height())));
    return r;
}

void applySections(TToolsArea &area, const TSettingValues &s, QMainWindow &window)
{
    TToolsPanel *panel = area.Panel();
    for (const TToolsPanelState &state : s.ToolsPanels)
        for (TToolsSection *section : panel->Sections())
            if (section->objectName() == state.name) {
                section->setVisible(state.visible);
                section->Restore(state.expanded, state.height, state.expHeight);
            }
    // Shown by the parts that need them, never by the file.
    panel->PanelPrograms->hide();
    panel->PanelChat->hide();
    // Each menu action found by name is checked to mirror whether its section is visible after the
    // restore; a missing action is skipped.
    const std::pair<const char *, TToolsSection *> items[] = {{"NPanelObjects", panel->PanelObjectsTree},
                                                              {"NPanelTasks", panel->PanelTodayEvents}};
    for (const auto &[name, section] : items)
        if (QAction *a = window.findChild<QAction *>(QString::fromLatin1(name)))
            a->setChecked(!section->isHidden());
    // Laid out once, after every visibility and height change.
    panel->LayoutSections();
}

} // namespace

void WindowSettings::Apply(QMainWindow &window, TToolsArea *area, const TSettingValues &s)
{
    const QRect r = clampedBounds(window, s);
    window.resize(r.size());
    window.move(r.topLeft());
    // Bounds are set first, so leaving the maximized state returns to them.
    if (s.MainMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (!area)
        return;
    if (s.ToolsPanelWidth > kMinStoredPanelWidth)
        area->SetPanelWidth(s.ToolsPanelWidth);
    if (s.ObjectsListHasColumn && s.ObjectsListColumn1 > 0)
        area->Panel()->Trees().MainView()->header()->resizeSection(0, s.ObjectsListColumn1);
    applySections(*area, s, window);
}

void WindowSettings::Capture(const QMainWindow &window, const TToolsArea *area, TSettingValues &s)
{
    s.MainMaximized = window.isMaximized();
    // A maximized or minimized window's geometry is not stored; the previous values stay.
    if (!s.MainMaximized && !window.isMinimized()) {
        s.MainLeft = window.x();
        s.MainTop = window.y();
        s.MainWidth = window.width();
        s.MainHeight = window.height();
    }
    if (!area)
        return;
    const TToolsPanel *panel = area->Panel();
    const bool hidden = area->PanelHidden();
    s.ToolsPanelWidth = hidden ? panel->RestoreWidth : area->PanelWidth();
    const QHeaderView *header = panel->Trees().MainView()->header();
    // While hidden, a positive FirstColumnTag is stored instead of the header's current size.
    s.ObjectsListColumn1 = hidden && area->FirstColumnTag > 0 ? area->FirstColumnTag : header->sectionSize(0);
    for (TToolsPanelState &state : s.ToolsPanels)
        for (const TToolsSection *section : panel->Sections())
            if (section->objectName() == state.name) {
                state.visible = !section->isHidden();
                state.expanded = section->Expanded();
                state.height = section->height();
                state.expHeight = section->ExpandedHeight();
            }
}
