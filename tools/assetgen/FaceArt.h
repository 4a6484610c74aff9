#pragma once
#include "ArtBase.h"

// The parts of the composed person faces ("IcoFaces.org").
//
// Part numbers are those the scene composes: hat 0, heads 5..9, necks 10..12,
// bodies 15..16 for a woman, the same plus 20 for a man. Every part is a
// 48 x 48 picture drawn at the same point; the face's middle is column 22, its
// top row 0, its shoulders end at row 30 (the caption begins below).
//
// Record layout: images 0, 1 and 2 are sheets of 16 patterns each (4 x 4 cells),
// part N being pattern N mod 16 of image N div 16; images 3..36 hold part N
// alone as their pattern 0. Both ways of addressing a part thus find the same
// picture (image 1 and 2 at pattern 0 hold parts 16 and 32: parts 1 and 2 are
// not used). Numbers no part uses are transparent.
namespace FaceArt {

constexpr int kCell = 48;
constexpr int kSheets = 3;
constexpr int kRecords = 37;

bool isPart(int number);
// The picture of part `number`; transparent for numbers no part uses.
QImage part(int number);

std::vector<AssetArt::ArtImage> records();

// A whole face the way the view composes it (body and hat tinted), for looking at.
QImage composed(bool male, int hat, int head, int neck, int body, const QColor &tint);

} // namespace FaceArt
