#pragma once
#include "ArtBase.h"

// The bitmap fonts of "Sprites.org", rendered from DejaVu: white glyphs whose
// alpha is the coverage, so any text colour tints them.
namespace FontArt {

constexpr int kFirstCode = 0x20;
constexpr int kLastCode = 0x4FF; // Latin, Greek and Cyrillic: the Russian texts draw

struct FontSpec {
    QString family;
    int pixelSize;
    bool bold;
};

// Fonts 0..11: 0 debug texts, 1 notices, breadcrumbs and timeline labels, 2 the
// clock, 3..9 captions and container names growing with the zoom, 10 the
// smallest captions (the zoom table uses it below 0.8), 11 a large heading font.
const std::vector<FontSpec> &specs();

std::vector<AssetArt::ArtFont> fonts();

} // namespace FontArt
