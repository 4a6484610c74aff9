/*
 * Turns the layout rules of the skinned dialogs and buttons into plain functions over sizes,
 * points and flags, so every number comes from arithmetic alone and no widget is touched. The
 * frame helpers place the header, close button, caption and right-aligned bottom buttons, and
 * decide between moving and sizing on a press. The query and drop-row helpers derive a window
 * height from the text's length or from which rows are offered. The button helpers pick a button's
 * size, caption position, state image and three-slice stretch. No function keeps state, so they
 * can be called in any order.
 */
#include "SkinGeometry.h"

#include <algorithm>
#include <cmath>

namespace SkinGeometry {

int HeaderHeight(bool wide)
{
    return wide ? kWideHeaderHeight : kHeaderHeight;
}

int CloseButtonLeft(int windowWidth, int buttonWidth)
{
    return windowWidth - buttonWidth - kCloseButtonRight;
}

int CaptionLeft(int iconWidth)
{
    // A 20 px icon puts the caption at 35; an icon width of 0 or less falls back to kCaptionLeft.
    return iconWidth > 0 ? iconWidth + 15 : kCaptionLeft;
}

std::array<int, BottomButtonCount> ArrangeBottomButtons(int windowWidth, int rightIndention,
                                                        const std::array<ButtonSlot, BottomButtonCount> &buttons)
{
    std::array<int, BottomButtonCount> lefts;
    lefts.fill(-1);
    // x walks leftward from the right margin. Example: width 400, indention 21, Cancel and OK both
    // 75 wide: Cancel gets 379 - 75 = 304, x drops by 86 to 293, and OK gets 218.
    int x = windowWidth - rightIndention;
    for (int i = 0; i < BottomButtonCount; ++i) {
        // A hidden button takes no room, so the buttons after it close up.
        if (!buttons[i].visible)
            continue;
        lefts[i] = x - buttons[i].width;
        x -= buttons[i].width + kButtonGap;
    }
    return lefts;
}

FrameAction FramePressAction(bool canResize, int zone, QPoint pos, QSize windowSize)
{
    // Both distances must be under zone, so only the bottom-right square counts: with zone 50 in a
    // 300x200 window, a press at (260,160) resizes and one at (260,100) moves.
    const bool inZone = windowSize.width() - pos.x() < zone && windowSize.height() - pos.y() < zone;
    return canResize && inZone ? FrameAction::Resize : FrameAction::Move;
}

QPoint SnapToScreenEdges(QRect window, QRect available, int distance)
{
    auto snap = [distance](int pos, int size, int low, int high) {
        // The low edge is tested first, so it wins when both edges are within distance.
        if (std::abs(pos - low) <= distance)
            return low;
        if (std::abs(pos + size - high) <= distance)
            return high - size;
        return pos;
    };
    // These are one past the last pixel, unlike QRect::right(), so a window snapped with high -
    // size lies flush on the area's far edge.
    const int right = available.x() + available.width();
    const int bottom = available.y() + available.height();
    return {snap(window.x(), window.width(), available.x(), right),
            snap(window.y(), window.height(), available.y(), bottom)};
}

QueryLayout QueryLayoutFor(const QString &text, int naturalWidth)
{
    QueryLayout layout;
    // Texts of up to 85 characters keep this 163, which the clamp raises to kQueryMinHeight.
    int windowHeight = 163;
    const int length = int(text.size());
    if (length <= 50) {
        layout.fontSize = 13;
    } else if (length <= 85) {
        layout.fontSize = 11;
    } else {
        layout.fontSize = 9;
        const bool lineBreak = text.contains(u'\r') || text.contains(u'\n');
        // The line count assumes 204 px per line, plus one for a text with its own break. Example:
        // 1000 px with a newline gives 5 + 1 = 6 lines, an 84 px label and a window of 182,
        // clamped up to 187; 2000 px gives 10 lines, 140 px and a window of 238.
        const int lines = int(std::nearbyint(naturalWidth / 204.0)) + (lineBreak ? 1 : 0);
        layout.labelHeight = std::max(kQueryLabelHeight, lines * 14);
        if (layout.labelHeight > kQueryLabelHeight)
            windowHeight = layout.labelHeight + 98;
    }
    layout.windowHeight = std::clamp(windowHeight, kQueryMinHeight, kQueryMaxHeight);
    return layout;
}

DropRowsLayout LayoutDropRows(const std::array<bool, kDropRowCount> &offered)
{
    DropRowsLayout layout;
    // Each offered row takes 21 px from 44 down. Example: rows 0 and 3 get tops 44 and 76 (65 plus
    // the 11 px gap), and the window is 97 + 55 = 152. The gap is added even when rows 0 to 2 are
    // all hidden.
    int y = 44;
    for (int row = 0; row < kDropRowCount; ++row) {
        if (row == 3)
            y += 11; // a gap between the rows that create and the rows that set dates
        if (!offered[row])
            continue;
        layout.top[row] = y;
        y += 21;
    }
    layout.windowHeight = y + 55;
    return layout;
}

DropRowsLayout LayoutDropRows(std::initializer_list<int> rows)
{
    std::array<bool, kDropRowCount> offered{};
    // Row numbers outside 0..5 are ignored, and a repeated number just sets the same flag again.
    for (int row : rows)
        if (row >= 0 && row < kDropRowCount)
            offered[row] = true;
    return LayoutDropRows(offered);
}

QSize AutoSizeFor(ButtonKind kind, bool autoSize, QSize current, QSize image)
{
    if (image.isEmpty())
        return current;
    if (kind == ButtonKind::Bitmap && !autoSize)
        return current;
    QSize size = current;
    // The width follows the image only with AutoSize, for either kind. The height follows any
    // image that is at least 16 px high.
    if (image.width() > 15 && autoSize)
        size.setWidth(image.width());
    if (image.height() >= 16)
        size.setHeight(image.height());
    return size;
}

QPoint CaptionPosition(ButtonKind kind, QSize button, QSize text, bool centered, bool pressedAndEnabled)
{
    const int centreBias = kind == ButtonKind::Png ? 2 : 1;
    // Example: a PNG button 80 wide with 40 px of text gives 40 - 20 - 2 = 18. A text wider than
    // the button is held at 2 px from the left.
    int x = centered ? button.width() / 2 - text.width() / 2 - centreBias : 6;
    x = std::max(x, 2);
    int y = button.height() / 2 - text.height() / 2 - 1;
    if (pressedAndEnabled) {
        ++x;
        ++y;
    }
    return {x, y};
}

ButtonImage StateImageFor(ButtonKind kind, const ButtonStateInput &s)
{
    // A disabled PNG button shows its normal image; only the bitmap button has a Disabled image.
    if (!s.enabled)
        return kind == ButtonKind::Png ? ButtonImage::Normal : ButtonImage::Disabled;
    if (s.pressed)
        return ButtonImage::Pushed;
    // A pressed button beats hover and checked, and those beat focus. Checked shows as Over for a
    // PNG button, and for a bitmap button only when it is a radio button.
    const bool checkedShows = kind == ButtonKind::Png ? s.checked : s.checked && s.radioButton;
    if (s.hovered || checkedShows)
        return ButtonImage::Over;
    if (s.focused && s.hasFocusImage)
        return ButtonImage::Focus;
    return ButtonImage::Normal;
}

bool UsesHotFont(ButtonKind kind, const ButtonStateInput &s)
{
    // Uses the same checked rule as StateImageFor, but does not look at enabled.
    const bool checkedShows = kind == ButtonKind::Png ? s.checked : s.checked && s.radioButton;
    return s.hovered || s.pressed || checkedShows;
}

bool UsesThreeSlices(bool autoSize, int imageWidth, int buttonWidth)
{
    return !autoSize && imageWidth > 0 && imageWidth < buttonWidth;
}

std::array<Slice, 3> ThreeSlices(QSize image, QSize button)
{
    const int w = image.width(), h = image.height();
    const int bw = button.width(), bh = button.height();
    // The end slices are kSliceWidth wide and copied unscaled; only the middle stretches. Example:
    // a 20x24 image on a 100x24 button has a middle source at x 5, 10 wide, drawn at x 5, 90 wide,
    // and a right end taken from x 15 and drawn at x 95.
    return {{
        {QRect(0, 0, kSliceWidth, h), QRect(0, 0, kSliceWidth, bh)},
        {QRect(kSliceWidth, 0, w - 2 * kSliceWidth, h), QRect(kSliceWidth, 0, bw - 2 * kSliceWidth, bh)},
        {QRect(w - kSliceWidth, 0, kSliceWidth, h), QRect(bw - kSliceWidth, 0, kSliceWidth, bh)},
    }};
}

} // namespace SkinGeometry
