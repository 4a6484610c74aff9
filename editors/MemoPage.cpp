/*
 * Builds the memo page: a QTextEdit under a strip of nine tool buttons and a colour box, with its
 * own right-click edit menu. Each button keeps its Tag, and a click goes through ButtonClick,
 * which hands it to the style toggle, the alignment, the bullets or the font dialog and then calls
 * UpdateButtons, so the checked states follow the format at the caret again. The memo is read and
 * written through the RichText helpers; colour picks from the box are ignored while Loading is
 * set. The static formatting helpers take the QTextEdit as a parameter and touch no state of the
 * page.
 */
#include "editors/MemoPage.h"

#include "editors/ColorBox.h"
#include "editors/DialogHost.h"
#include "platform/richtext/MemoFormat.h"
#include "platform/richtext/MemoText.h"

#include <QEvent>
#include <QFontDialog>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

namespace {

// Height of the toolbar strip; resizeEvent places the memo 2 pixels below it.
constexpr int kToolbarHeight = 26;
// Buttons are square, and the colour box takes the same height.
constexpr int kButtonSize = 22;
// Extra space after buttons 4, 7 and 8, which closes the style, alignment and bullet groups; the
// same gap also sits in front of the colour box.
constexpr int kGroupGap = 4;
constexpr int kColorBoxWidth = 136;

// One toolbar button: its object name, its hint (short|long where it will be split) and whether it
// stays pressed.
struct ButtonSpec {
    const char *name;
    const char *hint;
    bool checkable;
};

// Names and built-in hints by Tag - 1. The alignment and bullet hints hold a
// short and a long text.
constexpr ButtonSpec kButtons[9] = {
    {"btnBold", "Bold", true},
    {"btnItalic", "Italic", true},
    {"btnUnderline", "Underline", true},
    {"btnStrikeout", "Strikeout", true},
    {"btnAlignLeft", "Align Left|Aligns text at the left indent", true},
    {"btnAlignCenter", "Center|Centers text between margins", true},
    {"btnAlignRight", "Align Right|Aligns text at the right indent", true},
    {"btnBullets", "Bullets|Inserts a bullet on the current line", true},
    {"btnFont", "Font", false},
};

// The toolbar's pictures, drawn here in the window's text colour.
QIcon drawIcon(int tag, const QColor &ink)
{
    // A transparent canvas, so only the strokes show on the button.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 1.5));
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(14);
    const QRect box(0, 0, 16, 16);
    auto letter = [&](const QString &s) {
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, s);
    };
    // Four lines of a paragraph, ragged as text is, in the alignment given.
    auto lines = [&](Qt::Alignment a) {
        static const int widths[4] = {14, 9, 12, 7};
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(ink, 1));
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            // Each line gets its x from the alignment; for the line of width 9: left x=1 (pixels
            // 1..9), right 15-9=6 (pixels 6..14), centre (16-9)/2=3 (pixels 3..11).
            const int x = a == Qt::AlignLeft ? 1 : a == Qt::AlignRight ? 15 - w : (16 - w) / 2;
            // The four lines fall at y = 3, 6, 9 and 12.
            p.drawLine(x, 3 + i * 3, x + w - 1, 3 + i * 3);
        }
    };
    switch (tag) {
    case 1:
        f.setBold(true);
        letter(QStringLiteral("B"));
        break;
    case 2:
        f.setItalic(true);
        letter(QStringLiteral("I"));
        break;
    case 3:
        f.setUnderline(true);
        letter(QStringLiteral("U"));
        break;
    case 4:
        f.setStrikeOut(true);
        letter(QStringLiteral("S"));
        break;
    case 5: lines(Qt::AlignLeft); break;
    case 6: lines(Qt::AlignHCenter); break;
    case 7: lines(Qt::AlignRight); break;
    case 8:
        // Three dots at y 3.5, 8 and 12.5, each followed by a line at y 4, 8 and 12.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(ink);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(2.5, 3.5 + i * 4.5), 1.5, 1.5);
            p.setPen(QPen(ink, 1));
            p.drawLine(6, 4 + i * 4, 15, 4 + i * 4);
        }
        break;
    case 9: letter(QStringLiteral("F")); break;
    // Any other tag leaves the picture empty.
    default: break;
    }
    return QIcon(pm);
}

} // namespace

// The default answer is the platform dialog; its ok flag decides, so a cancel gives nothing
// instead of the initial font.
std::function<std::optional<QFont>(const QFont &, QWidget *)> TMemoPage::AskFont =
    [](const QFont &initial, QWidget *parent) -> std::optional<QFont> {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(font) : std::nullopt;
};

TMemoPage::TMemoPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelNotes"));
    m_memo = new QTextEdit(this);
    m_memo->setObjectName(QStringLiteral("edtMemo"));
    m_memo->setFrameShape(QFrame::Box);
    m_memo->setLineWidth(1);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With a custom menu policy the right click only raises customContextMenuRequested, which is
    // connected below to the page's own edit menu instead of the built-in one.
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    // A size in points: the memo's rich text names its sizes so.
    QFont memoFont(QStringLiteral("Tahoma"));
    memoFont.setPointSize(10);
    m_memo->setFont(memoFont);
    MakeToolbar();
    MakeMenu();
    // Must follow MakeToolbar: it reads the tool tips of the buttons that MakeToolbar fills into
    // m_buttons.
    SplitHints();
    // Together, these three signals cover caret moves, selection changes and format changes, so
    // the buttons stay in step wherever the caret goes.
    connect(m_memo, &QTextEdit::cursorPositionChanged, this, &TMemoPage::UpdateButtons);
    connect(m_memo, &QTextEdit::selectionChanged, this, &TMemoPage::UpdateButtons);
    connect(m_memo, &QTextEdit::currentCharFormatChanged, this, &TMemoPage::UpdateButtons);
    connect(m_memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_memo->mapToGlobal(at)); });
}

void TMemoPage::MakeToolbar()
{
    // The icons are drawn once, here, in the current window text colour; nothing else in the page
    // calls drawIcon.
    const QColor ink = palette().color(QPalette::WindowText);
    int x = 0;
    for (int tag = 1; tag <= 9; ++tag) {
        const ButtonSpec &spec = kButtons[tag - 1];
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(spec.name));
        // The click below passes the captured tag; the property also keeps the Tag readable on the
        // button itself.
        b->setProperty("Tag", tag);
        b->setIcon(drawIcon(tag, ink));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setAutoRaise(true);
        b->setCheckable(spec.checkable);
        // Clicking a button leaves the keyboard focus in the memo.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QString::fromLatin1(spec.hint));
        b->setGeometry(x, 1, kButtonSize, kButtonSize);
        // The button's checked state follows the selection only (UpdateButtons).
        connect(b, &QToolButton::clicked, this, [this, tag] { ButtonClick(tag); });
        m_buttons[size_t(tag - 1)] = b;
        // For example, buttons 1..4 sit at 0, 22, 44 and 66; after tag 4, x goes to 88+4=92;
        // buttons 7 and 8 add the gap again, so button 9 sits at 188 and x ends at 210.
        x += kButtonSize + (tag == 4 || tag == 7 || tag == 8 ? kGroupGap : 0);
    }
    // With the widths above, the box starts at 210+4=214.
    m_color = new TColorBox(this, "clPicker", QRect(x + kGroupGap, 1, kColorBoxWidth, kButtonSize));
    m_color->SetAutomaticColor(0x000000);
    // The box starts in its automatic state, which is black.
    m_color->SetAutomatic();
    connect(m_color, &TColorBox::SelectedColorChange, this, &TMemoPage::clPickerSelectedColorChange);
}

void TMemoPage::MakeMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenuEdit"));
    // Each item gets an object name and calls its member slot when triggered.
    auto item = [this](const char *name, const QString &caption, void (TMemoPage::*slot)()) {
        QAction *a = m_menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    item("itmUndo", QStringLiteral("Undo"), &TMemoPage::itmUndoClick);
    m_menu->addSeparator();
    item("itmCut", QStringLiteral("Cut"), &TMemoPage::itmCutClick);
    item("itmCopy", QStringLiteral("Copy"), &TMemoPage::itmCopyClick);
    item("itmPaste", QStringLiteral("Paste"), &TMemoPage::itmPasteClick);
    item("itmDelete", QStringLiteral("Delete"), &TMemoPage::itmDeleteClick);
    m_menu->addSeparator();
    item("itmSelectAll", QStringLiteral("Select All"), &TMemoPage::itmSelectAllClick);
}

void TMemoPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The memo fills everything under the toolbar; its height is clamped at 0 when the page is
    // shorter than 28 pixels.
    m_memo->setGeometry(0, kToolbarHeight + 2, width(), std::max(0, height() - kToolbarHeight - 2));
}

QToolButton *TMemoPage::Button(int tag) const
{
    // A tag outside 1..9 gives null rather than an index past the array.
    return tag >= 1 && tag <= 9 ? m_buttons[size_t(tag - 1)] : nullptr;
}

void TMemoPage::LoadMemo(const QString &memoText)
{
    QTextDocument *doc = m_memo->document();
    // Set before loading so that runs naming no family or size show in the memo's font;
    // SelectionFont reads this same default back as its fallback.
    doc->setDefaultFont(m_memo->font());
    RichText::loadMemo(*doc, memoText);
    // The caret goes to the start, and UpdateButtons then mirrors the format found there.
    m_memo->moveCursor(QTextCursor::Start);
    UpdateButtons();
}

QString TMemoPage::MemoText() const
{
    const QTextDocument &doc = *m_memo->document();
    // An empty memo stays empty rather than a rich-text frame around nothing.
    if (doc.isEmpty())
        return QString();
    return RichText::memoText(doc);
}

void TMemoPage::ButtonClick(int tag)
{
    switch (tag) {
    case 1:
    case 2:
    case 3:
    // Tags 1-4 share one toggle, which reads the style it flips from the current format.
    case 4: ToggleCharStyle(*m_memo, tag); break;
    case 5: SetAlignment(Qt::AlignLeft); break;
    case 6: SetAlignment(Qt::AlignHCenter); break;
    case 7: SetAlignment(Qt::AlignRight); break;
    case 8: ToggleBullets(); break;
    case 9: ChooseFont(); break;
    // An unknown tag returns without updating the buttons or moving the focus.
    default: return;
    }
    UpdateButtons();
    // Focus goes back to the memo, so typing goes on with the new format.
    m_memo->setFocus();
}

void TMemoPage::ToggleCharStyle(QTextEdit &memo, int tag)
{
    // The new value is the opposite of the format at the caret or selection; because the merge
    // applies only the one property set in f, other styles of the selected runs stay as they are.
    const QTextCharFormat current = memo.currentCharFormat();
    QTextCharFormat f;
    switch (tag) {
    case 1: f.setFontWeight(RichText::isBold(current) ? QFont::Normal : QFont::Bold); break;
    case 2: f.setFontItalic(!current.fontItalic()); break;
    case 3: f.setFontUnderline(!current.fontUnderline()); break;
    case 4: f.setFontStrikeOut(!current.fontStrikeOut()); break;
    default: return;
    }
    memo.mergeCurrentCharFormat(f);
}

void TMemoPage::SetAlignment(Qt::Alignment alignment)
{
    // AlignAbsolute makes left and right mean the physical sides, whatever the layout direction.
    m_memo->setAlignment(alignment | Qt::AlignAbsolute);
}

void TMemoPage::ToggleBullets()
{
    QTextCursor c = m_memo->textCursor();
    // Only the caret's paragraph decides: if it is bulleted, every selected paragraph leaves its
    // list; otherwise a new bullet list is made.
    const bool bulleted = RichText::listKindOf(c.block()) == RichText::ListKind::Bullet;
    // One edit block, so a single Undo reverses the whole change.
    c.beginEditBlock();
    if (bulleted) {
        // Every paragraph of the selection leaves its list.
        QTextCursor walk(m_memo->document());
        walk.setPosition(c.selectionStart());
        const int end = c.selectionEnd();
        while (true) {
            QTextBlock b = walk.block();
            if (QTextList *list = b.textList())
                list->remove(b);
            QTextBlockFormat bf = b.blockFormat();
            // The indent goes back to 0, so the paragraph keeps no list indentation.
            bf.setIndent(0);
            walk.setBlockFormat(bf);
            // The walk stops once a block reaches past the selection end. With a first block at 0
            // of length 6 and end=5 it stops after that block; with end=6 (the start of the second
            // block) the second block is processed too.
            if (b.position() + b.length() > end || !walk.movePosition(QTextCursor::NextBlock))
                break;
        }
    } else {
        // The new list uses the bullet style that RichText defines.
        c.createList(RichText::listStyle(RichText::ListKind::Bullet));
    }
    c.endEditBlock();
}

QFont TMemoPage::SelectionFont(const QTextEdit &memo)
{
    // The selection's font, with the memo's own font where the runs name none.
    const QTextCharFormat current = memo.currentCharFormat();
    // The fallback is the document's default font, which LoadMemo set from the memo's font.
    const QFont memoFont = memo.document()->defaultFont();
    QFont font = memoFont;
    const QString family = RichText::familyOf(current);
    font.setFamilies(QStringList{family.isEmpty() ? memoFont.family() : family});
    // A point size of 0 or less means the run names no size, so the memo's size is used.
    font.setPointSizeF(current.fontPointSize() > 0 ? current.fontPointSize() : memoFont.pointSizeF());
    font.setBold(RichText::isBold(current));
    font.setItalic(current.fontItalic());
    font.setUnderline(current.fontUnderline());
    font.setStrikeOut(current.fontStrikeOut());
    // Fixed pitch is copied only when the run sets it; otherwise the memo font's pitch stays.
    if (current.hasProperty(QTextFormat::FontFixedPitch))
        font.setFixedPitch(current.fontFixedPitch());
    return font;
}

QTextCharFormat TMemoPage::FontFormat(const QFont &font)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{font.family()});
    f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic());
    f.setFontUnderline(font.underline());
    f.setFontStrikeOut(font.strikeOut());
    // A font sized in pixels reports a point size of -1; then no size is set, and a merge keeps
    // the sizes of the selected runs.
    if (font.pointSizeF() > 0)
        f.setFontPointSize(font.pointSizeF());
    f.setFontFixedPitch(font.fixedPitch());
    return f;
}

QTextCharFormat TMemoPage::FontFormat(const QFont &font, const QTextCharFormat &selection)
{
    QTextCharFormat f = FontFormat(font);
    if (selection.hasProperty(QTextFormat::ForegroundBrush))
        f.setForeground(selection.foreground());
    // A negative charset means the selection names none, and then none is set.
    if (const int charset = RichText::charsetOf(selection); charset >= 0)
        f.setProperty(RichText::CharsetProperty, charset);
    return f;
}

void TMemoPage::ChooseFont()
{
    // If AskFont has been cleared, the font button does nothing.
    if (!AskFont)
        return;
    std::optional<QFont> chosen;
    // Taken before the dialog opens, so the colour and charset carried over are those of the
    // selection as it was when the dialog started.
    const QTextCharFormat selection = m_memo->currentCharFormat();
    // The format is merged only when Run gives true and the dialog returned a font.
    if (TDialogHost::Run(this, [&] { chosen = AskFont(SelectionFont(*m_memo), window()); }) && chosen)
        m_memo->mergeCurrentCharFormat(FontFormat(*chosen, selection));
}

void TMemoPage::clPickerSelectedColorChange()
{
    if (Loading)
        return;
    // The automatic state maps to nullopt, which clears the colour; any other state passes the
    // box's colour on.
    SetSelectionColor(m_color->IsAutomatic() ? std::nullopt : std::optional<uint32_t>(m_color->SelectedColor()));
    m_memo->setFocus();
}

void TMemoPage::SetSelectionColor(std::optional<uint32_t> color)
{
    if (color) {
        QTextCharFormat f;
        // The low byte holds red, the next green, the third blue: 0x0000FF gives red (255, 0, 0)
        // and 0xFF0000 gives blue.
        f.setForeground(QColor(int(*color & 0xFF), int((*color >> 8) & 0xFF), int((*color >> 16) & 0xFF)));
        m_memo->mergeCurrentCharFormat(f);
        return;
    }
    // Automatic: the runs lose their own colour (a merge cannot take one away).
    QTextCursor sel = m_memo->textCursor();
    QTextCharFormat typing = m_memo->currentCharFormat();
    typing.clearForeground();
    if (!sel.hasSelection()) {
        // With no selection only the typing format loses its colour.
        m_memo->setCurrentCharFormat(typing);
        return;
    }
    const int start = sel.selectionStart(), end = sel.selectionEnd();
    QTextCursor c(m_memo->document());
    c.beginEditBlock();
    // Walks the blocks that begin before the selection end and clips each fragment to the
    // selection: a fragment at 0..5 with a selection of 3..10 is rewritten only over 3..5.
    for (QTextBlock b = m_memo->document()->findBlock(start); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int from = std::max(start, frag.position());
            const int to = std::min(end, frag.position() + frag.length());
            if (from >= to)
                continue;
            // The fragment keeps every other property (bold, font, size) and loses only its
            // foreground.
            QTextCharFormat f = frag.charFormat();
            f.clearForeground();
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
    c.endEditBlock();
}

void TMemoPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The hints are split again after a language change.
    if (event->type() == QEvent::LanguageChange)
        SplitHints();
}

void TMemoPage::SplitHints()
{
    for (QToolButton *b : m_buttons) {
        const QString hint = b->toolTip();
        // Hints with no bar stay as they are, so a second call changes nothing. "Center|Centers
        // text between margins" becomes the tool tip "Center" and the status tip "Centers text
        // between margins".
        if (const qsizetype bar = hint.indexOf(u'|'); bar >= 0) {
            b->setToolTip(hint.left(bar));
            b->setStatusTip(hint.mid(bar + 1));
        }
    }
}

void TMemoPage::UpdateButtons()
{
    const QTextCharFormat f = m_memo->currentCharFormat();
    m_buttons[0]->setChecked(RichText::isBold(f));
    m_buttons[1]->setChecked(f.fontItalic());
    m_buttons[2]->setChecked(f.fontUnderline());
    m_buttons[3]->setChecked(f.fontStrikeOut());
    const QTextBlock block = m_memo->textCursor().block();
    const RichText::Align a = RichText::alignmentOf(block);
    // Justified text counts as left, since the toolbar has no justify button.
    m_buttons[4]->setChecked(a == RichText::Align::Left || a == RichText::Align::Justify);
    m_buttons[5]->setChecked(a == RichText::Align::Center);
    m_buttons[6]->setChecked(a == RichText::Align::Right);
    m_buttons[7]->setChecked(RichText::listKindOf(block) == RichText::ListKind::Bullet);
}

void TMemoPage::itmUndoClick() { m_memo->undo(); }
void TMemoPage::itmCutClick() { m_memo->cut(); }
void TMemoPage::itmCopyClick() { m_memo->copy(); }
void TMemoPage::itmPasteClick() { m_memo->paste(); }
// Removes the selection through a copy of the cursor, which still edits the memo's document;
// nothing goes to the clipboard.
void TMemoPage::itmDeleteClick() { m_memo->textCursor().removeSelectedText(); }
void TMemoPage::itmSelectAllClick() { m_memo->selectAll(); }
