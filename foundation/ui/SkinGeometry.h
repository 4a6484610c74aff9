#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <initializer_list>

// The layout rules of the skinned dialogs and buttons, kept apart from the
// widgets so the numbers can be checked without drawing anything.
namespace SkinGeometry {

// ---- dialog frame ----------------------------------------------------------
inline constexpr int kHeaderHeight = 41;
inline constexpr int kWideHeaderHeight = 69;
inline constexpr int kBottomBarHeight = 54;
inline constexpr int kEdgeWidth = 20;
inline constexpr int kButtonGap = 11;
inline constexpr int kCloseButtonRight = 9;
inline constexpr int kCaptionLeft = 10;
inline constexpr int kIconLeft = 9, kIconTop = 7;
inline constexpr int kResizeZone = 50;

int HeaderHeight(bool wide);
// Left of the header close button.
int CloseButtonLeft(int windowWidth, int buttonWidth);
// Left of the caption: after a header icon of this width, or the margin when
// there is none (iconWidth <= 0).
int CaptionLeft(int iconWidth);

// The bottom buttons, in the order they are laid out from the right.
enum BottomButton { BtnCancel, BtnOk, BtnCancelWide, BtnNo, BtnYes, BottomButtonCount };
struct ButtonSlot {
    bool visible = false;
    int width = 0;
};
// Lefts of the bottom buttons (hidden ones keep -1): right-aligned at
// windowWidth - rightIndention, 11 px apart, Yes No wide-Cancel OK Cancel from
// left to right.
std::array<int, BottomButtonCount> ArrangeBottomButtons(int windowWidth, int rightIndention,
                                                        const std::array<ButtonSlot, BottomButtonCount> &buttons);

// What a press on the frame starts: the window manager's move, or sizing from
// the bottom-right corner when the window may be sized and the press lies
// within the zone from both the right and the bottom edge.
enum class FrameAction { Move, Resize };
FrameAction FramePressAction(bool canResize, int zone, QPoint pos, QSize windowSize);

// Where a window being moved stands: within `distance` pixels of an edge of the
// screen's available area it snaps onto that edge.
inline constexpr int kSnapDistance = 15;
QPoint SnapToScreenEdges(QRect window, QRect available, int distance = kSnapDistance);

// ---- question box ----------------------------------------------------------
inline constexpr int kQueryMinHeight = 187, kQueryMaxHeight = 300;
inline constexpr int kQueryMinWidth = 380, kQueryMaxWidth = 388;
inline constexpr int kQueryLabelWidth = 255, kQueryLabelHeight = 65;
struct QueryLayout {
    int fontSize = 13;    // points
    int labelHeight = 65;
    int windowHeight = 187; // within the box's height limits
};
// naturalWidth: the text's one-line width in pixels at font size 9 (used only
// for texts over 85 characters).
QueryLayout QueryLayoutFor(const QString &text, int naturalWidth);

// ---- drop questions --------------------------------------------------------
inline constexpr int kDropRowCount = 6;
struct DropRowsLayout {
    std::array<int, kDropRowCount> top{-1, -1, -1, -1, -1, -1}; // -1: row hidden
    int windowHeight = 0;
};
DropRowsLayout LayoutDropRows(std::initializer_list<int> rows);
DropRowsLayout LayoutDropRows(const std::array<bool, kDropRowCount> &offered);

// ---- skinned buttons -------------------------------------------------------
enum class ButtonKind { Png, Bitmap };
// The size a button takes from its first non-empty image: the width when the
// image is wider than 15 px (and, for the bitmap button, AutoSize is on), the
// height when it is at least 16 px high (PNG button always; bitmap button only
// with AutoSize).
QSize AutoSizeFor(ButtonKind kind, bool autoSize, QSize current, QSize image);

// Top-left of the caption text.
QPoint CaptionPosition(ButtonKind kind, QSize button, QSize text, bool centered, bool pressedAndEnabled);

enum class ButtonImage { None, Normal, Over, Pushed, Focus, Disabled };
struct ButtonStateInput {
    bool enabled = true;
    bool pressed = false;
    bool hovered = false;
    bool checked = false;
    bool radioButton = false;
    bool focused = false;
    bool hasFocusImage = false;
};
// Which state image paints the button.
ButtonImage StateImageFor(ButtonKind kind, const ButtonStateInput &state);
// Whether the caption uses the hot font.
bool UsesHotFont(ButtonKind kind, const ButtonStateInput &state);

// Three-slice stretch of a PNG button: used when AutoSize is off and the normal
// image is narrower than the button.
inline constexpr int kSliceWidth = 5;
bool UsesThreeSlices(bool autoSize, int imageWidth, int buttonWidth);
struct Slice {
    QRect source;
    QRect target;
};
std::array<Slice, 3> ThreeSlices(QSize image, QSize button);

} // namespace SkinGeometry
