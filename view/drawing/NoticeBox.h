#pragma once
#include "scene/SceneHooks.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

// The one notice of the render window: a short message at the bottom-left of
// the work-field pane that fades in, lives its lifetime and fades out. A new
// notice replaces the current one at once; every notice is logged.
//
// This is the model (state, steps, text split, hit area); the drawing lives with
// the renderer, which owns the art.
class TNoticeBox : public INoticeBox {
public:
    static constexpr int kStepsPerSecond = 33;
    static constexpr int kFullLevel = 20;
    static constexpr int kSlideStart = -30;
    static constexpr int kFadeInStep = 2;
    static constexpr int kHotPart = 23; // pointer part code of the notice
    static constexpr double kWrapWidth = 220;

    int Level = 0;
    QString Text;
    int Kind = 0; // 4 confirmation, 5 error, 6 information, 7 warning; < 1: no icon
    bool Frame = true;
    int Lifetime = 0; // steps left; -1 until replaced or clicked; 0 fading out

    // Called when a step changes what is shown.
    std::function<void()> onRepaint;
    // Called when a notice arrives, so a sleeping timer starts stepping.
    std::function<void()> onShown;

    void ShowGraphMessageBox(int kind, const QString &text, int seconds, bool showFrame,
                             bool slide);
    void ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool showFrame,
                    bool slide) override;

    // One animation step. pointerOnNotice: the pointer's hot part is the notice.
    void Step(bool pointerOnNotice);
    // Whether further steps would change anything.
    bool Animating() const;
    // A click on the notice starts its fade-out.
    void Dismiss();

    // The box's area in the render window, for the pointer state: while the box
    // is visible, fieldLeft + 11 <= x < fieldLeft + 310 and
    // fieldBottom - 91 < y < fieldBottom - 25.
    bool HitTest(double x, double y, double fieldLeft, double fieldBottom) const;

    // The pane the box sits in: the work field's, or the timeline's while the
    // work field is not shown (its rectangle is then left from an earlier
    // layout and may lie anywhere). The box and its hit area go by this
    // pane's left and bottom edges.
    static QRect AnchorPane(bool fieldShown, const QRect &field, bool timelineShown,
                            const QRect &timeline);
    bool HitTest(double x, double y, const QRect &pane) const
    {
        return HitTest(x, y, pane.left(), pane.top() + pane.height());
    }

    // Splits a text into at most three lines of at most kWrapWidth pixels; the
    // third line takes the whole rest, unshortened.
    static QStringList WrapNoticeText(const QString &text,
                                      const std::function<double(const QString &)> &width);
};
