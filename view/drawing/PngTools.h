#pragma once
#include <QImage>
#include <QString>
#include <cstdint>

namespace kit {
class AssetArchive;
}

// Picture routines of the icon sets: resampling a PNG, drawing an icon file into
// a bitmap, and an archive image as a PNG with alpha.

// The "no colour" value of a background colour: draw without filling.
constexpr uint32_t clNone = 0x1FFFFFFF;

// Resamples an RGB or RGBA picture to width x height in place, with the
// program's long-standing filter: every target pixel but those of row 0 and
// column 0 (left transparent black) weighs the source pixels at columns a and
// a - 1 and rows b and b - 1. Other picture kinds (palette, grey) are refused
// with false and the message below in *error; the picture is left as it was.
bool ResizePng(QImage &png, int width, int height, QString *error = nullptr);
inline constexpr char kResizePngUnsupported[] =
    "Only COLOR_RGBALPHA and COLOR_RGB formats are supported";

// Draws a PNG file, scaled, with its top-left at (x - 7, y - 27). Unless
// backColor is clNone the bitmap is first made the scaled size and filled with
// backColor ($00BBGGRR). Nothing happens for an empty name, a null bitmap or a
// missing file; an unreadable file is logged once and drawn as nothing.
// True when something was drawn.
bool DrawPngFileToBitmap(const QString &fileName, QImage *bitmap, int x, int y, double scale,
                         uint32_t backColor);
// The same for a picture already read; false (and *error) when it cannot be resampled.
bool DrawPngToBitmap(QImage png, QImage *bitmap, int x, int y, double scale, uint32_t backColor,
                     QString *error = nullptr);

// Reads an image record of an archive into png (ARGB, each pixel's alpha from
// its top byte). Opens the archive when needed: its error code; -10 for a
// missing key. Records of other types return 0 and leave png unchanged.
int LoadVTDbImageToPng(const QString &key, QImage &png, kit::AssetArchive &archive);
// The record's textures stacked top to bottom: texture width x (texture height x
// texture count). The record's error code on failure, -5 for a short header.
int DecodeVTDbImageToPng(const QString &key, QImage &png, kit::AssetArchive &archive);
