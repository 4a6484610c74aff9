#pragma once
#include "editors/DetailEditor.h"

#include <QSize>

class QCheckBox;
class QLineEdit;
class TIconSheetBox;
class TMemoPage;
class TNote;

// The property window of a note: a resizable window with the note's name, its
// icon, whether it floats on the desktop, and its rich-text memo with the
// formatting toolbar, all on one page.
//
// Unlike the other editors it takes no undo record and leaves OK enabled and
// the Access button hidden; the rights test of closing still applies. An icon
// picked shows on the scene at once; closing without OK puts the former one
// back. The window reopens at the size it had at the last OK (the design size
// until then).
class TdetailNote : public TfrmDetail
{
    Q_OBJECT
public:
    explicit TdetailNote(QWidget *parent = nullptr);

    static constexpr QSize kDesignSize{436, 431};
    static constexpr QSize kMinimumSize{400, 250};

    void LoadFromObject() override;
    void SaveToObject() override;
    void RevertObject() override;
    // The name, ready to be typed over.
    QWidget *FirstField() const override;

    // A cell of the icon sheet was picked.
    void ImageIconsClick(const QString &iconName);

    QLineEdit *edtNick() const { return m_nick; }
    TIconSheetBox *cmbIcons() const { return m_icons; }
    QCheckBox *chkShowOnDesktop() const { return m_desktop; }
    TMemoPage *panelMemo() const { return m_memo; }

    // The note's icon name when the editor opened.
    QString RememberedIconName;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TNote *Note() const;

    QLineEdit *m_nick = nullptr;
    TIconSheetBox *m_icons = nullptr;
    QCheckBox *m_desktop = nullptr;
    TMemoPage *m_memo = nullptr;
};
