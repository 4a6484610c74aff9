/*
 * Runs the face-choice pop-up: four radio rows (hat, head, neck, body), each cell showing the
 * whole face with that choice. LookupPopup must come first: it stores the scene, the person's
 * handle, the callback and the archive, then translates, lays out, checks the person's parts,
 * draws and places the window. A radio click writes every checked row into the person found again
 * by handle, redraws, and calls the callback. OK calls the callback once more and hides.
 */
#include "editors/FacePicker.h"

#include "editors/FaceIcon.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinSettings.h"
#include "scene/Persons.h"
#include "scene/Scene.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>

namespace {

// Each choice shows the whole face with that part, larger than the face icon,
// with its radio button under it; a caption names the row.
constexpr int kCell = 60;
constexpr int kPad = 4; // room above a picture, so that a hat is never cut
constexpr int kPitchX = kCell + 6;
constexpr int kRadioHeight = 18;
// One row is 4 + 60 + 18 + 4 = 86 pixels high.
constexpr int kPitchY = kPad + kCell + kRadioHeight + 4;
constexpr int kColumns = 5;
constexpr int kMargin = 6;
constexpr int kLeastCaptionWidth = 48;
constexpr int kBottomHeight = 34;

// The parts of each group: hat 0..1 (0 none), head 1..5, neck 1..3, body 1..2.
constexpr int kChoices[] = {2, 5, 3, 2};
// The button ids are the stored part values: the hat ids are 0-1 and the other rows start at 1.
constexpr int kFirstValue[] = {0, 1, 1, 1};
constexpr const char *kCaptionNames[] = {"lblHat", "lblHead", "lblNeck", "lblBody"};
constexpr const char *kCaptions[] = {"Hat", "Head", "Neck", "Body"};

} // namespace

QPoint FacePickerPosition(const QRect &image, const QSize &picker, const QRect &screen)
{
    // The pop-up starts one pixel left of the image and one pixel above its bottom edge.
    QPoint at(image.left() - 1, image.bottom() + 1 - 2);
    // When that would pass the screen's bottom, the pop-up goes above the image. Example: an image
    // from 500 to 700 with a 390-pixel pop-up and a screen ending at 899 gives 699 + 390 > 900, so
    // y = 500 - 390 = 110.
    if (at.y() + picker.height() > screen.bottom() + 1)
        at.setY(image.top() - picker.height());
    return at;
}

// A pop-up: a click anywhere else closes it, as losing the focus does.
TForm_LookUpPick::TForm_LookUpPick(QWidget *parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_LookUpPick"));
    m_box = new QLabel(this);
    m_box->setObjectName(QStringLiteral("SCImageBox"));
    m_box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (int g = 0; g < kGroups; ++g) {
        m_captions[g] = new QLabel(QString::fromLatin1(kCaptions[g]), m_box);
        m_captions[g]->setObjectName(QString::fromLatin1(kCaptionNames[g]));
        m_captions[g]->setTextFormat(Qt::PlainText);
        m_groups[g] = new QButtonGroup(this);
        for (int i = 0; i < kChoices[g]; ++i) {
            auto *radio = new QRadioButton(m_box);
            radio->setObjectName(QStringLiteral("Radio%1%2").arg(g + 1).arg(i + 1));
            m_groups[g]->addButton(radio, kFirstValue[g] + i);
        }
        // A click in any row goes to the same handler, which rereads all four rows.
        connect(m_groups[g], &QButtonGroup::idClicked, this, [this] { Radio11MouseDown(); });
    }
    m_bottom = new QLabel(this);
    m_bottom->setObjectName(QStringLiteral("ImageBottom"));
    m_bottom->setAutoFillBackground(true);
    m_ok = new TButtonPNG(this);
    m_ok->setObjectName(QStringLiteral("SkinButtonOk"));
    m_ok->setText(QStringLiteral("OK"));
    m_ok->SkinAFileNormal = QStringLiteral("Buttons/ButtonNormal.png");
    m_ok->SkinAFileOver = QStringLiteral("Buttons/ButtonOver.png");
    m_ok->SkinAFilePushed = QStringLiteral("Buttons/ButtonPushed.png");
    m_ok->SkinAFileFocus = QStringLiteral("Buttons/ButtonFocus.png");
    m_ok->SetAutoSize(false);
    m_ok->LoadSkins();
    connect(m_ok, &QPushButton::clicked, this, &TForm_LookUpPick::SkinButtonOkClick);
    // This first layout uses the untranslated captions; LookupPopup lays the window out again
    // after translating them.
    LayOut();
}

QPoint TForm_LookUpPick::CellAt(int group, int index) const
{
    // The kPad gap sits above every cell of each row.
    return {m_cellsLeft + index * kPitchX, kMargin + group * kPitchY + kPad};
}

void TForm_LookUpPick::LayOut()
{
    // The captions' column as wide as the language's longest caption.
    int captions = kLeastCaptionWidth;
    for (const QLabel *c : m_captions)
        captions = std::max(captions, c->fontMetrics().horizontalAdvance(c->text()) + 2);
    m_cellsLeft = kMargin + captions + 6;
    for (int g = 0; g < kGroups; ++g) {
        // The 20-pixel caption is centred on its cell: (60 - 20) / 2 = 20.
        m_captions[g]->setGeometry(kMargin, CellAt(g, 0).y() + (kCell - 20) / 2, captions, 20);
        for (int i = 0; i < kChoices[g]; ++i) {
            const QPoint cell = CellAt(g, i);
            m_groups[g]->button(kFirstValue[g] + i)->setGeometry(cell.x() + (kCell - kRadioHeight) / 2,
                                                                 cell.y() + kCell, kRadioHeight, kRadioHeight);
        }
    }
    // Example: with 48-pixel captions, m_cellsLeft = 60 and the width is 60 + 330 - 6 + 6 = 390.
    // The height is 12 + 4 * 86 = 356, and the OK strip adds 34 below it.
    m_box->setGeometry(0, 0, m_cellsLeft + kColumns * kPitchX - 6 + kMargin, 2 * kMargin + kGroups * kPitchY);
    m_bottom->setGeometry(0, m_box->height(), m_box->width(), kBottomHeight);
    m_ok->setGeometry(m_box->width() - 90, m_box->height() + 5, 84, 23);
    setFixedSize(m_box->width(), m_box->height() + m_bottom->height());
}

QRadioButton *TForm_LookUpPick::Radio(int group, int number) const
{
    // Both group and number count from 1. A number with no button gives null through
    // QButtonGroup::button and qobject_cast.
    if (group < 1 || group > kGroups)
        return nullptr;
    return qobject_cast<QRadioButton *>(m_groups[group - 1]->button(kFirstValue[group - 1] + number - 1));
}

TPersonObject *TForm_LookUpPick::Person() const
{
    // The person is looked up through the scene by handle on each use, not kept as a pointer; a
    // result that is not a TPersonObject gives null.
    return m_scene ? dynamic_cast<TPersonObject *>(m_scene->Resolve(m_person)) : nullptr;
}

void TForm_LookUpPick::LookupPopup(QWidget *image, TPersonObject &person, const kit::ImageList *faces,
                                   std::function<void()> picked)
{
    m_scene = &person.OwnerScene();
    m_person = person.Handle();
    m_picked = std::move(picked);
    m_male = person.sex;
    m_faces = faces;
    TranslateWindow(this);
    LayOut();
    CheckParts(person);
    DrawPreview();
    const QRect at(image->mapToGlobal(QPoint(0, 0)), image->size());
    const QScreen *screen = image->screen() ? image->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a large rectangle stands in for it, so the pop-up is never moved above
    // the image.
    move(FacePickerPosition(at, size(), screen ? screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15)));
    show();
    raise();
}

void TForm_LookUpPick::DrawPreview()
{
    // Every choice on the face as the other rows have it now.
    PersonFace::Parts checked;
    uint8_t *parts[kGroups] = {&checked.hat, &checked.head, &checked.neck, &checked.body};
    // A row with nothing checked (id -1) leaves that part as Parts starts it.
    for (int g = 0; g < kGroups; ++g)
        if (const int v = m_groups[g]->checkedId(); v >= 0)
            *parts[g] = uint8_t(v);
    QImage preview(m_box->size(), QImage::Format_ARGB32_Premultiplied);
    // The same skin background is the faces' back colour, so a cell ComposeFace cannot draw stays
    // plain background.
    preview.fill(SkinQColor(SkinSettings().BackgroundColor));
    QPainter p(&preview);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int g = 0; g < kGroups; ++g) {
        for (int i = 0; i < kChoices[g]; ++i) {
            PersonFace::Parts choice = checked;
            uint8_t *choiceParts[kGroups] = {&choice.hat, &choice.head, &choice.neck, &choice.body};
            *choiceParts[g] = uint8_t(kFirstValue[g] + i);
            const QImage face = ComposeFace(choice, m_male, m_faces, SkinSettings().BackgroundColor);
            if (!face.isNull())
                p.drawImage(QRect(CellAt(g, i), QSize(kCell, kCell)), face);
        }
    }
    p.end();
    m_box->setPixmap(QPixmap::fromImage(preview));
}

void TForm_LookUpPick::CheckParts(const TPersonObject &person)
{
    // Any hat value other than 0 checks the single hat choice. A value with no button leaves that
    // row's check as it was.
    const int values[kGroups] = {person.iconHat != 0 ? 1 : 0, person.iconHead, person.iconNeck, person.iconBody};
    for (int g = 0; g < kGroups; ++g)
        if (QAbstractButton *b = m_groups[g]->button(values[g]))
            b->setChecked(true);
}

void TForm_LookUpPick::Radio11MouseDown()
{
    TPersonObject *person = Person();
    if (!person)
        return;
    // The hat is written back as the checked id, so 0 or 1.
    uint8_t *parts[kGroups] = {&person->iconHat, &person->iconHead, &person->iconNeck, &person->iconBody};
    for (int g = 0; g < kGroups; ++g)
        if (const int v = m_groups[g]->checkedId(); v >= 0)
            *parts[g] = uint8_t(v);
    // The preview is redrawn before the callback, so every cell reflects the new choice.
    DrawPreview();
    if (m_picked)
        m_picked();
}

void TForm_LookUpPick::SkinButtonOkClick()
{
    if (m_picked)
        m_picked();
    // OK writes nothing itself; the radio clicks have already stored the parts.
    hide();
}
