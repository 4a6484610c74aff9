#include "platform/ZipArchive.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

QByteArray sampleContent()
{
    QByteArray xml = "<scene Progname=\"Quorvane\">";
    for (int i = 0; i < 500; ++i)
        xml += "<TNote objNum=\"" + QByteArray::number(i + 2) + "\" name=\"note\"/>";
    xml += "</scene>";
    return xml;
}

QString writeArchive(const QTemporaryDir &dir, const QByteArray &content, const QByteArray &pw)
{
    QByteArray archive;
    QString error;
    EXPECT_TRUE(ZipArchive::BuildSingleEntry("qProject", content, pw, &archive, &error)) << qPrintable(error);
    const QString path = dir.filePath("p.qvx");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(archive);
    return path;
}

// An archive whose entry is stored (not deflated), written through the zip
// library directly: a wrong password then shows only as a CRC error.
QByteArray storedEncryptedArchive(const QByteArray &content, const char *pw)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    QuaZip zip(&buf);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    QuaZipFile f(&zip);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo("qProject"), pw, 0, 0, 0));
    f.write(content);
    f.close();
    zip.close();
    return bytes;
}

} // namespace

TEST(ZipArchive, PlainRoundTrip)
{
    QTemporaryDir dir;
    const QString path = writeArchive(dir, sampleContent(), {});
    const auto r = ZipArchive::ReadEntry(path, "qProject", {});
    ASSERT_TRUE(r.ok()) << qPrintable(r.error);
    EXPECT_FALSE(r.encrypted);
    EXPECT_EQ(r.data, sampleContent());
    EXPECT_EQ(ZipArchive::EntryNames(path), QStringList{"qProject"});
}

TEST(ZipArchive, EncryptedRoundTripAndWrongPassword)
{
    QTemporaryDir dir;
    const QString path = writeArchive(dir, sampleContent(), "s3cret");
    EXPECT_TRUE(ZipArchive::IsEncrypted(path, "qProject"));
    const auto good = ZipArchive::ReadEntry(path, "qProject", "s3cret");
    ASSERT_TRUE(good.ok()) << qPrintable(good.error);
    EXPECT_EQ(good.data, sampleContent());

    for (const QByteArray &pw : {QByteArray("wrong"), QByteArray("s3cres"), QByteArray()}) {
        const auto bad = ZipArchive::ReadEntry(path, "qProject", pw);
        EXPECT_EQ(bad.status, ZipArchive::Status::WrongPassword) << pw.constData();
        EXPECT_TRUE(bad.data.isEmpty());
        EXPECT_FALSE(bad.error.contains("s3cret"));
    }
}

TEST(ZipArchive, StoredEntryWrongPasswordIsCaughtByItsCrc)
{
    const QByteArray archive = storedEncryptedArchive(sampleContent(), "abc");
    EXPECT_TRUE(ZipArchive::ReadEntryFromBytes(archive, "qProject", "abc").ok());
    EXPECT_EQ(ZipArchive::ReadEntryFromBytes(archive, "qProject", "abd").status,
              ZipArchive::Status::WrongPassword);
}

TEST(ZipArchive, ForeignReadersOpenTheEncryptedEntry)
{
    QTemporaryDir dir;
    const QString path = writeArchive(dir, sampleContent(), "Pa55 word");

    const QString unzip = QStandardPaths::findExecutable("unzip");
    if (!unzip.isEmpty()) {
        QProcess p;
        p.start(unzip, {"-p", "-P", "Pa55 word", path, "qProject"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        EXPECT_EQ(p.readAllStandardOutput(), sampleContent());
    } else {
        ADD_FAILURE() << "unzip is not installed";
    }

    const QString python = QStandardPaths::findExecutable("python3");
    ASSERT_FALSE(python.isEmpty());
    QProcess py;
    py.start(python, {"-c",
                      "import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1])\n"
                      "sys.stdout.buffer.write(z.read('qProject', pwd=sys.argv[2].encode()))\n",
                      path, "Pa55 word"});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    EXPECT_EQ(py.readAllStandardOutput(), sampleContent());
}

TEST(ZipArchive, TruncatedOrDamagedArchivesGiveAClearError)
{
    QByteArray archive;
    ASSERT_TRUE(ZipArchive::BuildSingleEntry("qProject", sampleContent(), "pw", &archive, nullptr));
    for (const qsizetype keep : {qsizetype(0), qsizetype(4), archive.size() / 2, archive.size() - 10}) {
        const auto r = ZipArchive::ReadEntryFromBytes(archive.left(keep), "qProject", "pw");
        EXPECT_EQ(r.status, ZipArchive::Status::Damaged) << keep;
        EXPECT_FALSE(r.error.isEmpty());
    }
    // A flipped byte in the middle of the (plain) compressed data.
    QByteArray plain;
    ASSERT_TRUE(ZipArchive::BuildSingleEntry("qProject", sampleContent(), {}, &plain, nullptr));
    plain[60] = char(plain[60] ^ 0x5A);
    EXPECT_EQ(ZipArchive::ReadEntryFromBytes(plain, "qProject", {}).status,
              ZipArchive::Status::Damaged);
}

TEST(ZipArchive, MissingEntryAndMissingFile)
{
    QByteArray archive;
    ASSERT_TRUE(ZipArchive::BuildSingleEntry("other", "x", {}, &archive, nullptr));
    EXPECT_EQ(ZipArchive::ReadEntryFromBytes(archive, "qProject", {}).status,
              ZipArchive::Status::NoEntry);
    EXPECT_EQ(ZipArchive::ReadEntry("/nonexistent/p.qvx", "qProject", {}).status,
              ZipArchive::Status::FileError);
}

// A damaged archive once read differently from a file than from memory (the
// zip library seeks past the end of a file without complaint but not past the
// end of a buffer): an extra-field length running past the end loaded from
// the file and was refused in memory. Every damage gives one answer.
TEST(ZipArchive, ADamagedArchiveGivesTheSameAnswerFromAFileAndFromMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("d.qvx");
    for (const QByteArray &pw : {QByteArray(), QByteArray("pw")}) {
        QByteArray archive;
        ASSERT_TRUE(ZipArchive::BuildSingleEntry("qProject", "<scene/>", pw, &archive, nullptr));
        // Cuts and flips in the central directory and its end record, where
        // the two reads parted.
        const qsizetype directory = archive.lastIndexOf("PK\x01\x02");
        std::vector<QByteArray> damaged;
        for (qsizetype n = directory; n < archive.size(); ++n)
            damaged.push_back(archive.left(n));
        for (qsizetype i = directory; i < archive.size(); ++i)
            for (const char x : {char(0xFF), char(0x01), char(0x80)}) {
                damaged.push_back(archive);
                damaged.back()[i] = char(damaged.back()[i] ^ x);
            }
        int differing = 0;
        for (const QByteArray &bytes : damaged) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            for (const QByteArray &tried : {QByteArray(), pw}) {
                const auto fromFile = ZipArchive::ReadEntry(path, "qProject", tried);
                const auto fromMemory = ZipArchive::ReadEntryFromBytes(bytes, "qProject", tried);
                if (fromFile.status != fromMemory.status || fromFile.data != fromMemory.data)
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "with password: " << !pw.isEmpty();
    }
}

// A directory entry whose comment runs past the end of the archive can be
// found but its information not read; the entry's flags and sizes were then
// taken from uninitialised memory, and the answer changed from read to read.
TEST(ZipArchive, AnEntryWhoseInformationCannotBeReadIsDamaged)
{
    for (const QByteArray &pw : {QByteArray(), QByteArray("pw")}) {
        QByteArray archive;
        ASSERT_TRUE(ZipArchive::BuildSingleEntry("qProject", "<scene/>", pw, &archive, nullptr));
        const qsizetype dir = archive.lastIndexOf("PK\x01\x02");
        ASSERT_GT(dir, 0);
        archive[dir + 32] = char(0x20); // comment length: 32 bytes, past the end
        const auto r = ZipArchive::ReadEntryFromBytes(archive, "qProject", pw);
        EXPECT_EQ(r.status, ZipArchive::Status::Damaged) << qPrintable(r.error);
        EXPECT_FALSE(r.error.isEmpty());
    }
}
