#pragma once
#include "ArtBase.h"

// Everything the generator lays out below Data/: the four archives and the
// icon folders.
namespace AssetSet {

// The archives in the order the renderer loads them.
std::vector<AssetArt::ArtArchive> archives();

// Writes the archives into <data>/Images/MainGraphics/ and the icon folders with
// their "Xchange.txt" files into <data>/Icons/. False on the first failed file.
bool writeAll(const QString &dataFolder, const std::vector<AssetArt::ArtArchive> &archives, QString *error);

// One picture of everything, for looking at the art as a whole.
// The work field as the view would draw it with this art, for looking at.
QImage fieldMock(const std::vector<AssetArt::ArtArchive> &archives);

QImage contactSheet(const std::vector<AssetArt::ArtArchive> &archives);

} // namespace AssetSet
