/*
 * Models the single notice. ShowGraphMessageBox logs it and sets its level, text and lifetime.
 * Step, driven by a timer, fades it in, counts down the lifetime and fades it out. Animating tells
 * that timer whether more steps would change anything. Dismiss jumps to fade-out. HitTest and
 * AnchorPane place the clickable area, and WrapNoticeText splits the text into at most three
 * lines.
 */
#include "view/drawing/NoticeBox.h"
#include "foundation/ProgramLog.h"

#include <cmath>

void TNoticeBox::ShowGraphMessageBox(int kind, const QString &text, int seconds, bool showFrame,
                                     bool slide)
{
    ProgramLog().Add(QStringLiteral("Message: \"") + text + QLatin1Char('"'));
    // Sliding starts at -30: with steps of 2 it needs 15 steps before anything shows and 25 steps
    // to reach full level, against 10 steps from 0.
    Level = slide ? kSlideStart : 0;
    Text = text;
    Kind = kind;
    Frame = showFrame;
    // Below one second the notice stays until it is replaced or clicked; 3 seconds give 99 steps.
    Lifetime = seconds < 1 ? -1 : seconds * kStepsPerSecond;
    if (onShown)
        onShown();
}

void TNoticeBox::ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool showFrame,
                            bool slide)
{
    // Whole seconds, as every caller gives them; a fraction below one second
    // keeps the notice, as zero does.
    const int whole = seconds >= 1 ? int(std::floor(std::min(seconds, 1.0e6))) : 0;
    ShowGraphMessageBox(int(kind), text, whole, showFrame, slide);
}

void TNoticeBox::Step(bool pointerOnNotice)
{
    auto rise = [this] {
        if (Level < kFullLevel) {
            Level += kFadeInStep;
            // Levels at or below zero are not visible, so no repaint is requested for them.
            if (Level > 0 && onRepaint)
                onRepaint();
        }
    };
    if (Lifetime == -1) {
        rise();
    } else if (Lifetime > 0) {
        rise();
        // While the pointer is on the notice, its lifetime is held at 1, so fade-out starts one
        // step after the pointer leaves.
        Lifetime = pointerOnNotice ? 1 : Lifetime - 1;
    } else if (Lifetime == 0 && Level > 0) {
        // Fading out goes one level per step, so from full it takes 20 steps, twice as long as
        // fading in.
        --Level;
        if (onRepaint)
            onRepaint();
    }
}

bool TNoticeBox::Animating() const
{
    // Mirrors the three branches of Step.
    return (Lifetime == -1 && Level < kFullLevel) || Lifetime > 0 || (Lifetime == 0 && Level > 0);
}

void TNoticeBox::Dismiss()
{
    Lifetime = 0;
    if (onRepaint)
        onRepaint();
}

bool TNoticeBox::HitTest(double x, double y, double fieldLeft, double fieldBottom) const
{
    return Level >= 1 && x >= fieldLeft + 11 && x < fieldLeft + 310 && y > fieldBottom - 91
        && y < fieldBottom - 25;
}

QRect TNoticeBox::AnchorPane(bool fieldShown, const QRect &field, bool timelineShown,
                             const QRect &timeline)
{
    return !fieldShown && timelineShown ? timeline : field;
}

QStringList TNoticeBox::WrapNoticeText(const QString &text,
                                       const std::function<double(const QString &)> &width)
{
    // A text that fits stays on one line.
    if (width(text) <= kWrapWidth)
        return {text};
    // The added blank means every word, including the last, ends with a blank, so takeWord always
    // finds one.
    QString rest = text + QLatin1Char(' ');
    // The next word with its blank, taken off the rest.
    auto takeWord = [&rest] {
        const int p = int(rest.indexOf(QLatin1Char(' ')));
        const QString w = rest.left(p + 1);
        rest.remove(0, p + 1);
        return w;
    };
    auto fillLine = [&] {
        // The first word is always taken, even if it alone is wider than the limit.
        QString line = takeWord();
        while (rest.contains(QLatin1Char(' '))) {
            const QString next = rest.left(rest.indexOf(QLatin1Char(' ')) + 1);
            if (width(line + next) >= kWrapWidth)
                break;
            line += takeWord();
        }
        return line;
    };
    QStringList lines{fillLine()};
    if (!rest.isEmpty())
        lines << fillLine();
    if (!rest.isEmpty())
        lines << rest.left(rest.size() - 1);
    for (QString &l : lines)
        if (l.size() > 1 && l.endsWith(QLatin1Char(' ')))
            l.chop(1);
    return lines;
}
