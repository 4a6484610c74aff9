#pragma once
// The main window's part in the option and lock dialogs, in one call, so the
// main window needs no more than that call.

#include <functional>

class TFormAbout;
class TFormMain;
class TFormOptions;
class TFormPasswordIdle;
class TFormPasswordProject;
class TProgramLock;

// The dialogs are made on first use: each getter makes its dialog the first
// time it is called and gives the same one from then on (a new one should the
// old have been deleted).
struct TMainDialogs {
    std::function<TFormOptions *()> options;
    std::function<TFormPasswordIdle *()> passwordIdle;
    std::function<TFormPasswordProject *()> passwordProject;
    std::function<TFormAbout *()> about;
    TProgramLock *lock = nullptr;
};

// Wires the options dialog, the idle-lock and project-password dialogs and the
// about window, owned by the main window and made when first opened, to its
// menu items NOptions, NPasswordProgramLock, NPasswordProject and NAbout where
// the menus have them; makes the program lock, which follows the settings' lock
// state from then on, and applies the options' start-hidden rule now. Call once
// the main window has made its menus; the dialogs' changes reach the scene once
// it exists.
TMainDialogs InstallMainDialogs(TFormMain &main);
