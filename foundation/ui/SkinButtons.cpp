/*
 * Implements push buttons drawn from skin images, with pressing, clicking and radio grouping
 * handled here rather than by QPushButton. The base class tracks whether the mouse or a key caused
 * the current press and clicks only on the matching release. Skin files load lazily on the first
 * paint or show once the skin folder is known, then autosize the button. Painting goes paintEvent,
 * LoadSkins, the subclass's DrawButton, then DrawCaption; the SkinGeometry helpers choose the
 * state image, font and caption spot from a StateInput snapshot. TButtonPNG layers a background, a
 * state image, a glyph and a disabled veil; TSkinButton stretches one state image or draws a
 * bevel.
 */
#include "SkinButtons.h"

#include "SkinFiles.h"
#include "foundation/ProgramFolders.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <typeinfo>

using namespace SkinGeometry;

namespace {

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

QFont tahoma9()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    return font;
}

const QImage &pick(ButtonImage which, const QImage &normal, const QImage &over, const QImage &pushed,
                   const QImage &focus, const QImage &disabled)
{
    switch (which) {
    case ButtonImage::Over: return over;
    case ButtonImage::Pushed: return pushed;
    case ButtonImage::Focus: return focus;
    case ButtonImage::Disabled: return disabled;
    // Normal and any value not listed above fall back to the normal image.
    default: return normal;
    }
}

} // namespace

// ---- TSkinButtonBase ---------------------------------------------------------

TSkinButtonBase::TSkinButtonBase(ButtonKind kind, QWidget *parent)
    : QPushButton(parent)
    , FontHot(tahoma9())
    , m_kind(kind)
{
    // Enter and Space are this button's own; a dialog must not turn them into a
    // click of some default button as well.
    setAutoDefault(false);
    setDefault(false);
    setFont(tahoma9());
    // Asks Qt to repaint when the pointer enters or leaves, so the over image shows without extra
    // work.
    setAttribute(Qt::WA_Hover, true);
}

void TSkinButtonBase::SetAutoSize(bool on)
{
    m_autoSize = on;
    ApplyAutoSize();
    update();
}

void TSkinButtonBase::SetCaptionCentered(bool on)
{
    m_captionCentered = on;
    update();
}

void TSkinButtonBase::SetSkinNormal(const QImage &image)
{
    m_normal = image;
    // Only the normal image drives autosizing here; the other state images just repaint.
    ApplyAutoSize();
    update();
}
void TSkinButtonBase::SetSkinOver(const QImage &image)
{
    m_over = image;
    update();
}
void TSkinButtonBase::SetSkinPushed(const QImage &image)
{
    m_pushed = image;
    update();
}
void TSkinButtonBase::SetSkinFocus(const QImage &image)
{
    m_focus = image;
    update();
}

// An empty file name or a failed load keeps the current image, so images given through the setters
// survive LoadSkins.
QImage TSkinButtonBase::LoadIfNamed(const QString &file, const QImage &current)
{
    if (file.isEmpty())
        return current;
    const QImage image = LoadSkinImage(file);
    return image.isNull() ? current : image;
}

void TSkinButtonBase::LoadSkins()
{
    // Until the skin folder is known the images stay unloaded; the next paint tries again.
    if (m_skinsLoaded || SkinFolder().isEmpty())
        return;
    // The flag is set before loading, so a skin folder that is known but missing files is not
    // retried on every paint.
    m_skinsLoaded = true;
    // Subclass images load first; ApplyAutoSize then runs once with every image in place.
    LoadOwnSkins();
    m_normal = LoadIfNamed(SkinAFileNormal, m_normal);
    m_over = LoadIfNamed(SkinAFileOver, m_over);
    m_pushed = LoadIfNamed(SkinAFilePushed, m_pushed);
    m_focus = LoadIfNamed(SkinAFileFocus, m_focus);
    ApplyAutoSize();
}

void TSkinButtonBase::ApplyAutoSizeFrom(const QImage &image)
{
    if (image.isNull())
        return;
    const QSize size = AutoSizeFor(m_kind, m_autoSize, this->size(), image.size());
    // Resizing only on a real change avoids needless resize and layout events.
    if (size != this->size())
        resize(size);
}

ButtonStateInput TSkinButtonBase::StateInput() const
{
    ButtonStateInput s;
    s.enabled = isEnabled();
    s.pressed = m_pressed;
    s.hovered = m_hovered;
    s.checked = m_checked;
    s.radioButton = m_radioButton;
    s.focused = hasFocus();
    // Lets the state choice fall back when no focus image exists rather than showing an empty one.
    s.hasFocusImage = !m_focus.isNull();
    return s;
}

void TSkinButtonBase::DrawCaption(QPainter &p, ButtonKind kind)
{
    const ButtonStateInput s = StateInput();
    const bool hot = UsesHotFont(kind, s);
    const QFont captionFont = hot ? FontHot : font();
    p.setFont(captionFont);
    p.setPen(hot ? FontHotColor : FontColor);
    const QFontMetrics metrics(captionFont);
    const QString caption = text();
    const QSize textSize(metrics.horizontalAdvance(caption), metrics.height());
    // The pressed offset applies only while enabled, so a disabled button's caption never moves.
    const QPoint at = CaptionPosition(kind, size(), textSize, m_captionCentered, s.pressed && s.enabled);
    p.save();
    // Text stays 5 px inside each edge; the save and restore drop this clip before the glyph and
    // veil are drawn.
    p.setClipRect(rect().adjusted(5, 5, -5, -5));
    // Captions come from language files: shown as they stand, "&" included.
    p.drawText(QRect(at, QSize(textSize.width() + 2, textSize.height())), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               caption);
    p.restore();
}

void TSkinButtonBase::paintEvent(QPaintEvent *)
{
    LoadSkins();
    QPainter p(this);
    DrawButton(p);
}

void TSkinButtonBase::showEvent(QShowEvent *event)
{
    // Loading before the first show lets autosizing set the size before the button appears.
    LoadSkins();
    QPushButton::showEvent(event);
}

void TSkinButtonBase::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        // Other buttons are ignored so the event goes on to the parent; QPushButton's own press
        // handling is skipped, so clicks come only from Release.
        e->ignore();
        return;
    }
    m_pressed = true;
    m_pressBy = PressBy::Mouse;
    update();
}

void TSkinButtonBase::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A fast second click counts as a press, so it still clicks on release.
    mousePressEvent(e);
}

void TSkinButtonBase::mouseMoveEvent(QMouseEvent *e)
{
    // Goes to QWidget, not QPushButton, so moving off the button does not release it; the release
    // still clicks.
    QWidget::mouseMoveEvent(e);
}

void TSkinButtonBase::mouseReleaseEvent(QMouseEvent *e)
{
    m_pressed = false;
    update();
    // The pushed look ends on any button's release, but only a left release after this button's
    // own mouse press clicks.
    if (e->button() != Qt::LeftButton)
        return;
    const bool sawPress = m_pressBy == PressBy::Mouse;
    m_pressBy = PressBy::None;
    if (sawPress)
        Release();
}

void TSkinButtonBase::keyPressEvent(QKeyEvent *e)
{
    // Other keys go to QWidget, skipping QPushButton's key handling.
    if (!isActivationKey(e->key())) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // Auto-repeated presses are accepted so they go no further, but the button is already down.
    if (e->isAutoRepeat())
        return;
    m_pressed = true;
    m_pressBy = PressBy::Key;
    update();
}

void TSkinButtonBase::keyReleaseEvent(QKeyEvent *e)
{
    if (!isActivationKey(e->key())) {
        QWidget::keyReleaseEvent(e);
        return;
    }
    e->accept();
    // A held key sends repeated releases; and a release whose press went to
    // another window (a dialog closed by the press) is not ours to click.
    if (e->isAutoRepeat() || m_pressBy != PressBy::Key)
        return;
    update();
    m_pressed = false;
    m_pressBy = PressBy::None;
    Release();
}

void TSkinButtonBase::focusOutEvent(QFocusEvent *e)
{
    // The key's release goes to the new focus: do not stay pushed forever.
    if (m_pressBy == PressBy::Key) {
        m_pressBy = PressBy::None;
        m_pressed = false;
        update();
    }
    QPushButton::focusOutEvent(e);
}

void TSkinButtonBase::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
    emit MouseEnter();
}

void TSkinButtonBase::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
    emit MouseLeave();
}

void TSkinButtonBase::Release()
{
    // click() can run a slot that deletes this button, for example by closing its dialog; the
    // guard stops any use of it afterwards.
    QPointer<TSkinButtonBase> self(this);
    click();
    if (!self || !m_radioButton)
        return;
    UncheckSiblings();
    m_checked = true;
    update();
}

void TSkinButtonBase::UncheckSiblings()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    for (QObject *child : parent->children()) {
        auto *other = qobject_cast<TSkinButtonBase *>(child);
        // Only direct siblings of the same dynamic class count, so a TButtonPNG radio group and a
        // TSkinButton group on one parent stay apart.
        if (!other || other == this || typeid(*other) != typeid(*this))
            continue;
        if (other->m_radioButton && other->m_checked) {
            other->m_checked = false;
            other->update();
        }
    }
}

// ---- TButtonPNG ----------------------------------------------------------------

TButtonPNG::TButtonPNG(QWidget *parent)
    : TSkinButtonBase(ButtonKind::Png, parent)
{
}

void TButtonPNG::SetSkinBackground(const QImage &image)
{
    m_background = image;
    ApplyAutoSize();
    update();
}

void TButtonPNG::SetSkin_Glyph(const QImage &image)
{
    m_glyph = image;
    update();
}

void TButtonPNG::LoadOwnSkins()
{
    m_glyph = LoadIfNamed(SkinAFile_Glyph, m_glyph);
    m_background = LoadIfNamed(SkinAFileBackground, m_background);
}

void TButtonPNG::ApplyAutoSize()
{
    // The first loaded image in this order sets the size; AutoSizeFor receives the AutoSize flag
    // and decides from it.
    for (const QImage *image : {&m_normal, &m_background, &m_over, &m_pushed})
        if (!image->isNull()) {
            ApplyAutoSizeFrom(*image);
            return;
        }
}

const QImage &TButtonPNG::StateImage() const
{
    // The disabled state maps to this empty image, so a disabled PNG button shows its background
    // and veil but no state image.
    static const QImage none;
    return pick(StateImageFor(ButtonKind::Png, StateInput()), m_normal, m_over, m_pushed, m_focus, none);
}

void TButtonPNG::DrawButton(QPainter &p)
{
    const QColor parentColor = parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                              : palette().color(QPalette::Button);
    // Without a normal image the button shows its parent's background colour rather than Qt's
    // default button face.
    if (m_normal.isNull())
        p.fillRect(rect(), parentColor);

    const QImage &state = StateImage();
    // Background and state image are first composed at the normal image's size, then stretched by
    // three slices so their ends keep their natural width.
    if (UsesThreeSlices(AutoSize(), m_normal.width(), width())) {
        QImage composed(m_normal.size(), QImage::Format_ARGB32_Premultiplied);
        composed.fill(Qt::transparent);
        {
            QPainter c(&composed);
            if (!m_background.isNull())
                c.drawImage(composed.rect(), m_background);
            if (!state.isNull())
                c.drawImage(QPoint(0, 0), state);
        }
        for (const Slice &slice : ThreeSlices(composed.size(), size()))
            p.drawImage(slice.target, composed, slice.source);
    } else {
        if (!m_background.isNull())
            p.drawImage(rect(), m_background);
        if (!state.isNull())
            p.drawImage(QPoint(0, 0), state);
    }

    DrawCaption(p, ButtonKind::Png);

    if (!m_glyph.isNull()) {
        // The glyph sits at the right edge, centred vertically, and moves down and right by 1 px
        // while pushed and enabled.
        const int shift = Pressed() && isEnabled() ? 1 : 0;
        p.drawImage(QPoint(width() - m_glyph.width() + shift, (height() - m_glyph.height()) / 2 + shift), m_glyph);
    }

    // The veil is the background scaled to the button with every pixel's alpha set to 180 of 255,
    // drawn over caption and glyph alike.
    if (!isEnabled() && !m_background.isNull()) {
        QImage veil = m_background.scaled(size()).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < veil.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(veil.scanLine(y));
            for (int x = 0; x < veil.width(); ++x)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 180);
        }
        p.drawImage(QPoint(0, 0), veil);
    }
}

// ---- TSkinButton -------------------------------------------------------------

TSkinButton::TSkinButton(QWidget *parent)
    : TSkinButtonBase(ButtonKind::Bitmap, parent)
{
}

void TSkinButton::SetSkinDisabled(const QImage &image)
{
    m_disabled = image;
    update();
}

void TSkinButton::LoadOwnSkins()
{
    m_disabled = LoadIfNamed(SkinAFileDisabled, m_disabled);
}

void TSkinButton::ApplyAutoSize()
{
    // Unlike TButtonPNG, this class checks the flag itself and keeps its size when AutoSize is
    // off.
    if (!AutoSize())
        return;
    for (const QImage *image : {&m_normal, &m_disabled, &m_over, &m_pushed})
        if (!image->isNull()) {
            ApplyAutoSizeFrom(*image);
            return;
        }
}

void TSkinButton::DrawFrame(QPainter &p, ButtonImage state)
{
    // r and b are the last pixel column and row, so the edge lines stay inside the widget.
    const int r = width() - 1, b = height() - 1;
    p.fillRect(rect(), palette().color(QPalette::Button));
    auto edges = [&](QColor topLeft, QColor bottomRight, int inset) {
        p.setPen(topLeft);
        p.drawLine(inset, inset, r - inset, inset);
        p.drawLine(inset, inset, inset, b - inset);
        p.setPen(bottomRight);
        p.drawLine(inset, b - inset, r - inset, b - inset);
        p.drawLine(r - inset, inset, r - inset, b - inset);
    };
    // Pushed swaps the light and dark edges; disabled draws a second, inner bevel inside an
    // all-white outer edge.
    if (state == ButtonImage::Pushed) {
        edges(Qt::black, Qt::white, 0);
    } else if (state == ButtonImage::Disabled) {
        edges(Qt::white, Qt::white, 0);
        edges(Qt::gray, Qt::black, 1);
    } else {
        edges(Qt::white, Qt::black, 0);
    }
}

void TSkinButton::DrawButton(QPainter &p)
{
    const ButtonImage which = StateImageFor(ButtonKind::Bitmap, StateInput());
    const QImage &image = pick(which, m_normal, m_over, m_pushed, m_focus, m_disabled);
    // A missing image for the chosen state gets a bevel frame; no other state's image is used in
    // its place.
    if (image.isNull())
        DrawFrame(p, which);
    else
        p.drawImage(rect(), image);
    DrawCaption(p, ButtonKind::Bitmap);
}
