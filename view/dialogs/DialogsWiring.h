#pragma once
// The main window's part in the option and lock dialogs, in one call, so the
// main window needs no more than that call.

class TFormMain;
class TFormOptions;
class TFormPasswordIdle;
class TFormPasswordProject;
class TProgramLock;

struct TMainDialogs {
    TFormOptions *options = nullptr;
    TFormPasswordIdle *passwordIdle = nullptr;
    TFormPasswordProject *passwordProject = nullptr;
    TProgramLock *lock = nullptr;
};

// Makes the options dialog, the idle-lock and project-password dialogs and the
// program lock, owned by the main window; opens them from its Options menu items
// NOptions, NPasswordProgramLock and NPasswordProject where the menu has them;
// the lock follows the settings' lock state from then on. Call once the main
// window has made its menus; the dialogs' changes reach the scene once it exists.
TMainDialogs InstallMainDialogs(TFormMain &main);
