#include "platform/ZipArchive.h"

#include <QBuffer>
#include <QList>
#include <algorithm>
#include <QDateTime>
#include <QFile>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>
#include <quazip/unzip.h>
#include <zlib.h>

namespace ZipArchive {

namespace {

const char *passwordOrNull(const QByteArray &password)
{
    return password.isEmpty() ? nullptr : password.constData();
}

// Reads the current entry completely. A wrong password shows only here: a
// deflated entry fails to inflate (Z_DATA_ERROR), a stored one fails its CRC
// when the entry is closed.
// blockSize 0: the data in one piece; above 0: in blocks; below 0: not kept,
// only its CRC-32 (crcOut).
ReadResult readCurrent(QuaZip &zip, const QByteArray &password, qsizetype blockSize,
                       quint32 *crcOut = nullptr, quint64 *sizeOut = nullptr)
{
    ReadResult r;
    // Without the entry's information (a damaged directory entry) its flags and
    // sizes would be whatever the memory held: refused, so every read agrees.
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) {
        r.status = Status::Damaged;
        r.error = QStringLiteral("cannot read the entry's information (zip error %1)").arg(zip.getZipError());
        return r;
    }
    r.encrypted = (info.flags & 1) != 0;
    if (r.encrypted && password.isEmpty()) {
        r.status = Status::WrongPassword;
        r.error = QStringLiteral("the entry is encrypted and no password was given");
        return r;
    }
    QuaZipFile file(&zip);
    // minizip decrypts whenever it is given a password, so a plain entry gets none.
    if (!file.open(QIODevice::ReadOnly, r.encrypted ? password.constData() : nullptr)) {
        r.status = Status::Damaged;
        r.error = QStringLiteral("cannot open the entry (zip error %1)").arg(file.getZipError());
        return r;
    }
    QByteArray data;
    QList<QByteArray> blocks;
    quint64 total = 0;
    if (blockSize <= 0 && info.uncompressedSize > 0 && info.uncompressedSize < (quint64(1) << 30))
        data.reserve(qsizetype(info.uncompressedSize));
    char buf[65536];
    bool readFailed = false;
    for (;;) {
        const qint64 n = file.read(buf, sizeof buf);
        if (n < 0) {
            readFailed = true;
            break;
        }
        if (n == 0)
            break;
        total += quint64(n);
        if (blockSize < 0) {
            if (crcOut)
                *crcOut = quint32(crc32_z(*crcOut, reinterpret_cast<const Bytef *>(buf), size_t(n)));
            continue;
        }
        if (blockSize == 0) {
            data.append(buf, n);
            continue;
        }
        for (qint64 at = 0; at < n;) {
            if (blocks.isEmpty() || blocks.back().size() >= blockSize) {
                blocks.append(QByteArray());
                blocks.back().reserve(blockSize);
            }
            const qint64 take = std::min<qint64>(n - at, blockSize - blocks.back().size());
            blocks.back().append(buf + at, take);
            at += take;
        }
    }
    const int readError = file.getZipError();
    file.close();
    const int closeError = file.getZipError();
    const int error = readError != UNZ_OK ? readError : closeError;
    if (readFailed || error != UNZ_OK) {
        const bool passwordLike = r.encrypted && (error == Z_DATA_ERROR || error == UNZ_CRCERROR ||
                                                  error == Z_STREAM_ERROR || readFailed);
        r.status = passwordLike ? Status::WrongPassword : Status::Damaged;
        r.error = passwordLike ? QStringLiteral("wrong password")
                               : QStringLiteral("the entry's data is damaged (zip error %1)").arg(error);
        return r;
    }
    if (info.uncompressedSize != total) {
        r.status = r.encrypted ? Status::WrongPassword : Status::Damaged;
        r.error = QStringLiteral("the entry's size does not match");
        return r;
    }
    r.status = Status::Ok;
    if (sizeOut)
        *sizeOut = total;
    r.data = std::move(data);
    r.blocks = std::move(blocks);
    return r;
}

ReadResult readFrom(QuaZip &zip, const QString &entryName, const QByteArray &password,
                    qsizetype blockSize = 0, quint32 *crcOut = nullptr,
                    quint64 *sizeOut = nullptr)
{
    ReadResult r;
    if (!zip.open(QuaZip::mdUnzip)) {
        r.status = Status::Damaged;
        r.error = QStringLiteral("not a readable zip archive (zip error %1)").arg(zip.getZipError());
        return r;
    }
    if (!zip.setCurrentFile(entryName, QuaZip::csSensitive)) {
        const int error = zip.getZipError();
        const bool missing = error == UNZ_OK || error == UNZ_END_OF_LIST_OF_FILE;
        r.status = missing ? Status::NoEntry : Status::Damaged;
        r.error = missing ? QStringLiteral("the archive holds no entry \"%1\"").arg(entryName)
                          : QStringLiteral("the archive's directory is damaged (zip error %1)").arg(error);
        zip.close();
        return r;
    }
    r = readCurrent(zip, password, blockSize, crcOut, sizeOut);
    zip.close();
    return r;
}

} // namespace

bool BuildSingleEntry(const QString &entryName, const QByteArray &content,
                      const QByteArray &password, QByteArray *archive, QString *error,
                      int compressionLevel)
{
    QBuffer buffer(archive);
    archive->clear();
    QuaZip zip(&buffer);
    auto fail = [&](const QString &what, int code) {
        if (error)
            *error = QStringLiteral("%1 (zip error %2)").arg(what).arg(code);
        archive->clear();
        return false;
    };
    if (!zip.open(QuaZip::mdCreate))
        return fail(QStringLiteral("cannot create the archive"), zip.getZipError());
    {
        QuaZipNewInfo info(entryName); // stamped with the current time
        QuaZipFile file(&zip);
        // crc 0 with the data descriptor: the encryption header's check byte then
        // comes from the file time, as other readers expect for such entries.
        const int level = compressionLevel >= 1 && compressionLevel <= 9 ? compressionLevel
                                                                          : Z_DEFAULT_COMPRESSION;
        if (!file.open(QIODevice::WriteOnly, info, passwordOrNull(password), 0, Z_DEFLATED, level))
            return fail(QStringLiteral("cannot add the entry"), file.getZipError());
        if (file.write(content) != content.size())
            return fail(QStringLiteral("cannot write the entry"), file.getZipError());
        file.close();
        if (file.getZipError() != ZIP_OK)
            return fail(QStringLiteral("cannot finish the entry"), file.getZipError());
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return fail(QStringLiteral("cannot finish the archive"), zip.getZipError());
    return true;
}

struct EntryWriter::State {
    QByteArray archive;
    QBuffer buffer{&archive};
    QuaZip zip{&buffer};
    QuaZipFile file{&zip};
    QString error;
    bool ok = true;
    bool fail(const QString &what, int code)
    {
        if (ok)
            error = QStringLiteral("%1 (zip error %2)").arg(what).arg(code);
        ok = false;
        return false;
    }
};

EntryWriter::EntryWriter(const QString &entryName, const QByteArray &password, int compressionLevel)
    : m_state(new State)
{
    State &st = *m_state;
    if (!st.zip.open(QuaZip::mdCreate)) {
        st.fail(QStringLiteral("cannot create the archive"), st.zip.getZipError());
        return;
    }
    // As BuildSingleEntry: crc 0 with the data descriptor.
    QuaZipNewInfo info(entryName);
    const int level = compressionLevel >= 1 && compressionLevel <= 9 ? compressionLevel
                                                                      : Z_DEFAULT_COMPRESSION;
    if (!st.file.open(QIODevice::WriteOnly, info, passwordOrNull(password), 0, Z_DEFLATED, level))
        st.fail(QStringLiteral("cannot add the entry"), st.file.getZipError());
}

EntryWriter::~EntryWriter() { delete m_state; }

void EntryWriter::write(const char *data, qint64 size)
{
    State &st = *m_state;
    if (!st.ok || size <= 0)
        return;
    m_crc = quint32(crc32_z(m_crc, reinterpret_cast<const Bytef *>(data), size_t(size)));
    m_size += quint64(size);
    if (st.file.write(data, size) != size)
        st.fail(QStringLiteral("cannot write the entry"), st.file.getZipError());
}

bool EntryWriter::finish(QByteArray *archive, QString *error)
{
    State &st = *m_state;
    if (st.ok) {
        st.file.close();
        if (st.file.getZipError() != ZIP_OK)
            st.fail(QStringLiteral("cannot finish the entry"), st.file.getZipError());
    }
    if (st.ok) {
        st.zip.close();
        if (st.zip.getZipError() != ZIP_OK)
            st.fail(QStringLiteral("cannot finish the archive"), st.zip.getZipError());
    }
    if (!st.ok) {
        if (error)
            *error = st.error;
        archive->clear();
        return false;
    }
    *archive = std::move(st.archive);
    return true;
}

namespace {

// The archive's file as the zip library reads a buffer: a seek past the end
// fails, where a plain file allows it. So a damaged archive gives the same
// answer from the disk as from memory (an extra field running past the end
// once loaded from the file and was refused in memory), and the file is read
// as the zip library walks it instead of being held in memory whole beside
// the entry it holds.
class ArchiveFile : public QFile {
public:
    using QFile::QFile;

    bool open(OpenMode mode) override
    {
        if (!QFile::open(mode))
            return false;
        m_size = QFile::size();
        return true;
    }
    bool seek(qint64 pos) override
    {
        if (pos < 0 || pos > m_size)
            return false;
        return QFile::seek(pos);
    }

private:
    qint64 m_size = 0;
};

// Opens the file for reading; false (with error) when it cannot be.
bool openFile(ArchiveFile &file, QString *error)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// The archive opened over bytes in memory (shared, not copied: the buffer only reads).
struct OpenArchive {
    explicit OpenArchive(const QByteArray &bytes) : copy(bytes), buffer(&copy), zip(&buffer) {}
    QByteArray copy;
    QBuffer buffer;
    QuaZip zip;
};

// One file reader for whole entries, blocks and the save's check.
ReadResult readFile(const QString &path, const QString &entryName, const QByteArray &password,
                    qsizetype blockSize, quint32 *crcOut = nullptr, quint64 *sizeOut = nullptr)
{
    ReadResult r;
    ArchiveFile file(path);
    if (!openFile(file, &r.error)) {
        r.status = Status::FileError;
        return r;
    }
    QuaZip zip(&file);
    return readFrom(zip, entryName, password, blockSize, crcOut, sizeOut);
}

} // namespace

Status VerifyEntry(const QString &path, const QString &entryName, const QByteArray &password,
                   quint64 *size, quint32 *crc)
{
    *crc = 0;
    *size = 0;
    return readFile(path, entryName, password, -1, crc, size).status;
}

ReadResult ReadEntry(const QString &path, const QString &entryName, const QByteArray &password)
{
    return readFile(path, entryName, password, 0);
}

ReadResult ReadEntryInBlocks(const QString &path, const QString &entryName,
                             const QByteArray &password, qsizetype blockSize)
{
    return readFile(path, entryName, password, std::max<qsizetype>(1, blockSize));
}

ReadResult ReadEntryFromBytes(const QByteArray &archive, const QString &entryName,
                              const QByteArray &password)
{
    OpenArchive a(archive);
    return readFrom(a.zip, entryName, password);
}

QStringList EntryNames(const QString &path, QString *error)
{
    ArchiveFile file(path);
    if (!openFile(file, error))
        return {};
    QuaZip zip(&file);
    if (!zip.open(QuaZip::mdUnzip)) {
        if (error)
            *error = QStringLiteral("not a readable zip archive (zip error %1)").arg(zip.getZipError());
        return {};
    }
    QStringList names = zip.getFileNameList();
    zip.close();
    return names;
}

bool IsEncrypted(const QString &path, const QString &entryName)
{
    ArchiveFile file(path);
    if (!openFile(file, nullptr))
        return false;
    QuaZip zip(&file);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entryName, QuaZip::csSensitive))
        return false;
    QuaZipFileInfo64 info;
    const bool ok = zip.getCurrentFileInfo(&info);
    zip.close();
    return ok && (info.flags & 1);
}

QString StatusText(Status s)
{
    switch (s) {
    case Status::Ok: return QStringLiteral("ok");
    case Status::FileError: return QStringLiteral("file error");
    case Status::Damaged: return QStringLiteral("damaged archive");
    case Status::NoEntry: return QStringLiteral("entry missing");
    case Status::WrongPassword: return QStringLiteral("wrong password");
    }
    return {};
}

} // namespace ZipArchive
