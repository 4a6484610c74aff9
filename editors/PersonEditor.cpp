/*
 * Builds the shared person editor on the properties page: name fields, a prefix menu or a
 * middle-name field, sex radios, a clickable composed face, a birth date with its panel, and two
 * colour boxes. The clothes and life-line colours, the sex and the face parts are written to the
 * person as soon as they change. These live choices are captured on load in m_remembered.
 * RevertObject puts them back, and SaveToObject briefly puts them back so the base save records
 * the opening values. When the window shows, the labels' column is widened to fit the longest
 * label. The fields right of it shift by the same amount, and m_labelShift keeps that shift so a
 * later call changes only the difference.
 */
#include "editors/PersonEditor.h"

#include "editors/ColorBox.h"
#include "editors/DateFields.h"
#include "editors/FaceIcon.h"
#include "editors/FacePicker.h"
#include "editors/MemoPage.h"
#include "editors/MenuBox.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinSettings.h"
#include "foundation/ui/TextFit.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <functional>

namespace {

constexpr int kRowHeight = 24;
constexpr int kNameWidth = 190;
constexpr int kNameLength = 100;
constexpr int kFaceSize = 48;
constexpr int kBoxWidth = 160;
// Saved colours keep only the RGB bits from the boxes and get a fixed top byte. For example, a
// selected 0x123456 is stored as 0xFF123456 for clothes and 0xAA123456 for the life line.
constexpr TColor kClothesAlpha = 0xFF000000u;
constexpr TColor kLifeLineAlpha = 0xAA000000u;
constexpr TColor kRgb = 0x00FFFFFFu;

// The prefix menu: item names and the prefixes they store.
constexpr struct {
    const char *item;
    const char *prefix;
} kPrefixes[] = {{"MenuItemMr", "Mr."},   {"MenuItemMs", "Ms."}, {"MenuItemMiss", "Miss"},
                 {"MenuItemMrs", "Mrs."}, {"MenuItemDr", "Dr."}, {"MenuItemProf", "Prof."}};

// Without program settings, mode 0 applies, which shows neither the prefix nor the middle name.
int NameFieldsMode() { return ProgramSettingsExists() ? ProgramSettings().NameFieldsMode : 0; }

// The face image: a press opens the face picker, as a drop-down opens (a
// pop-up opened by the press takes the pointer over from it).
class TFaceImage : public QLabel
{
public:
    TFaceImage(QWidget *parent, std::function<void()> clicked) : QLabel(parent), m_clicked(std::move(clicked)) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The label handles the press first, then a left press runs the callback, so any pop-up
        // the callback opens takes over the pointer from this press.
        QLabel::mousePressEvent(event);
        if (event->button() == Qt::LeftButton)
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
};

QLineEdit *MakeEdit(QWidget *parent, const char *name, QRect geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Every name field accepts at most 100 characters.
    edit->setMaxLength(kNameLength);
    edit->setGeometry(geometry);
    return edit;
}

bool IsBlankDate(const QString &text)
{
    // A text without any digit counts as blank, for example an empty text or one made only of
    // separators.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

TdetailPerson::TdetailPerson(const TPersonEditorNames &names, QWidget *parent) : TdetailNoted(parent)
{
    setObjectName(QLatin1String(names.form));
    setWindowTitle(names.title);
    QWidget *p = panelMain();
    BuildNames(p);
    BuildSexAndFace(p);
    BuildBirthDate(p, names);
    MakePlainLabel(p, "lblColors", QStringLiteral("Цвет одежды"), QRect(0, 240, kLabelWidth, 20));
    m_colors = new TColorBox(p, "cmbColors", QRect(kFieldLeft, 238, kBoxWidth, kRowHeight));
    connect(m_colors, &TColorBox::SelectedColorChange, this, &TdetailPerson::clPickerSelectedColorChange);
}

TdetailPerson::~TdetailPerson() = default;

void TdetailPerson::BuildNames(QWidget *p)
{
    m_firstNameLabel = MakePlainLabel(p, "lblFirstName", QStringLiteral("First Name"), QRect(0, 6, kLabelWidth, 20));
    m_firstName = MakeEdit(p, "edtFirstName", QRect(kFieldLeft, 4, kNameWidth, kRowHeight));
    m_lastNameLabel = MakePlainLabel(p, "lblLastName", QStringLiteral("Last Name"), QRect(0, 34, kLabelWidth, 20));
    m_lastName = MakeEdit(p, "edtLastName", QRect(kFieldLeft, 32, kNameWidth, kRowHeight));
    m_prefixLabel = MakePlainLabel(p, "lblPrefix", QStringLiteral("Prefix"), QRect(0, 62, kLabelWidth, 20));
    m_middleName = MakeEdit(p, "edtMiddleName", QRect(kFieldLeft, 60, kNameWidth, kRowHeight));
    m_prefixMenu = new QMenu(this);
    m_prefixMenu->setObjectName(QStringLiteral("PopupPrefix"));
    for (const auto &item : kPrefixes) {
        QAction *a = AddTaggedItem(m_prefixMenu, item.item, QLatin1String(item.prefix), 0);
        // Each item passes its own prefix text, so picking it writes that text into the prefix
        // box.
        connect(a, &QAction::triggered, this, [this, prefix = QString::fromLatin1(item.prefix)] { MenuItemMrClick(prefix); });
    }
    // The prefix box stands on the same row and spot as the middle-name field; ApplyNameFieldsMode
    // shows at most one of them.
    m_prefixes = new TMenuBox(p, "cmbPrefixes", QRect(kFieldLeft, 60, 110, kRowHeight), m_prefixMenu);
    m_prefixes->AutoValue = false;
    for (QLineEdit *edit : {m_firstName, m_lastName, m_middleName})
        connect(edit, &QLineEdit::textChanged, this, [this] { UnmarkNames(); });
}

void TdetailPerson::BuildSexAndFace(QWidget *p)
{
    MakePlainLabel(p, "lblSex", QStringLiteral("Sex"), QRect(0, 92, kLabelWidth, 20));
    m_male = new QRadioButton(QStringLiteral("Male"), p);
    m_male->setObjectName(QStringLiteral("rdbtnMale"));
    m_male->setGeometry(kFieldLeft, 90, 86, 22);
    m_female = new QRadioButton(QStringLiteral("Female"), p);
    m_female->setObjectName(QStringLiteral("rdbtnFemale"));
    m_female->setGeometry(kFieldLeft + 92, 90, 100, 22);
    connect(m_male, &QRadioButton::clicked, this, &TdetailPerson::rdbtnMaleClick);
    connect(m_female, &QRadioButton::clicked, this, &TdetailPerson::rdbtnFemaleClick);

    m_icon = new TFaceImage(p, [this] { imgIconClick(); });
    m_icon->setObjectName(QStringLiteral("imgIcon"));
    m_icon->setGeometry(kFieldLeft + kNameWidth + 30, 8, kFaceSize, kFaceSize);
    m_icon->setCursor(Qt::PointingHandCursor);
    MakePlainLabel(p, "lblIcon", QStringLiteral("Иконка"), QRect(kFieldLeft + kNameWidth + 12, 60, 84, 20))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TdetailPerson::BuildBirthDate(QWidget *p, const TPersonEditorNames &names)
{
    m_birthDateLabel = MakePlainLabel(p, "lblBirthDate", QStringLiteral("Birth Day"), QRect(0, 122, kLabelWidth, 20));
    m_birthDate = new TDateEdit(p, "edtBirthDate", QRect(kFieldLeft, 120, 120, kRowHeight));
    connect(m_birthDate, &TDateEdit::Changed, this, [this] { edtBirthDateChange(); });

    m_moddle = new QWidget(p);
    m_moddle->setObjectName(QStringLiteral("pnlModdle"));
    m_moddle->setGeometry(0, 150, 393, 84);
    m_celebrate = MakeSkinCheckBox(m_moddle, "chkCelebrateBirth", names.celebrate, QRect(kFieldLeft, 0, 290, 22));
    m_showOnTimeline =
        MakeSkinCheckBox(m_moddle, "chkShowontimeline", names.showOnTimeline, QRect(kFieldLeft, 24, 290, 22));
    MakePlainLabel(m_moddle, "lblTimeLineColors", QStringLiteral("Цвет жизни"), QRect(0, 54, kLabelWidth, 20));
    m_timelineColors = new TColorBox(m_moddle, names.timelineColors, QRect(kFieldLeft, 52, kBoxWidth, kRowHeight));
    connect(m_timelineColors, &TColorBox::SelectedColorChange, this,
            &TdetailPerson::cmbTimeLineColorsSelectedColorChange);
}

void TdetailPerson::FormShow()
{
    TdetailNoted::FormShow();
    FitLabelColumn();
}

void TdetailPerson::FitLabelColumn()
{
    // The face and its caption inside the page, the caption centred under it.
    QWidget *page = panelMain();
    // The face stays at its built-in x unless the page is too narrow. For example, on a 340-wide
    // page it moves to 340 - 48 - 1 = 291.
    m_icon->move(std::min(kFieldLeft + kNameWidth + 30, page->width() - kFaceSize - 1), m_icon->y());
    if (auto *caption = page->findChild<QLabel *>(QStringLiteral("lblIcon"))) {
        const int width = std::max(kFaceSize, TextWidthNeeded(caption));
        // The caption is at least as wide as the face and centred under it. It is clamped so that
        // it stays within the page.
        const int left = std::clamp(m_icon->x() + kFaceSize / 2 - width / 2, 0, std::max(0, page->width() - width));
        caption->setGeometry(left, caption->y(), width, caption->height());
    }

    // The column: the labels at the left edge of the page and of its panels
    // (pnlModdle and the editors' own) that start there too.
    QList<QLabel *> labels;
    QList<QWidget *> fields;
    for (QWidget *w : panelMain()->findChildren<QWidget *>()) {
        QWidget *parent = w->parentWidget();
        // Windows and push buttons are skipped. So is any widget whose parent is neither the page
        // nor a panel that sits directly on the page at x 0.
        if (w->isWindow() || qobject_cast<QPushButton *>(w) ||
            (parent != panelMain() && (parent->parentWidget() != panelMain() || parent->x() != 0)))
            continue;
        auto *label = qobject_cast<QLabel *>(w);
        // A label counts only at x 0 with the current column width, so after a shift the already
        // widened labels are still found.
        if (label && w->x() == 0 && w->width() == kLabelWidth + m_labelShift)
            labels.append(label);
        else if (w->x() >= kFieldLeft + m_labelShift && w->x() < kFieldLeft + kNameWidth + m_labelShift &&
                 parent->width() > kFieldLeft)
            fields.append(w);
    }
    int need = kLabelWidth;
    for (const QLabel *l : labels)
        need = std::max(need, TextWidthNeeded(l));
    // need never drops below 84, so shift is at least 0. For example, a longest label needing 110
    // gives shift 26. On the first call delta is 26; a repeat call with the same texts gives delta
    // 0 and returns.
    const int shift = need - kLabelWidth;
    const int delta = shift - m_labelShift;
    if (delta == 0)
        return;
    m_labelShift = shift;
    for (QLabel *l : labels)
        l->resize(kLabelWidth + shift, l->height());
    for (QWidget *f : fields) {
        QRect g = f->geometry().translated(delta, 0);
        // The names end where they ended, short of the face; the rest stays
        // inside its panel.
        if (f == m_firstName || f == m_lastName || f == m_middleName)
            g.setRight(g.right() - delta);
        else if (g.right() >= f->parentWidget()->width())
            g.setRight(f->parentWidget()->width() - 1);
        f->setGeometry(g);
    }
}

TPersonObject *TdetailPerson::Person() const { return dynamic_cast<TPersonObject *>(Object()); }

QWidget *TdetailPerson::FirstField() const
{
    // On the memo page the memo editor gets the focus; otherwise the first name does.
    if (Page == 1)
        return panelNotes()->edtMemo();
    return m_firstName;
}

void TdetailPerson::ApplyNameFieldsMode()
{
    const int mode = NameFieldsMode();
    // Mode 1 shows the prefix menu box and mode 2 the middle-name field, both under the same label
    // with its text set for that mode. Any other mode hides the label and both fields.
    m_prefixLabel->setVisible(mode == 1 || mode == 2);
    m_prefixes->setVisible(mode == 1);
    m_middleName->setVisible(mode == 2);
    if (mode == 1)
        m_prefixLabel->setText(Texts().LNG_Prefix);
    else if (mode == 2)
        m_prefixLabel->setText(Texts().LNG_MiddleName);
}

TdetailPerson::LiveChoices TdetailPerson::TakeLiveChoices(const TPersonObject &p) const
{
    return {p.PColor, p.BarColor, p.sex, p.FaceParts()};
}

void TdetailPerson::PutLiveChoices(TPersonObject &p, const LiveChoices &c)
{
    p.PColor = c.clothes;
    p.BarColor = c.lifeLine;
    // SetMale is called only when the sex actually differs from the stored one.
    if (p.sex != c.male)
        p.SetMale(c.male);
    p.iconHat = c.face.hat;
    p.iconHead = c.face.head;
    p.iconNeck = c.face.neck;
    p.iconBody = c.face.body;
}

void TdetailPerson::LoadFromObject()
{
    TdetailNoted::LoadFromObject();
    ApplyNameFieldsMode();
    TPersonObject *p = Person();
    if (!p)
        return;
    // The live choices are captured before any field is filled, so they hold the person's values
    // as they were when the editor opened.
    m_remembered = TakeLiveChoices(*p);
    RememberedClothesColour = p->PColor;
    RememberedMale = p->sex;
    m_firstName->setText(p->firstname);
    m_lastName->setText(p->lastname);
    m_prefixes->SetText(p->prefix);
    // The colour boxes are shown only the RGB part; the top byte is added back on save.
    m_colors->SetSelectedColor(p->PColor & kRgb);
    m_timelineColors->SetSelectedColor(p->BarColor & kRgb);
    m_male->setChecked(p->sex);
    m_female->setChecked(!p->sex);
    m_celebrate->setChecked(p->celebratebirthday);
    m_showOnTimeline->setChecked(p->showontimeline);
    DrawContactIcon();
}

void TdetailPerson::SaveToObject()
{
    TPersonObject *p = Person();
    if (!p)
        return;
    // The live choices go into the undo record as they were at opening.
    const LiveChoices picked = TakeLiveChoices(*p);
    // The opening values are put back only for the base save, which builds the undo record. What
    // was picked is restored right after, and the fields are then written over it.
    PutLiveChoices(*p, m_remembered);
    TdetailNoted::SaveToObject();
    PutLiveChoices(*p, picked);
    p->firstname = m_firstName->text();
    p->lastname = m_lastName->text();
    p->PColor = (m_colors->SelectedColor() & kRgb) | kClothesAlpha;
    p->BarColor = (m_timelineColors->SelectedColor() & kRgb) | kLifeLineAlpha;
    // The prefix is written only while its box is not hidden, that is in mode 1.
    if (!m_prefixes->isHidden())
        p->prefix = m_prefixes->Text();
    // The sex is set from the radio button even if it matches, after the names and colours.
    p->SetMale(m_male->isChecked());
}

void TdetailPerson::RevertObject()
{
    TdetailNoted::RevertObject();
    TPersonObject *p = Person();
    if (!p)
        return;
    PutLiveChoices(*p, m_remembered);
    // Besides the object itself, the scene's tree node and the drawing are refreshed, so the
    // restored sex and colours show at once.
    p->OwnerScene().Hooks().tree->UpdateNode(*p);
    RequestRepaint();
}

void TdetailPerson::ButtonOkClick()
{
    // OK is refused only when both names are empty. One of them is enough to go on, and a refused
    // OK writes nothing.
    if (m_firstName->text().isEmpty() && m_lastName->text().isEmpty()) {
        MarkLabel(m_firstNameLabel, true);
        MarkLabel(m_lastNameLabel, true);
        m_namesMarked = true;
        ShowMessage(Texts().LNG_EnterFirstOrLastName);
        return;
    }
    // DatesValid marks the failing label and shows its own message, so this only returns.
    if (!DatesValid())
        return;
    TdetailNoted::ButtonOkClick();
}

void TdetailPerson::MarkLabel(QLabel *label, bool marked)
{
    QFont f = label->font();
    f.setBold(marked);
    label->setFont(f);
    QPalette pal = label->palette();
    // A marked label is bold maroon, and an unmarked one goes back to normal black text.
    pal.setColor(QPalette::WindowText, marked ? QColor(0x80, 0, 0) : QColor(Qt::black));
    label->setPalette(pal);
}

void TdetailPerson::UnmarkNames()
{
    // Without a standing mark this returns early, so typing doesn't clear a message shown by
    // something else.
    if (!m_namesMarked)
        return;
    m_namesMarked = false;
    MarkLabel(m_firstNameLabel, false);
    MarkLabel(m_lastNameLabel, false);
    ShowMessage(QString());
}

bool TdetailPerson::ReadDate(const TDateEdit *field, double &date)
{
    date = 0;
    // A blank field reads as date 0 and still counts as valid; otherwise the result is whatever
    // the field's own parsing gives.
    if (IsBlankDate(field->Text()))
        return true;
    return field->Date(date);
}

bool TdetailPerson::HoldsDate(const TDateEdit *field)
{
    double date = 0;
    // A field that fails to parse, or that reads as 0, holds no date.
    return ReadDate(field, date) && date != 0;
}

bool TdetailPerson::CheckDate(const TDateEdit *field, QLabel *label)
{
    double date = 0;
    if (ReadDate(field, date))
        return true;
    MarkLabel(label, true);
    ShowMessage(Texts().LNG_DateIsNoDate);
    return false;
}

bool TdetailPerson::DatesValid() { return CheckDate(m_birthDate, m_birthDateLabel); }

void TdetailPerson::edtBirthDateChange()
{
    // The panel is shown only for a real date and is never hidden here. A blank or partly typed
    // date leaves the mark, the message and the panel as they are.
    if (!HoldsDate(m_birthDate))
        return;
    MarkLabel(m_birthDateLabel, false);
    ShowMessage(QString());
    m_moddle->show();
}

void TdetailPerson::MenuItemMrClick(const QString &prefix) { m_prefixes->SetText(prefix); }

void TdetailPerson::SetMale(bool male)
{
    TPersonObject *p = Person();
    // Radio signals that arrive while the editor is loading, or without a person, change nothing
    // on the scene.
    if (Loading || !p)
        return;
    p->SetMale(male);
    p->OwnerScene().Hooks().tree->UpdateNode(*p);
    DrawContactIcon();
    RequestRepaint();
}

void TdetailPerson::rdbtnMaleClick() { SetMale(true); }

void TdetailPerson::rdbtnFemaleClick() { SetMale(false); }

void TdetailPerson::clPickerSelectedColorChange()
{
    // The memo page's colour handler runs first on every change, even during loading; only the
    // person update is guarded.
    panelNotes()->clPickerSelectedColorChange();
    TPersonObject *p = Person();
    if (Loading || !p)
        return;
    p->PColor = (m_colors->SelectedColor() & kRgb) | kClothesAlpha;
    RequestRepaint();
}

void TdetailPerson::cmbTimeLineColorsSelectedColorChange()
{
    TPersonObject *p = Person();
    if (Loading || !p)
        return;
    p->BarColor = (m_timelineColors->SelectedColor() & kRgb) | kLifeLineAlpha;
    RequestRepaint();
}

void TdetailPerson::DrawContactIcon()
{
    // The list of drawn records is emptied before composing, and ComposeFace refills it through
    // the pointer. With no person it stays empty.
    m_drawnFace.clear();
    const TPersonObject *p = Person();
    if (!p) {
        m_icon->clear();
        return;
    }
    const QImage face = ComposeFace(*p, Environment().faces, SkinSettings().BackgroundColor, &m_drawnFace);
    // A null composed image leaves the face label blank rather than showing an old face.
    if (face.isNull())
        m_icon->clear();
    else
        m_icon->setPixmap(QPixmap::fromImage(face));
}

void TdetailPerson::imgIconClick()
{
    TPersonObject *p = Person();
    if (!p)
        return;
    // The picker is made on the first click and reused after that. Each pick redraws the face and
    // repaints the scene.
    if (!m_picker)
        m_picker = new TForm_LookUpPick(this);
    m_picker->LookupPopup(m_icon, *p, Environment().faces, [this] {
        DrawContactIcon();
        RequestRepaint();
    });
}
