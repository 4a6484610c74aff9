#pragma once
#include <functional>

class TSceneObject;
struct TIconSets;
namespace kit {
class ImageList;
}

// What the property editors take from the rest of the program. The program
// fills it when it makes the opener; every entry may stay empty (tests, a
// renderer that has not started): the editors then leave out what needs it.
struct TEditorEnvironment {
    // The renderer's icons: the folder icon sheet with its names and the scene
    // icons' source pictures. Not owned; filled once the renderer starts.
    const TIconSets *icons = nullptr;
    // The face archive's images, for the person editors' faces. Not owned.
    const kit::ImageList *faces = nullptr;
};

// The object rights dialog of the collaboration client, behind the editors'
// Access button. The collaboration library sets it when it starts, so the
// editors link none of its code; empty until then (the button does nothing).
std::function<void(TSceneObject &object)> &ObjectRightsDialog();
