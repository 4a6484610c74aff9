/*
 * Property editor of a note: name, an icon picked from a sheet, a desktop check box and a
 * rich-text memo page below them. Load fills the controls and sizes the window from the note's
 * stored size; Save writes everything back into the note directly and marks it modified. The icon
 * is the exception: a pick changes the note at once, so the name seen at load is remembered and
 * RevertObject restores it on cancel.
 */
#include "editors/NoteEditor.h"

#include "editors/ColorBox.h"
#include "editors/IconSheetBox.h"
#include "editors/MemoPage.h"
#include "foundation/Utils.h"
#include "scene/Notes.h"
#include "view/dialogs/DialogControls.h"
#include "view/drawing/IconSets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

namespace {
constexpr int kMargin = 6;
constexpr int kLabelWidth = 80;
constexpr int kFieldLeft = 86;
constexpr int kRowHeight = 24;
constexpr int kIconsWidth = 160;
// The memo starts below the three rows of fields.
constexpr int kMemoTop = 96;
// Note icons stand four to a row on their sheet.
constexpr int kNoteSheetColumns = 4;
} // namespace

TdetailNote::TdetailNote(QWidget *parent) : TfrmDetail(parent)
{
    setObjectName(QStringLiteral("detailNote"));
    setWindowTitle(QStringLiteral("Note"));
    QWidget *p = this;
    MakePlainLabel(p, "lblNick", QStringLiteral("Name"), QRect(0, 0, kLabelWidth, 20));
    m_nick = new QLineEdit(p);
    m_nick->setObjectName(QStringLiteral("edtNick"));
    m_nick->setMaxLength(100);

    MakePlainLabel(p, "lblIcon", QStringLiteral("Icon"), QRect(0, 0, kLabelWidth, 20));
    m_icons = new TIconSheetBox(p, "cmbIcons", QRect(0, 0, kIconsWidth, kRowHeight));
    connect(m_icons, &TIconSheetBox::IconPicked, this, &TdetailNote::ImageIconsClick);

    m_desktop = MakeSkinCheckBox(p, "chkShowOnDesktop", QStringLiteral("Показывать на рабочем столе Windows"),
                                 QRect(0, 0, 300, 22));

    m_memo = new TMemoPage(p);
    m_memo->setObjectName(QStringLiteral("panelMemo"));
    m_memo->Button(9)->setText(QStringLiteral("Font"));

    resize(kDesignSize);
}

// Null when the edited object is not a TNote; each method below then returns early or skips its
// change.
TNote *TdetailNote::Note() const { return dynamic_cast<TNote *>(Object()); }

void TdetailNote::resizeEvent(QResizeEvent *event)
{
    TfrmDetail::resizeEvent(event);
    const QRect body = BodyRect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int fieldWidth = std::max(0, body.width() - kFieldLeft);
    // Rows are 30 pixels apart (tops at 0, 30 and 60 from the body's top), and the memo starts at
    // 96.
    auto row = [&](int i) { return body.top() + i * (kRowHeight + 6); };
    // Labels are found by object name, so the names here must match those given in the
    // constructor.
    findChild<QWidget *>(QStringLiteral("lblNick"))->move(body.left(), row(0) + 2);
    m_nick->setGeometry(body.left() + kFieldLeft, row(0), fieldWidth, kRowHeight);
    findChild<QWidget *>(QStringLiteral("lblIcon"))->move(body.left(), row(1) + 2);
    m_icons->move(body.left() + kFieldLeft, row(1));
    m_desktop->setGeometry(body.left() + kFieldLeft, row(2), fieldWidth, 22);
    m_memo->setGeometry(body.left(), body.top() + kMemoTop, body.width(), std::max(0, body.height() - kMemoTop));
}

void TdetailNote::FormShow()
{
    TfrmDetail::FormShow();
    // Each show splits the memo's hints again and retranslates the colour box.
    m_memo->SplitHints();
    m_memo->clPicker()->Retranslate();
}

QWidget *TdetailNote::FirstField() const { return m_nick; }

void TdetailNote::LoadFromObject()
{
    // Not the base's load: OK stays enabled and Access hidden.
    TNote *n = Note();
    if (!n)
        return;
    SetWideHeader(false);
    SetCanResize(true);
    setMinimumSize(kMinimumSize);
    // Kept so that RevertObject can undo icon picks, which change the note at once.
    RememberedIconName = n->iconName;
    m_nick->setText(n->GetName());

    QPalette pal = m_memo->edtMemo()->palette();
    // The memo's background takes the note's desktop window colour.
    pal.setColor(QPalette::Base, ToQColor(n->desktopWindowColor | 0xFF000000u));
    m_memo->edtMemo()->setPalette(pal);
    m_desktop->setChecked(n->showOnDesktop);
    m_icons->SetIconName(n->iconName);

    const QSize stored = n->EditWindowSize;
    // A stored size is used only when both sides are positive, and it is grown to at least the
    // minimum size.
    if (stored.width() > 0 && stored.height() > 0)
        resize(stored.expandedTo(kMinimumSize));
    m_memo->LoadMemo(n->MemoText());
    if (const TIconSets *icons = Environment().icons)
        m_icons->SetSheet(icons->NoteIconSheet, icons->NoteIconNames, kNoteSheetColumns);
    ArrangeButtons();
}

void TdetailNote::ImageIconsClick(const QString &iconName)
{
    TNote *n = Note();
    if (!n)
        return;
    // The note changes at once, before OK, hence the repaint here and the restore in RevertObject.
    n->SetIconName(iconName);
    m_icons->SetIconName(iconName);
    RequestRepaint();
    m_icons->setFocus();
}

void TdetailNote::RevertObject()
{
    TfrmDetail::RevertObject();
    TNote *n = Note();
    // The note is changed and repainted only when the icon differs from the one seen at load.
    if (n && n->iconName != RememberedIconName) {
        n->SetIconName(RememberedIconName);
        RequestRepaint();
    }
}

void TdetailNote::SaveToObject()
{
    // Not the base's save: a note's edit takes no undo record.
    TNote *n = Note();
    if (!n)
        return;
    n->SetName(m_nick->text());
    // The window size is stored so that the next load opens the editor at this size.
    n->EditWindowSize = size();
    n->ShowOnDesktop(m_desktop->isChecked());
    n->SetMemoText(m_memo->MemoText());
    n->DesktopNoteChanged();
    n->Changed(TChangeKind::Modified);
}
