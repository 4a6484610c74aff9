/*
 * Edits a TArea folder: the constructor lays out the name, colour box, the two grid check boxes,
 * the icon box and the preview on the main panel, and LoadFromObject fills them and remembers the
 * folder's colour and icon name. A colour or icon pick is written into the folder at once and
 * repainted, so the scene shows it before OK. RevertObject and SaveToObject both start by putting
 * the remembered colour and icon back; SaveToObject does so before the base class saves, then
 * writes every field again. SettingColour is raised around the code's own SetSelectedColor calls,
 * so that cmbColorsSelectedColorChange ignores them.
 */
#include "editors/FolderEditor.h"

#include "editors/ColorBox.h"
#include "editors/IconPreview.h"
#include "editors/IconSheetBox.h"
#include "editors/MemoPage.h"
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/dialogs/DialogControls.h"
#include "view/drawing/IconSets.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>

// Shared by every folder editor, so a colour picked in one is the "more" colour the next one opens
// with.
uint32_t TdetailFolder::LastMoreColour = 0x00000080;

namespace {
constexpr int kLabelWidth = 80;
constexpr int kFieldLeft = 86;
constexpr int kPreviewSize = 48;
} // namespace

TdetailFolder::TdetailFolder(QWidget *parent) : TdetailNoted(parent)
{
    setObjectName(QStringLiteral("detailFolder"));
    setWindowTitle(QStringLiteral("Folder"));
    QWidget *p = panelMain();
    MakePlainLabel(p, "lblName", QStringLiteral("Name"), QRect(0, 6, kLabelWidth, 20));
    m_name = new QLineEdit(p);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_name->setMaxLength(100);
    m_name->setGeometry(kFieldLeft, 4, 262, 24);

    MakePlainLabel(p, "lblColor", QStringLiteral("Color"), QRect(0, 40, kLabelWidth, 20));
    m_colors = new TColorBox(p, "cmbColors", QRect(kFieldLeft, 38, 160, 24));
    connect(m_colors, &TColorBox::SelectedColorChange, this, &TdetailFolder::cmbColorsSelectedColorChange);
    // The button's own connections to the colour box are removed, so a click reaches only
    // cmbColorsMoreButtonClick, which syncs the box to the folder and then calls MoreButtonClick
    // itself.
    disconnect(m_colors->MoreButton(), nullptr, m_colors, nullptr);
    connect(m_colors->MoreButton(), &QToolButton::clicked, this, &TdetailFolder::cmbColorsMoreButtonClick);

    m_rows = MakeSkinCheckBox(p, "chkShowRows", QStringLiteral("Show rows"), QRect(kFieldLeft, 72, 170, 22));
    m_columns = MakeSkinCheckBox(p, "chkShowColumns", QStringLiteral("Show columns"), QRect(kFieldLeft, 96, 170, 22));

    m_iconLabel = MakePlainLabel(p, "lblIcon", QStringLiteral("Icon"), QRect(0, 134, kLabelWidth, 20));
    m_icons = new TIconSheetBox(p, "cmbIcons", QRect(kFieldLeft, 132, 160, 24));
    connect(m_icons, &TIconSheetBox::IconPicked, this, &TdetailFolder::ImageIconsClick);
    m_preview = new QLabel(p);
    m_preview->setObjectName(QStringLiteral("imgIcon"));
    // The preview sits 16 pixels right of the 160-pixel icon box: 86 + 160 + 16 = 262.
    m_preview->setGeometry(kFieldLeft + 160 + 16, 120, kPreviewSize, kPreviewSize);
    m_preview->setAlignment(Qt::AlignCenter);

    resize(width(), 330);
}

QWidget *TdetailFolder::FirstField() const
{
    // Page 1 is the memo page, so the memo takes the first focus there.
    if (Page == 1)
        return panelNotes()->edtMemo();
    return m_name;
}

// Null when the edited object is no TArea; every method below then returns without doing anything.
TArea *TdetailFolder::Folder() const { return dynamic_cast<TArea *>(Object()); }

void TdetailFolder::LoadFromObject()
{
    TdetailNoted::LoadFromObject();
    TArea *f = Folder();
    if (!f)
        return;
    // Taken before any live pick, so PutBackLiveChoices can restore the folder as it was when the
    // editor opened.
    RememberedColour = f->color;
    RememberedIconName = f->iconName;
    m_name->setText(f->GetName());
    m_rows->setChecked(f->showRows);
    m_columns->setChecked(f->showColumns);
    // The automatic colour is the parent's colour with the top byte masked off; a folder without a
    // parent leaves the box's automatic colour unchanged.
    if (const TContainerObject *parent = f->parent())
        m_colors->SetAutomaticColor(parent->color & 0xFFFFFFu);

    SettingColour = true;
    m_colors->SetMoreColor(LastMoreColour);
    m_colors->SetSelectedColor(f->color & 0xFFFFFFu);
    SettingColour = false;

    m_icons->SetIconName(f->iconName);
    ShowPreview(f->iconName);
    // System folders keep their icon: the label and the icon box are hidden, but the preview still
    // shows the icon.
    const bool system = f->SystemKind() != TSystemFolderKind::None;
    m_iconLabel->setVisible(!system);
    m_icons->setVisible(!system);
    // Without icon sets the box keeps whatever sheet it had; a box that never got one opens no
    // sheet at all.
    if (const TIconSets *icons = Environment().icons)
        m_icons->SetSheet(icons->FolderIconSheet, icons->FolderIconNames);
}

void TdetailFolder::ShowPreview(const QString &iconName)
{
    ShowIconPreview(m_preview, Environment().icons, iconName);
}

void TdetailFolder::cmbColorsSelectedColorChange()
{
    // Only the user's picks count, not the loading of the fields or the code's own setting of the
    // box.
    if (SettingColour || Loading)
        return;
    TArea *f = Folder();
    if (!f)
        return;
    // Example: a pick of 0x00336699 stores 0x5A336699 in the folder, the top byte coming from
    // kFolderAlpha.
    const uint32_t picked = m_colors->SelectedColor() & 0xFFFFFFu;
    f->color = picked | kFolderAlpha;
    RequestRepaint();
    // The same pick becomes the "more" colour of this box and of every folder editor opened later.
    LastMoreColour = picked;
    m_colors->SetMoreColor(picked);
}

void TdetailFolder::cmbColorsMoreButtonClick()
{
    // The dialog opens on the folder's current colour.
    if (TArea *f = Folder()) {
        // Raised so that syncing the box is not taken for a pick.
        SettingColour = true;
        m_colors->SetSelectedColor(f->color & 0xFFFFFFu);
        SettingColour = false;
    }
    m_colors->MoreButtonClick();
}

// The icon goes into the folder at once, with no Changed call; RevertObject puts it back when the
// editor is cancelled.
void TdetailFolder::ImageIconsClick(const QString &iconName)
{
    TArea *f = Folder();
    if (!f)
        return;
    f->SetIconName(iconName);
    m_icons->SetIconName(iconName);
    ShowPreview(iconName);
    RequestRepaint();
    m_icons->setFocus();
}

void TdetailFolder::PutBackLiveChoices(TArea &folder)
{
    folder.color = RememberedColour;
    // SetIconName is called only when the name really differs.
    if (folder.iconName != RememberedIconName)
        folder.SetIconName(RememberedIconName);
}

void TdetailFolder::RevertObject()
{
    // The base class reverts first, then the live colour and icon are undone and the scene
    // repainted to show them.
    TdetailNoted::RevertObject();
    if (TArea *f = Folder()) {
        PutBackLiveChoices(*f);
        RequestRepaint();
    }
}

void TdetailFolder::SaveToObject()
{
    TArea *f = Folder();
    if (!f)
        return;
    // The colour and the icon were changed live: the undo record must show
    // the folder as it was when the editor opened.
    const QString pickedIcon = f->iconName;
    // The folder goes back to its opening colour and icon for the base save, and the new values
    // are written after it.
    PutBackLiveChoices(*f);
    TdetailNoted::SaveToObject();
    f->SetName(m_name->text());
    // The colour is read from the box, not from the folder, which PutBackLiveChoices has just
    // reset.
    f->color = (m_colors->SelectedColor() & 0xFFFFFFu) | kFolderAlpha;
    f->showRows = m_rows->isChecked();
    f->showColumns = m_columns->isChecked();
    if (f->iconName != pickedIcon)
        f->SetIconName(pickedIcon);
    // Changed is signalled once, after every field is written.
    f->Changed(TChangeKind::Modified);
}
