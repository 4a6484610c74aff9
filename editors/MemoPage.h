#pragma once
#include <QFont>
#include <QTextCharFormat>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QMenu;
class QTextEdit;
class QToolButton;
class TColorBox;

// The memo page of the property editors (panelNotes): a rich-text memo with a
// small formatting toolbar and an edit menu. It reads a stored memo (rich
// text formatted, plain text as it is) and gives back what to store: always
// rich text.
//
// Toolbar, by the buttons' Tag: 1 bold, 2 italic, 3 underline, 4 strikeout
// (each toggles the style of the selection), 5-7 left, centred and right
// alignment, 8 bullets on or off, 9 the font dialog; the colour box colours
// the selection. The buttons mirror the selection's format (UpdateButtons).
class TMemoPage : public QWidget
{
    Q_OBJECT
public:
    explicit TMemoPage(QWidget *parent = nullptr);

    // The stored memo (its lines joined with CR LF) into the memo.
    void LoadMemo(const QString &memoText);
    // What to store: the memo as rich text.
    QString MemoText() const;

    // The toolbar's action for a button's Tag (1..9).
    void ButtonClick(int tag);
    // The colour box's pick (ignored while Loading).
    void clPickerSelectedColorChange();
    void UpdateButtons();
    // The alignment and bullet hints hold a short and a long text: the tool
    // tips show the short one (again after each translation).
    void SplitHints();

    void itmUndoClick();
    void itmCutClick();
    void itmCopyClick();
    void itmPasteClick();
    void itmDeleteClick();
    void itmSelectAllClick();

    // Set while the editor fills its controls: colour picks are not applied.
    bool Loading = false;

    QTextEdit *edtMemo() const { return m_memo; }
    // The toolbar button of a Tag (1..9).
    QToolButton *Button(int tag) const;
    TColorBox *clPicker() const { return m_color; }
    QMenu *PopupMenuEdit() const { return m_menu; }

    // The memos' formatting, for every rich-text memo of the editors: a
    // style of the selection toggled (Tag 1..4), the selection's font as the
    // font dialog starts with it, and a font chosen there as a format.
    static void ToggleCharStyle(QTextEdit &memo, int tag);
    static QFont SelectionFont(const QTextEdit &memo);
    static QTextCharFormat FontFormat(const QFont &font);
    // The font chosen for a selection whose format was `selection`: its
    // colour and character set, which the dialog shows no field for, go
    // along with the font, as its pitch does.
    static QTextCharFormat FontFormat(const QFont &font, const QTextCharFormat &selection);

    // The font dialog, filled with the selection's font; nothing when
    // cancelled. The platform's dialog unless a test answers instead.
    static std::function<std::optional<QFont>(const QFont &initial, QWidget *parent)> AskFont;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A language loaded while the page is open: the hints it gave are split again.
    void changeEvent(QEvent *event) override;

private:
    void MakeToolbar();
    void MakeMenu();
    void SetAlignment(Qt::Alignment alignment);
    void ToggleBullets();
    void ChooseFont();
    void SetSelectionColor(std::optional<uint32_t> color);

    QTextEdit *m_memo = nullptr;
    std::array<QToolButton *, 9> m_buttons{};
    TColorBox *m_color = nullptr;
    QMenu *m_menu = nullptr;
};
