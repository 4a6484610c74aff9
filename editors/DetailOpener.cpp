/*
 * Keeps a table from object class name to editor factory, and a list of guarded pointers to the
 * editors it has opened. ShowDetails looks up the factory. OpenDetailEditor then either brings the
 * object's existing editor forward or makes, fills and shows a new one, appending it to m_open;
 * each editor's Closed signal removes it again through Forget. OpenEditors and FindOpenEditor skip
 * entries whose editor is gone or Finished, so ObjectsFreed and CloseAllEditors reach only live
 * editors. WarmUp builds editors off screen, one step at a time.
 */
#include "editors/DetailOpener.h"

#include "editors/DetailEditor.h"
#include "foundation/ProgramTexts.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <memory>

TDetailOpener::TDetailOpener(TEditorEnvironment environment) : m_environment(environment) {}

TDetailOpener::~TDetailOpener()
{
    // Editors still open when the program ends go without a word: their scene
    // may be gone already.
    for (const QPointer<TfrmDetail> &e : m_open)
        if (e) {
            // Cutting every connection first means nothing the editor emits while it is deleted
            // reaches this opener, whose members are being torn down.
            QObject::disconnect(e, nullptr, nullptr, nullptr);
            delete e.data();
        }
}

void TDetailOpener::RegisterEditorClass(const char *objectClass, TEditorClass editorClass)
{
    // A second registration under the same class name replaces the first.
    m_classes[objectClass] = editorClass;
}

TEditorClass TDetailOpener::EditorClassOf(const TSceneObject &object) const
{
    const auto it = m_classes.find(object.ClassName());
    return it == m_classes.end() ? nullptr : it->second;
}

TfrmDetail *TDetailOpener::FindOpenEditor(const TSceneObject &object) const
{
    // An object is matched by its owner scene and its handle together, so equal handles in
    // different scenes stay apart; Finished editors never match.
    const ObjectHandle h = object.Handle();
    for (const QPointer<TfrmDetail> &e : m_open)
        if (e && !e->Finished() && e->Scene() == &object.OwnerScene() && e->Handle() == h)
            return e;
    return nullptr;
}

std::vector<TfrmDetail *> TDetailOpener::OpenEditors() const
{
    std::vector<TfrmDetail *> out;
    // The result keeps the order of opening; nulled and Finished entries are left out of it but
    // stay in m_open.
    for (const QPointer<TfrmDetail> &e : m_open)
        if (e && !e->Finished())
            out.push_back(e);
    return out;
}

TfrmDetail *TDetailOpener::OpenDetailEditor(TEditorClass editorClass, TSceneObject &object, bool isNew)
{
    // The read check comes before the search for an open editor, so an object the user may not
    // read never gets one shown.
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
    // Loading stays true from before Attach until the editor is shown and focused, so change
    // handlers that test it ignore the filling of the fields.
    TfrmDetail *editor = editorClass();
    editor->Loading = true;
    editor->SetEnvironment(m_environment);
    editor->Attach(object, isNew);
    m_open.emplace_back(editor);
    // The editor is the connection's context, so the connection ends with it; Forget also drops
    // entries whose editors are already deleted.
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
    // The loop walks a copied list, so Forget erasing from m_open during ObjectGone leaves it
    // undisturbed; an editor hears only if its scene is this one and its handle no longer resolves
    // there.
    for (TfrmDetail *e : OpenEditors())
        if (e->Scene() == &scene && !scene.Resolve(e->Handle()))
            e->ObjectGone();
}

void TDetailOpener::CloseAllEditors()
{
    // Same copied list, since CancelAndClose can lead to Forget.
    for (TfrmDetail *e : OpenEditors())
        e->CancelAndClose();
}

void TDetailOpener::WarmUp(int step)
{
    if (step == 0) {
        // The font database (the system's font configuration read and its
        // fonts listed) and the image plugins' list.
        static_cast<void>(QFontDatabase::families());
        static_cast<void>(QImageReader::supportedImageFormats());
        return;
    }
    // An editor of a class that builds the most (event fields, memo page,
    // recurrence page; then a person's face and contact list), made and drawn
    // into an image, never shown, then dropped. Each font its fields use is
    // drawn once with the Cyrillic letters too, which the Russian texts use.
    static const QString kLetters = QStringLiteral(
        "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№ 0123456789");
    // Step 1 builds the event editor class, any later step the contact editor class; an
    // unregistered class makes the step do nothing.
    const auto it = m_classes.find(step == 1 ? "TEventTask" : "TContact");
    if (it == m_classes.end())
        return;
    // Owned here and deleted when the step returns; it is never attached to an object.
    std::unique_ptr<TfrmDetail> editor(it->second());
    editor->SetEnvironment(m_environment);
    QImage canvas(editor->size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    editor->render(&canvas);
    QPainter p(&canvas);
    QSet<QString> drawn;
    // Fonts are told apart by QFont::key, so each distinct font is drawn once however many widgets
    // share it.
    for (QWidget *w : editor->findChildren<QWidget *>()) {
        if (drawn.contains(w->font().key()))
            continue;
        drawn.insert(w->font().key());
        p.setFont(w->font());
        p.drawText(0, 20, kLetters);
    }
}
