#pragma once

// Shared by the timeline drawing and its hit test, so a part can be taken
// exactly where it is drawn.
namespace TimelineBars {

// A bar shows its grip and (for events) its end handle from this drawn width on;
// narrower bars have neither, and their hit test finds only the bar itself.
constexpr int kHandlesMinWidth = 40;
constexpr int kGripWidth = 10;
constexpr int kEndHandleWidth = 14;

inline bool ShowsHandles(int barLeft, int barRight) { return barRight - barLeft >= kHandlesMinWidth; }

} // namespace TimelineBars
