#pragma once
#include <QImage>
#include <QString>

// Skin files are named relative to SkinFolder(), with "/" or "\" between the
// parts, and found without regard to the case of any part (the names come from
// window resources written on a system that ignored case).
//
// A skin file that is missing or unreadable is never fatal: the loaders log it
// once per run (ProgramLog) and hand back an empty image, which every skinned
// control draws as nothing.

// Full path of an existing skin file; empty when there is none.
QString SkinFilePath(const QString &relative);
bool SkinFileExists(const QString &relative);

// The image, or a null image (logged) when the file is missing or unreadable.
QImage LoadSkinImage(const QString &relative);
// As LoadSkinImage, and bitmaps drawn "transparent" lose the colour of their
// bottom-left pixel, the way such bitmaps have always been drawn.
QImage LoadSkinImageTransparent(const QString &relative);

// Logs a missing skin file (once per run) for loaders of other kinds of file.
void LogMissingSkinFile(const QString &relative);
// Missing files are logged once per run; tests start over with this.
void ForgetLoggedSkinFiles();
