#pragma once
#include "SkinGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPushButton>

// Push buttons that draw themselves from skin images. Focus, tab order and the
// paint cycle come from QPushButton; pressing, hovering, radio groups and the
// click are their own:
//  - a click is raised on release (of the left button, Enter or Space), also
//    when the pointer left the button in between, and only by a button that saw
//    the press itself, so a release arriving after focus moved clicks nothing;
//  - held keys repeat presses but raise one click per press;
//  - a radio button, on its click, unchecks the checked radio buttons of the
//    same class on the same parent.
class TSkinButtonBase : public QPushButton
{
    Q_OBJECT
public:
    explicit TSkinButtonBase(SkinGeometry::ButtonKind kind, QWidget *parent = nullptr);

    // Image files relative to the skin folder; read once, at the first paint
    // or show (a missing file is logged and leaves the image empty).
    QString SkinAFileNormal, SkinAFileOver, SkinAFilePushed, SkinAFileFocus;

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool CaptionCentered() const { return m_captionCentered; }
    void SetCaptionCentered(bool on);
    bool RadioButton() const { return m_radioButton; }
    void SetRadioButton(bool on) { m_radioButton = on; }
    // Stored without repainting.
    bool Checked() const { return m_checked; }
    void SetChecked(bool on) { m_checked = on; }
    bool Pressed() const { return m_pressed; }
    bool Hovered() const { return m_hovered; }
    bool SkinsLoaded() const { return m_skinsLoaded; }

    QFont FontHot;
    QColor FontHotColor = Qt::black;
    QColor FontColor = Qt::black;
    // Kept for the window resources that set them; they take no part in layout.
    int MinWidth = 75, MinHeight = 25;
    QColor FocusRectColor;

    void SetSkinNormal(const QImage &image);
    void SetSkinOver(const QImage &image);
    void SetSkinPushed(const QImage &image);
    void SetSkinFocus(const QImage &image);
    const QImage &SkinNormal() const { return m_normal; }

    void LoadSkins();
    virtual void ApplyAutoSize() = 0;

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    virtual void DrawButton(QPainter &p) = 0;
    virtual void LoadOwnSkins() = 0;
    SkinGeometry::ButtonStateInput StateInput() const;
    void DrawCaption(QPainter &p, SkinGeometry::ButtonKind kind);
    void ApplyAutoSizeFrom(const QImage &image);

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    static QImage LoadIfNamed(const QString &file, const QImage &current);

    QImage m_normal, m_over, m_pushed, m_focus;

private:
    void Release();
    void UncheckSiblings();

    SkinGeometry::ButtonKind m_kind;
    bool m_autoSize = true;
    bool m_captionCentered = true;
    bool m_radioButton = false;
    bool m_checked = false;
    bool m_pressed = false;
    bool m_hovered = false;
    bool m_skinsLoaded = false;
    // Which press this button saw: only its own release may click.
    enum class PressBy { None, Mouse, Key } m_pressBy = PressBy::None;
};

// The PNG button of nearly every window: state image over a background layer,
// an optional glyph at the right edge, a three-slice stretch when AutoSize is
// off and the image is narrower than the button, and a veil when disabled.
class TButtonPNG : public TSkinButtonBase
{
    Q_OBJECT
public:
    explicit TButtonPNG(QWidget *parent = nullptr);

    QString SkinAFileBackground, SkinAFile_Glyph;
    void SetSkinBackground(const QImage &image);
    void SetSkin_Glyph(const QImage &image);
    const QImage &Skin_Glyph() const { return m_glyph; }

    void ApplyAutoSize() override;

protected:
    void DrawButton(QPainter &p) override;
    void LoadOwnSkins() override;

private:
    const QImage &StateImage() const;
    QImage m_background, m_glyph;
};

// The bitmap button of the calendar and the reminder pop-up: every state image
// stretched over the whole button; drawn frames where an image is missing.
class TSkinButton : public TSkinButtonBase
{
    Q_OBJECT
public:
    explicit TSkinButton(QWidget *parent = nullptr);

    QString SkinAFileDisabled;
    void SetSkinDisabled(const QImage &image);

    void ApplyAutoSize() override;

protected:
    void DrawButton(QPainter &p) override;
    void LoadOwnSkins() override;

private:
    void DrawFrame(QPainter &p, SkinGeometry::ButtonImage state);
    QImage m_disabled;
};
