/*
 * Implements a colour chooser: a combo box of swatches and a "..." button beside it. Fill builds
 * the entries in a fixed order: automatic at 0, the basic colours from 1, the "more" colour at 17,
 * and the custom colour at 18 while m_custom holds one. SelectedColor maps the current index back
 * to a colour through the same order. Colours are kept as 0x00BBGGRR and turned into QColor only
 * to draw them or to hand them to the dialog. The setters move or rebuild the list without
 * signalling; PickIndex and MoreButtonClick raise SelectedColorChange.
 */
#include "editors/ColorBox.h"

#include "editors/DialogHost.h"
#include "foundation/ProgramTexts.h"
#include "view/dialogs/DialogControls.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kMoreButtonWidth = 22;
constexpr int kAutomaticIndex = 0;
constexpr int kFirstBasic = 1;
constexpr int kMoreIndex = 17;   // after the sixteen basic colours
constexpr int kCustomIndex = 18; // a colour of the object's that none of them is

// The low byte is red: 0x000080 becomes QColor(128, 0, 0).
QColor toQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

uint32_t fromQColor(const QColor &c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

QIcon swatch(uint32_t color, QSize size)
{
    QPixmap pm(size);
    pm.fill(toQColor(color));
    QPainter p(&pm);
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(pm);
}

// The automatic entry: a small swatch and the word, drawn as wide as the
// other entries' swatches (the box keeps one width for every entry's picture).
QIcon automaticIcon(uint32_t color, QSize size, const QString &text, const QFont &font, const QColor &ink)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The swatch is at most 16 px wide at the left; the word starts 5 px to its right in the rest
    // of the width.
    const QRect box(0, 0, std::min(16, size.width()), size.height());
    p.fillRect(box, toQColor(color));
    p.setPen(QColor(0x70, 0x70, 0x70));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(box.right() + 5, 0, size.width() - box.width() - 5, size.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return QIcon(pm);
}

} // namespace

TColorBox::TColorBox(QWidget *parent, const char *name, QRect geometry) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(objectName() + QStringLiteral("_combo_notranslate"));
    // The combo leaves room for the button plus a 2 px gap.
    m_combo->setGeometry(0, 0, geometry.width() - kMoreButtonWidth - 2, geometry.height());
    m_moreButton = new QToolButton(this);
    m_moreButton->setObjectName(objectName() + QStringLiteral("_more"));
    m_moreButton->setText(QStringLiteral("..."));
    m_moreButton->setToolTip(QStringLiteral("More colours"));
    m_moreButton->setGeometry(geometry.width() - kMoreButtonWidth, 0, kMoreButtonWidth, geometry.height());
    // The button takes no keyboard focus, so clicking it leaves focus where it was.
    m_moreButton->setFocusPolicy(Qt::NoFocus);
    Fill(kAutomaticIndex);
    connect(m_combo, &QComboBox::activated, this, &TColorBox::PickIndex);
    connect(m_moreButton, &QToolButton::clicked, this, &TColorBox::MoreButtonClick);
}

void TColorBox::Fill(int current)
{
    // While this is set, PickIndex returns without raising the signal.
    m_filling = true;
    m_combo->clear();
    // The icon width follows the combo width less 30, but is at least 16. A 150 px widget has a
    // 126 px combo and therefore 96×14 icons.
    const QSize icon(std::max(16, m_combo->width() - 30), 14);
    m_combo->setIconSize(icon);
    m_combo->addItem(AutomaticIcon(), QString());
    for (uint32_t c : StandardColors())
        m_combo->addItem(swatch(c, icon), QString());
    m_combo->addItem(swatch(m_more, icon), QString());
    if (m_custom)
        m_combo->addItem(swatch(*m_custom, icon), QString());
    // The requested index is clamped to the last entry. Asking for kCustomIndex with no custom
    // colour selects 17, the "more" entry.
    m_combo->setCurrentIndex(std::min(current, m_combo->count() - 1));
    m_filling = false;
}

int TColorBox::IndexOf(uint32_t color) const
{
    // The top byte is masked off, so 0xFF0000FF matches a basic 0x0000FF. Only the basic colours
    // are searched.
    color &= 0xFFFFFFu;
    const auto &basic = StandardColors();
    for (int i = 0; i < int(basic.size()); ++i)
        if (basic[size_t(i)] == color)
            return kFirstBasic + i;
    return -1;
}

uint32_t TColorBox::SelectedColor() const
{
    const int i = m_combo->currentIndex();
    // An index of -1, as in an empty combo, reads as the automatic colour.
    if (i == kAutomaticIndex || i < 0)
        return m_automatic;
    if (i == kMoreIndex)
        return m_more;
    if (i == kCustomIndex && m_custom)
        return *m_custom;
    // The remaining indexes 1 to 16 map to basic colours 0 to 15.
    return StandardColors()[size_t(i - kFirstBasic)];
}

bool TColorBox::IsAutomatic() const { return m_combo->currentIndex() == kAutomaticIndex; }

void TColorBox::SetSelectedColor(uint32_t color)
{
    color &= 0xFFFFFFu;
    const int i = IndexOf(color);
    if (i >= 0) {
        m_combo->setCurrentIndex(i);
        return;
    }
    // Basic colours are checked first, so if m_more equals a basic colour, that colour selects the
    // basic entry.
    if (color == m_more) {
        m_combo->setCurrentIndex(kMoreIndex);
        return;
    }
    // Any other colour replaces the previous custom colour, and the list is rebuilt with entry 18
    // current.
    m_custom = color;
    Fill(kCustomIndex);
}

void TColorBox::SetAutomatic() { m_combo->setCurrentIndex(kAutomaticIndex); }

void TColorBox::SetAutomaticColor(uint32_t color)
{
    m_automatic = color & 0xFFFFFFu;
    // The list is rebuilt so the automatic swatch is redrawn, keeping the current index.
    Fill(m_combo->currentIndex() < 0 ? kAutomaticIndex : m_combo->currentIndex());
}

void TColorBox::SetMoreColor(uint32_t color)
{
    m_more = color & 0xFFFFFFu;
    Fill(m_combo->currentIndex() < 0 ? kAutomaticIndex : m_combo->currentIndex());
}

QIcon TColorBox::AutomaticIcon() const
{
    QFont font = m_combo->font();
    // A fixed 11 px font keeps the word inside the 14 px high icon.
    font.setPixelSize(11);
    return automaticIcon(m_automatic, m_combo->iconSize(), Texts().LNG_ColorAutomatic, font,
                         m_combo->palette().color(QPalette::Text));
}

// Only entry 0 carries text, so only its icon is redrawn.
void TColorBox::Retranslate() { m_combo->setItemIcon(kAutomaticIndex, AutomaticIcon()); }

void TColorBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

void TColorBox::PickIndex(int index)
{
    if (m_filling || index < 0 || index >= m_combo->count())
        return;
    // The index is set here as well, so a direct call moves the selection just as a user
    // activation does.
    m_combo->setCurrentIndex(index);
    emit SelectedColorChange();
}

void TColorBox::MoreButtonClick()
{
    // With no AskColor installed, the button does nothing.
    if (!TColorPicker::AskColor)
        return;
    std::optional<QColor> chosen;
    // The dialog opens on the current colour. A false result from TDialogHost::Run, or no chosen
    // colour, leaves the box unchanged.
    if (!TDialogHost::Run(this, [&] { chosen = TColorPicker::AskColor(toQColor(SelectedColor()), window()); }) ||
        !chosen)
        return;
    m_more = fromQColor(*chosen);
    // The custom entry is dropped because the chosen colour now lives in the "more" entry, which
    // Fill selects.
    m_custom.reset();
    Fill(kMoreIndex);
    emit SelectedColorChange();
}
