#pragma once
#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>

struct TIconSets;

// File icons for links to outside files and folders, from the desktop's icon
// theme by MIME type (the generic file and folder icons when the theme has none
// for the type).
struct TShellIconOptions {
    uint32_t colorBackground = 0x00557EAF; // behind an icon that lost its alpha
    uint32_t colorLists = 0x00C8DAE8;      // behind the small tree icon
    // The icon of a path; the theme by MIME type when unset (tests give their own).
    std::function<QIcon(const QString &path, bool isFolder)> iconFor;
};

// The theme's icon of a file or folder: by the MIME type's icon name, then its
// generic icon name, then "folder" or "text-x-generic". Null when the theme
// has none of them.
QIcon ThemeIconForPath(const QString &path, bool isFolder);

// Appends a 32 x 32 icon to sets.FileIcons32 and a 20 x 18 small one to
// sets.TreeFileIcons for an existing file or folder (a shortcut gets the link
// emblem); both lists grow by exactly one, so callers take their last entries.
// Returns the new index in FileIcons32, or -1 when the path does not exist
// (nothing is appended). Failures are logged and leave a blank icon.
int GetIconsForPath(TIconSets &sets, const QString &path, bool isShortcut,
                    const TShellIconOptions &options = {});
