/*
 * A combo box whose one item holds the current icon name and whose drop-down is replaced by a
 * popup frame holding a scroll area with the sheet picture. SetSheet must come before the popup
 * can open; until a sheet is set showPopup does nothing. An event filter on the picture turns a
 * left-button release into a point, CellAt maps it to an index into the names, and a named cell
 * hides the popup, becomes the shown text and is sent out through IconPicked.
 */
#include "editors/IconSheetBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kVisibleRows = 6; // rows shown before the sheet scrolls
}

TIconSheetBox::TIconSheetBox(QWidget *parent, const char *name, QRect geometry) : QComboBox(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setEditable(false);
    // The box only ever holds this one item; SetIconName rewrites its text.
    addItem(QString());

    // As a Qt::Popup window the frame closes when the user clicks outside it.
    m_panel = new QFrame(this, Qt::Popup);
    m_panel->setObjectName(QStringLiteral("PanelIcons"));
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setLineWidth(1);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("ShapeIcons"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("ImageIcons"));
    m_image->setCursor(Qt::PointingHandCursor);
    // Lets clicks on the picture reach this box through eventFilter.
    m_image->installEventFilter(this);
    m_scroll->setWidget(m_image);
    layout->addWidget(m_scroll);
}

void TIconSheetBox::SetSheet(const QImage &sheet, const QStringList &names, int columns)
{
    // A count of zero or less falls back to 8 columns.
    m_columns = columns > 0 ? columns : kColumns;
    m_sheet = sheet;
    m_names = names;
    m_image->setPixmap(QPixmap::fromImage(sheet));
    m_image->resize(sheet.size());
}

void TIconSheetBox::SetIconName(const QString &name) { setItemText(0, name); }

int TIconSheetBox::CellAt(QPoint p) const
{
    if (p.x() < 0 || p.y() < 0 || p.x() >= m_sheet.width() || p.y() >= m_sheet.height())
        return -1;
    // Example with 4 columns: the point (100, 60) gives 100 / 48 = 2 and 60 / 48 = 1, so cell 2 +
    // 1 x 4 = 6.
    return p.x() / kCell + (p.y() / kCell) * m_columns;
}

void TIconSheetBox::ImageIconsClick(QPoint p)
{
    const int cell = CellAt(p);
    // Cells past the last name, such as blank ones at the sheet's end, are ignored and the popup
    // stays open.
    if (cell < 0 || cell >= m_names.size())
        return;
    hidePopup();
    SetIconName(m_names[cell]);
    emit IconPicked(m_names[cell]);
    setFocus();
}

void TIconSheetBox::showPopup()
{
    if (m_sheet.isNull())
        return;
    // The scroll bar as the style lays it out beside the sheet (its size hint
    // may be narrower), so that the last column shows whole.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int scrollWidth = std::max(bar->sizeHint().width(),
                                     m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar));
    // Rows are rounded up: a 300-pixel sheet has (300 + 47) / 48 = 7 rows, more than 6, so it
    // scrolls in a box 288 pixels high.
    const int rows = (m_sheet.height() + kCell - 1) / kCell;
    const bool scrolls = rows > kVisibleRows;
    const QSize inner(m_sheet.width() + (scrolls ? scrollWidth : 0),
                      std::min(m_sheet.height(), kVisibleRows * kCell));
    // Around the sheet: the layout's margins inside the panel's frame.
    const QMargins margins = m_panel->layout()->contentsMargins();
    const int frame = 2 * m_panel->frameWidth();
    m_panel->resize(inner + QSize(margins.left() + margins.right() + frame, margins.top() + margins.bottom() + frame));
    // The panel opens below the box; if it would pass the screen's usable bottom, it opens above
    // the box instead.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + m_panel->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_panel->height());
        // The max keeps the clamp's upper bound at or above its lower one when the panel is wider
        // than the screen area.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_panel->width())));
    }
    m_panel->move(at);
    m_panel->show();
}

void TIconSheetBox::hidePopup()
{
    m_panel->hide();
    QComboBox::hidePopup();
}

bool TIconSheetBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton)
            ImageIconsClick(me->position().toPoint());
        // Every mouse release on the picture is swallowed, whatever the button; only a left one
        // picks.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
