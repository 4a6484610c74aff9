#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A zip archive that holds one entry, the form of the project file. The entry is
// protected with traditional PKWARE encryption when a password is given (the
// only cipher the project format knows); other zip readers open it.
//
// A wrong password cannot be seen when the entry is opened: the reader reads the
// whole entry and then looks at the inflate and CRC results.
namespace ZipArchive {

enum class Status {
    Ok,
    FileError,     // the file cannot be opened or read
    Damaged,       // not a zip archive, truncated, or the entry's data is broken
    NoEntry,       // the archive does not hold the entry asked for
    WrongPassword, // encrypted, and the password given does not decrypt it
};

struct ReadResult {
    Status status = Status::FileError;
    QByteArray data;
    QList<QByteArray> blocks; // ReadEntryInBlocks: the data in blocks, in order
    bool encrypted = false;
    QString error; // for the log; never holds the password
    bool ok() const { return status == Status::Ok; }
};

// The archive bytes with the single entry; an empty password writes it plain.
// False (with error) when the zip library refuses.
// compressionLevel: 1 (fastest) to 9, or -1 for zlib's default.
bool BuildSingleEntry(const QString &entryName, const QByteArray &content,
                      const QByteArray &password, QByteArray *archive, QString *error,
                      int compressionLevel = -1);

// Builds the same archive from content given piece by piece, so the content
// never has to be held in one piece. Any failure sticks: finish() reports it.
class EntryWriter {
public:
    EntryWriter(const QString &entryName, const QByteArray &password, int compressionLevel = -1);
    ~EntryWriter();
    EntryWriter(const EntryWriter &) = delete;
    EntryWriter &operator=(const EntryWriter &) = delete;

    void write(const char *data, qint64 size);
    // The archive bytes; false (with error) when any step failed.
    bool finish(QByteArray *archive, QString *error);
    quint64 size() const { return m_size; }
    quint32 crc() const { return m_crc; } // CRC-32 of the content written

private:
    struct State;
    State *m_state;
    quint64 m_size = 0;
    quint32 m_crc = 0;
};

// Reads the entry through without keeping its content: the status as ReadEntry
// gives it, with the content's size and CRC-32.
Status VerifyEntry(const QString &path, const QString &entryName, const QByteArray &password,
                   quint64 *size, quint32 *crc);

// Reads one entry of the archive in a file or in memory.
ReadResult ReadEntry(const QString &path, const QString &entryName, const QByteArray &password);
// As ReadEntry, with the data in blocks of blockSize bytes (the last one
// shorter) instead of one piece, so a reader can free what it has used.
ReadResult ReadEntryInBlocks(const QString &path, const QString &entryName,
                             const QByteArray &password, qsizetype blockSize);
ReadResult ReadEntryFromBytes(const QByteArray &archive, const QString &entryName,
                              const QByteArray &password);

// Reads one entry of an archive file piece by piece, so its content is never
// held whole. The entry is sound only once read() has given 0: a wrong
// password or damage may show at its very end (the CRC).
class EntryReader {
public:
    EntryReader(const QString &path, const QString &entryName, const QByteArray &password);
    ~EntryReader();
    EntryReader(const EntryReader &) = delete;
    EntryReader &operator=(const EntryReader &) = delete;

    // False when the file, the archive or the entry could not be opened
    // (status and error say why).
    bool opened() const;
    bool encrypted() const;
    // Up to size bytes; 0 at the end of a sound entry; -1 when reading failed.
    qint64 read(char *data, qint64 size);
    // Ok once the whole entry is read and checked; FileError before that
    // only when nothing could be opened.
    Status status() const;
    QString error() const; // for the log; never holds the password

private:
    struct State;
    State *m_state;
};

// Names of the entries; empty (and error set) when the archive cannot be read.
QStringList EntryNames(const QString &path, QString *error = nullptr);
// Whether the entry is encrypted (false when it cannot be told).
bool IsEncrypted(const QString &path, const QString &entryName);

QString StatusText(Status s);

} // namespace ZipArchive
