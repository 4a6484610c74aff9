/*
 * Two modal skinned dialogs ask what to do with dropped files or a dropped object, each offering a
 * column of radio buttons drawn with the skin's radio images. AskFileDropAction and
 * AskCreateFromDrop build a form, preselect a row, set ResultCode to mrCancel, show the form
 * modally and read the checked radio's index back through the out parameter. The file-drop choice
 * is remembered between calls in one function-local static, which accepts only the three known
 * actions. In both forms, Enter presses OK when the base form leaves the key unhandled and OK is
 * visible and enabled.
 */
#include "DropQuestions.h"

#include "SkinButtons.h"
#include "SkinFileNames.h"
#include "SkinFiles.h"
#include "SkinGeometry.h"

#include <QKeyEvent>
#include <QRadioButton>

namespace {

int &lastChoice()
{
    // Initialised on first use and kept for the whole program, starting at CreateLink.
    static int choice = TFormQueryFileCopy::CreateLink;
    return choice;
}

constexpr int kRadioLeft = 30, kRadioWidth = 300, kRadioHeight = 20;

// The skin's radio images as the radio buttons' indicators, where they exist.
QString radioStyle()
{
    const QString unchecked = SkinFilePath(SkinNames::Radio[0]);
    const QString checked = SkinFilePath(SkinNames::Radio[1]);
    const QString disabled = SkinFilePath(SkinNames::Radio[2]);
    // Without both the unchecked and checked images the style is empty and Qt's own indicator is
    // drawn; the disabled image is optional.
    if (unchecked.isEmpty() || checked.isEmpty())
        return {};
    QString style = QStringLiteral("QRadioButton::indicator { width: 18px; height: 18px; }"
                                   "QRadioButton::indicator:unchecked { image: url(\"%1\"); }"
                                   "QRadioButton::indicator:checked { image: url(\"%2\"); }")
                        .arg(unchecked, checked);
    if (!disabled.isEmpty())
        style += QStringLiteral("QRadioButton::indicator:disabled { image: url(\"%1\"); }").arg(disabled);
    return style;
}

QRadioButton *makeRadio(QWidget *parent, const char *name, const QString &caption)
{
    // The parent widget owns the button and deletes it with the form.
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setStyleSheet(radioStyle());
    radio->resize(kRadioWidth, kRadioHeight);
    return radio;
}

// Enter confirms when OK can be pressed.
bool enterConfirms(TFormSkinned *form, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter is reported handled even when OK is hidden or disabled, so the key goes no further.
    if (form->ButtonOk()->isVisible() && form->ButtonOk()->isEnabled())
        form->ButtonOkClick();
    return true;
}

template <size_t N>
int checkedIndex(const std::array<QRadioButton *, N> &radios)
{
    for (size_t i = 0; i < N; ++i)
        if (radios[i]->isChecked())
            return int(i);
    // With no radio checked the result is 0, the first row.
    return 0;
}

int modalResultOf(const TFormSkinned &form)
{
    // Any result other than mrOk is reported as mrCancel.
    return form.ResultCode == mrOk ? mrOk : mrCancel;
}

} // namespace

int LastFileDropChoice()
{
    return lastChoice();
}

void SetLastFileDropChoice(int action)
{
    // Values outside CreateLink..Move are ignored and the previous choice stays.
    if (action >= TFormQueryFileCopy::CreateLink && action <= TFormQueryFileCopy::Move)
        lastChoice() = action;
}

// ---- file drop -------------------------------------------------------------

TFormQueryFileCopy::TFormQueryFileCopy(QWidget *parent)
    : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("FormQueryFileCopy"));
    setWindowTitle(QStringLiteral("Перетаскивание файлов"));
    m_radio[CreateLink] = makeRadio(this, "RadioCreateLink", QStringLiteral("Создать ярлык"));
    m_radio[Copy] = makeRadio(this, "RadioCopy", QStringLiteral("Скопировать в проект"));
    m_radio[Move] = makeRadio(this, "RadioMove", QStringLiteral("Переместить в проект"));
    // Rows start at 44 and step 21; three rows leave y at 107, so the window is 162 pixels high.
    int y = 44;
    for (QRadioButton *radio : m_radio) {
        radio->move(kRadioLeft, y);
        y += 21;
    }
    resize(340, y + 55);
}

void TFormQueryFileCopy::SetAction(int action)
{
    // An out-of-range action falls back to CreateLink, so the array is never indexed outside its
    // three buttons.
    if (action < CreateLink || action > Move)
        action = CreateLink;
    m_radio[action]->setChecked(true);
}

int TFormQueryFileCopy::CheckedAction() const
{
    return checkedIndex(m_radio);
}

bool TFormQueryFileCopy::FormKeyPress(QKeyEvent *event)
{
    // The base form's handler goes first; the Enter check runs only when it declines the key.
    return TFormSkinned::FormKeyPress(event) || enterConfirms(this, event);
}

int AskFileDropAction(int &action)
{
    TFormQueryFileCopy form;
    form.SetAction(LastFileDropChoice());
    // Unless something changes ResultCode while the form is shown, the call reports cancel.
    form.ResultCode = mrCancel;
    form.ShowModal();
    // The checked action is read and remembered even when the dialog was cancelled.
    action = form.CheckedAction();
    SetLastFileDropChoice(action);
    return modalResultOf(form);
}

// ---- object drop -----------------------------------------------------------

TFormQueryCreateTask::TFormQueryCreateTask(QWidget *parent)
    : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("FormQueryCreateTask"));
    setWindowTitle(QStringLiteral("Перетаскивание объекта"));
    m_radio[CreateTask] = makeRadio(this, "RadioCreateTask", QStringLiteral("Создать задачу"));
    m_radio[CreateMeeting] = makeRadio(this, "RadioCreateMeeting", QStringLiteral("Создать встречу"));
    m_radio[CreateCall] = makeRadio(this, "RadioCreateCall", QStringLiteral("Создать телефонный звонок"));
    m_radio[SetBirthday] = makeRadio(this, "RadioSetBirthday", QStringLiteral("Установить дату рождения"));
    m_radio[SetDeath] = makeRadio(this, "RadioSetDeath", QStringLiteral("Установить дату смерти"));
    m_radio[SetTimelineY] =
        makeRadio(this, "RadioSetTimelineY", QStringLiteral("Поменять позицию на ленте времени"));
    resize(360, 236);
    // All six rows are offered until a caller limits them.
    OfferRows({0, 1, 2, 3, 4, 5});
}

void TFormQueryCreateTask::OfferRows(const QList<int> &rows)
{
    // Row ids outside 0..kDropRowCount-1 are skipped; duplicates only set the same flag again.
    std::array<bool, SkinGeometry::kDropRowCount> offered{};
    for (int row : rows)
        if (row >= 0 && row < SkinGeometry::kDropRowCount)
            offered[row] = true;
    const SkinGeometry::DropRowsLayout layout = SkinGeometry::LayoutDropRows(offered);
    for (int row = 0; row < SkinGeometry::kDropRowCount; ++row) {
        // Hidden rows keep their position; only offered rows are moved to the places
        // LayoutDropRows computes.
        m_radio[row]->setVisible(offered[row]);
        if (offered[row])
            m_radio[row]->move(kRadioLeft, layout.top[row]);
    }
    // Each call checks CreateTask again, replacing any earlier selection.
    m_radio[CreateTask]->setChecked(true);
    resize(width(), layout.windowHeight);
}

int TFormQueryCreateTask::CheckedRow() const
{
    return checkedIndex(m_radio);
}

bool TFormQueryCreateTask::FormKeyPress(QKeyEvent *event)
{
    return TFormSkinned::FormKeyPress(event) || enterConfirms(this, event);
}

int AskCreateFromDrop(const QList<int> &rows, int &choice)
{
    TFormQueryCreateTask form;
    form.OfferRows(rows);
    form.ResultCode = mrCancel;
    form.ShowModal();
    // The choice is the checked row's id, not its position among the visible rows.
    choice = form.CheckedRow();
    return modalResultOf(form);
}
