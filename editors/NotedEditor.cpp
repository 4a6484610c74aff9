/*
 * Builds the two-page editor base for objects with a memo: a properties page and a memo page,
 * switched by two checkable header buttons. Both pages take the same rectangle on each resize, and
 * only the one named by Page is visible. On load the memo text is read from the object, and the
 * memo page opens first when the object asks for it. On save the base values are written first and
 * the memo text after them. When the window shows, the page buttons are moved right of the caption
 * if the caption's text would reach them.
 */
#include "editors/NotedEditor.h"

#include "editors/ColorBox.h"
#include "editors/MemoPage.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/NotedObject.h"
#include "view/dialogs/DialogControls.h"

#include <QLabel>


namespace {
constexpr int kPageMargin = 6;
constexpr int kFirstPageButtonLeft = 150;
constexpr int kPageButtonGap = 6;
} // namespace

TdetailNoted::TdetailNoted(QWidget *parent) : TfrmDetail(parent)
{
    // The Tag property set on each button is what FitPageButtonsToCaption uses to find the page
    // buttons among the header's children. The memos button starts right of the properties button:
    // 150 + its width + 6.
    m_properties = MakeHeaderPageButton(PanelTop(), "btnProperties", QStringLiteral("Properties"), kFirstPageButtonLeft);
    m_properties->setProperty("Tag", 0);
    m_memos = MakeHeaderPageButton(PanelTop(), "btnMemos", QStringLiteral("Memos"),
                                   kFirstPageButtonLeft + m_properties->width() + kPageButtonGap);
    m_memos->setProperty("Tag", 1);
    m_properties->SetChecked(true);
    connect(m_properties, &QPushButton::clicked, this, [this] { btnPropertiesClick(0); });
    connect(m_memos, &QPushButton::clicked, this, [this] { btnPropertiesClick(1); });

    m_main = new QWidget(this);
    m_main->setObjectName(QStringLiteral("panelMain"));
    // The memo page starts hidden, so that page 0 is the one shown until ShowPage says otherwise.
    m_notes = new TMemoPage(this);
    m_notes->hide();
    Page = 0;
    resize(405, height());
}

QRect TdetailNoted::PageRect() const
{
    return BodyRect().adjusted(kPageMargin, kPageMargin, -kPageMargin, -kPageMargin);
}

void TdetailNoted::resizeEvent(QResizeEvent *event)
{
    // The base handles the resize before the pages are placed, and both pages get the same
    // rectangle.
    TfrmDetail::resizeEvent(event);
    m_main->setGeometry(PageRect());
    m_notes->setGeometry(PageRect());
}

void TdetailNoted::CheckPageButton(TButtonPNG *button)
{
    for (TButtonPNG *b : {m_properties, m_memos}) {
        b->SetChecked(b == button);
        // Each button is repainted, so its checked look changes at once.
        b->update();
    }
}

void TdetailNoted::btnPropertiesClick(int tag) { ShowPage(tag); }

void TdetailNoted::ShowPage(int page)
{
    // Any other page number leaves the pages, the buttons and Page as they are; descendants that
    // add pages handle those numbers in their own override.
    if (page != 0 && page != 1)
        return;
    m_main->setVisible(page == 0);
    m_notes->setVisible(page == 1);
    CheckPageButton(page == 0 ? m_properties : m_memos);
    Page = page;
}

void TdetailNoted::FormShow()
{
    TfrmDetail::FormShow();
    m_notes->SplitHints();
    m_notes->clPicker()->Retranslate();
    FitPageButtonsToCaption();
}

void TdetailNoted::FitPageButtonsToCaption()
{
    // The page buttons stand on the caption's line: a longer title of the
    // language moves them right, never under the title.
    QList<TButtonPNG *> buttons;
    // Only direct children of the header that carry a Tag count as page buttons, and the close
    // button is left out.
    for (TButtonPNG *b : PanelTop()->findChildren<TButtonPNG *>(Qt::FindDirectChildrenOnly))
        if (b != SkinButtonClose() && b->property("Tag").isValid())
            buttons.append(b);
    if (buttons.isEmpty())
        return;
    const QLabel *caption = CaptionLabel();
    const int textEnd =
        caption->x() + caption->contentsMargins().left() + caption->fontMetrics().horizontalAdvance(caption->text());
    int first = buttons.first()->x();
    for (const TButtonPNG *b : buttons)
        first = std::min(first, b->x());
    // For example, a caption at x 10 whose text is 180 wide ends at 190. With the gap that gives
    // 196, so buttons starting at 150 move right by 46. A short caption gives zero or less, and
    // the buttons never move left.
    const int shift = textEnd + kPageButtonGap - first;
    if (shift <= 0)
        return;
    for (TButtonPNG *b : buttons)
        b->move(b->x() + shift, b->y());
}

void TdetailNoted::LoadFromObject()
{
    TfrmDetail::LoadFromObject();
    auto *o = dynamic_cast<TNotedObject *>(Object());
    if (!o)
        return;
    // The memo page's Loading flag is true only while LoadMemo puts the object's text in.
    m_notes->Loading = true;
    m_notes->LoadMemo(o->MemoText());
    m_notes->Loading = false;
    if (o->autoShowMemos)
        ShowPage(1);
}

void TdetailNoted::SaveToObject()
{
    // For an object without a memo, only the base values are saved.
    TfrmDetail::SaveToObject();
    if (auto *o = dynamic_cast<TNotedObject *>(Object()))
        o->SetMemoText(m_notes->MemoText());
}
