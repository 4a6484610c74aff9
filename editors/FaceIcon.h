#pragma once
#include "scene/PersonFace.h"

#include <QImage>
#include <cstdint>
#include <optional>
#include <vector>

class TPersonObject;
namespace kit {
class ImageList;
}

// The face of a person as the person editors show it: the four parts of the
// face archive drawn over each other into one picture.

// Draws one cell of an image of the face archive into bitmap. index packs the
// record number (index >> 4) and the cell (index & 15). A record the archive
// does not hold (number at or past its count) draws nothing and leaves the
// bitmap as it was; so does a cell the record does not have. With a back
// colour ($00BBGGRR) the bitmap first becomes one cell filled with it.
// True when something was drawn.
bool DrawAtlasCell(int index, QImage &bitmap, std::optional<uint32_t> backColor, const kit::ImageList *images);

// The archive records of a person's face in drawing order: body, neck, head
// and, when set, the hat.
std::vector<int> FaceRecords(const TPersonObject &person);

// The composed face on the back colour; the records actually drawn go to
// drawn (those the archive holds). A null picture without archive or records.
QImage ComposeFace(const TPersonObject &person, const kit::ImageList *faces, uint32_t backColor,
                   std::vector<int> *drawn = nullptr);
// The face of the parts for a man or a woman, as ComposeFace draws it.
QImage ComposeFace(const PersonFace::Parts &parts, bool male, const kit::ImageList *faces, uint32_t backColor,
                   std::vector<int> *drawn = nullptr);
