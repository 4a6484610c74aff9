#pragma once
#include "scene/Scene.h"

#include <QString>
#include <array>
#include <vector>

struct SceneClassHooks;

// Fills the scene's class hooks that make contacts and tasks (the support
// contact of the default folders, the newer-version task).
void RegisterSystemFolderHooks(SceneClassHooks &h);

// The names the system folders take in the interface language now, by slot.
using TSystemFolderNames = std::array<QString, size_t(TScene::SystemSlot::Count)>;
TSystemFolderNames SystemFolderNames(const TScene &scene);

// After a switch of the interface language: every system folder that still
// bears its name of the language before (`previous`) takes its name in the
// current one; a folder the user renamed keeps its name. A server project's
// folders are shared with others and keep theirs. The number renamed.
int RenameSystemFolders(TScene &scene, const TSystemFolderNames &previous);

// In a shared project two users can make a system folder of one kind at the
// same moment (both open a new project at once). Of the live folders of a
// kind, the one the server numbered first keeps the kind; every other one is
// surplus. Folders still waiting for their server id take no part yet.
struct TSurplusFolder {
    TScene::SystemSlot slot;
    TContainerObject *surplus;
    TContainerObject *keeper;
};
std::vector<TSurplusFolder> SurplusSystemFolders(TScene &scene);

// Moves what a surplus folder holds into its keeper and deletes it, so the
// project has one folder of the kind again and loses nothing. A copy of the
// default support contact goes when the keeper holds one already. A folder
// that keeps a child it could not move stays, as a plain folder. The merge is
// no step of the user's: it leaves the undo list as it was.
void MergeSurplusFolder(TScene &scene, const TSurplusFolder &f);
