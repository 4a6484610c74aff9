#pragma once
#include "BitmapFont.h"
#include "ImageList.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QFont;

namespace kit {

// Error codes of archive access (0 = success).
enum ArchiveError : int {
    ArchiveOk = 0,
    ArchiveReadError = -5,       // also: a header, table or record that is cut short or points outside
    ArchiveCreateError = -6,
    ArchiveOpenError = -7,
    ArchiveRecordNotFound = -10,
    ArchiveChecksumError = -11,
    ArchiveInvalidType = -13,    // also: record content that does not fit its type
    ArchiveInflateError = -101,
};
// The text of an error code ("" for 0, "unknown error" for codes not listed).
QString ArchiveErrorText(int code);

// Record types; the loaders skip every other one.
enum RecordType : uint16_t { RecordImage = 1, RecordFont = 5 };

// Pixel formats of image records, by their stored code.
enum PixelFormat : uint8_t {
    FormatB3G3R2 = 0,   // 1 byte
    FormatR5G6B5 = 1,   // 2 bytes
    FormatX8R8G8B8 = 2, // 4 bytes, copied as stored
    FormatX1R5G5B5 = 3, // 2 bytes
    FormatX4R4G4B4 = 4, // 2 bytes
    FormatA8R8G8B8 = 5, // 4 bytes, copied as stored
    FormatA1R5G5B5 = 6, // 2 bytes
    FormatA4R4G4B4 = 7, // 2 bytes
    FormatA8B3G3R2 = 8, // 2 bytes
    FormatA2R2G2B2 = 9, // 1 byte
    FormatA8 = 10,      // 1 byte of alpha, colour white
};
constexpr int kPixelFormatCount = 11;
// Bytes per pixel of a format code; 0 for an unknown code.
int PixelFormatBytes(int code);
// One stored pixel (little-endian, `PixelFormatBytes` bytes) as $AARRGGBB,
// each channel scaled to 0..255 and a missing alpha taken as 255.
uint32_t DecodePixel(int code, const uchar *bytes);
// The reverse, rounding each channel to the format's bits.
void EncodePixel(int code, uint32_t argb, uchar *bytes);

// CRC-32 (reflected polynomial $EDB88320, initial all ones, final inversion).
uint32_t Crc32(const QByteArray &data);

// Where archive failures are logged, one line per failed operation. The kit
// stands below the program's log, so the program connects it at start; unset,
// nothing is logged (the error code and text are still returned).
void SetArchiveLog(std::function<void(const QString &line)> sink);

// A read-only asset archive. Opened on first use; a missing or damaged archive
// gives an error code and never crashes: every size, count and offset read from
// it is checked against the bytes that hold it before anything is allocated.
class AssetArchive
{
public:
    explicit AssetArchive(QString fileName = {});

    void SetFileName(const QString &fileName);
    const QString &FileName() const { return m_fileName; }
    // Reads an archive from memory instead of the file.
    int OpenBytes(const QByteArray &bytes);
    // Reads the header and the record table (once). 0 or an error code.
    int Open();
    bool IsOpen() const { return m_open; }
    // The last error of this archive (0 after a success) and its text.
    int LastError() const { return m_lastError; }
    QString LastErrorText() const { return ArchiveErrorText(m_lastError); }

    int RecordCount();
    // 0 for an index outside the table (or a record cut short).
    int RecordType(int index);
    // "[invalid-record-#]" for an index outside the table.
    QString RecordKey(int index);
    // Without regard to letter case; -1 when absent.
    int IndexOf(const QString &key);

    // The record's unpacked data, inflated and checked. 0 or an error code.
    int ReadRecord(const QString &key, QByteArray *data, int *type = nullptr);
    int ReadRecord(int index, QByteArray *data, int *type = nullptr);

    // Every image record, in table order, appended to list (image index = rank
    // among the archive's image records). On an error nothing is appended.
    int LoadImages(ImageList &list);
    // Every font record likewise, appended to fonts.
    int LoadFonts(FontList &fonts);
    // One image record by key (-13 when the record is not an image).
    int LoadImage(const QString &key, KitImage *image);

    // Unpacked record contents. 0 or -13 (content that does not fit).
    static int DecodeImage(const QByteArray &data, const QString &name, KitImage *image);
    static int DecodeFont(const QByteArray &data, const QString &name, BitmapFont *font);

private:
    struct Entry {
        QString key;
        qint64 offset = 0;
    };
    int openImpl();
    int readImpl(int index, QByteArray *data, int *type);
    int fail(int code, const QString &what);
    // Every record of one type, decoded, in table order; stops at the first error.
    template <typename Item, typename Decode>
    int loadAll(int recordType, const QString &what, std::vector<Item> *loaded, Decode decode);

    QString m_fileName;
    QByteArray m_bytes;
    std::vector<Entry> m_entries;
    bool m_open = false;
    bool m_fromBytes = false;
    int m_lastError = 0;
};

// Builds archives the reader reads (used by the art generator and tests).
class AssetArchiveWriter
{
public:
    // An image record: textures hold the patterns row by row in patternSize
    // cells. Every texture is written at textureSize (empty: the first
    // texture's size); patternCount below 0 counts every whole cell; an empty
    // visibleSize is the pattern size.
    struct ImageRecord {
        std::vector<QImage> textures;
        QSize patternSize;
        QSize visibleSize;
        int patternCount = -1;
        QSize textureSize;
        int format = FormatA8R8G8B8;
    };
    // A font record: glyph i (character firstCode + i) is pattern i of image.
    struct FontRecord {
        int firstCode = 32;
        std::vector<Glyph> glyphs;
        ImageRecord image;
    };

    // A picture cut into patternSize cells (the whole picture when empty).
    static ImageRecord ImageFromPicture(const QImage &picture, QSize patternSize = {},
                                        QSize visibleSize = {}, int format = FormatA8R8G8B8);
    // Glyphs firstCode..lastCode of a font drawn white on transparent, in cells
    // of the largest glyph, on one square-ish texture. Characters the font does
    // not hold itself (and controls, combining marks) get an empty glyph of
    // advance 0: pick a font that covers the range (QFontMetrics::inFont).
    static FontRecord FontFromQFont(const QFont &font, int firstCode, int lastCode,
                                    int format = FormatA8);

    void AddImage(const QString &key, const ImageRecord &image);
    void AddFont(const QString &key, const FontRecord &font);
    // A record of any type with the given unpacked data (e.g. one the loaders skip).
    void AddRecord(const QString &key, uint16_t type, const QByteArray &data);
    int Count() const { return int(m_records.size()); }

    // Unpacked contents of the two record kinds.
    static QByteArray EncodeImage(const ImageRecord &image);
    static QByteArray EncodeFont(const FontRecord &font);

    // The whole archive file.
    QByteArray ToBytes() const;
    // Written atomically (never leaves a half archive under the name); on
    // failure false and error set.
    bool Save(const QString &path, QString *error = nullptr) const;

private:
    struct Record {
        QString key;
        uint16_t type;
        QByteArray data;
    };
    std::vector<Record> m_records;
};

} // namespace kit
