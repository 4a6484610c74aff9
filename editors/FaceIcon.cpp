/*
 * Draws the person editors' face pictures from a kit::ImageList archive. DrawAtlasCell copies one
 * cell of one record into a bitmap. ComposeFace takes the part records from PersonFace::Compose in
 * drawing order. It gives the first step the back colour, which sizes and fills the picture, and
 * then draws each later part over it.
 */
#include "editors/FaceIcon.h"

#include "platform/kit/ImageList.h"
#include "scene/PersonFace.h"
#include "scene/Persons.h"

#include <QPainter>

namespace {
constexpr int kCellBits = 4;
constexpr int kCellMask = 0xF;
constexpr int kRecordMask = 0xFFF;
} // namespace

bool DrawAtlasCell(int index, QImage &bitmap, std::optional<uint32_t> backColor, const kit::ImageList *images)
{
    if (!images || index < 0)
        return false;
    // Example: index 0x35 is record 3, cell 5. The record takes 12 bits.
    const int record = (index >> kCellBits) & kRecordMask;
    const int cell = index & kCellMask;
    // At or past the count there is no record to read.
    if (record >= images->Count())
        return false;
    const kit::KitImage *image = images->Image(record);
    int texture = 0;
    QRect source;
    // PatternSource gives the texture number and the rectangle of the cell within it.
    if (!image || !image->PatternSource(cell, &texture, &source))
        return false;
    const QImage &pixels = image->Texture(texture);
    if (pixels.isNull())
        return false;
    if (backColor) {
        bitmap = QImage(image->PatternSize(), QImage::Format_ARGB32_Premultiplied);
        // SwapRedBlue turns the $00BBGGRR colour around for QColor, and the alpha is forced
        // opaque.
        bitmap.fill(QColor::fromRgb(kit::SwapRedBlue(*backColor) | 0xFF000000u));
    }
    // Without a back colour the cell is drawn over the bitmap the caller passed in, so a null
    // bitmap draws nothing.
    if (bitmap.isNull())
        return false;
    QPainter p(&bitmap);
    p.drawImage(QPoint(0, 0), pixels, source);
    return true;
}

std::vector<int> FaceRecords(const TPersonObject &person)
{
    std::vector<int> records;
    for (const PersonFace::Step &s : PersonFace::Compose(person.FaceParts(), person.sex, 0, 1.0, false))
        records.push_back(s.part);
    return records;
}

QImage ComposeFace(const TPersonObject &person, const kit::ImageList *faces, uint32_t backColor,
                   std::vector<int> *drawn)
{
    return ComposeFace(person.FaceParts(), person.sex, faces, backColor, drawn);
}

QImage ComposeFace(const PersonFace::Parts &parts, bool male, const kit::ImageList *faces, uint32_t backColor,
                   std::vector<int> *drawn)
{
    QImage bitmap;
    bool first = true;
    for (const PersonFace::Step &step : PersonFace::Compose(parts, male, 0, 1.0, false)) {
        const int record = step.part;
        // The body sizes the picture and lays the background.
        const std::optional<uint32_t> back = first ? std::optional<uint32_t>(backColor) : std::nullopt;
        first = false;
        // Shifting by the cell bits picks cell 0 of each record. If the first step draws nothing,
        // the bitmap stays null, every later step returns false, and the result is a null picture.
        if (DrawAtlasCell(record << kCellBits, bitmap, back, faces) && drawn)
            drawn->push_back(record);
    }
    return bitmap;
}
