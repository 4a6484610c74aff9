#pragma once
#include "SkinGeometry.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <functional>

class QLabel;
class TButtonPNG;

// Modal results and result codes of the skinned dialogs.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// A strip of three skin bitmaps: the left and right parts at their natural
// size, the middle one stretched between them; an optional icon over the left
// part. Used for the header and the bottom bar of a skinned dialog.
class TSkinStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TSkinStrip(QWidget *parent = nullptr);
    void SetImages(const QImage &left, const QImage &middle, const QImage &right);
    void SetRight(const QImage &right);
    void SetIcon(const QImage &icon, QPoint at);
    void SetColor(const QColor &color);
    const QImage &Left() const { return m_left; }
    const QImage &Right() const { return m_right; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_left, m_middle, m_right, m_icon;
    QPoint m_iconAt;
    QColor m_color;
};

// Base of every dialog window: borderless, drawing its own frame from the skin
// (header with icon, caption and close button; body in the skin's background
// colour; bottom bar with the standard buttons), dragged by any part of its
// frame and sized from its bottom-right corner through the window manager,
// staying on top, and translating and re-fonting itself each time it is shown.
//
// Descendants put their controls on the window in the body, show the bottom
// buttons they want, and override FormShow/FormHide/FormKeyPress calling the
// base first.
class TFormSkinned : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSkinned(QWidget *parent = nullptr);
    ~TFormSkinned() override;

    // How the window was closed: 1 OK, 2 cancel (Esc, Cancel, closing
    // otherwise), 6 yes, 7 no. Kept between shows.
    int ResultCode = mrCancel;

    bool WideHeader() const { return m_wideHeader; }
    void SetWideHeader(bool wide);
    bool CanResize() const { return m_canResize; }
    void SetCanResize(bool can);
    const QString &IconFileName() const { return m_iconFileName; }
    // A PNG file below SkinFolder() + "Windows/"; empty for no icon.
    void SetIconFileName(const QString &name);
    int ResizeZone = SkinGeometry::kResizeZone;

    // Lays out the header's close button and the bottom buttons.
    virtual void ArrangeButtons();
    void FocusOkButton();
    // OK and Cancel in the bottom bar, the other buttons hidden, laid out.
    void ShowOkCancel();
    int HeaderHeight() const;

    TButtonPNG *ButtonYes() const { return m_yes; }
    TButtonPNG *ButtonNo() const { return m_no; }
    TButtonPNG *ButtonCancelWide() const { return m_cancelWide; }
    TButtonPNG *ButtonOk() const { return m_ok; }
    TButtonPNG *ButtonCancel() const { return m_cancel; }
    TButtonPNG *SkinButtonClose() const { return m_close; }
    QLabel *CaptionLabel() const { return m_caption; }
    TSkinStrip *PanelTop() const { return m_top; }
    TSkinStrip *PanelBottom() const { return m_bottom; }

    // The radio and check images (Radio1..3, Checkbox1..3), each 18 x 18 on the
    // body colour.
    QList<QImage> ImageListRadio;

    // Run on every show. The translator and the font settings are wired in by
    // the program at start-up; by default nothing happens.
    static std::function<void(QWidget *window)> TranslateHook;
    static std::function<void(QWidget *window)> FontsHook;

    // Shows the window modally; returns the modal result.
    int ShowModal();

    void ButtonYesClick();
    void ButtonNoClick();
    void ButtonCancelWideClick();
    void ButtonOkClick();
    void ButtonCancelClick();
    void SkinButtonCloseClick();

protected:
    // Run on show, after the layout: buttons, fonts, translation, caption.
    virtual void FormShow();
    virtual void FormHide();
    // Skinned windows open in the middle of the screen the program is on.
    void CentreOnScreen();
    // Keys arrive here before the focused control sees them. Returns true when
    // the key was handled (it then goes no further). Esc closes with result 2.
    virtual bool FormKeyPress(QKeyEvent *event);
    // Starts moving or sizing the window with the mouse; the window manager
    // does it where it can.
    virtual void StartFrameAction(SkinGeometry::FrameAction action, QPoint globalPos);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadFrame();
    void LoadHeader();
    void LoadRadioImages();
    void CloseWith(int code);
    TButtonPNG *MakeBottomButton(const char *name, const QString &caption, const QString &glyph);
    void LayoutPanels();
    void UpdateCaptionPosition();

    bool m_wideHeader = false;
    bool m_canResize = false;
    QString m_iconFileName;
    int m_iconWidth = 0;
    QImage m_midLeft, m_midRight;

    TSkinStrip *m_top = nullptr;
    TSkinStrip *m_bottom = nullptr;
    QLabel *m_caption = nullptr;
    TButtonPNG *m_close = nullptr;
    TButtonPNG *m_yes = nullptr, *m_no = nullptr, *m_cancelWide = nullptr, *m_ok = nullptr, *m_cancel = nullptr;
    bool m_filtering = false;

    // Fallback dragging where the window manager cannot move or size the window.
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPoint m_dragStart;
    QRect m_dragGeometry;
};
