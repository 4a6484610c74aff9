/*
 * Widens labels, check boxes and radio buttons whose text is cut off, and lays out button rows and
 * label columns by the width their text needs. TextWidthNeeded measures the shown text plus the
 * widget's margins, and the other three functions size or move widgets from that number. A result
 * of 0 means the widget is not measured, so it is never widened. FitTextsToRoom stops each widget
 * short of the next sibling on its row.
 */
#include "foundation/ui/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>

namespace {

// A label's text as drawn: without the mnemonic marks.
QString shownText(QString text)
{
    // "&&" is parked as \x01 so that a literal ampersand survives the removal of single marks:
    // "Save && &Quit" becomes "Save & Quit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

bool fittable(const QWidget *w)
{
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return true;
    const auto *label = qobject_cast<const QLabel *>(w);
    // Only single-line plain-text labels qualify; buttons other than check boxes and radio buttons
    // are never widened here.
    return label && !label->wordWrap() && label->pixmap().isNull() && label->textFormat() != Qt::RichText;
}

} // namespace

int TextWidthNeeded(const QWidget *w)
{
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() ||
            label->textFormat() == Qt::RichText)
            return 0;
        const QMargins m = label->contentsMargins();
        const int indent = label->indent() > 0 ? label->indent() : 0;
        // The text width, plus both contents margins, the frame on each side, a positive indent
        // and margin() on each side.
        return label->fontMetrics().horizontalAdvance(shownText(label->text())) + m.left() + m.right() +
               2 * label->frameWidth() + indent + 2 * std::max(0, label->margin());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return 0;
        // A tool button that shows its picture alone carries its text for the translator only.
        if (const auto *tool = qobject_cast<const QToolButton *>(w); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return 0;
        if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
            return button->sizeHint().width();
        // A push button: its text between the frame's margins.
        QStyleOptionButton option;
        option.initFrom(button);
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        // An icon adds its width plus 4 px of spacing.
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return button->fontMetrics().horizontalAdvance(shownText(button->text())) + margin + iconWidth;
    }
    return 0;
}

void FitTextsToRoom(QWidget *window)
{
    if (!window)
        return;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!fittable(w) || !w->parentWidget())
            continue;
        const int need = TextWidthNeeded(w);
        // Widgets that are wide enough, or that were not measured (need 0), are left alone.
        if (need <= w->width())
            continue;
        const QRect at = w->geometry();
        int right = w->parentWidget()->width();
        for (QObject *o : w->parentWidget()->children()) {
            auto *other = qobject_cast<QWidget *>(o);
            if (!other || other == w || other->isWindow())
                continue;
            const QRect g = other->geometry();
            const bool sameRow = g.top() <= at.bottom() && g.bottom() >= at.top();
            // A sibling that overlaps the row and starts to the right of w's left edge limits the
            // growth, 2 px before it. Example: w at x 10 needs 120 and a sibling starts at 100, so
            // w gets 88.
            if (sameRow && g.left() >= at.left() + 1)
                right = std::min(right, g.left() - 2);
        }
        const int width = std::min(need, right - at.left());
        // Widgets are never narrowed.
        if (width > at.width())
            w->resize(width, at.height());
    }
}

int LayOutButtonRow(const QList<QWidget *> &buttons, int x, int y, int minWidth, int gap)
{
    // Starting at x - gap puts the first button at x. Example: x 10, gap 6, minWidth 75, texts
    // needing 60 and 90 give buttons at 10 (75 wide) and 91 (90 wide), and 181 is returned; an
    // empty list returns x - gap.
    int right = x - gap;
    for (QWidget *b : buttons) {
        const int w = std::max(minWidth, TextWidthNeeded(b));
        b->setGeometry(right + gap, y, w, b->height());
        right += gap + w;
    }
    return right;
}

int WidenLabelColumn(const QList<QWidget *> &labels, const QList<QWidget *> &beside)
{
    int move = 0;
    // Every label grows by the largest shortfall and the widgets beside them move by the same
    // amount, so the column stays aligned; 0 is returned when no label is short.
    for (const QWidget *l : labels)
        move = std::max(move, TextWidthNeeded(l) - l->width());
    if (move <= 0)
        return 0;
    for (QWidget *l : labels)
        l->resize(l->width() + move, l->height());
    for (QWidget *w : beside)
        w->move(w->x() + move, w->y());
    return move;
}
