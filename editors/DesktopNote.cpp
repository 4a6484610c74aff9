/*
 * Shows one scene note's rich text in a frameless tool window on the desktop, alongside free
 * functions for the mouse zones, edge snapping, the frame colour and the stored text attributes.
 * The window reaches its note only through a handle that Note() resolves in the scene each time,
 * so once the note is gone or Release has run, each note action returns without effect. A window
 * is either stuck, where the text lets the mouse through and a drag moves or sizes the window, or
 * editing, entered by double click or the Stick item and left when the window loses activation.
 * Saving compares the editor's memo and colour with what was last loaded. TDesktopNotes creates
 * the windows and keeps weak pointers to them, while TDesktopNoteShared carries the last colour
 * and text attributes from one note to the next.
 */
#include "editors/DesktopNote.h"

#include "editors/MemoPage.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormTranslator.h"
#include "platform/richtext/MemoText.h"
#include "scene/Notes.h"
#include "scene/Scene.h"
#include "view/dialogs/DialogControls.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

namespace {

// Edges this close to the screen's edges snap onto them.
constexpr int kSnapDistance = 10;
// While editing the corner is wider: the text takes the presses elsewhere.
constexpr int kEditingZoneExtra = 5;

// checkable gives the item a check mark; separatorAfter puts a separator below it.
struct MenuItem {
    const char *name;
    const char *caption;
    bool checkable;
    bool separatorAfter;
};

// The menu as it is built in; the language files translate it.
constexpr MenuItem kMenu[] = {
    {"itmStick", "Прилепить", true, false},
    {"itmAlwaysOnTop", "Всегда наверху", true, true},
    {"itmSelectColor", "Цвет фона...", false, false},
    {"itmSelectTextColor", "Цвет текста...", false, false},
    {"itmSelectFont", "Шрифт...", false, true},
    {"itmBold", "Полужирный", false, false},
    {"itmItalic", "Курсив", false, false},
    {"itmUnderline", "Подчеркнутый", false, false},
    {"itmStrikeout", "Зачеркнутый", false, true},
    {"itmSelectAll", "Выделить всё", false, false},
    {"itmCut", "Вырезать", false, false},
    {"itmCopy", "Копировать", false, false},
    {"itmPaste", "Вставить", false, true},
    {"itmFindObjectOnScene", "Найти на рабочем поле", false, false},
    {"itmHide", "Спрятать заметку", false, false},
    {"itmDelete", "Удалить заметку", false, false},
};

// The window keeps only the low 24 bits of a colour; the top byte is set here before ToQColor each
// time a colour is painted or shown.
QColor opaque(TColor colour) { return ToQColor(colour | 0xFF000000u); }

} // namespace

// Example: window 200 x 150, resizeZone 10. Stuck, (195, 145) lies in the corner and resizes,
// while (100, 50) moves the window. Editing, the zone grows to 15, so (188, 140) still resizes,
// and elsewhere the result is None and the text takes the press.
TNoteMouseAction NoteMouseAction(QSize window, QPoint at, bool editing, int resizeZone)
{
    const int zone = resizeZone + (editing ? kEditingZoneExtra : 0);
    if (at.x() >= window.width() - zone && at.y() >= window.height() - zone)
        return TNoteMouseAction::Resize;
    return editing ? TNoteMouseAction::None : TNoteMouseAction::Move;
}

// Each axis snaps on its own, and the start edge is tested before the end edge. Example: a screen
// 1920 wide, a note 200 wide at x 1712: its end 1912 lies 8 from 1920, so x becomes 1720; at x
// 1705 the gap is 15 and nothing snaps.
QPoint SnapToScreenEdges(const QRect &wanted, const QRect &screen, int distance)
{
    auto snap = [distance](int start, int length, int areaStart, int areaLength) {
        if (std::abs(start - areaStart) <= distance)
            return areaStart;
        const int areaEnd = areaStart + areaLength;
        if (std::abs(start + length - areaEnd) <= distance)
            return areaEnd - length;
        return start;
    };
    return QPoint(snap(wanted.x(), wanted.width(), screen.x(), screen.width()),
                  snap(wanted.y(), wanted.height(), screen.y(), screen.height()));
}

TColor NoteFrameColor(TColor background) { return AdjustColor(background, 0.1, 1.0); }

// ---------------------------------------------------------------- the text

TRichEditTrans::TRichEditTrans(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("Editor"));
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    setFont(f);
    // A new editor starts stuck: read-only and letting the mouse through to the window.
    SetEditing(false);
}

void TRichEditTrans::SetEditing(bool editing)
{
    m_editing = editing;
    setReadOnly(!editing);
    // Both the text widget and its viewport must let events through, or a stuck note could not be
    // dragged by pressing on its text.
    setAttribute(Qt::WA_TransparentForMouseEvents, !editing);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !editing);
    viewport()->setCursor(editing ? Qt::IBeamCursor : Qt::ArrowCursor);
}

// ---------------------------------------------------------------- the window

TfrmDesktopNote::TfrmDesktopNote(TNote &note, TDesktopNoteShared &shared)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_scene(&note.OwnerScene()), m_note(note.Handle()),
      m_shared(shared)
{
    setObjectName(QStringLiteral("frmDesktopNote"));
    setWindowTitle(note.GetName());
    // Closing does not free the window; it is owned through the pointer ShowDesktopNote returns,
    // and freed by Release.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    // Takes the focus away from the text when the note is stuck again.
    m_dumb = new QPushButton(this);
    m_dumb->setObjectName(QStringLiteral("DumbButton"));
    // Placed outside the window, so it is never seen yet can still take the focus.
    m_dumb->setGeometry(-50, -50, 10, 10);

    m_editor = new TRichEditTrans(this);
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // While editing, the viewport's mouse events pass through eventFilter first, so the resize
    // corner keeps working over the text.
    m_editor->viewport()->installEventFilter(this);
    m_editor->viewport()->setMouseTracking(true);
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupAt(m_editor->mapToGlobal(at)); });
    MakeMenu();
    resize(kFirstSize);
    setMinimumSize(kMinimumSize);
}

TfrmDesktopNote::~TfrmDesktopNote() = default;

void TfrmDesktopNote::MakeMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu"));
    for (const MenuItem &item : kMenu) {
        QAction *a = m_menu->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QLatin1String(item.name));
        a->setCheckable(item.checkable);
        if (item.separatorAfter)
            m_menu->addSeparator();
    }
    // Checked means stuck, which is how a new window starts.
    Item("itmStick")->setChecked(true);
    const std::pair<const char *, void (TfrmDesktopNote::*)()> handlers[] = {
        {"itmStick", &TfrmDesktopNote::itmStickClick},
        {"itmAlwaysOnTop", &TfrmDesktopNote::itmAlwaysOnTopClick},
        {"itmSelectColor", &TfrmDesktopNote::itmSelectColorClick},
        {"itmSelectTextColor", &TfrmDesktopNote::itmSelectTextColorClick},
        {"itmSelectFont", &TfrmDesktopNote::itmSelectFontClick},
        {"itmSelectAll", &TfrmDesktopNote::itmSelectAllClick},
        {"itmCut", &TfrmDesktopNote::itmCutClick},
        {"itmCopy", &TfrmDesktopNote::itmCopyClick},
        {"itmPaste", &TfrmDesktopNote::itmPasteClick},
        {"itmFindObjectOnScene", &TfrmDesktopNote::itmFindObjectOnSceneClick},
        {"itmHide", &TfrmDesktopNote::itmHideClick},
        {"itmDelete", &TfrmDesktopNote::itmDeleteClick},
    };
    for (const auto &[name, handler] : handlers)
        connect(Item(name), &QAction::triggered, this, handler);
    // The four style items get the numbers 1 to 4 in the order listed; t = tag++ gives each lambda
    // its own copy.
    int tag = 1;
    for (const char *style : {"itmBold", "itmItalic", "itmUnderline", "itmStrikeout"})
        connect(Item(style), &QAction::triggered, this, [this, t = tag++] { itmStyleClick(t); });
}

QAction *TfrmDesktopNote::Item(const char *name) const
{
    // Finds the action by its object name from kMenu; a name not there gives null.
    return m_menu->findChild<QAction *>(QLatin1String(name));
}

std::unique_ptr<TfrmDesktopNote> TfrmDesktopNote::ShowDesktopNote(TNote &note, TDesktopNoteShared &shared)
{
    auto w = std::make_unique<TfrmDesktopNote>(note, shared);
    w->LoadDataFromObject();
    // The on-top flag is set before show, so SetOnTop can still set the widget's flags while no
    // native window exists.
    w->Item("itmAlwaysOnTop")->setChecked(note.AlwaysOnTop);
    w->SetOnTop(note.AlwaysOnTop);
    w->show();
    w->raise();
    return w;
}

TNote *TfrmDesktopNote::Note() const
{
    // Null when the window is released, the handle resolves to nothing, or the object is not a
    // note.
    return m_scene ? dynamic_cast<TNote *>(m_scene->Resolve(m_note)) : nullptr;
}

// ---------------------------------------------------------------- the note's data

void TfrmDesktopNote::LoadDataFromObject()
{
    TNote *n = Note();
    if (!n)
        return;
    SetBackground(n->desktopWindowColor);
    QTextDocument *doc = m_editor->document();
    doc->setDefaultFont(m_editor->font());
    RichText::loadMemo(*doc, n->MemoText());
    // Taken right after loading, so SaveDataToObject later stores only what changed since this
    // load.
    m_storedMemo = MemoOfEditor();
    // A new note's text takes the attributes last chosen.
    if (m_shared.LastNoteTextAttributes && doc->isEmpty())
        m_editor->setCurrentCharFormat(*m_shared.LastNoteTextAttributes);
    setWindowTitle(n->GetName());
}

QString TfrmDesktopNote::MemoOfEditor() const
{
    const QTextDocument &doc = *m_editor->document();
    // An empty document gives an empty string, so an emptied note stores an empty memo.
    return doc.isEmpty() ? QString() : RichText::memoText(doc);
}

void TfrmDesktopNote::SaveDataToObject()
{
    TNote *n = Note();
    if (!n)
        return;
    const QString memo = MemoOfEditor();
    const bool textChanged = memo != m_storedMemo;
    // Only the low 24 bits are compared, the same bits that are stored.
    const bool colourChanged = (n->desktopWindowColor & 0xFFFFFFu) != (m_background & 0xFFFFFFu);
    if (!textChanged && !colourChanged)
        return;
    if (colourChanged)
        n->desktopWindowColor = m_background & 0xFFFFFFu;
    if (textChanged)
        n->SetMemoText(memo);
    m_storedMemo = memo;
    // Else the project would not know it has something to save.
    n->Changed(TChangeKind::Modified);
}

void TfrmDesktopNote::MarkNoteChanged()
{
    if (TNote *n = Note())
        n->Changed(TChangeKind::Modified);
}

void TfrmDesktopNote::SetBackground(TColor colour)
{
    m_background = colour & 0xFFFFFFu;
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, opaque(m_background));
    m_editor->setPalette(pal);
    update();
}

// ---------------------------------------------------------------- stuck and editing

void TfrmDesktopNote::FormDblClick() { StartEditing(); }

void TfrmDesktopNote::StartEditing()
{
    // Reloading first starts the editing from the note's stored text, not from what the window
    // showed.
    LoadDataFromObject();
    m_editor->SetEditing(true);
    raise();
    activateWindow();
    m_editor->setFocus();
    Item("itmStick")->setChecked(false);
    update();
}

void TfrmDesktopNote::Stick()
{
    m_editor->SetEditing(false);
    // Focus moves to the hidden button before saving, so the text no longer holds the keyboard
    // once stuck.
    m_dumb->setFocus();
    SaveDataToObject();
    Item("itmStick")->setChecked(true);
    update();
}

void TfrmDesktopNote::itmStickClick()
{
    if (Editing())
        Stick();
    else
        StartEditing();
}

void TfrmDesktopNote::FormDeactivate()
{
    if (Editing())
        Stick();
}

void TfrmDesktopNote::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Losing activation while editing sticks the note, which saves the typed text.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FormDeactivate();
}

// ---------------------------------------------------------------- the menu

void TfrmDesktopNote::PopupAt(const QPoint &globalPos)
{
    // The check follows the window's real flag, which may differ from the note's stored setting.
    Item("itmAlwaysOnTop")->setChecked(IsOnTop());
    m_menu->popup(globalPos);
}

void TfrmDesktopNote::contextMenuEvent(QContextMenuEvent *event) { PopupAt(event->globalPos()); }

void TfrmDesktopNote::itmAlwaysOnTopClick()
{
    TNote *n = Note();
    if (!n)
        return;
    // The new state is the opposite of the window's flag, not of the menu item; the note keeps the
    // value and is marked changed.
    const bool on = !IsOnTop();
    n->AlwaysOnTop = on;
    n->SetDesktopOnTop(on);
    Item("itmAlwaysOnTop")->setChecked(on);
    MarkNoteChanged();
}

void TfrmDesktopNote::itmSelectColorClick()
{
    TNote *n = Note();
    if (!n || !TColorPicker::AskColor)
        return;
    const QColor initial = opaque(n->desktopWindowColor);
    std::optional<QColor> chosen;
    if (!TDialogHost::Run(this, [&] { chosen = TColorPicker::AskColor(initial, this); }) || !chosen)
        return; // the note went while the dialog was open, or no colour
    // Only 24 bits are kept; SaveDataToObject then sees the changed colour and stores it.
    const TColor colour = FromQColor(*chosen) & 0xFFFFFFu;
    SetBackground(colour);
    SaveDataToObject();
    // The callback is optional; when present it learns the colour chosen last.
    if (m_shared.setLastNoteColor)
        m_shared.setLastNoteColor(colour);
}

void TfrmDesktopNote::FormatSelectionOrAll(const QTextCharFormat &format)
{
    QTextCursor c = m_editor->textCursor();
    // With no selection the whole document is formatted, and the selection is then cleared so
    // nothing stays highlighted.
    const bool all = !c.hasSelection();
    if (all)
        c.select(QTextCursor::Document);
    c.mergeCharFormat(format);
    if (all) {
        c.clearSelection();
        m_editor->setTextCursor(c);
    }
    // Merging into the current format makes text typed next take the change too.
    m_editor->mergeCurrentCharFormat(format);
}

void TfrmDesktopNote::itmSelectTextColorClick()
{
    if (!TColorPicker::AskColor)
        return;
    const QBrush current = m_editor->currentCharFormat().foreground();
    // A foreground with no brush means the text has no colour of its own, so the dialog starts
    // from the palette's text colour.
    const QColor initial = current.style() == Qt::NoBrush ? m_editor->palette().color(QPalette::Text) : current.color();
    std::optional<QColor> chosen;
    if (!TDialogHost::Run(this, [&] { chosen = TColorPicker::AskColor(initial, this); }) || !chosen)
        return;
    QTextCharFormat f;
    f.setForeground(*chosen);
    FormatSelectionOrAll(f);
    SaveDataToObject();
}

void TfrmDesktopNote::itmSelectFontClick()
{
    if (!TMemoPage::AskFont)
        return;
    const QFont initial = TMemoPage::SelectionFont(*m_editor);
    // Read before the dialog opens, so FontFormat builds on the format the text had then.
    const QTextCharFormat selection = m_editor->currentCharFormat();
    std::optional<QFont> chosen;
    if (!TDialogHost::Run(this, [&] { chosen = TMemoPage::AskFont(initial, this); }) || !chosen)
        return;
    FormatSelectionOrAll(TMemoPage::FontFormat(*chosen, selection));
    SaveDataToObject();
    RememberTextAttributes();
}

void TfrmDesktopNote::itmStyleClick(int tag)
{
    TMemoPage::ToggleCharStyle(*m_editor, tag);
    RememberTextAttributes();
    // A stuck note stores at once; an edited one when it sticks.
    if (!Editing())
        SaveDataToObject();
}

void TfrmDesktopNote::RememberTextAttributes()
{
    // Kept in the shared state, so the next empty note to load starts in these attributes.
    m_shared.LastNoteTextAttributes = m_editor->currentCharFormat();
    if (m_shared.setLastNoteTextAttributes)
        m_shared.setLastNoteTextAttributes(*m_shared.LastNoteTextAttributes);
}

// Writes "colour;font", with an empty colour part when the format sets no foreground; for a red
// foreground the text starts "#ff0000;" followed by QFont::toString.
QString NoteTextAttributesText(const QTextCharFormat &attributes)
{
    const QString colour = attributes.hasProperty(QTextFormat::ForegroundBrush)
                               ? attributes.foreground().color().name()
                               : QString();
    return colour + u';' + attributes.font().toString();
}

std::optional<QTextCharFormat> NoteTextAttributesFromText(const QString &text)
{
    // The first ";" splits the text, so the colour part never holds one; text without ";" is
    // rejected.
    const qsizetype split = text.indexOf(u';');
    if (split < 0)
        return std::nullopt;
    QFont font;
    // A font string that does not parse, or that parses with no family, rejects the whole text.
    if (!font.fromString(text.mid(split + 1)) || font.family().isEmpty())
        return std::nullopt;
    QTextCharFormat attributes;
    attributes.setFont(font);
    const QString colour = text.left(split);
    if (!colour.isEmpty()) {
        const QColor c = QColor::fromString(colour);
        // An unreadable colour rejects the whole text, rather than dropping the colour alone.
        if (!c.isValid())
            return std::nullopt;
        attributes.setForeground(c);
    }
    return attributes;
}

void TfrmDesktopNote::itmSelectAllClick() { m_editor->selectAll(); }

void TfrmDesktopNote::itmCutClick() { m_editor->cut(); }

void TfrmDesktopNote::itmCopyClick()
{
    QTextCursor c = m_editor->textCursor();
    // With a selection only that is copied; otherwise the whole text is copied, the selection
    // cleared again, and focus handed back to the hidden button.
    if (c.hasSelection()) {
        m_editor->copy();
        return;
    }
    c.select(QTextCursor::Document);
    m_editor->setTextCursor(c);
    m_editor->copy();
    c.clearSelection();
    m_editor->setTextCursor(c);
    m_dumb->setFocus();
}

void TfrmDesktopNote::itmPasteClick()
{
    if (Editing()) {
        m_editor->paste();
    } else {
        // A stuck note takes what is pasted at the end of its text.
        m_editor->setReadOnly(false);
        m_editor->moveCursor(QTextCursor::End);
        m_editor->paste();
        m_editor->setReadOnly(true);
    }
    SaveDataToObject();
}

void TfrmDesktopNote::itmFindObjectOnSceneClick()
{
    TNote *n = Note();
    if (!n)
        return;
    if (m_shared.showMainWindow)
        m_shared.showMainWindow();
    // The note is looked up again after the main window shows, and it is shown on the scene only
    // if it still exists.
    if (TNote *still = Note())
        still->OwnerScene().ShowObject(still);
}

void TfrmDesktopNote::itmHideClick()
{
    TNote *n = Note();
    if (!n)
        return;
    n->ShowOnDesktop(false);
    MarkNoteChanged();
}

void TfrmDesktopNote::itmDeleteClick()
{
    // From the event loop: deleting the note (for good when it lies in the
    // bin already) frees this window.
    QTimer::singleShot(0, qApp, [window = QPointer<TfrmDesktopNote>(this)] {
        if (TNote *n = window ? window->Note() : nullptr)
            n->Delete(false);
    });
}

// ---------------------------------------------------------------- the mouse

bool TfrmDesktopNote::MousePress(QPoint at, QPoint globalPos, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return false;
    // A stuck note reloads its text on each left press.
    if (!Editing())
        LoadDataFromObject();
    m_drag = NoteMouseAction(size(), at, Editing(), ResizeZone);
    m_dragStart = globalPos;
    m_dragGeometry = geometry();
    // True when the press starts a move or resize, which makes eventFilter keep the press from the
    // text.
    return m_drag != TNoteMouseAction::None;
}

bool TfrmDesktopNote::MouseMove(QPoint at, QPoint globalPos, Qt::MouseButtons buttons)
{
    if (!Editing() && m_editor->hasFocus())
        m_dumb->setFocus();
    const bool corner = NoteMouseAction(size(), at, Editing(), ResizeZone) == TNoteMouseAction::Resize;
    const Qt::CursorShape shape = corner || m_drag == TNoteMouseAction::Resize ? Qt::SizeFDiagCursor
                                  : Editing()                                   ? Qt::IBeamCursor
                                                                                : Qt::ArrowCursor;
    setCursor(shape);
    m_editor->viewport()->setCursor(shape);
    if (!(buttons & Qt::LeftButton) || m_drag == TNoteMouseAction::None)
        return false;
    const QPoint delta = globalPos - m_dragStart;
    if (m_drag == TNoteMouseAction::Resize) {
        // The size comes from the geometry at the press plus the whole mouse offset, not step by
        // step. Example: 200 x 150 dragged by (-100, -120) gives 100 x 30, then raised to
        // kMinimumSize.
        resize(QSize(m_dragGeometry.width() + delta.x(), m_dragGeometry.height() + delta.y()).expandedTo(kMinimumSize));
        return true;
    }
    const QRect wanted(m_dragGeometry.topLeft() + delta, size());
    // The screen under the wanted centre is used, else the window's own screen; without either the
    // window moves without snapping.
    const QScreen *s = QGuiApplication::screenAt(wanted.center());
    if (!s)
        s = screen();
    move(s ? SnapToScreenEdges(wanted, s->availableGeometry(), kSnapDistance) : wanted.topLeft());
    return true;
}

bool TfrmDesktopNote::MouseRelease()
{
    const bool dragged = m_drag != TNoteMouseAction::None;
    m_drag = TNoteMouseAction::None;
    raise();
    // The project keeps where the note stands and how large it is.
    if (dragged && geometry() != m_dragGeometry)
        MarkNoteChanged();
    return dragged;
}

void TfrmDesktopNote::mousePressEvent(QMouseEvent *event)
{
    // A right press updates the check before the context menu can show it.
    if (event->button() == Qt::RightButton)
        Item("itmAlwaysOnTop")->setChecked(IsOnTop());
    MousePress(event->position().toPoint(), event->globalPosition().toPoint(), event->button());
}

void TfrmDesktopNote::mouseMoveEvent(QMouseEvent *event)
{
    MouseMove(event->position().toPoint(), event->globalPosition().toPoint(), event->buttons());
}

void TfrmDesktopNote::mouseReleaseEvent(QMouseEvent *) { MouseRelease(); }

void TfrmDesktopNote::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !Editing())
        FormDblClick();
}

void TfrmDesktopNote::wheelEvent(QWheelEvent *event)
{
    // A stuck note's text lets the wheel through too: it scrolls all the same.
    QCoreApplication::sendEvent(m_editor->verticalScrollBar(), event);
}

bool TfrmDesktopNote::eventFilter(QObject *watched, QEvent *event)
{
    // The text gets the mouse only while editing: its corner still sizes.
    if (watched != m_editor->viewport() || !Editing())
        return QWidget::eventFilter(watched, event);
    auto *me = dynamic_cast<QMouseEvent *>(event);
    if (!me)
        return QWidget::eventFilter(watched, event);
    // Mapped into window coordinates, so NoteMouseAction measures the corner against the window,
    // not the viewport.
    const QPoint at = mapFromGlobal(me->globalPosition().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress: return MousePress(at, me->globalPosition().toPoint(), me->button());
    case QEvent::MouseMove: return MouseMove(at, me->globalPosition().toPoint(), me->buttons());
    case QEvent::MouseButtonRelease: return MouseRelease();
    default: return QWidget::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------- the window's look

void TfrmDesktopNote::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), opaque(m_background));
    p.setPen(opaque(NoteFrameColor(m_background)));
    // Shrinking by one pixel keeps the right and bottom lines of the frame inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmDesktopNote::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The one-pixel inset leaves the frame drawn by paintEvent visible around the text.
    m_editor->setGeometry(rect().adjusted(1, 1, -1, -1));
    update();
}

void TfrmDesktopNote::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show centres the window on its screen's available area; later shows keep
    // where it stands.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *s = screen()) {
            QRect r = rect();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    // The captions are translated again on each show.
    TranslateWindow(this);
}

// ---------------------------------------------------------------- the note's side

void TfrmDesktopNote::Release()
{
    m_scene = nullptr;
    // With the scene and handle cleared, Note() returns null, so a pending action such as the
    // delete timer does nothing.
    m_note = {};
    // When DeferFreeing does not take the window, it is deleted at once, so nothing may touch it
    // after Release.
    if (!DeferFreeing(*this))
        delete this;
}

void TfrmDesktopNote::Show()
{
    LoadDataFromObject();
    show();
}

void TfrmDesktopNote::Hide()
{
    // Sticking before hiding stores any typed text.
    if (Editing())
        Stick();
    hide();
}

void TfrmDesktopNote::BringToFront() { raise(); }

bool TfrmDesktopNote::IsOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TfrmDesktopNote::SetOnTop(bool on)
{
    if (IsOnTop() == on)
        return;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // A window already made changes its state where it stands; setting the
    // widget's flags would hide it.
    if (QWindow *w = windowHandle()) {
        overrideWindowFlags(flags);
        w->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
    if (!on)
        lower();
}

void TfrmDesktopNote::NoteChanged()
{
    // Typing in progress is not thrown away; it is stored when the note sticks.
    if (!Editing())
        LoadDataFromObject();
}

std::unique_ptr<IDesktopNoteWindow> TDesktopNotes::CreateWindow(TNote &note)
{
    // Dead windows are dropped first; the list only watches, and the caller owns the new window.
    std::erase_if(m_windows, [](const QPointer<TfrmDesktopNote> &w) { return w.isNull(); });
    std::unique_ptr<TfrmDesktopNote> w = TfrmDesktopNote::ShowDesktopNote(note, Shared);
    m_windows.emplace_back(w.get());
    return w;
}

void TDesktopNotes::StickAll()
{
    for (const QPointer<TfrmDesktopNote> &w : m_windows)
        if (w && w->Editing())
            w->Stick();
}
