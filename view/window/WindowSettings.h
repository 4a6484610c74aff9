#pragma once

class QMainWindow;
class TToolsArea;
struct TSettingValues;

// The main window's own part of Settings.ini ([POSITION] bounds and state,
// the tools panel's width, the object list's first column and the
// [TOOLSPANEL] sections): put on the window at start-up and read back from it
// before the settings are written.
namespace WindowSettings {

// Bounds kept inside the screen the window lands on, never below the
// window's minimum size; the tools panel only when its width is above 20;
// the Calendar and Chat sections stay hidden whatever the file says.
void Apply(QMainWindow &window, TToolsArea *area, const TSettingValues &settings);

// The bounds only while the window is shown normal (a maximized window keeps
// the last normal bounds of the file), the maximized state, and the panel's
// and column's widths as they are, or as they were before the panel was
// hidden by its bar.
void Capture(const QMainWindow &window, const TToolsArea *area, TSettingValues &settings);

} // namespace WindowSettings
