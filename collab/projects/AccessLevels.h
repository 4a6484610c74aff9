#pragma once
#include <QString>

// The access levels of server projects and their objects: 0 None,
// 1 Read-Only, 2 Full, 3 Admin. One fixed table of names indexed by level;
// anything outside 0..3 has no name.
namespace AccessLevels {

constexpr int kNone = 0, kReadOnly = 1, kFull = 2, kAdmin = 3;

bool IsLevel(int level);
// "None", "Read-Only", "Full", "Admin" (lists and labels); empty outside 0..3.
QString LevelName(int level);
// "N/A", "R/O", "Full", "Admin" (the object rights list); empty outside 0..3.
QString ShortLevelName(int level);
// The level whose name (LevelName) the text is; 0 when it is none of them.
int LevelFromName(const QString &name);

} // namespace AccessLevels
