#include "platform/ZipArchive.h"

#include <QBuffer>
#include <QList>
#include <algorithm>
#include <memory>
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

// Walks the current entry's content piece by piece. A wrong password shows
// only here: a deflated entry fails to inflate (Z_DATA_ERROR), a stored one
// fails its CRC when the entry is closed; so the entry is good only once
// next() has given 0.
class EntryCursor {
public:
    // False (with r's status and error) when the entry cannot be opened.
    bool start(QuaZip &zip, const QByteArray &password, ReadResult &r)
    {
        // Without the entry's information (a damaged directory entry) its flags and
        // sizes would be whatever the memory held: refused, so every read agrees.
        if (!zip.getCurrentFileInfo(&m_info)) {
            r.status = Status::Damaged;
            r.error = QStringLiteral("cannot read the entry's information (zip error %1)").arg(zip.getZipError());
            return false;
        }
        r.encrypted = (m_info.flags & 1) != 0;
        if (r.encrypted && password.isEmpty()) {
            r.status = Status::WrongPassword;
            r.error = QStringLiteral("the entry is encrypted and no password was given");
            return false;
        }
        m_file = std::make_unique<QuaZipFile>(&zip);
        // minizip decrypts whenever it is given a password, so a plain entry gets none.
        if (!m_file->open(QIODevice::ReadOnly, r.encrypted ? password.constData() : nullptr)) {
            r.status = Status::Damaged;
            r.error = QStringLiteral("cannot open the entry (zip error %1)").arg(m_file->getZipError());
            return false;
        }
        return true;
    }

    quint64 expectedSize() const { return m_info.uncompressedSize; }

    // Bytes read into data; 0 at the end of a sound entry (r's status Ok);
    // -1 when it fails (r's status and error say why).
    qint64 next(char *data, qint64 size, ReadResult &r)
    {
        const qint64 n = m_file->read(data, size);
        if (n > 0) {
            m_total += quint64(n);
            return n;
        }
        const int readError = m_file->getZipError();
        m_file->close();
        const int closeError = m_file->getZipError();
        const int error = readError != UNZ_OK ? readError : closeError;
        if (n < 0 || error != UNZ_OK) {
            const bool passwordLike = r.encrypted && (error == Z_DATA_ERROR || error == UNZ_CRCERROR ||
                                                      error == Z_STREAM_ERROR || n < 0);
            r.status = passwordLike ? Status::WrongPassword : Status::Damaged;
            r.error = passwordLike ? QStringLiteral("wrong password")
                                   : QStringLiteral("the entry's data is damaged (zip error %1)").arg(error);
            return -1;
        }
        if (m_info.uncompressedSize != m_total) {
            r.status = r.encrypted ? Status::WrongPassword : Status::Damaged;
            r.error = QStringLiteral("the entry's size does not match");
            return -1;
        }
        r.status = Status::Ok;
        return 0;
    }

private:
    QuaZipFileInfo64 m_info;
    std::unique_ptr<QuaZipFile> m_file;
    quint64 m_total = 0;
};

// Reads the current entry completely.
// blockSize 0: the data in one piece; above 0: in blocks; below 0: not kept,
// only its CRC-32 (crcOut).
ReadResult readCurrent(QuaZip &zip, const QByteArray &password, qsizetype blockSize,
                       quint32 *crcOut = nullptr, quint64 *sizeOut = nullptr)
{
    ReadResult r;
    EntryCursor cursor;
    if (!cursor.start(zip, password, r))
        return r;
    QByteArray data;
    QList<QByteArray> blocks;
    quint64 total = 0;
    if (blockSize <= 0 && cursor.expectedSize() > 0 && cursor.expectedSize() < (quint64(1) << 30))
        data.reserve(qsizetype(cursor.expectedSize()));
    char buf[65536];
    for (;;) {
        const qint64 n = cursor.next(buf, sizeof buf, r);
        if (n < 0)
            return r;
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
    if (sizeOut)
        *sizeOut = total;
    r.data = std::move(data);
    r.blocks = std::move(blocks);
    return r;
}

// Opens the archive and finds the entry; false (with r's status and error)
// when either fails, and the archive is closed again.
bool findEntry(QuaZip &zip, const QString &entryName, ReadResult &r)
{
    if (!zip.open(QuaZip::mdUnzip)) {
        r.status = Status::Damaged;
        r.error = QStringLiteral("not a readable zip archive (zip error %1)").arg(zip.getZipError());
        return false;
    }
    if (!zip.setCurrentFile(entryName, QuaZip::csSensitive)) {
        const int error = zip.getZipError();
        const bool missing = error == UNZ_OK || error == UNZ_END_OF_LIST_OF_FILE;
        r.status = missing ? Status::NoEntry : Status::Damaged;
        r.error = missing ? QStringLiteral("the archive holds no entry \"%1\"").arg(entryName)
                          : QStringLiteral("the archive's directory is damaged (zip error %1)").arg(error);
        zip.close();
        return false;
    }
    return true;
}

ReadResult readFrom(QuaZip &zip, const QString &entryName, const QByteArray &password,
                    qsizetype blockSize = 0, quint32 *crcOut = nullptr,
                    quint64 *sizeOut = nullptr)
{
    ReadResult r;
    if (!findEntry(zip, entryName, r))
        return r;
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

struct EntryReader::State {
    explicit State(const QString &path) : file(path), zip(&file) {}
    ArchiveFile file;
    QuaZip zip;
    EntryCursor cursor;
    ReadResult result;
    bool reading = false;
};

EntryReader::EntryReader(const QString &path, const QString &entryName, const QByteArray &password)
    : m_state(new State(path))
{
    State &st = *m_state;
    if (!openFile(st.file, &st.result.error)) {
        st.result.status = Status::FileError;
        return;
    }
    if (!findEntry(st.zip, entryName, st.result))
        return;
    st.reading = st.cursor.start(st.zip, password, st.result);
    if (!st.reading)
        st.zip.close();
}

EntryReader::~EntryReader()
{
    if (m_state->reading)
        m_state->zip.close();
    delete m_state;
}

qint64 EntryReader::read(char *data, qint64 size)
{
    State &st = *m_state;
    if (!st.reading)
        return st.result.ok() ? 0 : -1;
    const qint64 n = st.cursor.next(data, size, st.result);
    if (n <= 0) {
        st.reading = false;
        st.zip.close();
    }
    return n;
}

bool EntryReader::opened() const { return m_state->reading || m_state->result.ok(); }
Status EntryReader::status() const { return m_state->result.status; }
bool EntryReader::encrypted() const { return m_state->result.encrypted; }
QString EntryReader::error() const { return m_state->result.error; }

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
