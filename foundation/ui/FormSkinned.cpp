/*
 * Provides a borderless, always-on-top dialog base that draws its own frame from skin images. Two
 * TSkinStrip children paint the header and the bottom bar; the dialog paints the body and its side
 * edges. The bottom buttons are made once in the constructor, shown or hidden by descendants, and
 * placed by ArrangeButtons on every resize and show. While the dialog is shown, an
 * application-wide event filter offers key presses in any of its widgets to FormKeyPress first,
 * and hideEvent removes that filter. A bottom button or Esc stores ResultCode and ends the modal
 * loop. Moving and sizing go to the window manager, with mouse tracking as a fallback.
 */
#include "FormSkinned.h"

#include "SkinButtons.h"
#include "SkinFileNames.h"
#include "SkinFiles.h"
#include "TextFit.h"
#include "SkinSettings.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

using namespace SkinGeometry;

// Both hooks are empty until the program assigns them; FormShow checks each one before calling it.
std::function<void(QWidget *)> TFormSkinned::TranslateHook;
std::function<void(QWidget *)> TFormSkinned::FontsHook;

namespace {
constexpr int kCloseTop = 8;
constexpr int kBottomButtonHeight = 28;
constexpr int kWideButtonWidth = 80;
} // namespace

// ---- TSkinStrip --------------------------------------------------------------

TSkinStrip::TSkinStrip(QWidget *parent)
    : QWidget(parent)
{
    // Moves over the strip go on to the window, which shows the sizing cursor.
    setMouseTracking(true);
}

void TSkinStrip::SetImages(const QImage &left, const QImage &middle, const QImage &right)
{
    m_left = left;
    m_middle = middle;
    m_right = right;
    update();
}

void TSkinStrip::SetRight(const QImage &right)
{
    m_right = right;
    update();
}

void TSkinStrip::SetIcon(const QImage &icon, QPoint at)
{
    m_icon = icon;
    m_iconAt = at;
    update();
}

void TSkinStrip::SetColor(const QColor &color)
{
    m_color = color;
    update();
}

// The strip is first filled with its colour, so a missing piece shows the frame colour. The middle
// image is stretched between the left piece's right edge and the right piece's left edge, and only
// when that gap is positive. For example, a 428-wide strip with a 20-wide left and a 30-wide right
// stretches the middle over x 20 to 398. The ends are drawn after the middle, and the icon is
// drawn on top of everything.
void TSkinStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    const int leftWidth = m_left.width();
    const int rightLeft = width() - m_right.width();
    if (!m_middle.isNull() && rightLeft > leftWidth)
        p.drawImage(QRect(leftWidth, 0, rightLeft - leftWidth, height()), m_middle);
    if (!m_left.isNull())
        p.drawImage(QPoint(0, 0), m_left);
    if (!m_right.isNull())
        p.drawImage(QPoint(rightLeft, 0), m_right);
    if (!m_icon.isNull())
        p.drawImage(m_iconAt, m_icon);
}

// ---- TFormSkinned ------------------------------------------------------------

TFormSkinned::TFormSkinned(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    const TSkinSettings &skin = SkinSettings();
    // This is only the starting font; FontsHook, run on each show, may replace it.
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(12);
    setFont(windowFont);
    setMouseTracking(true);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, SkinQColor(skin.FrameColor));
    pal.setColor(QPalette::WindowText, SkinQColor(skin.FontColor));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, SkinQColor(skin.FontColorDisabled));
    setPalette(pal);

    m_top = new TSkinStrip(this);
    m_top->setObjectName(QStringLiteral("PanelTop"));
    m_top->SetColor(SkinQColor(skin.FrameColor));
    m_bottom = new TSkinStrip(this);
    m_bottom->setObjectName(QStringLiteral("PanelBottom"));
    m_bottom->SetColor(SkinQColor(skin.FrameColor));

    // The caption lets mouse presses through to the header strip beneath it. Those presses then
    // reach the window, so dragging by the caption moves the window.
    m_caption = new QLabel(m_top);
    m_caption->setObjectName(QStringLiteral("LabelCaption_notranslate"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont captionFont = windowFont;
    captionFont.setBold(true);
    m_caption->setFont(captionFont);

    // The close button takes no focus, so Tab never lands on it.
    m_close = new TButtonPNG(m_top);
    m_close->setObjectName(QStringLiteral("SkinButtonClose"));
    m_close->SkinAFileNormal = SkinNames::CloseNormal;
    m_close->SkinAFileOver = SkinNames::CloseOver;
    m_close->SkinAFilePushed = SkinNames::ClosePushed;
    m_close->resize(24, 24);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->LoadSkins(); // its size counts in the first layout
    connect(m_close, &QPushButton::clicked, this, &TFormSkinned::SkinButtonCloseClick);

    // Yes, No and the wide Cancel carry captions at a fixed width. OK and Cancel show only a glyph
    // and take the glyph image's size. The object names are the keys the translator looks up.
    m_yes = MakeBottomButton("ButtonYes", QStringLiteral("Yes"), {});
    m_no = MakeBottomButton("ButtonNo", QStringLiteral("No"), {});
    m_cancelWide = MakeBottomButton("ButtonCancelWide", QStringLiteral("Cancel"), {});
    m_ok = MakeBottomButton("ButtonOk", QString(), SkinNames::GlyphOk);
    m_cancel = MakeBottomButton("ButtonCancel", QString(), SkinNames::GlyphCancel);
    m_yes->hide();
    m_no->hide();
    m_cancelWide->hide();
    connect(m_yes, &QPushButton::clicked, this, &TFormSkinned::ButtonYesClick);
    connect(m_no, &QPushButton::clicked, this, &TFormSkinned::ButtonNoClick);
    connect(m_cancelWide, &QPushButton::clicked, this, &TFormSkinned::ButtonCancelWideClick);
    connect(m_ok, &QPushButton::clicked, this, &TFormSkinned::ButtonOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &TFormSkinned::ButtonCancelClick);

    // LoadFrame needs both strips to exist already. The strips get their geometry only after the
    // window has been given a size.
    LoadFrame();
    LoadRadioImages();
    resize(428, 240);
    LayoutPanels();
    TFormSkinned::ArrangeButtons(); // descendants are not made yet
    // New windows start with Cancel as their result.
    ResultCode = mrCancel;
}

// Removes the application-wide filter if the window is destroyed while still shown, since
// hideEvent never ran in that case.
TFormSkinned::~TFormSkinned()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

TButtonPNG *TFormSkinned::MakeBottomButton(const char *name, const QString &caption, const QString &glyph)
{
    // A non-empty glyph makes a glyph-only button of 48 x 28 before autosizing. Otherwise the
    // button is a captioned one at 80 x 28.
    const bool glyphOnly = !glyph.isEmpty();
    auto *button = new TButtonPNG(m_bottom);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->SkinAFileNormal = SkinNames::DialogButtonNormal;
    button->SkinAFileOver = SkinNames::DialogButtonOver;
    button->SkinAFilePushed = SkinNames::DialogButtonPushed;
    button->SkinAFileFocus = SkinNames::DialogButtonFocus;
    button->SkinAFile_Glyph = glyph;
    // Captioned buttons keep their width and stretch the image; glyph buttons
    // take the image's size.
    button->SetAutoSize(glyphOnly);
    button->resize(glyphOnly ? 48 : kWideButtonWidth, kBottomButtonHeight);
    // Load now, so the layout sees the buttons' real sizes before the first paint.
    button->LoadSkins();
    return button;
}

void TFormSkinned::LoadFrame()
{
    LoadHeader();
    m_midLeft = LoadSkinImage(SkinNames::MidLeft);
    m_midRight = LoadSkinImage(SkinNames::MidRight);
    // The bottom bar's right piece is the corner with a sizing grip when the window can be
    // resized.
    m_bottom->SetImages(LoadSkinImage(SkinNames::BotLeft), LoadSkinImage(SkinNames::BotMid),
                        LoadSkinImage(m_canResize ? SkinNames::BotRightResize : SkinNames::BotRight));
}

void TFormSkinned::LoadHeader()
{
    if (m_wideHeader)
        m_top->SetImages(LoadSkinImage(SkinNames::WideTopLeft), LoadSkinImage(SkinNames::WideTopMid),
                         LoadSkinImage(SkinNames::WideTopRight));
    else
        m_top->SetImages(LoadSkinImage(SkinNames::TopLeft), LoadSkinImage(SkinNames::TopMid),
                         LoadSkinImage(SkinNames::TopRight));
}

// Cells are made in the order of the Radio names, then the Checkbox names. Each cell is filled
// with the body colour and the PNG is drawn over it, so transparent parts blend with the body. A
// PNG that fails to load still yields a plain cell, which keeps every later index in place.
// Clearing first stops a reload from appending duplicates.
void TFormSkinned::LoadRadioImages()
{
    ImageListRadio.clear();
    const QColor body = SkinQColor(SkinSettings().BackgroundColor);
    for (const auto *names : {&SkinNames::Radio, &SkinNames::Checkbox})
        for (QLatin1String name : *names) {
            QImage cell(18, 18, QImage::Format_ARGB32_Premultiplied);
            cell.fill(body);
            const QImage png = LoadSkinImage(name);
            if (!png.isNull()) {
                QPainter p(&cell);
                p.drawImage(QPoint(0, 0), png);
            }
            ImageListRadio.append(cell);
        }
}

int TFormSkinned::HeaderHeight() const
{
    return SkinGeometry::HeaderHeight(m_wideHeader);
}

// The header height depends on the flag, so the header images are reloaded and the strips laid out
// again.
void TFormSkinned::SetWideHeader(bool wide)
{
    if (wide == m_wideHeader)
        return;
    m_wideHeader = wide;
    LoadHeader();
    LayoutPanels();
    update();
}

// Only the bottom-right piece depends on this flag, so only that image is swapped.
void TFormSkinned::SetCanResize(bool can)
{
    if (can == m_canResize)
        return;
    m_canResize = can;
    m_bottom->SetRight(LoadSkinImage(can ? SkinNames::BotRightResize : SkinNames::BotRight));
}

void TFormSkinned::SetIconFileName(const QString &name)
{
    m_iconFileName = name;
    QImage icon;
    // An empty name, or a file that fails to load, gives a null icon and a width of 0. SetIcon
    // then clears the icon, and the caption starts further left.
    if (!name.isEmpty())
        icon = LoadSkinImage(QString(SkinNames::WindowsFolder) + name);
    m_iconWidth = icon.isNull() ? 0 : icon.width();
    m_top->SetIcon(icon, QPoint(kIconLeft, kIconTop));
    UpdateCaptionPosition();
}

void TFormSkinned::UpdateCaptionPosition()
{
    // The caption runs from just past the icon to 4 pixels short of the close button, or of the
    // right edge when the close button is hidden. For example, a left of 30 with the close button
    // at x 396 gives a width of 362. std::max stops a narrow window from producing a negative
    // width.
    const int left = CaptionLeft(m_iconWidth);
    const int right = m_close->isHidden() ? width() - 4 : m_close->x() - 4;
    m_caption->setGeometry(left, 0, std::max(0, right - left), HeaderHeight());
    m_caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TFormSkinned::LayoutPanels()
{
    // The header spans the full width at the header's height. The bottom bar sits against the
    // window's bottom edge.
    m_top->setGeometry(0, 0, width(), HeaderHeight());
    m_bottom->setGeometry(0, height() - kBottomBarHeight, width(), kBottomBarHeight);
}

void TFormSkinned::ArrangeButtons()
{
    m_close->move(CloseButtonLeft(width(), m_close->width()), kCloseTop);
    // The caption is refreshed from the window title, so a title set since the last layout shows
    // here.
    m_caption->setText(windowTitle());
    UpdateCaptionPosition();

    // Visibility and width are collected per button in this fixed order and passed to
    // ArrangeBottomButtons. A returned left below zero leaves that button where it is. Each placed
    // button is centred vertically; for example, a 28-high button in a 40-high bar gets y = 6.
    TButtonPNG *order[BottomButtonCount] = {m_cancel, m_ok, m_cancelWide, m_no, m_yes};
    std::array<ButtonSlot, BottomButtonCount> buttonSlots;
    for (int i = 0; i < BottomButtonCount; ++i)
        buttonSlots[i] = {!order[i]->isHidden(), order[i]->width()};
    const auto lefts = ArrangeBottomButtons(width(), SkinSettings().ButtonsRightIndention, buttonSlots);
    for (int i = 0; i < BottomButtonCount; ++i)
        if (lefts[i] >= 0)
            order[i]->move(lefts[i], (kBottomBarHeight - order[i]->height()) / 2);
}

void TFormSkinned::ShowOkCancel()
{
    m_ok->show();
    m_cancel->show();
    m_yes->hide();
    m_no->hide();
    m_cancelWide->hide();
    // Hidden buttons take no room, so the bar is laid out again after the visibility changes.
    ArrangeButtons();
}

void TFormSkinned::FocusOkButton()
{
    // Focus is set only while the window and OK are visible and enabled; otherwise nothing
    // happens.
    if (isVisible() && isEnabled() && m_ok->isVisible() && m_ok->isEnabled())
        m_ok->setFocus();
}

int TFormSkinned::ShowModal()
{
    // exec runs a nested event loop until done() or close(). Callers that need to know which
    // button closed the window read ResultCode.
    return exec();
}

void TFormSkinned::CloseWith(int code)
{
    // The code is stored before done(), so it is already set when exec returns.
    ResultCode = code;
    // A modal window ends through its modal result; done() hides one that is
    // not modal as well, which is all closing means for it.
    done(code);
}

void TFormSkinned::ButtonYesClick() { CloseWith(mrYes); }
void TFormSkinned::ButtonNoClick() { CloseWith(mrNo); }
void TFormSkinned::ButtonCancelWideClick() { CloseWith(mrCancel); }
void TFormSkinned::ButtonOkClick() { CloseWith(mrOk); }
void TFormSkinned::ButtonCancelClick() { CloseWith(mrCancel); }

void TFormSkinned::SkinButtonCloseClick()
{
    close(); // ResultCode stays as it is
}

void TFormSkinned::FormShow()
{
    // The order is layout, then fonts, then translation. The caption is read again last because
    // translation may change the window title.
    ArrangeButtons();
    if (FontsHook)
        FontsHook(this);
    if (TranslateHook)
        TranslateHook(this);
    m_caption->setText(windowTitle());
}

void TFormSkinned::FormHide()
{
}

bool TFormSkinned::FormKeyPress(QKeyEvent *event)
{
    // Esc is handled here for every descendant that calls the base, and closes with Cancel.
    if (event->key() == Qt::Key_Escape) {
        CloseWith(mrCancel);
        return true;
    }
    return false;
}

void TFormSkinned::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent can run on every show, so the flag keeps the filter from being installed more than
    // once.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    FormShow();
    // The texts are the language's now; longer ones take the room beside them.
    FitTextsToRoom(this);
    // Centring comes last, using the size the window has after the steps above.
    CentreOnScreen();
}

void TFormSkinned::CentreOnScreen()
{
    // Left to the window manager, a question asked right after a pop-up menu
    // closed has no window to stand over and lands in a corner.
    if (!isWindow())
        return;
    // The screen is chosen in order: that of another active window, then the one under the mouse
    // cursor, then the primary screen. With none of these, the position stays as it is.
    QScreen *screen = nullptr;
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        screen = active->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window's centre is placed on the centre of the screen's available area.
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TFormSkinned::hideEvent(QHideEvent *event)
{
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    // Any fallback drag is dropped, so it cannot carry on when the window is shown again.
    m_drag = Drag::None;
    FormHide();
    QDialog::hideEvent(event);
}

bool TFormSkinned::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees keys before its controls do (the controls of other
    // windows are none of its business).
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // The filter sees every key press in the application. Only presses aimed at a widget of
        // this window, while the window is visible, are offered to FormKeyPress, and returning
        // true stops them there.
        if (widget->window() == this && isVisible() && FormKeyPress(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormSkinned::keyPressEvent(QKeyEvent *event)
{
    // Esc and the rest were offered to FormKeyPress already; what is left is
    // not the dialog's to turn into a default-button click or a reject.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormSkinned::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The strips and then the buttons follow each new size.
    LayoutPanels();
    ArrangeButtons();
}

void TFormSkinned::paintEvent(QPaintEvent *)
{
    const TSkinSettings &skin = SkinSettings();
    QPainter p(this);
    // The whole window is first filled with the frame colour. When the window is no taller than
    // the header plus the bottom bar, that fill is all that is painted.
    p.fillRect(rect(), SkinQColor(skin.FrameColor));
    const int top = HeaderHeight();
    const int bodyHeight = height() - top - kBottomBarHeight;
    if (bodyHeight <= 0)
        return;
    // The body is inset by kEdgeWidth on each side. The side edge images are then stretched over
    // the body's full height.
    p.fillRect(QRect(kEdgeWidth, top, width() - 2 * kEdgeWidth, bodyHeight), SkinQColor(skin.BackgroundColor));
    if (!m_midLeft.isNull())
        p.drawImage(QRect(0, top, kEdgeWidth, bodyHeight), m_midLeft);
    if (!m_midRight.isNull())
        p.drawImage(QRect(width() - kEdgeWidth, top, kEdgeWidth, bodyHeight), m_midRight);
}

void TFormSkinned::StartFrameAction(FrameAction action, QPoint globalPos)
{
    QWindow *window = windowHandle();
    bool started = false;
    // Sizing always starts from the right and bottom edges together, matching the grip in the
    // bottom-right corner.
    if (window)
        started = action == FrameAction::Resize ? window->startSystemResize(Qt::RightEdge | Qt::BottomEdge)
                                                : window->startSystemMove();
    // When there is no native window, or the platform refuses the request, the start point and
    // geometry are recorded for mouseMoveEvent to work from.
    if (started)
        return;
    m_drag = action == FrameAction::Resize ? Drag::Resize : Drag::Move;
    m_dragStart = globalPos;
    m_dragGeometry = geometry();
}

void TFormSkinned::mousePressEvent(QMouseEvent *event)
{
    // Presses on the frame and on the window's own surface reach here: the
    // frame pieces and plain labels do not take them.
    const QPoint pos = event->position().toPoint();
    // Whether a press moves or sizes the window is decided by where it lands, by ResizeZone, by
    // the window's size and by whether sizing is allowed.
    StartFrameAction(FramePressAction(m_canResize, ResizeZone, pos, size()), event->globalPosition().toPoint());
    event->accept();
}

void TFormSkinned::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // The fallback drag runs only while the left button stays down. Both a move and a resize are
    // measured from the press point and the geometry recorded at the press.
    if (m_drag != Drag::None && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = event->globalPosition().toPoint() - m_dragStart;
        if (m_drag == Drag::Move) {
            const QRect target(m_dragGeometry.topLeft() + delta, m_dragGeometry.size());
            const QScreen *screen = this->screen();
            // The moved rectangle is snapped to the edges of the current screen's available area,
            // or used as it is when there is no screen.
            move(screen ? SnapToScreenEdges(target, screen->availableGeometry()) : target.topLeft());
        } else
            resize(m_dragGeometry.size() + QSize(delta.x(), delta.y()));
        return;
    }
    // The diagonal sizing cursor shows only below the header, inside the resize zone, and only on
    // a resizable window.
    const bool sizing = m_canResize && pos.y() >= HeaderHeight() &&
                        FramePressAction(true, ResizeZone, pos, size()) == FrameAction::Resize;
    if (sizing)
        setCursor(Qt::SizeFDiagCursor);
    else
        unsetCursor();
}

void TFormSkinned::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing the button ends any fallback drag.
    m_drag = Drag::None;
    QDialog::mouseReleaseEvent(event);
}
