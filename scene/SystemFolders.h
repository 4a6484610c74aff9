#pragma once
#include "scene/Scene.h"

#include <QString>
#include <array>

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
