/*
 * Reads and writes a single-file asset archive: a 32-byte header holding a record count and the
 * offset of a key table, then records made of a 22-byte header and zlib-compressed data with its
 * CRC-32, then a table of Latin-1 keys and record offsets. AssetArchive holds the whole archive in
 * memory, from a file or from bytes. Each public call first parses the table through openImpl,
 * which does nothing once it has succeeded, and records are inflated and checked when asked for.
 * LoadImages and LoadFonts read every record of one type in parallel and add the results only when
 * all of them succeed. AssetArchiveWriter collects encoded records in memory and serializes them
 * in ToBytes. Failures are numeric codes, kept as the last error and passed to an optional log
 * sink.
 */
#include "AssetArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace kit {

namespace {

// The writer fills all 32 bytes with zeros, puts a four-byte tag at 0, the record count at 4 and
// the table offset at 8.
constexpr int kHeaderSize = 32;
// 2 + 4 + 4 + 4 + 8: type, unpacked size, packed size, CRC-32 and an 8-byte time stamp, in the
// order readImpl reads them.
constexpr int kRecordHeaderSize = 22;
// Larger archives or records are not art we ship: refused before allocating.
constexpr qint64 kMaxArchiveBytes = qint64(1) << 30;
// 512 MiB. This caps a single record's unpacked size, so a damaged header cannot ask for a larger
// buffer.
constexpr qint64 kMaxUnpacked = qint64(512) << 20;
// zlib cannot expand data by more than about 1032:1.
constexpr qint64 kMaxInflateRatio = 1032;
// With sides of at most 16384 and at most 4 bytes a pixel, one texture is at most 2^30 bytes.
// Multiplied by any qint32 texture count, that still fits in qint64.
constexpr int kMaxTextureSide = 16384;
// 33 bytes: the format byte, then the pattern size, visible size, pattern count, texture size and
// texture count as 32-bit values, the same fields DecodeImageAt reads.
constexpr int kImageBlockHeader = 1 + 8 + 8 + 4 + 8 + 4;
// 16 bytes: first character code, 8 bytes that are skipped, glyph count.
constexpr int kFontHeader = 4 + 8 + 4;

// A function-local static, so the sink exists on first use whatever the order of static
// initialization. fail() skips logging while it is empty.
std::function<void(const QString &)> &LogSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// Little-endian reads that say whether the bytes were there.
class Reader
{
public:
    // The reader keeps a reference, so the array must outlive the Reader. pos may lie past the
    // end; every read then fails.
    Reader(const QByteArray &b, qint64 pos = 0) : m_b(b), m_pos(pos) {}
    // Rejects negative counts and positions, so a negative length or offset read from the file
    // fails here instead of moving backwards.
    bool Has(qint64 n) const { return n >= 0 && m_pos >= 0 && m_pos + n <= m_b.size(); }
    qint64 Left() const { return m_b.size() - m_pos; }
    qint64 Pos() const { return m_pos; }
    const uchar *Data() const { return reinterpret_cast<const uchar *>(m_b.constData()) + m_pos; }
    template <typename T>
    bool Get(T *v)
    {
        // Nothing is read and the position stays put on failure, so a caller can stop at the first
        // false.
        if (!Has(qint64(sizeof(T))))
            return false;
        *v = qFromLittleEndian<T>(Data());
        m_pos += qint64(sizeof(T));
        return true;
    }
    bool I32(qint32 *v) { return Get(v); }
    bool U32(quint32 *v) { return Get(v); }
    bool U16(quint16 *v) { return Get(v); }
    bool U8(quint8 *v) { return Get(v); }
    bool Skip(qint64 n)
    {
        if (!Has(n))
            return false;
        m_pos += n;
        return true;
    }

private:
    const QByteArray &m_b;
    qint64 m_pos;
};

// Appends v in little-endian order whatever the host's byte order, matching Reader::Get.
template <typename T>
void Put(QByteArray &b, T v)
{
    uchar x[sizeof(T)];
    qToLittleEndian(v, x);
    b.append(reinterpret_cast<const char *>(x), qsizetype(sizeof(T)));
}
void PutI32(QByteArray &b, qint32 v) { Put(b, v); }
void PutU32(QByteArray &b, quint32 v) { Put(b, v); }
void PutU16(QByteArray &b, quint16 v) { Put(b, v); }
// Overwrites 4 bytes in place at offset `at`. The array must already hold them, as ToBytes'
// zero-filled header does.
void SetI32(QByteArray &b, int at, qint32 v) { qToLittleEndian(v, b.data() + at); }

// Channel layout of a format, from the low bits up.
struct Layout {
    // Bit widths of each channel in a stored value, from blue in the low bits up to alpha. The
    // 32-bit and A8 layouts are handled whole by DecodePixel and EncodePixel, so only `bytes`
    // counts for them.
    int bytes, blue, green, red, alpha;
};
// Indexed by format code. Every lookup checks the code against kPixelFormatCount first.
constexpr Layout kLayouts[kPixelFormatCount] = {
    {1, 3, 3, 2, 0}, {2, 5, 6, 5, 0}, {4, 8, 8, 8, 8}, {2, 5, 5, 5, 0}, {2, 4, 4, 4, 0}, {4, 8, 8, 8, 8},
    {2, 5, 5, 5, 1}, {2, 4, 4, 4, 4}, {2, 3, 3, 2, 8}, {1, 2, 2, 2, 2}, {1, 0, 0, 0, 8},
};

// Scales a channel of `bits` bits to 0..255, rounding to nearest. With 5 bits (max 31), 31 gives
// 255 and 16 gives (4080 + 15) / 31 = 132.
uint32_t Expand(uint32_t v, int bits)
{
    const uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}
// The inverse of Expand, rounding to nearest. With 5 bits, 132 gives (4092 + 127) / 255 = 16,
// which Expand turns back into 132.
uint32_t Reduce(uint32_t v, int bits)
{
    const uint32_t max = (1u << bits) - 1;
    return (v * max + 127) / 255;
}

// Cells of patternSize in a texture of textureSize.
qint64 CellsPerTexture(QSize texture, QSize pattern)
{
    // An empty pattern, or one larger than the texture, counts the whole texture as one cell.
    if (pattern.isEmpty() || pattern.width() > texture.width() || pattern.height() > texture.height())
        pattern = texture;
    // Partial cells at the right and bottom edges are dropped. A 256x256 texture with 32x48
    // patterns gives 8 * 5 = 40 cells.
    return qint64(texture.width() / pattern.width()) * (texture.height() / pattern.height());
}

} // namespace

QString ArchiveErrorText(int code)
{
    // The empty string for ArchiveOk lets fail() and callers treat any non-empty text as an error.
    switch (code) {
    case ArchiveOk: return {};
    case ArchiveReadError: return QStringLiteral("error reading from disk;");
    case ArchiveCreateError: return QStringLiteral("failed to create the specified file");
    case ArchiveOpenError: return QStringLiteral("failed to open the specified file");
    case ArchiveRecordNotFound: return QStringLiteral("the specified record wasn't found in the archive");
    case ArchiveChecksumError: return QStringLiteral("the data failed checksum verification");
    case ArchiveInvalidType: return QStringLiteral("invalid record type");
    case ArchiveInflateError: return QStringLiteral("failed decompressing data block");
    default: return QStringLiteral("unknown error");
    }
}

int PixelFormatBytes(int code)
{
    // 0 for an unknown code. Callers use that as the test for a valid format.
    return code >= 0 && code < kPixelFormatCount ? kLayouts[code].bytes : 0;
}

uint32_t DecodePixel(int code, const uchar *bytes)
{
    if (code < 0 || code >= kPixelFormatCount)
        return 0;
    const Layout &l = kLayouts[code];
    uint32_t v = 0;
    // The stored bytes are assembled as a little-endian value of 1, 2 or 4 bytes.
    for (int i = 0; i < l.bytes; ++i)
        v |= uint32_t(bytes[i]) << (8 * i);
    if (code == FormatX8R8G8B8 || code == FormatA8R8G8B8)
        return v;
    // A8 holds only coverage: the result is white with the stored byte as alpha.
    if (code == FormatA8)
        return (v << 24) | 0x00FFFFFFu;
    // Channels are peeled off from the low bits. For a layout of 5, 6 and 5 bits, 0xFFFF gives 31,
    // 63 and 31, each expanding to 255.
    const uint32_t b = Expand(v & ((1u << l.blue) - 1), l.blue);
    v >>= l.blue;
    const uint32_t g = Expand(v & ((1u << l.green) - 1), l.green);
    v >>= l.green;
    const uint32_t r = Expand(v & ((1u << l.red) - 1), l.red);
    v >>= l.red;
    // A layout with no alpha bits decodes as fully opaque.
    const uint32_t a = l.alpha ? Expand(v & ((1u << l.alpha) - 1), l.alpha) : 255u;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

void EncodePixel(int code, uint32_t argb, uchar *bytes)
{
    if (code < 0 || code >= kPixelFormatCount)
        return;
    const Layout &l = kLayouts[code];
    uint32_t v;
    // Both 32-bit formats store the ARGB value unchanged, alpha byte included.
    if (code == FormatX8R8G8B8 || code == FormatA8R8G8B8) {
        v = argb;
    } else if (code == FormatA8) {
        // Only alpha survives in A8; the color channels are discarded.
        v = argb >> 24;
    } else {
        const int shiftA = l.blue + l.green + l.red;
        v = Reduce(argb & 0xFF, l.blue) | (Reduce((argb >> 8) & 0xFF, l.green) << l.blue)
            | (Reduce((argb >> 16) & 0xFF, l.red) << (l.blue + l.green));
        if (l.alpha)
            v |= Reduce(argb >> 24, l.alpha) << shiftA;
    }
    for (int i = 0; i < l.bytes; ++i)
        bytes[i] = uchar(v >> (8 * i));
}

uint32_t Crc32(const QByteArray &data)
{
    // zlib's crc32 is this very CRC (reflected $EDB88320, init and final xor all ones).
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto *p = reinterpret_cast<const Bytef *>(data.constData());
    qint64 left = data.size();
    while (left > 0) {
        // zlib's crc32 takes a uInt length, so larger arrays are fed in pieces of at most 1 GiB.
        const uInt n = uInt(std::min<qint64>(left, 1 << 30));
        crc = crc32(crc, p, n);
        p += n;
        left -= n;
    }
    return uint32_t(crc);
}

void SetArchiveLog(std::function<void(const QString &)> sink) { LogSink() = std::move(sink); }

// ---------------------------------------------------------------- reader

AssetArchive::AssetArchive(QString fileName) : m_fileName(std::move(fileName)) {}

// Drops the parsed table and any bytes given to OpenBytes, so the next call reads the new file
// from disk.
void AssetArchive::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
    m_open = false;
    m_fromBytes = false;
    m_bytes.clear();
    m_entries.clear();
}

// Records the code as the last error and returns it unchanged, so callers can write `return
// fail(...)`. Success is never logged.
int AssetArchive::fail(int code, const QString &what)
{
    m_lastError = code;
    if (code != ArchiveOk && LogSink()) {
        const QString name = m_fromBytes ? QStringLiteral("(memory)") : QFileInfo(m_fileName).fileName();
        LogSink()(QStringLiteral("Asset archive %1: %2: %3 (%4)")
                      .arg(name, what, ArchiveErrorText(code))
                      .arg(code));
    }
    return code;
}

// The table is parsed immediately, so the return value says whether these bytes are a usable
// archive.
int AssetArchive::OpenBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_fromBytes = true;
    m_open = false;
    m_entries.clear();
    // Not logged here: the loader that meets the error logs it, once.
    return m_lastError = openImpl();
}

int AssetArchive::Open()
{
    if (m_open)
        return ArchiveOk;
    const int rc = openImpl();
    // A success resets the last error to 0, so it reflects this call only.
    return rc ? fail(rc, QStringLiteral("open")) : (m_lastError = 0);
}

int AssetArchive::openImpl()
{
    if (m_open)
        return ArchiveOk;
    // File-backed archives are read whole into m_bytes. Every later read works on that copy, never
    // on the file.
    if (!m_fromBytes) {
        QFile f(m_fileName);
        if (m_fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
            return ArchiveOpenError;
        // Checked before readAll, so an oversized file is refused without allocating for it.
        if (f.size() > kMaxArchiveBytes)
            return ArchiveReadError;
        m_bytes = f.readAll();
        // A short read counts as an error, since offsets later index into m_bytes.
        if (m_bytes.size() != f.size())
            return ArchiveReadError;
    }
    Reader r(m_bytes);
    qint32 count = 0, tableOffset = 0;
    // The first four bytes are skipped without being compared.
    if (!r.Has(kHeaderSize) || !r.Skip(4) || !r.I32(&count) || !r.I32(&tableOffset))
        return ArchiveReadError;
    // Each entry needs at least 8 bytes: a count beyond that is a damaged header.
    Reader t(m_bytes, tableOffset);
    // Each table entry is at least a 4-byte key length plus a 4-byte offset, so this rejects
    // counts the remaining bytes cannot possibly hold.
    if (count < 0 || tableOffset < 0 || !t.Has(qint64(count) * 8))
        return ArchiveReadError;
    // Entries are built in a local vector and only stored on success. A damaged table leaves
    // m_entries empty and m_open false, and the next call parses it again.
    std::vector<Entry> entries;
    entries.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        qint32 keyLen = 0, offset = 0;
        if (!t.I32(&keyLen) || keyLen < 0 || !t.Has(keyLen))
            return ArchiveReadError;
        Entry e;
        // Latin-1, matching the writer's toLatin1.
        e.key = QString::fromLatin1(reinterpret_cast<const char *>(t.Data()), keyLen);
        t.Skip(keyLen);
        if (!t.I32(&offset))
            return ArchiveReadError;
        // Record offsets are not checked here. readImpl and RecordType check them when a record is
        // reached.
        e.offset = offset;
        entries.push_back(std::move(e));
    }
    m_entries = std::move(entries);
    m_open = true;
    return ArchiveOk;
}

int AssetArchive::RecordCount()
{
    // An archive that cannot be opened reports 0 records. The error code is not kept.
    openImpl();
    return int(m_entries.size());
}

int AssetArchive::RecordType(int index)
{
    // 0 stands for every failure: open error, bad index or a header cut short by the end of the
    // data.
    if (openImpl() || index < 0 || index >= int(m_entries.size()))
        return 0;
    Reader r(m_bytes, m_entries[index].offset);
    quint16 type = 0;
    return r.Has(kRecordHeaderSize) && r.U16(&type) ? type : 0;
}

QString AssetArchive::RecordKey(int index)
{
    // A placeholder instead of an empty string, so a bad index stays visible wherever the key is
    // shown.
    if (openImpl() || index < 0 || index >= int(m_entries.size()))
        return QStringLiteral("[invalid-record-#]");
    return m_entries[index].key;
}

// Linear and case-insensitive. With keys differing only in case, the first one in the table wins.
int AssetArchive::IndexOf(const QString &key)
{
    if (openImpl())
        return -1;
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (m_entries[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Pure read of m_bytes and m_entries once the archive is open, which is what lets loadAll call it
// from several threads at once.
int AssetArchive::readImpl(int index, QByteArray *data, int *type)
{
    if (int rc = openImpl())
        return rc;
    if (index < 0 || index >= int(m_entries.size()))
        return ArchiveRecordNotFound;
    Reader r(m_bytes, m_entries[index].offset);
    quint16 recType = 0;
    qint32 unpacked = 0, packed = 0;
    quint32 crc = 0;
    if (!r.Has(kRecordHeaderSize) || !r.U16(&recType) || !r.I32(&unpacked) || !r.I32(&packed)
        || !r.U32(&crc) || !r.Skip(8))
        return ArchiveReadError;
    // The packed stream must lie wholly inside the archive bytes.
    if (packed < 0 || !r.Has(packed))
        return ArchiveReadError;
    if (type)
        *type = recType;
    // A size no stream of this length can inflate to is refused before the
    // buffer for it is made.
    if (unpacked < 0 || unpacked > kMaxUnpacked || unpacked > qint64(packed) * kMaxInflateRatio + 64)
        return ArchiveInflateError;

    // Exactly the stated size. The inflate result must fill it precisely.
    QByteArray out(unpacked, Qt::Uninitialized);
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    if (inflateInit(&zs) != Z_OK)
        return ArchiveInflateError;
    // zlib wants a non-const pointer but only reads through next_in.
    zs.next_in = const_cast<Bytef *>(r.Data());
    zs.avail_in = uInt(packed);
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(unpacked);
    int zr = inflate(&zs, Z_FINISH);
    qint64 produced = qint64(zs.total_out);
    // A probe of 64 bytes is enough to tell a stream longer than stated. Any extra output makes
    // produced exceed unpacked and the record is refused.
    if (zr == Z_BUF_ERROR && zs.avail_out == 0) {
        // The buffer is full but the stream goes on: it is longer than stated.
        Bytef probe[64];
        zs.next_out = probe;
        zs.avail_out = sizeof probe;
        zr = inflate(&zs, Z_FINISH);
        produced = qint64(zs.total_out);
    }
    inflateEnd(&zs);
    // A stream that ends early (produced < unpacked) or is damaged gives an inflate error, not a
    // checksum error.
    if (zr != Z_STREAM_END || produced != unpacked)
        return ArchiveInflateError;
    // The CRC covers the unpacked bytes, as ToBytes computes it.
    if (Crc32(out) != crc)
        return ArchiveChecksumError;
    if (data)
        *data = std::move(out);
    return ArchiveOk;
}

int AssetArchive::ReadRecord(int index, QByteArray *data, int *type)
{
    const int rc = readImpl(index, data, type);
    return rc ? fail(rc, QStringLiteral("record #%1").arg(index)) : (m_lastError = 0);
}

int AssetArchive::ReadRecord(const QString &key, QByteArray *data, int *type)
{
    // The open error is logged as an open failure, not against the key.
    if (int rc = openImpl())
        return fail(rc, QStringLiteral("open"));
    const int index = IndexOf(key);
    const int rc = index < 0 ? ArchiveRecordNotFound : readImpl(index, data, type);
    return rc ? fail(rc, QStringLiteral("record \"%1\"").arg(key)) : (m_lastError = 0);
}

namespace {

// The pixels of a checked image record: format, texture size and count were
// checked against the bytes from `at` on.
std::vector<QImage> DecodeTextures(const QByteArray &data, qsizetype at, int format, int tw, int th,
                                   int textures)
{
    // format was validated in DecodeImageAt, so bpp is 1, 2 or 4.
    const int bpp = PixelFormatBytes(format);
    const qint64 textureBytes = qint64(tw) * th * bpp;
    // One- and two-byte formats go through a table of every stored value once
    // the pixels outnumber the table (fonts are large A8 sheets).
    std::vector<uint32_t> table;
    // One-byte formats always use a 256-entry table. Two-byte formats build the 65536-entry table
    // only when the pixels in all textures exceed its size; textureBytes / 2 is the pixel count of
    // one texture.
    if (bpp <= 2 && (bpp == 1 || textureBytes / 2 * textures > 65536)) {
        table.resize(size_t(1) << (8 * bpp));
        for (uint32_t v = 0; v < table.size(); ++v) {
            const uchar b[2] = {uchar(v), uchar(v >> 8)};
            // For one-byte formats DecodePixel reads only b[0].
            table[v] = qPremultiply(DecodePixel(format, b));
        }
    }
    std::vector<QImage> images;
    images.reserve(size_t(textures));
    const uchar *src = reinterpret_cast<const uchar *>(data.constData()) + at;
    for (int t = 0; t < textures; ++t) {
        // Straight to the drawing format: no second pass converts it.
        QImage img(tw, th, QImage::Format_ARGB32_Premultiplied);
        // A texture that cannot be allocated discards every texture made so far.
        if (img.isNull())
            return {};
        for (int y = 0; y < th; ++y) {
            auto *line = reinterpret_cast<uint32_t *>(img.scanLine(y));
            if (format == FormatX8R8G8B8 || format == FormatA8R8G8B8) {
                for (int x = 0; x < tw; ++x)
                    line[x] = qPremultiply(qFromLittleEndian<quint32>(src + 4 * x));
            } else if (!table.empty() && bpp == 1) {
                for (int x = 0; x < tw; ++x)
                    line[x] = table[src[x]];
            } else if (!table.empty()) {
                for (int x = 0; x < tw; ++x)
                    line[x] = table[qFromLittleEndian<quint16>(src + 2 * x)];
            } else {
                for (int x = 0; x < tw; ++x)
                    line[x] = qPremultiply(DecodePixel(format, src + bpp * x));
            }
            // Textures and rows follow each other with no padding, which is the layout EncodeImage
            // writes.
            src += qint64(tw) * bpp;
        }
        images.push_back(std::move(img));
    }
    return images;
}

// An image record from `at` on. Everything that can be wrong with it is found
// here; its pixels are made when the image is first drawn (see KitImage).
int DecodeImageAt(const QByteArray &data, qsizetype at, const QString &name, KitImage *image,
                  bool withMips)
{
    Reader r(data, at);
    quint8 format = 0;
    qint32 pw, ph, vw, vh, patterns, tw, th, textures;
    if (!r.U8(&format) || !r.I32(&pw) || !r.I32(&ph) || !r.I32(&vw) || !r.I32(&vh) || !r.I32(&patterns)
        || !r.I32(&tw) || !r.I32(&th) || !r.I32(&textures))
        return ArchiveInvalidType;
    const int bpp = PixelFormatBytes(format);
    if (!bpp || pw < 0 || ph < 0 || vw < 0 || vh < 0 || patterns < 0 || textures < 0 || tw <= 0
        || th <= 0 || tw > kMaxTextureSide || th > kMaxTextureSide)
        return ArchiveInvalidType;
    const qint64 textureBytes = qint64(tw) * th * bpp;
    // No overflow: textureBytes is at most 2^30 and textures fits in qint32.
    if (textureBytes * textures > r.Left())
        return ArchiveInvalidType;
    if (image) {
        const qsizetype pixels = r.Pos();
        // The lambda holds its own QByteArray and offset, so the pixels can be decoded after the
        // caller's buffer is gone.
        auto make = [data, pixels, format, tw, th, textures] {
            return DecodeTextures(data, pixels, format, tw, th, textures);
        };
        *image = KitImage(name, textures, std::move(make), QSize(pw, ph), QSize(vw, vh), patterns,
                          QSize(tw, th), withMips);
    }
    return ArchiveOk;
}

} // namespace

int AssetArchive::DecodeImage(const QByteArray &data, const QString &name, KitImage *image, bool withMips)
{
    return DecodeImageAt(data, 0, name, image, withMips);
}

int AssetArchive::DecodeFont(const QByteArray &data, const QString &name, BitmapFont *font)
{
    // Layout: first code, 8 unused bytes, glyph count, count pairs of advance and height, then an
    // image record.
    Reader r(data);
    qint32 first = 0, count = 0;
    // Every glyph's 8 bytes are checked here, so the unchecked reads in the loop below cannot
    // fail.
    if (!r.I32(&first) || !r.Skip(8) || !r.I32(&count) || count < 0 || !r.Has(qint64(count) * 8))
        return ArchiveInvalidType;
    std::vector<Glyph> glyphs(static_cast<size_t>(count));
    for (Glyph &g : glyphs) {
        r.I32(&g.advance);
        r.I32(&g.height);
    }
    KitImage image;
    // Fonts are drawn at their own size (a scaled font scales its atlas once).
    if (int rc = DecodeImageAt(data, r.Pos(), name, &image, false))
        return rc;
    if (font)
        *font = BitmapFont(name, first, std::move(glyphs), std::move(image));
    return ArchiveOk;
}

int AssetArchive::LoadImage(const QString &key, KitImage *image)
{
    QByteArray data;
    int type = 0;
    if (int rc = ReadRecord(key, &data, &type))
        return rc;
    // The name given to the image is the key as stored in the archive, which can differ in case
    // from the key asked for. IndexOf cannot fail here because ReadRecord just found the key.
    const int rc = type == RecordImage ? DecodeImage(data, m_entries[IndexOf(key)].key, image)
                                       : int(ArchiveInvalidType);
    return rc ? fail(rc, QStringLiteral("record \"%1\"").arg(key)) : ArchiveOk;
}

template <typename Item, typename Decode>
int AssetArchive::loadAll(int recordType, const QString &what, std::vector<Item> *loaded, Decode decode)
{
    // The table must be parsed before the parallel part, so no worker thread ever runs the parse.
    if (int rc = openImpl())
        return fail(rc, QStringLiteral("open"));
    // The records of the type, up to the first one cut short (its error comes
    // after those of the records before it, as in a reading one by one).
    std::vector<int> records;
    int cutShort = -1;
    // The scan stops at the first record whose header runs past the end of the data. Records
    // before it are still loaded and reported first.
    for (int i = 0; i < int(m_entries.size()) && cutShort < 0; ++i) {
        const int type = RecordType(i);
        // RecordType gives 0 both for a header cut short and for a stored type 0. Only the first
        // case stops the scan.
        if (type == 0 && !Reader(m_bytes, m_entries[i].offset).Has(kRecordHeaderSize))
            cutShort = i;
        else if (type == recordType)
            records.push_back(i);
    }
    // Inflating and checking the records is most of the time an archive takes,
    // so they are read side by side: the archive's bytes are only read here,
    // and each record's data and item are its own.
    struct Result {
        int rc = 0;
        Item item;
    };
    std::vector<Result> results(records.size());
    std::vector<int> order(records.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    // Each worker writes only its own Result slot, and blockingMap returns only after every slot
    // is filled.
    QtConcurrent::blockingMap(order, [&](int k) {
        QByteArray data;
        Result &r = results[size_t(k)];
        r.rc = readImpl(records[size_t(k)], &data, nullptr);
        if (!r.rc)
            r.rc = decode(data, m_entries[size_t(records[size_t(k)])].key, &r.item);
    });
    // Errors are reported in archive order: the first failing record decides the code, however the
    // threads ran. Items before it are still moved into loaded.
    for (size_t k = 0; k < results.size(); ++k) {
        if (results[k].rc)
            return fail(results[k].rc, QStringLiteral("%1 record \"%2\"").arg(what, m_entries[size_t(records[k])].key));
        loaded->push_back(std::move(results[k].item));
    }
    if (cutShort >= 0)
        return fail(ArchiveReadError, QStringLiteral("record #%1").arg(cutShort));
    return m_lastError = ArchiveOk;
}

int AssetArchive::LoadImages(ImageList &list)
{
    std::vector<KitImage> loaded;
    const int rc = loadAll(RecordImage, QStringLiteral("image"), &loaded,
                           [](const QByteArray &d, const QString &n, KitImage *i) { return DecodeImage(d, n, i); });
    // All or nothing: on any error, loaded items are dropped instead of added.
    for (KitImage &image : loaded)
        if (!rc)
            list.Add(std::move(image));
    return rc;
}

int AssetArchive::LoadFonts(FontList &fonts)
{
    std::vector<BitmapFont> loaded;
    const int rc = loadAll(RecordFont, QStringLiteral("font"), &loaded, &DecodeFont);
    for (BitmapFont &font : loaded)
        if (!rc)
            fonts.Add(std::move(font));
    return rc;
}

// ---------------------------------------------------------------- writer

AssetArchiveWriter::ImageRecord AssetArchiveWriter::ImageFromPicture(const QImage &picture, QSize patternSize,
                                                                     QSize visibleSize, int format)
{
    ImageRecord rec;
    rec.textures = {picture};
    // Without a pattern size the whole picture is one pattern.
    rec.patternSize = patternSize.isEmpty() ? picture.size() : patternSize;
    rec.visibleSize = visibleSize;
    rec.textureSize = picture.size();
    rec.format = format;
    return rec;
}

AssetArchiveWriter::FontRecord AssetArchiveWriter::FontFromQFont(const QFont &font, int firstCode, int lastCode,
                                                                 int format)
{
    FontRecord rec;
    rec.firstCode = firstCode;
    // An inverted range gives no glyphs. The sheet is still at least one cell.
    const int n = std::max(0, lastCode - firstCode + 1);
    const QFontMetrics fm(font);
    int cellW = 1;
    const int cellH = std::max(1, fm.height());
    // Only characters the font itself holds are measured and drawn: others
    // would go through font fallback, which is slow and brings foreign metrics
    // (combining marks and controls report absurd extents).
    std::vector<bool> drawn(size_t(n), false);
    for (int c = firstCode; c <= lastCode; ++c) {
        const QChar ch = QChar(char16_t(c));
        const bool own = ch.isPrint() && ch.category() != QChar::Mark_NonSpacing
                         && ch.category() != QChar::Mark_Enclosing && fm.inFont(ch);
        const int adv = own ? fm.horizontalAdvance(ch) : 0;
        rec.glyphs.push_back({adv, cellH});
        drawn[size_t(c - firstCode)] = own;
        if (own)
            cellW = std::max({cellW, adv, std::min(fm.boundingRect(ch).right() + 1, 4 * cellH)});
    }
    // A near-square grid. With 95 characters, cols = 10 and rows = 10, leaving 5 cells empty.
    const int cols = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    const int rows = std::max(1, (n + cols - 1) / cols);
    QImage sheet(cols * cellW, rows * cellH, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        // The painter is scoped so it finishes drawing before the sheet is copied into the record.
        QPainter p(&sheet);
        p.setFont(font);
        // Glyphs are drawn white, so the shape lives in alpha and an A8 format keeps it whole.
        p.setPen(Qt::white);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int i = 0; i < n; ++i) {
            if (!drawn[size_t(i)])
                continue;
            const int x = (i % cols) * cellW, y = (i / cols) * cellH;
            // Clipping keeps overhanging glyphs out of neighboring cells.
            p.setClipRect(x, y, cellW, cellH);
            p.drawText(x, y + fm.ascent(), QString(QChar(char16_t(firstCode + i))));
        }
    }
    rec.image = ImageFromPicture(sheet, QSize(cellW, cellH), {}, format);
    // Only n cells are patterns; empty cells at the end of the grid are not counted.
    rec.image.patternCount = n;
    return rec;
}

void AssetArchiveWriter::AddImage(const QString &key, const ImageRecord &image)
{
    AddRecord(key, RecordImage, EncodeImage(image));
}

void AssetArchiveWriter::AddFont(const QString &key, const FontRecord &font)
{
    AddRecord(key, RecordFont, EncodeFont(font));
}

void AssetArchiveWriter::AddRecord(const QString &key, uint16_t type, const QByteArray &data)
{
    m_records.push_back({key, type, data});
}

QByteArray AssetArchiveWriter::EncodeImage(const ImageRecord &image)
{
    QSize texSize = image.textureSize;
    if (texSize.isEmpty() && !image.textures.empty())
        texSize = image.textures.front().size();
    if (texSize.isEmpty())
        texSize = QSize(1, 1);
    // An unknown format falls back to 32-bit ARGB instead of failing.
    const int format = PixelFormatBytes(image.format) ? image.format : int(FormatA8R8G8B8);
    const int bpp = PixelFormatBytes(format);
    const QSize pattern = image.patternSize.isEmpty() ? texSize : image.patternSize;
    const QSize visible = image.visibleSize.isEmpty() ? pattern : image.visibleSize;
    const qint64 cells = CellsPerTexture(texSize, pattern) * qint64(image.textures.size());
    // A negative patternCount means every cell. Larger counts are clamped: a 256x256 texture with
    // 32x32 patterns in 2 textures has 128 cells.
    const int patterns = int(image.patternCount < 0 ? cells : std::min<qint64>(image.patternCount, cells));

    QByteArray b;
    b.append(char(format));
    PutI32(b, pattern.width());
    PutI32(b, pattern.height());
    PutI32(b, visible.width());
    PutI32(b, visible.height());
    PutI32(b, patterns);
    PutI32(b, texSize.width());
    PutI32(b, texSize.height());
    PutI32(b, qint32(image.textures.size()));
    b.reserve(b.size() + qint64(texSize.width()) * texSize.height() * bpp * qint64(image.textures.size()));
    QByteArray row(qint64(texSize.width()) * bpp, '\0');
    for (const QImage &t : image.textures) {
        // Straight, not premultiplied, ARGB, as EncodePixel expects. The reader premultiplies
        // after decoding.
        const QImage src = t.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < texSize.height(); ++y) {
            auto *out = reinterpret_cast<uchar *>(row.data());
            for (int x = 0; x < texSize.width(); ++x) {
                // Pictures smaller than the texture size are padded with transparent zero pixels.
                // Larger ones are cropped.
                const bool inside = y < src.height() && x < src.width();
                const uint32_t px = inside ? reinterpret_cast<const uint32_t *>(src.constScanLine(y))[x] : 0u;
                EncodePixel(format, px, out + bpp * x);
            }
            b.append(row);
        }
    }
    return b;
}

QByteArray AssetArchiveWriter::EncodeFont(const FontRecord &font)
{
    QByteArray b;
    PutI32(b, font.firstCode);
    // The 8 bytes DecodeFont skips.
    b.append(8, '\0');
    PutI32(b, qint32(font.glyphs.size()));
    for (const Glyph &g : font.glyphs) {
        PutI32(b, g.advance);
        PutI32(b, g.height);
    }
    b.append(EncodeImage(font.image));
    return b;
}

QByteArray AssetArchiveWriter::ToBytes() const
{
    // The header starts zeroed. Count and table offset are patched in at the end, once they are
    // known.
    QByteArray out(kHeaderSize, '\0');
    std::memcpy(out.data(), "vtdm", 4);
    std::vector<qint32> offsets;
    for (const Record &r : m_records) {
        // Offsets point at record headers, which is where readImpl starts reading.
        offsets.push_back(qint32(out.size()));
        // The output buffer is sized to compressBound, then trimmed to the real compressed length.
        uLongf packedLen = compressBound(uLong(r.data.size()));
        QByteArray packed(qint64(packedLen), Qt::Uninitialized);
        // compress2 writes the zlib format that readImpl's inflateInit expects.
        compress2(reinterpret_cast<Bytef *>(packed.data()), &packedLen,
                  reinterpret_cast<const Bytef *>(r.data.constData()), uLong(r.data.size()), Z_DEFAULT_COMPRESSION);
        packed.resize(qint64(packedLen));
        PutU16(out, r.type);
        PutI32(out, qint32(r.data.size()));
        PutI32(out, qint32(packed.size()));
        // The CRC is taken over the uncompressed data, matching the check in readImpl.
        PutU32(out, Crc32(r.data));
        out.append(8, '\0'); // time stamp: the program never reads it
        out.append(packed);
    }
    // The key table follows the last record. Each entry is a key length, the Latin-1 key and the
    // record offset, as openImpl reads them.
    const qint32 table = qint32(out.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        const QByteArray key = m_records[i].key.toLatin1();
        PutI32(out, qint32(key.size()));
        out.append(key);
        PutI32(out, offsets[i]);
    }
    SetI32(out, 4, qint32(m_records.size()));
    SetI32(out, 8, table);
    return out;
}

bool AssetArchiveWriter::Save(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file untouched.
    QSaveFile f(path);
    const QByteArray bytes = ToBytes();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace kit
