/*
 * Implements the shared base of the object editors. It builds the Access button and the maroon
 * validation label in the bottom bar and routes OK and Cancel through its own virtual handlers.
 * The object is reached only by resolving its handle in the scene, so every step resolves it again
 * and does nothing once it is gone. Closing always goes through done: it marks the editor
 * finished, lets FormClose save, revert or delete the object, emits Closed, and then frees the
 * window, later if one of its dialogs is still running.
 */
#include "editors/DetailEditor.h"

#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinFileNames.h"
#include "foundation/ui/SkinGeometry.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace {

// Fixed size of the Access button. Auto sizing is turned off below, so this size holds.
constexpr int kAccessWidth = 84;
constexpr int kAccessHeight = 23;
// The Access button stands this far left of OK's left edge.
constexpr int kAccessOffset = 91;
constexpr int kMessageLeft = 22;

// Skin images for the Access button's states, read by LoadSkins.
const QLatin1String kButtonNormal{"Buttons/ButtonNormal.png"};
const QLatin1String kButtonOver{"Buttons/ButtonOver.png"};
const QLatin1String kButtonPushed{"Buttons/ButtonPushed.png"};
const QLatin1String kButtonFocus{"Buttons/ButtonFocus.png"};

} // namespace

TfrmDetail::TfrmDetail(QWidget *parent) : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("frmDetail"));
    SetWideHeader(true);

    m_access = new TButtonPNG(PanelBottom());
    m_access->setObjectName(QStringLiteral("btnAccess"));
    m_access->setText(QStringLiteral("Access"));
    m_access->SkinAFileNormal = kButtonNormal;
    m_access->SkinAFileOver = kButtonOver;
    m_access->SkinAFilePushed = kButtonPushed;
    m_access->SkinAFileFocus = kButtonFocus;
    m_access->SetAutoSize(false);
    m_access->resize(kAccessWidth, kAccessHeight);
    m_access->LoadSkins();
    // It stays hidden until LoadFromObject finds an admin on a project whose server id is not
    // zero.
    m_access->hide();
    connect(m_access, &QPushButton::clicked, this, &TfrmDetail::btnAccessClick);

    m_message = new QLabel(QStringLiteral("LabelMessage"), PanelBottom());
    m_message->setObjectName(QStringLiteral("lblMsg_notranslate"));
    m_message->setTextFormat(Qt::PlainText);
    // Clicks fall through the label to the bar beneath it. With plain text, a message is shown
    // literally.
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont messageFont(QStringLiteral("Tahoma"));
    messageFont.setPixelSize(12);
    m_message->setFont(messageFont);
    QPalette pal = m_message->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0, 0)); // maroon
    m_message->setPalette(pal);
    m_message->hide();

    // OK and Cancel run the editors' steps first.
    disconnect(ButtonOk(), &QPushButton::clicked, this, &TFormSkinned::ButtonOkClick);
    disconnect(ButtonCancel(), &QPushButton::clicked, this, &TFormSkinned::ButtonCancelClick);
    // The lambdas call the virtual handlers, so an editor's override, such as one that checks
    // fields, runs in place of the base's.
    connect(ButtonOk(), &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonCancel(), &QPushButton::clicked, this, [this] { ButtonCancelClick(); });

    resize(425, 404);
}

TfrmDetail::~TfrmDetail() = default;

// Resolving on every call gives null for a deleted object. It also gives null after ObjectGone has
// cleared the scene.
TSceneObject *TfrmDetail::Object() const { return m_scene ? m_scene->Resolve(m_handle) : nullptr; }

void TfrmDetail::Attach(TSceneObject &object, bool isNew)
{
    m_scene = &object.OwnerScene();
    m_handle = object.Handle();
    IsNew = isNew;
    // 0 marks the editor as still open.
    ResultCode = 0;
}

void TfrmDetail::LoadFromObject()
{
    TSceneObject *o = Object();
    if (!o)
        return;
    const bool admin = o->IsAccessLevel(TAccessLevel::Admin, false, true);
    m_access->setVisible(admin && o->OwnerScene().ServerProjectId != 0);
    const bool readOnly = o->IsAccessLevel(TAccessLevel::ReadOnly, false, true) ||
                          o->IsAccessLevel(TAccessLevel::None, false, true);
    ButtonOk()->setEnabled(!readOnly);
    // Runs after the Access button's visibility is set, because that visibility decides where the
    // message ends.
    ArrangeButtons();
}

void TfrmDetail::SaveToObject()
{
    if (TSceneObject *o = Object())
        o->OwnerScene().PushUndo(1, o->SaveToStrings());
}

void TfrmDetail::RevertObject() {}

void TfrmDetail::FocusStart()
{
    QWidget *top = PanelTop();
    top->setFocusPolicy(Qt::TabFocus);
    // Tab leads from the header into the first field, and from there on as
    // the fields stood.
    if (QWidget *first = FirstField(); first && first != top) {
        // The next widget Tab reaches (the chain holds the others too).
        QWidget *next = first->nextInFocusChain();
        // Skips widgets that take no Tab focus and stops if the chain wraps back to first. For
        // example, with first, then a label, then a line edit, next is the line edit, and Tab goes
        // header → first → line edit.
        while (next && next != first && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        setTabOrder(top, first);
        // Links only a distinct next widget, so a lone field keeps its order.
        if (next && next != top && next != first)
            setTabOrder(first, next);
    }
    top->setFocus(Qt::OtherFocusReason);
}

void TfrmDetail::ArrangeButtons()
{
    TFormSkinned::ArrangeButtons();
    if (!m_access)
        return; // the skinned base lays out before the editor's parts exist
    // Example: OK at x=300 puts Access at x=209. Its 84 px width then ends at 293, 7 px before OK.
    m_access->move(ButtonOk()->x() - kAccessOffset, ButtonOk()->y());
    PlaceMessage();
}

void TfrmDetail::PlaceMessage()
{
    // The label spans from 22 px to 6 px before the leftmost shown button. With Access hidden and
    // OK at 300, its width is 300−22−6 = 272; it never drops below 0.
    const int right = m_access->isHidden() ? ButtonOk()->x() : m_access->x();
    m_message->setGeometry(kMessageLeft, 0, std::max(0, right - kMessageLeft - 6), SkinGeometry::kBottomBarHeight);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TfrmDetail::ShowMessage(const QString &text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
    PlaceMessage();
}

// Unpacks the shared parser's parts into the out parameters, in the order year, day, month.
void TfrmDetail::ParseDateText(const QString &text, int &year, int &day, int &month)
{
    const TDateParts p = ::ParseDateText(text);
    year = p.year;
    day = p.day;
    month = p.month;
}

QRect TfrmDetail::BodyRect() const
{
    const int top = HeaderHeight();
    return QRect(SkinGeometry::kEdgeWidth, top, width() - 2 * SkinGeometry::kEdgeWidth,
                 height() - top - SkinGeometry::kBottomBarHeight);
}

void TfrmDetail::RequestRepaint()
{
    if (!m_scene)
        return;
    m_scene->Hooks().view->RequestRepaint();
    m_scene->Hooks().view->AllowRendering();
}

void TfrmDetail::ShowInsufficientRights()
{
    if (m_scene)
        m_scene->Hooks().notices->ShowNotice(TNoticeKind::Warning, Texts().LNG_InsufficientRights, 3, true, true);
}

void TfrmDetail::ButtonOkClick()
{
    // Set before the base closes, because FormClose, reached through done, reads it to choose
    // between saving and reverting.
    ResultCode = mrOk;
    RequestRepaint();
    TFormSkinned::ButtonOkClick();
}

void TfrmDetail::ButtonCancelClick()
{
    ResultCode = mrCancel;
    RequestRepaint();
    TFormSkinned::ButtonCancelClick();
}

void TfrmDetail::btnAccessClick()
{
    TSceneObject *o = Object();
    // Running through TDialogHost means that if the object goes while the dialog is open, the
    // editor's freeing waits for the dialog's loop.
    if (o && ObjectRightsDialog())
        TDialogHost::Run(this, [&] { ObjectRightsDialog()(*o); });
}

void TfrmDetail::CancelAndClose()
{
    // An editor that has already finished is left alone, so a repeated call closes it only once.
    if (m_finished)
        return;
    ResultCode = mrCancel;
    done(mrCancel);
}

void TfrmDetail::ObjectGone()
{
    if (m_finished)
        return;
    // Both are cleared before done, so FormClose finds no object and touches neither the object
    // nor the scene.
    m_handle = {};
    m_scene = nullptr;
    done(mrCancel);
}

bool TfrmDetail::FormKeyPress(QKeyEvent *event)
{
    if (TFormSkinned::FormKeyPress(event))
        return true;
    // Enter confirms, except where it starts a new line.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Text editors keep Enter for new lines. Elsewhere Enter presses OK when it is usable, and is
    // consumed even when OK is disabled.
    if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return false;
    if (ButtonOk()->isVisible() && ButtonOk()->isEnabled())
        ButtonOkClick();
    return true;
}

void TfrmDetail::done(int result)
{
    if (m_finished) {
        // A later done only reaches the base, without FormClose or Closed running a second time.
        TFormSkinned::done(result);
        return;
    }
    // Set first: what closing does to the object (deleting a new one) may
    // reach the opener again, which then leaves this editor alone.
    m_finished = true;
    FormClose();
    TFormSkinned::done(result);
    emit Closed(this);
    // A freeing now would run inside a dialog's loop this editor opened.
    if (!DeferFreeing(*this))
        deleteLater();
}

void TfrmDetail::FormClose()
{
    TSceneObject *o = Object();
    if (!o)
        return;
    if (ResultCode == mrOk) {
        // The user may not change this object: a notice is shown and the live edits are put back.
        if (o->IsAccessLevel(TAccessLevel::ReadOnly, false, true) || o->IsAccessLevel(TAccessLevel::None, false, true)) {
            ShowInsufficientRights();
            // The object stays as it was: what the editor showed live goes.
            RevertLiveChanges();
        } else {
            SaveToObject();
        }
        // Asked again: the editors' own saving has run in between.
        if (TSceneObject *kept = Object(); kept && IsNew)
            kept->Blink(60);
    } else if (IsNew) {
        // The handle is cleared before deleting, so Object() gives null from here on.
        m_handle = {};
        o->Delete(true);
    } else {
        RevertLiveChanges();
    }
    RequestRepaint();
}

void TfrmDetail::RevertLiveChanges()
{
    TSceneObject *o = Object();
    if (!o)
        return;
    // Snapshot taken before RevertObject. Equal texts afterwards mean nothing was put back, and
    // the modified flag is left as it was.
    const QString live = o->SaveToStrings();
    RevertObject();
    // A save may have written the live state meanwhile (Ctrl+S, autosave):
    // the project must write the object as it is put back.
    if (TSceneObject *back = Object(); back && back->SaveToStrings() != live)
        back->OwnerScene().Hooks().project->SetModified(true);
}
