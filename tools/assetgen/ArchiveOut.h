#pragma once
#include "ArtBase.h"

#include "platform/kit/AssetArchive.h"

// Hands the drawn records to the program's archive writer.
namespace ArchiveOut {

kit::AssetArchiveWriter::ImageRecord toRecord(const AssetArt::ArtImage &img);
kit::AssetArchiveWriter::FontRecord toRecord(const AssetArt::ArtFont &font);

// The whole archive: images first, then fonts, each in its list's order.
kit::AssetArchiveWriter writer(const AssetArt::ArtArchive &archive);

bool write(const QString &file, const AssetArt::ArtArchive &archive, QString *error);

} // namespace ArchiveOut
