#include "fuzz/ProjectRoundTrip.h"

#include "fuzz/FuzzSupport.h"
#include "platform/ZipArchive.h"
#include "scene/CommaText.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Fuzz {

namespace {
struct Host : IProjectFileHost {
    explicit Host(const QString &password) { SetProjectPassword(password); }
    bool AskPassword(const QString &, QString *) override { return false; }
};

// The project file "project.qvp" in its own folder, with no temporary or
// backup copy beside it. The same name everywhere: the root takes its name
// from the file.
QString freshPath(const QString &folder)
{
    QDir().mkpath(scratch() + folder);
    const QString path = scratch() + folder + QStringLiteral("/project.qvp");
    for (const QString &p : {path, ProjectFile::TempName(path), ProjectFile::BackupName(path)})
        QFile::remove(p);
    return path;
}

// A text as the writer stores it: characters XML does not allow become U+FFFD.
// The reader keeps them when they come as character references ("&#26;"), so
// the first save changes such texts (fuzz/regressions/README.md).
QString asWritten(QString text)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            c = QChar(0xFFFD);
    }
    return text;
}

// The scene as loaded, with texts as written. The root is made afresh by every
// load, so its dates are the time of the load and say nothing about the file;
// its name is the file's name after an XML load and not after an older-format
// load (fuzz/regressions/README.md).
QStringList loadedScene(TScene &scene)
{
    QStringList out = snapshot(scene);
    for (QString &line : out) {
        const qsizetype space = line.indexOf(u' ', line.indexOf(u' ') + 1);
        NameValueRecord r = NameValueRecord::fromCommaText(line.mid(space + 1));
        if (line.startsWith(QLatin1String("1 ")))
            for (const char *key : {"date_creation", "date_modification", "date_view", "name"})
                r.remove(QLatin1String(key));
        QStringList items = r.items();
        for (QString &item : items)
            item = asWritten(item);
        line = line.left(space + 1) + CommaText::encode(items);
    }
    return out;
}

QByteArray documentOf(const QString &path, const QString &password)
{
    const auto r = ZipArchive::ReadEntry(path, QStringLiteral("qProject"), password.toUtf8());
    check(r.ok(), "a saved project reads back", ZipArchive::StatusText(r.status) + ": " + r.error);
    return r.data;
}
} // namespace

bool projectRoundTrip(const QByteArray &file, const QString &password)
{
    const QString in = freshPath(QStringLiteral("in"));
    check(writeFile(in, file), "the input is written");

    TScene first;
    Host firstHost(password);
    ProjectFile firstFile(first, firstHost);
    if (!firstFile.LoadFromFile(in, false))
        return false;
    const QStringList loaded = loadedScene(first);

    const QString out1 = freshPath(QStringLiteral("out1"));
    check(firstFile.SaveToFile(out1, QStringLiteral("1.0.0.1"), false), "a loaded project saves");
    const QString pw = firstHost.ProjectPassword();

    TScene second;
    Host secondHost(pw);
    ProjectFile secondFile(second, secondHost);
    check(secondFile.LoadFromFile(out1, false), "a saved project loads");
    checkSame(loadedScene(second), loaded, "the saved project loads into the same scene");

    const QString out2 = freshPath(QStringLiteral("out2"));
    check(secondFile.SaveToFile(out2, QStringLiteral("1.0.0.1"), false), "a reloaded project saves");
    const QByteArray doc1 = documentOf(out1, pw), doc2 = documentOf(out2, pw);
    if (doc1 != doc2) { // one element a line, so the message shows the first that differs
        auto elements = [](const QByteArray &doc) {
            QString text = QString::fromUtf8(doc);
            return text.replace(QLatin1String("><"), QLatin1String(">\n<")).split(u'\n');
        };
        checkSame(elements(doc1), elements(doc2), "saving the reloaded project writes the same document");
    }
    return true;
}

bool convertedRoundTrip(const QByteArray &file)
{
    const QString in = freshPath(QStringLiteral("in"));
    check(writeFile(in, file), "the input is written");
    QByteArray saved;
    {
        TScene scene;
        Host host{QString()};
        ProjectFile project(scene, host);
        if (!project.LoadFromFile(in, false))
            return false;
        const QString out = freshPath(QStringLiteral("converted"));
        check(project.SaveToFile(out, QStringLiteral("1.0.0.1"), false), "a loaded project saves");
        saved = readFile(out);
    }
    check(projectRoundTrip(saved, QString()), "a converted project loads");
    return true;
}

} // namespace Fuzz
