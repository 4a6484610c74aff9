#pragma once

struct SceneClassHooks;

// Fills the scene's class hooks that make contacts and tasks (the support
// contact of the default folders, the newer-version task).
void RegisterSystemFolderHooks(SceneClassHooks &h);
