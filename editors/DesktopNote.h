#pragma once
#include "editors/DialogHost.h"
#include "scene/ObjectHandle.h"
#include "scene/SceneHooks.h"
#include "scene/SceneTypes.h"

#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class TNote;
class TScene;

// What a left press at a point of a desktop note starts: the bottom-right
// corner (resizeZone pixels from both edges, 5 more while editing) sizes the
// window; elsewhere a stuck note is moved, while an edited one leaves the
// press to its text.
enum class TNoteMouseAction { None, Move, Resize };
TNoteMouseAction NoteMouseAction(QSize window, QPoint at, bool editing, int resizeZone);

// Where a window dragged to `wanted` lands: an edge within `distance` of an
// edge of the screen's work area sits on it.
QPoint SnapToScreenEdges(const QRect &wanted, const QRect &screen, int distance);

// The desktop note's one-pixel frame: its background at a tenth of the
// brightness.
TColor NoteFrameColor(TColor background);

// The text of a desktop note. While it is not being edited it is read-only
// and lets the mouse through to the note window, which moves and sizes.
class TRichEditTrans : public QTextEdit
{
    Q_OBJECT
public:
    explicit TRichEditTrans(QWidget *parent = nullptr);
    bool Editing() const { return m_editing; }
    void SetEditing(bool editing);

private:
    bool m_editing = false;
};

// The text attributes last chosen in a desktop note as one line of the
// settings file ("#rrggbb;" and the font's own text, the colour empty when
// none was chosen), and back. A line that names no readable font gives none,
// so a spoilt setting only loses the attributes.
QString NoteTextAttributesText(const QTextCharFormat &attributes);
std::optional<QTextCharFormat> NoteTextAttributesFromText(const QString &text);

// What all desktop notes share: the colour and text attributes last chosen in
// one of them, and the program's parts their menu reaches. The program fills
// it; every entry may stay empty.
struct TDesktopNoteShared {
    std::optional<QTextCharFormat> LastNoteTextAttributes;
    // Stores the attributes just chosen in the settings, for the next run.
    std::function<void(const QTextCharFormat &)> setLastNoteTextAttributes;
    // Stores the last note colour of the settings (new desktop notes take it).
    std::function<void(TColor)> setLastNoteColor;
    // Brings the main window up (restored when minimized or hidden, to the
    // front unless the program is locked), before the note is shown there.
    std::function<void()> showMainWindow;
};

// A note floating on the desktop: a borderless window, without a task bar
// entry, showing the note's rich text on its colour with a thin darker frame.
//
// Stuck (at start), it is read-only and a drag moves it, snapping to the
// screen edges; a double-click (or Stick in its menu) makes it an editor. It
// is stuck again through the menu or when it loses activation, and each time
// it stores its text and colour into the note, marking the project modified
// when they really changed. The bottom-right corner sizes the window in both
// states. Its menu sets the colours, the font and the styles, copies (the
// whole text when nothing is selected) and pastes (at the end of a stuck
// note, stored at once), finds the note on the work field, hides the window
// or deletes the note.
//
// The note owns the window and frees it; the window holds the note by handle
// and does nothing once the note is gone. A note freed while the window has a
// dialog open closes it; the window goes once the dialog has returned.
class TfrmDesktopNote : public QWidget, public IDesktopNoteWindow, public TDialogHost
{
    Q_OBJECT
public:
    TfrmDesktopNote(TNote &note, TDesktopNoteShared &shared);
    ~TfrmDesktopNote() override;

    // Makes the window of a note, fills and shows it.
    static std::unique_ptr<TfrmDesktopNote> ShowDesktopNote(TNote &note, TDesktopNoteShared &shared);

    // Null once the note is gone.
    TNote *Note() const;
    // The note's text and colour into the window, and back.
    void LoadDataFromObject();
    void SaveDataToObject();

    bool Editing() const { return m_editor->Editing(); }
    // Stuck to editing (double-click), and back.
    void FormDblClick();
    void StartEditing();
    void Stick();
    void FormDeactivate();

    void itmStickClick();
    void itmAlwaysOnTopClick();
    void itmSelectColorClick();
    void itmSelectTextColorClick();
    void itmSelectFontClick();
    // Tag 1 bold, 2 italic, 3 underline, 4 strikeout.
    void itmStyleClick(int tag);
    void itmSelectAllClick();
    void itmCutClick();
    void itmCopyClick();
    void itmPasteClick();
    void itmFindObjectOnSceneClick();
    void itmHideClick();
    void itmDeleteClick();

    TColor BackgroundColor() const { return m_background; }
    TRichEditTrans *Editor() const { return m_editor; }
    QPushButton *DumbButton() const { return m_dumb; }
    QMenu *PopupMenu() const { return m_menu; }
    QAction *Item(const char *name) const;

    // ---- IDesktopNoteWindow
    void Release() override;
    void Show() override;
    void Hide() override;
    void BringToFront() override;
    void SetOnTop(bool on) override;
    bool IsOnTop() const override;
    QPoint Position() const override { return pos(); }
    QSize Size() const override { return size(); }
    void SetPosition(const QPoint &p) override { move(p); }
    void SetSize(const QSize &s) override { resize(s); }
    void NoteChanged() override;

    int ResizeZone = 10;
    static constexpr QSize kFirstSize{220, 180};
    static constexpr QSize kMinimumSize{60, 40};

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void FreeWhenIdle() override { deleteLater(); }

private:
    void MakeMenu();
    void SetBackground(TColor colour);
    void PopupAt(const QPoint &globalPos);
    // A press, a move and a release, from the window or from the text.
    bool MousePress(QPoint at, QPoint globalPos, Qt::MouseButton button);
    bool MouseMove(QPoint at, QPoint globalPos, Qt::MouseButtons buttons);
    bool MouseRelease();
    // The selection, or the whole text when nothing is selected (the
    // selection then removed), takes the format.
    void FormatSelectionOrAll(const QTextCharFormat &format);
    void RememberTextAttributes();
    // The text as it is stored: rich text, empty for no text.
    QString MemoOfEditor() const;
    // The project keeps the note's place, on-top state and shown state.
    void MarkNoteChanged();

    TScene *m_scene = nullptr;
    ObjectHandle m_note;
    TDesktopNoteShared &m_shared;
    TRichEditTrans *m_editor = nullptr;
    QPushButton *m_dumb = nullptr;
    QMenu *m_menu = nullptr;
    TColor m_background = 0x00FFFFFF;
    // The text as last loaded or stored: a store compares against it.
    QString m_storedMemo;
    bool m_placed = false;

    TNoteMouseAction m_drag = TNoteMouseAction::None;
    QPoint m_dragStart;
    QRect m_dragGeometry;
};

// The scene's maker of desktop note windows.
class TDesktopNotes : public IDesktopNotes
{
public:
    TDesktopNoteShared Shared;
    std::unique_ptr<IDesktopNoteWindow> CreateWindow(TNote &note) override;
    void StickAll() override;

private:
    std::vector<QPointer<TfrmDesktopNote>> m_windows;
};
