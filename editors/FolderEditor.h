#pragma once
#include "editors/NotedEditor.h"
#include "scene/SceneTypes.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TArea;
class TColorBox;
class TIconSheetBox;

// The property window of a folder (system folders included): its name, its
// frame colour, whether the grid's rows and columns show, its icon, and the
// memo. The colour and the icon change on the scene at once, as they are
// picked; closing without OK puts them back.
class TdetailFolder : public TdetailNoted
{
    Q_OBJECT
public:
    explicit TdetailFolder(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void SaveToObject() override;
    void RevertObject() override;
    // The name, ready to be typed over (the memo on the memo page).
    QWidget *FirstField() const override;

    void cmbColorsSelectedColorChange();
    void cmbColorsMoreButtonClick();
    // A cell of the icon sheet was picked.
    void ImageIconsClick(const QString &iconName);

    // The colour every folder editor's box offers as its "more" colour; each
    // pick replaces it. $00000080 at start.
    static uint32_t LastMoreColour;
    // Folders are drawn with this alpha.
    static constexpr uint32_t kFolderAlpha = 0x5A000000u;

    QLineEdit *edtName() const { return m_name; }
    TColorBox *cmbColors() const { return m_colors; }
    QCheckBox *chkShowRows() const { return m_rows; }
    QCheckBox *chkShowColumns() const { return m_columns; }
    TIconSheetBox *cmbIcons() const { return m_icons; }
    QLabel *imgIcon() const { return m_preview; }
    QLabel *lblIcon() const { return m_iconLabel; }

    TColor RememberedColour = 0;
    QString RememberedIconName;
    bool SettingColour = false;

private:
    TArea *Folder() const;
    void ShowPreview(const QString &iconName);
    // The colour and icon of the folder as they were when the editor opened.
    void PutBackLiveChoices(TArea &folder);

    QLineEdit *m_name = nullptr;
    TColorBox *m_colors = nullptr;
    QCheckBox *m_rows = nullptr;
    QCheckBox *m_columns = nullptr;
    QLabel *m_iconLabel = nullptr;
    TIconSheetBox *m_icons = nullptr;
    QLabel *m_preview = nullptr;
};
