#include "editors/DetailOpener.h"

#include "editors/DetailEditor.h"
#include "foundation/ProgramTexts.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

#include <algorithm>

TDetailOpener::TDetailOpener(TEditorEnvironment environment) : m_environment(environment) {}

TDetailOpener::~TDetailOpener()
{
    // Editors still open when the program ends go without a word: their scene
    // may be gone already.
    for (const QPointer<TfrmDetail> &e : m_open)
        if (e) {
            QObject::disconnect(e, nullptr, nullptr, nullptr);
            delete e.data();
        }
}

void TDetailOpener::RegisterEditorClass(const char *objectClass, TEditorClass editorClass)
{
    m_classes[objectClass] = editorClass;
}

TEditorClass TDetailOpener::EditorClassOf(const TSceneObject &object) const
{
    const auto it = m_classes.find(object.ClassName());
    return it == m_classes.end() ? nullptr : it->second;
}

TfrmDetail *TDetailOpener::FindOpenEditor(const TSceneObject &object) const
{
    const ObjectHandle h = object.Handle();
    for (const QPointer<TfrmDetail> &e : m_open)
        if (e && !e->Finished() && e->Scene() == &object.OwnerScene() && e->Handle() == h)
            return e;
    return nullptr;
}

std::vector<TfrmDetail *> TDetailOpener::OpenEditors() const
{
    std::vector<TfrmDetail *> out;
    for (const QPointer<TfrmDetail> &e : m_open)
        if (e && !e->Finished())
            out.push_back(e);
    return out;
}

TfrmDetail *TDetailOpener::OpenDetailEditor(TEditorClass editorClass, TSceneObject &object, bool isNew)
{
    if (object.IsAccessLevel(TAccessLevel::None, false, true)) {
        object.OwnerScene().Hooks().notices->ShowNotice(TNoticeKind::Warning, Texts().LNG_InsufficientRights, 3,
                                                        true, true);
        return nullptr;
    }
    if (TfrmDetail *open = FindOpenEditor(object)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    TfrmDetail *editor = editorClass();
    editor->Loading = true;
    editor->SetEnvironment(m_environment);
    editor->Attach(object, isNew);
    m_open.emplace_back(editor);
    QObject::connect(editor, &TfrmDetail::Closed, editor, [this](TfrmDetail *e) { Forget(e); });
    editor->LoadFromObject();
    editor->show();
    editor->raise();
    editor->activateWindow();
    editor->FocusStart();
    editor->Loading = false;
    return editor;
}

void TDetailOpener::Forget(TfrmDetail *editor)
{
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(),
                                [editor](const QPointer<TfrmDetail> &e) { return !e || e == editor; }),
                 m_open.end());
}

void TDetailOpener::ShowDetails(TSceneObject &object, bool isNew)
{
    const TEditorClass editorClass = EditorClassOf(object);
    if (!editorClass) {
        object.OwnerScene().Hooks().notices->ShowNotice(TNoticeKind::Information, Texts().LNG_NoPropertiesWindow,
                                                        3, true, true);
        return;
    }
    if (object.Kind() == TObjectKind::Link)
        isNew = false;
    OpenDetailEditor(editorClass, object, isNew);
}

void TDetailOpener::ObjectsFreed(TScene &scene)
{
    for (TfrmDetail *e : OpenEditors())
        if (e->Scene() == &scene && !scene.Resolve(e->Handle()))
            e->ObjectGone();
}

void TDetailOpener::CloseAllEditors()
{
    for (TfrmDetail *e : OpenEditors())
        e->CancelAndClose();
}
