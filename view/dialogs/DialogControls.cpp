/*
 * Builds the skinned pieces that dialog pages are made of: factory functions for page buttons,
 * check boxes and plain labels, plus three compound widgets whose inner parts get "_notranslate"
 * object names. TClickLabel keeps its full text and shows it elided in the middle, emitting
 * Clicked on a release inside it. TButtonEdit pairs a read-only line edit with a side button that
 * emits ButtonClick. TColorPicker keeps a colour and a "more" colour, and rebuilds its drop-down
 * from them on every change; its dialog is reached through the replaceable AskColor function.
 */
#include "DialogControls.h"

#include "foundation/Utils.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinFileNames.h"
#include "foundation/ui/SkinFiles.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <array>

namespace {

// The skin's check images as the boxes' indicators, where they exist.
QString checkBoxStyle()
{
    // Skin images 0, 1 and 2 are used as unchecked, checked and disabled. Without both of the
    // first two, the box keeps the default style, and the disabled image is added only when it
    // exists.
    const QString unchecked = SkinFilePath(SkinNames::Checkbox[0]);
    const QString checked = SkinFilePath(SkinNames::Checkbox[1]);
    const QString disabled = SkinFilePath(SkinNames::Checkbox[2]);
    if (unchecked.isEmpty() || checked.isEmpty())
        return {};
    // The two-argument arg fills %1 and %2 in one pass, so a path that itself contains "%1" is not
    // substituted again.
    QString style = QStringLiteral("QCheckBox::indicator { width: 18px; height: 18px; }"
                                   "QCheckBox::indicator:unchecked { image: url(\"%1\"); }"
                                   "QCheckBox::indicator:checked { image: url(\"%2\"); }")
                        .arg(unchecked, checked);
    if (!disabled.isEmpty())
        style += QStringLiteral("QCheckBox::indicator:disabled { image: url(\"%1\"); }").arg(disabled);
    return style;
}

// Width in pixels of the side button in TButtonEdit and TColorPicker.
constexpr int kButtonWidth = 22;

constexpr std::array<uint32_t, 16> kStandardColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The part names of a compound control: the control's name and a suffix that
// keeps the translator off the parts.
QString partName(const char *name, const char *part)
{
    // E.g. name "Box" and part "combo" give "Box_combo_notranslate".
    return QString::fromLatin1(name) + u'_' + QLatin1String(part) + QStringLiteral("_notranslate");
}

// The button at the right end of a compound control.
QToolButton *sideButton(QWidget *owner, const char *name, const char *part)
{
    auto *button = new QToolButton(owner);
    button->setObjectName(partName(name, part));
    // Placed from the owner's size at creation; TButtonEdit places it again on each resize.
    button->setGeometry(owner->width() - kButtonWidth, 0, kButtonWidth, owner->height());
    return button;
}

QIcon swatch(uint32_t color)
{
    QPixmap pm(16, 12);
    pm.fill(ToQColor(color | 0xFF000000u));
    return QIcon(pm);
}

} // namespace

void ShowModeless(QWidget *window)
{
    // Besides showing a hidden window, raise and activateWindow bring an already open one to the
    // front.
    window->show();
    window->raise();
    window->activateWindow();
}

const std::array<uint32_t, 16> &StandardColors() { return kStandardColors; }

TButtonPNG *MakeHeaderPageButton(QWidget *parent, const char *name, const QString &caption, int left)
{
    auto *button = new TButtonPNG(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->SkinAFileNormal = SkinNames::DialogButtonNormal;
    button->SkinAFileOver = SkinNames::DialogButtonOver;
    button->SkinAFilePushed = SkinNames::DialogButtonPushed;
    button->SkinAFileFocus = SkinNames::DialogButtonFocus;
    button->SetAutoSize(false);
    button->SetRadioButton(true);
    button->setGeometry(left, 34, 100, 28);
    return button;
}

QCheckBox *MakeSkinCheckBox(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setStyleSheet(checkBoxStyle());
    box->setGeometry(geometry);
    return box;
}

QLabel *MakePlainLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    // PlainText keeps markup in a caption from being interpreted, so a text containing "<b>" shows
    // as typed.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

// ---- TClickLabel ----

TClickLabel::TClickLabel(QWidget *parent, const char *name, QRect geometry)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setCursor(Qt::PointingHandCursor);
    // The inner label fills the widget; it is made with an empty name, which the next line
    // replaces with the part name.
    m_label = MakePlainLabel(this, "", QString(), QRect(QPoint(0, 0), geometry.size()));
    m_label->setObjectName(partName(name, "text"));
    // Mouse events pass through the label to this widget, so mouseReleaseEvent also sees clicks on
    // the text.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TClickLabel::SetText(const QString &text)
{
    m_text = text;
    ShowElided();
}

QString TClickLabel::Text() const
{
    return m_text;
}

void TClickLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label is resized first, and ShowElided then elides against the new width.
    m_label->resize(size());
    ShowElided();
}

void TClickLabel::ShowElided()
{
    // The full text stays in m_text, so Text() and later resizes always work from the unelided
    // string.
    m_label->setText(m_label->fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()));
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Clicked fires only when the release lands inside the widget, so a press dragged off it does
    // nothing.
    if (rect().contains(event->position().toPoint()))
        emit Clicked();
}

// ---- TButtonEdit ----

TButtonEdit::TButtonEdit(QWidget *parent, const char *name, QRect geometry)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(partName(name, "edit"));
    m_edit->setReadOnly(true);
    m_edit->setGeometry(0, 0, geometry.width() - kButtonWidth, geometry.height());
    m_button = sideButton(this, name, "button");
    m_button->setArrowType(Qt::DownArrow);
    connect(m_button, &QToolButton::clicked, this, &TButtonEdit::ButtonClick);
}

void TButtonEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // std::max keeps the edit's width from going negative when the box is narrower than its
    // button.
    m_edit->setGeometry(0, 0, std::max(0, width() - kButtonWidth), height());
    m_button->setGeometry(width() - kButtonWidth, 0, kButtonWidth, height());
}

QString TButtonEdit::Text() const
{
    return m_edit->text();
}

void TButtonEdit::SetText(const QString &text)
{
    m_edit->setText(text);
    // Putting the cursor at 0 keeps the start of a long text in view.
    m_edit->setCursorPosition(0);
}

QPoint TButtonEdit::MenuPosition() const
{
    // Global coordinates, as QMenu::popup and exec expect.
    return mapToGlobal(QPoint(0, height()));
}

// ---- TColorPicker ----

std::function<std::optional<QColor>(const QColor &, QWidget *)> TColorPicker::AskColor =
    [](const QColor &initial, QWidget *parent) -> std::optional<QColor> {
    const QColor c = QColorDialog::getColor(initial, parent);
    // QColorDialog returns an invalid colour on Cancel, which becomes nullopt.
    if (!c.isValid())
        return std::nullopt;
    return c;
};

TColorPicker::TColorPicker(QWidget *parent, const char *name, QRect geometry)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(partName(name, "combo"));
    // Leaves 2 pixels between the combo and the button.
    m_combo->setGeometry(0, 0, geometry.width() - kButtonWidth - 2, geometry.height());
    m_more = sideButton(this, name, "more");
    m_more->setText(QStringLiteral("..."));
    FillCombo();
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        // activated fires only for user choices; m_filling also drops any signal emitted while
        // FillCombo rebuilds the list.
        if (!m_filling && index >= 0)
            Pick(m_combo->itemData(index).toUInt());
    });
    connect(m_more, &QToolButton::clicked, this, &TColorPicker::MoreButtonClick);
}

void TColorPicker::FillCombo()
{
    m_filling = true;
    m_combo->clear();
    for (uint32_t c : kStandardColors)
        m_combo->addItem(swatch(c), QStringLiteral("$%1").arg(c, 6, 16, QLatin1Char('0')).toUpper(), c);
    m_combo->addItem(swatch(m_moreColor), QStringLiteral("$%1").arg(m_moreColor, 6, 16, QLatin1Char('0')).toUpper(),
                     m_moreColor);
    // The selection defaults to that last item and moves to a standard entry equal to m_color, so
    // a standard colour selects its own entry.
    int index = m_combo->count() - 1;
    for (int i = 0; i < int(kStandardColors.size()); ++i)
        if (kStandardColors[size_t(i)] == m_color)
            index = i;
    m_combo->setCurrentIndex(index);
    m_filling = false;
}

void TColorPicker::SetColor(uint32_t color)
{
    // The top byte is dropped, so 0xFF123456 and 0x00123456 are the same colour here.
    m_color = color & 0x00FFFFFFu;
    // Only a colour outside the standard list replaces the "more" colour; setting a standard
    // colour keeps the previous "more" entry.
    if (std::find(kStandardColors.begin(), kStandardColors.end(), m_color) == kStandardColors.end())
        m_moreColor = m_color;
    FillCombo();
}

void TColorPicker::Pick(uint32_t color)
{
    // A picked colour also becomes the "more" colour.
    m_moreColor = color & 0x00FFFFFFu;
    SetColor(color);
}

void TColorPicker::MoreButtonClick()
{
    // With a null AskColor, the button does nothing.
    if (!AskColor)
        return;
    // The dialog starts from the current colour and is parented to this control's top-level
    // window.
    const std::optional<QColor> chosen = AskColor(ToQColor(m_color | 0xFF000000u), window());
    if (chosen)
        Pick(FromQColor(*chosen));
}
