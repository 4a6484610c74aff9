#pragma once
#include "editors/DetailEditor.h"

class TMemoPage;

// The editor base of the objects with a memo (folders, contacts,
// individualities, events): the window's pages, chosen by radio buttons in
// the header (btnProperties "Properties" page 0, btnMemos "Memos" page 1),
// the properties page panelMain on which the editors put their controls, and
// the memo page panelNotes over it. The memo is loaded with the object
// (opening on the memo page when the object says autoShowMemos) and saved
// back as rich text.
class TdetailNoted : public TfrmDetail
{
    Q_OBJECT
public:
    explicit TdetailNoted(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void SaveToObject() override;
    // 0 the properties, 1 the memos; other pages are the descendants' (the
    // base ignores them). Records Page.
    virtual void ShowPage(int page);
    // A page button's click (its Tag names the page).
    void btnPropertiesClick(int tag);

    int Page = 0;

    QWidget *panelMain() const { return m_main; }
    TMemoPage *panelNotes() const { return m_notes; }
    TButtonPNG *btnProperties() const { return m_properties; }
    TButtonPNG *btnMemos() const { return m_memos; }

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;
    // Where the pages stand: the body less a margin.
    QRect PageRect() const;
    // Checks the page button of a page, unchecking the other.
    void CheckPageButton(TButtonPNG *button);
    // Moves the header's page buttons right of the window's title.
    void FitPageButtonsToCaption();

private:
    QWidget *m_main = nullptr;
    TMemoPage *m_notes = nullptr;
    TButtonPNG *m_properties = nullptr;
    TButtonPNG *m_memos = nullptr;
};
