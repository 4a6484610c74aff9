/*
 * Turns the generator's image and font records into archive writer records and saves them. writer
 * adds all images, then all fonts, and write saves through it.
 */
#include "ArchiveOut.h"

namespace ArchiveOut {

using namespace AssetArt;

kit::AssetArchiveWriter::ImageRecord toRecord(const ArtImage &img)
{
    kit::AssetArchiveWriter::ImageRecord r;
    r.textures = {img.texture};
    r.patternSize = img.pattern;
    r.visibleSize = img.visible;
    r.patternCount = img.count;
    r.textureSize = img.texture.size();
    // Every format other than A8 is written as A8R8G8B8.
    r.format = img.format == PixelFormat::A8 ? kit::FormatA8 : kit::FormatA8R8G8B8;
    return r;
}

kit::AssetArchiveWriter::FontRecord toRecord(const ArtFont &font)
{
    kit::AssetArchiveWriter::FontRecord r;
    r.firstCode = font.firstCode;
    for (const Glyph &g : font.glyphs)
        r.glyphs.push_back({g.advance, g.height});
    r.image = toRecord(font.image);
    return r;
}

kit::AssetArchiveWriter writer(const ArtArchive &archive)
{
    kit::AssetArchiveWriter w;
    for (const ArtImage &i : archive.images)
        w.AddImage(i.key, toRecord(i));
    for (const ArtFont &f : archive.fonts)
        w.AddFont(f.key, toRecord(f));
    return w;
}

bool write(const QString &file, const ArtArchive &archive, QString *error)
{
    return writer(archive).Save(file, error);
}

} // namespace ArchiveOut
