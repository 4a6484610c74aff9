#pragma once
#include "editors/DateFields.h"
#include "editors/DialogHost.h"
#include "editors/EditorHooks.h"
#include "foundation/ui/FormSkinned.h"
#include "scene/ObjectHandle.h"

class QLabel;
class TScene;
class TSceneObject;

// Base of every property window of a scene object: a modeless skinned window
// with the wide header, OK and Cancel, the Access button of shared projects
// and the inline validation message. It owns the life cycle all editors share
// (TDetailOpener opens them):
//  - OK writes the fields into the object when the user may change it (the
//    undo record first), else shows "Insufficient rights!"; a new object then
//    blinks where it lies;
//  - Cancel, Esc or the header's close button delete a new object for good
//    and put back what an existing object's editor changed live;
//  - the object is held by its handle: once it is gone (deleted, the project
//    cleared) the editor closes touching nothing; when that happens while one
//    of its dialogs is open, the dialog is closed and the editor is freed
//    only after the dialog's loop has returned (TDialogHost).
//
// Editors derive from it (or from TdetailNoted, with the memo page), build
// their controls in the constructor and override LoadFromObject, SaveToObject
// and RevertObject, calling the base first. Change handlers ignore their
// events while Loading is set.
class TfrmDetail : public TFormSkinned, public TDialogHost
{
    Q_OBJECT
public:
    explicit TfrmDetail(QWidget *parent = nullptr);
    ~TfrmDetail() override;

    // The edited object; null once it is gone.
    TSceneObject *Object() const;
    ObjectHandle Handle() const { return m_handle; }
    // The scene of the object; null once the editor let go of it.
    TScene *Scene() const { return m_scene; }

    // The object was created just before the editor was opened.
    bool IsNew = false;
    // From the editor's creation until it has been filled and shown.
    bool Loading = false;
    // ResultCode (of the skinned base): 0 while open, 1 after OK, 2 after Cancel.

    // The opener's steps: bind the object, then fill the controls.
    void Attach(TSceneObject &object, bool isNew);
    void SetEnvironment(const TEditorEnvironment &environment) { m_environment = environment; }
    const TEditorEnvironment &Environment() const { return m_environment; }

    // Fills the controls from the object. Overrides call the base first.
    virtual void LoadFromObject();
    // Writes the controls into the object. The base takes the undo record, so
    // overrides call it first, before they change the object.
    virtual void SaveToObject();
    // Undoes what the editor changed on an existing object while it was open
    // (an editor that closes without OK). The base changes nothing.
    virtual void RevertObject();

    // Where the keyboard starts once the editor shows: the header, from
    // which Tab leads into the first field.
    void FocusStart();
    // The field Tab leads to from the header; none by default.
    virtual QWidget *FirstField() const { return nullptr; }

    void ArrangeButtons() override;
    // OK and Cancel: the result code, a repaint of the scene, then closing.
    // Editors that check their fields override ButtonOkClick and call this
    // one only when the fields are valid.
    virtual void ButtonOkClick();
    virtual void ButtonCancelClick();
    // The object rights dialog (ObjectRightsDialog()).
    void btnAccessClick();

    // Closes as Cancel does (New and Open project).
    void CancelAndClose();
    // The object went away: closes without touching it or its scene.
    void ObjectGone();
    // The editor has closed (or is closing) and frees itself soon.
    bool Finished() const { return m_finished; }

    TButtonPNG *btnAccess() const { return m_access; }
    QLabel *lblMsg() const { return m_message; }
    // Shows a validation text in the bottom bar; an empty one hides it.
    void ShowMessage(const QString &text);

    // The date fields' tools, one for every editor.
    static QString GetDateEditMask() { return DateEditMask(); }
    static void ParseDateText(const QString &text, int &year, int &day, int &month);
    static bool DateTextToDate(const QString &text, double &date) { return ::DateTextToDate(text, date); }

signals:
    // The editor closed; the opener drops it from its list.
    void Closed(TfrmDetail *editor);

protected:
    // The life cycle's end: what OK or cancelling does to the object. The
    // window frees itself afterwards.
    virtual void FormClose();
    bool FormKeyPress(QKeyEvent *event) override;
    void done(int result) override;
    void FreeWhenIdle() override { deleteLater(); }

    // The notice "Insufficient rights!" (a warning for 3 s, framed, sliding in).
    void ShowInsufficientRights();
    // A new frame of the scene, and rendering allowed again.
    void RequestRepaint();
    // The area of the body between the header, the bottom bar and the edges.
    QRect BodyRect() const;

private:
    void PlaceMessage();
    // RevertObject, marking the project modified when it put anything back.
    void RevertLiveChanges();

    ObjectHandle m_handle;
    TScene *m_scene = nullptr;
    TEditorEnvironment m_environment;
    TButtonPNG *m_access = nullptr;
    QLabel *m_message = nullptr;
    bool m_finished = false;
};
