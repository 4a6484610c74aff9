#pragma once
#include <QString>

namespace TestEnv {
// Prepares the process for running headless: the offscreen platform when none is
// chosen, a private 0700 XDG_RUNTIME_DIR, and a throw-away HOME/XDG config so no
// test touches the real user's files. Call before the application object exists.
void prepare();

// Folder of the built program (bin/ with Data/, Settings/, Documents/ beside it).
QString buildBin();
// Top of the source tree.
QString sourceDir();
}
