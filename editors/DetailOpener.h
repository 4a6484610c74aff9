#pragma once
#include "editors/EditorHooks.h"
#include "scene/SceneHooks.h"

#include <QPointer>
#include <map>
#include <string>
#include <vector>

class TfrmDetail;

// An editor class: makes an editor, not yet attached to an object.
using TEditorClass = TfrmDetail *(*)();
template <class T> TfrmDetail *MakeEditor() { return new T; }

// Opens the property editors of scene objects: the scene's ShowDetails lands
// here. At most one editor per object is open; the open editors are kept in
// OpenEditors until they close. Each object class names its editor class
// (RegisterEditorClass); an object whose class has none yet shows a short
// notice and opens nothing.
class TDetailOpener : public IEditorOpener
{
public:
    explicit TDetailOpener(TEditorEnvironment environment = {});
    ~TDetailOpener() override;
    TDetailOpener(const TDetailOpener &) = delete;
    TDetailOpener &operator=(const TDetailOpener &) = delete;

    // The editor class of the objects of a class (by its ClassName()).
    void RegisterEditorClass(const char *objectClass, TEditorClass editorClass);
    // Null when the object's class has no editor.
    TEditorClass EditorClassOf(const TSceneObject &object) const;

    // Without the right to read the object: "Insufficient rights!" and no
    // editor. An editor already open for the object comes to the front as it
    // is (unsaved values kept, the is-new mark ignored). Otherwise a new editor
    // is made, filled from the object and shown. Returns the editor shown.
    TfrmDetail *OpenDetailEditor(TEditorClass editorClass, TSceneObject &object, bool isNew);
    // The open editor of the object; null when there is none.
    TfrmDetail *FindOpenEditor(const TSceneObject &object) const;
    // The editors open now, oldest first.
    std::vector<TfrmDetail *> OpenEditors() const;

    // ---- IEditorOpener
    // The object's editor class, or the notice that it has none yet. Links
    // always open as existing objects.
    void ShowDetails(TSceneObject &object, bool isNew) override;
    void ObjectsFreed(TScene &scene) override;
    void CloseAllEditors() override;

    TEditorEnvironment &Environment() { return m_environment; }

    // What the first editor of a process pays for once (the font database, the
    // fonts and sizes the editors draw with, the image plugins, the skin
    // images, the rich text editor's set-up), paid beforehand out of sight, so
    // that the first editor opens as fast as later ones. The program runs its
    // steps (0 to kWarmUpSteps - 1, in order) in idle time once its first frame
    // is up, a few tens of milliseconds each, so input is served between them.
    static constexpr int kWarmUpSteps = 3;
    void WarmUp(int step);

private:
    void Forget(TfrmDetail *editor);

    TEditorEnvironment m_environment;
    std::map<std::string, TEditorClass> m_classes;
    std::vector<QPointer<TfrmDetail>> m_open;
};

// The editor classes of the program's objects.
void RegisterProgramEditors(TDetailOpener &opener);
