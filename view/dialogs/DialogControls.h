#pragma once
#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TButtonPNG;

// Controls the option and lock dialogs build their pages from. Every control
// carries its component name as objectName, so the translator and the tests
// find it.

// Shows a window that does not block the program, or brings it to the front.
void ShowModeless(QWidget *window);

// The sixteen colours of the classic colour box, $00BBGGRR.
const std::array<uint32_t, 16> &StandardColors();

// A page button of a wide header (100 x 28 at `left`, 34 pixels down): one of
// a radio group that switches the pages of a dialog.
TButtonPNG *MakeHeaderPageButton(QWidget *parent, const char *name, const QString &caption, int left);

// A check box drawn with the skin's check images where the skin has them.
QCheckBox *MakeSkinCheckBox(QWidget *parent, const char *name, const QString &caption, QRect geometry);
// A label showing its text as plain text.
QLabel *MakePlainLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry);

// A label that acts on a click (with the hand cursor).
class TClickLabel : public QWidget
{
    Q_OBJECT
public:
    TClickLabel(QWidget *parent, const char *name, QRect geometry);
    QLabel *Label() const { return m_label; }
    void SetText(const QString &text);
    QString Text() const;

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A text wider than the label shows its middle as "…": a long path
    // keeps both its start and its file name in view.
    void ShowElided();

    QLabel *m_label = nullptr;
    QString m_text;
};

// A read-only edit with a button at its right end; the button opens the
// edit's menu under the edit's left end. The text is what the menu's chosen
// item says.
class TButtonEdit : public QWidget
{
    Q_OBJECT
public:
    TButtonEdit(QWidget *parent, const char *name, QRect geometry);

    QLineEdit *Edit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }
    QString Text() const;
    void SetText(const QString &text);
    void SetMenu(QMenu *menu) { m_menu = menu; }
    QMenu *Menu() const { return m_menu; }
    // Where the menu opens: the edit's bottom-left corner on the screen.
    QPoint MenuPosition() const;

signals:
    void ButtonClick();

protected:
    // The edit and its button follow the box's size.
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
};

// A colour chooser: a drop-down of standard colours plus the "more" colour,
// and a button that opens the platform's colour dialog with the chosen
// colour. Colours are $00BBGGRR (no alpha).
class TColorPicker : public QWidget
{
    Q_OBJECT
public:
    TColorPicker(QWidget *parent, const char *name, QRect geometry);

    uint32_t Color() const { return m_color; }
    void SetColor(uint32_t color);
    uint32_t MoreColor() const { return m_moreColor; }
    QComboBox *Combo() const { return m_combo; }
    QToolButton *MoreButton() const { return m_more; }

    // Asks for a colour, starting from `initial`; nothing when cancelled. The
    // platform's colour dialog unless a test puts its own answer here.
    static std::function<std::optional<QColor>(const QColor &initial, QWidget *parent)> AskColor;

    // The further-colours button's action (also run by a click on it).
    void MoreButtonClick();

private:
    void Pick(uint32_t color);
    void FillCombo();

    QComboBox *m_combo = nullptr;
    QToolButton *m_more = nullptr;
    uint32_t m_color = 0;
    uint32_t m_moreColor = 0;
    bool m_filling = false;
};
