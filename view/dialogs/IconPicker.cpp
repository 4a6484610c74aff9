/*
 * Shows a frameless, stay-on-top grid of icon cells under a control and reports the cell the user
 * clicks. IconsOf loads and crops the named icons, DrawPicture lays them out, and SetPicture sizes
 * the window to the result. Popup places and shows the window, keeping a caller's value. A press
 * on the picture label, caught by the event filter, ends in the Picked signal with that value and
 * the cell. Losing activation hides the window.
 */
#include "IconPicker.h"

#include "view/drawing/IconSets.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

namespace {

// The square a 128-pixel scene icon draws its motif in; the rest is margin
// and shadow.
const QRect kMotifBand(25, 32, 78, 78);
// Icons are scaled to fit 32 pixels inside a 36-pixel cell, leaving at least 2 pixels on each
// side.
constexpr int kIconInCell = 32;

} // namespace

TForm_IconPick::TForm_IconPick(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_IconPick"));
    m_box = new QLabel(this);
    m_box->setObjectName(QStringLiteral("SCImageBox"));
    m_box->move(0, 0);
    m_box->installEventFilter(this);
    // An empty grid is drawn straight away, so the window has a size before any icons are given.
    SetPicture(DrawPicture({}));
}

TForm_IconPick::~TForm_IconPick() = default;

void TForm_IconPick::SetPicture(const QImage &picture)
{
    m_picture = picture;
    m_box->setPixmap(QPixmap::fromImage(picture));
    m_box->resize(picture.size());
    // A fixed size makes the window exactly as large as the picture, with no border around it.
    setFixedSize(picture.size());
}

QImage TForm_IconPick::DrawPicture(const QList<QImage> &icons)
{
    // The grid never has fewer cells than there are choosable cells. With 0 icons: 6 cells, (6 +
    // 4) / 5 = 2 rows, a 180 x 72 image. With 12 icons: 3 rows.
    const int cells = std::max<int>(int(icons.size()), kChoosable);
    const int rows = (cells + kColumns - 1) / kColumns;
    QImage img(kColumns * kCell, rows * kCell, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0xF4, 0xF2, 0xEE));
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(QColor(0xD8, 0xD4, 0xCC));
    // Outlines are drawn for every cell of the full rows, including unused ones. Each rectangle is
    // 35 pixels wide, so neighbouring outlines do not overlap.
    for (int k = 0; k < rows * kColumns; ++k)
        p.drawRect(QRect((k % kColumns) * kCell, (k / kColumns) * kCell, kCell - 1, kCell - 1));
    for (int k = 0; k < int(icons.size()); ++k) {
        const QImage &icon = icons[k];
        // Null images, from names that were not found or did not load, leave their cell empty but
        // keep the next icons in their places.
        if (icon.isNull())
            continue;
        const QSize fit = icon.size().scaled(kIconInCell, kIconInCell, Qt::KeepAspectRatio);
        const QPoint cell((k % kColumns) * kCell, (k / kColumns) * kCell);
        // Example: a 64 x 32 icon fits as 32 x 16 and sits 2 pixels from the left and 10 from the
        // top of its cell.
        p.drawImage(QRect(cell + QPoint((kCell - fit.width()) / 2, (kCell - fit.height()) / 2), fit), icon);
    }
    return img;
}

QList<QImage> TForm_IconPick::IconsOf(const TIconList &list, const QStringList &names)
{
    QList<QImage> out;
    for (const QString &name : names) {
        const int index = list.IndexOf(name);
        QImage png;
        if (index >= 0 && png.load(list.SourcePath(index)))
            png = png.size() == QSize(128, 128) ? png.copy(kMotifBand) : png;
        // An entry is appended for every name, found or not, so cell k always belongs to names[k].
        out << png;
    }
    return out;
}

void TForm_IconPick::Popup(QWidget *anchor, int value)
{
    m_value = value;
    if (anchor) {
        const QPoint topLeft = anchor->mapToGlobal(QPoint(0, 0));
        const int bottom = topLeft.y() + anchor->height();
        QPoint at(topLeft.x() - 1, bottom - 2);
        const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
        // QRect::bottom() is one less than the real bottom edge, hence the + 1. Example: a
        // 1080-high screen has bottom 1079; at y = 1000, a 108-high window reaches 1108 > 1080, so
        // it opens above the anchor.
        if (screen && at.y() + height() > screen->geometry().bottom() + 1)
            at.setY(topLeft.y() - height());
        move(at);
    }
    // Without an anchor the window opens wherever it last was. Activating it matters, because only
    // a window that was active receives the WindowDeactivate that closes it.
    show();
    raise();
    activateWindow();
}

int TForm_IconPick::CellAt(QPoint p) const
{
    if (!QRect(QPoint(0, 0), m_picture.size()).contains(p))
        return -1;
    // Example: point (40, 40) is in row 1, column 1, so cell 6, which SCImageBoxMouseDown ignores
    // because it is not choosable.
    return (p.y() / kCell) * kColumns + p.x() / kCell;
}

void TForm_IconPick::SCImageBoxMouseDown(QPoint p)
{
    const int cell = CellAt(p);
    if (cell < 0 || cell >= kChoosable)
        return;
    m_chosen = cell;
    // The window is hidden before the signal is sent, so a receiver that reopens the picker is not
    // undone by this click.
    hide();
    if (RequestRepaint)
        RequestRepaint();
    emit Picked(m_value, cell);
}

bool TForm_IconPick::event(QEvent *e)
{
    // Leaving the window closes it, as a click elsewhere would.
    if (e->type() == QEvent::WindowDeactivate && isVisible())
        hide();
    return QWidget::event(e);
}

bool TForm_IconPick::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_box && e->type() == QEvent::MouseButtonPress) {
        // The press is consumed here, so the label never handles it itself.
        SCImageBoxMouseDown(static_cast<QMouseEvent *>(e)->position().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
