#pragma once
// Fakes of the records' hooks (settings, disk, sound, questions) and a fixture
// with a scene and a throw-away files folder. Header-only.
#include "foundation/DateFormats.h"
#include "foundation/DayCount.h"
#include "platform/FakeSoundPlayer.h"
#include "platform/FileOperations.h"
#include "scene/RecordsHooks.h"
#include "scene_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace records_test {

inline double dt(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return DayCount::combine(DayCount::encodeDate(y, m, d), DayCount::encodeTime(hh, mm, ss));
}

struct FakeRecordSettings : IRecordSettings {
    bool lastNameFirst = true;
    bool separateNames = false;
    int scaleLevel = 0;
    QString programFolder, dataFolder, defaultSound;
    bool SortLastNameFirst() const override { return lastNameFirst; }
    bool SortSeparateNamesAndLastnames() const override { return separateNames; }
    int TimelineScaleLevel() const override { return scaleLevel; }
    QString ProgramFolder() const override { return programFolder; }
    QString DataFolder() const override { return dataFolder; }
    QString DefaultReminderSoundPath() const override { return defaultSound; }
    // Fixed forms, whatever the machine's locale.
    QString ShortDate(double d) const override { return FormatDateTime("dd.MM.yyyy", d); }
    QString DayMonth(double d) const override { return FormatDateTime("dd.MM", d); }
    QString HourMinute(double d) const override { return FormatDateTime("hh:nn", d); }
};

// The real disk operations, with every change logged, and an executable mark
// that tests can set.
struct LoggingFiles : IFileOperations {
    std::unique_ptr<IFileOperations> real = createDesktopFileOperations();
    QStringList changes;
    bool executable = false;
    QStringList opened;
    OpenResult openResult = OpenResult::Opened;

    bool fileExists(const QString &p) const override { return real->fileExists(p); }
    bool dirExists(const QString &p) const override { return real->dirExists(p); }
    bool isExecutable(const QString &) const override { return executable; }
    bool isWritableFolder(const QString &d) const override { return real->isWritableFolder(d); }
    bool makePath(const QString &d) override { changes << "mkpath " + d; return real->makePath(d); }
    bool copy(const QString &a, const QString &b) override { changes << "copy " + a + " > " + b; return real->copy(a, b); }
    bool move(const QString &a, const QString &b) override { changes << "move " + a + " > " + b; return real->move(a, b); }
    bool rename(const QString &a, const QString &b) override { changes << "rename " + a + " > " + b; return real->rename(a, b); }
    bool moveToTrash(const QString &p) override { changes << "trash " + p; return real->moveToTrash(p); }
    OpenResult open(const QString &p) override
    {
        opened << p;
        return openResult;
    }
    // What the last open would hear from the opener later on.
    std::function<void(OpenResult)> saysLater;
    OpenResult openWatched(const QString &p, std::function<void(OpenResult)> failedLater) override
    {
        saysLater = std::move(failedLater);
        return open(p);
    }
    bool showInFileManager(const QString &p) override
    {
        shown << p;
        return true;
    }
    QStringList shown;
};

struct FakeQuestion : IQuestionBox {
    bool answer = false;
    QStringList asked;
    bool AskYesNo(const QString &t) override
    {
        asked << t;
        return answer;
    }
};

class RecordsFixture : public scene_test::SceneFixture {
protected:
    FakeRecordSettings settings;
    LoggingFiles files;
    FakeSoundPlayer sound;
    FakeQuestion question;
    QTemporaryDir temp;
    RecordsHooks saved;

    void SetUp() override
    {
        saved = RecordHooks();
        RecordHooks().settings = &settings;
        RecordHooks().files = &files;
        RecordHooks().sound = &sound;
        RecordHooks().question = &question;
        fakes.clock.now = dt(2026, 3, 9, 12); // a Monday, noon
        scene_test::SceneFixture::SetUp();
    }

    void TearDown() override
    {
        scene_test::SceneFixture::TearDown();
        RecordHooks() = saved;
    }

    // The files folder of a project in the temporary folder.
    QString useFilesFolder()
    {
        fakes.project.filesFolder = temp.path() + "/proj.files/";
        QDir().mkpath(fakes.project.filesFolder);
        return fakes.project.filesFolder;
    }

    QString writeFile(const QString &path, const QByteArray &data = "x")
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }

    template <class T> T *make(TContainerObject *parent, const QString &name, int x = -1, int y = -1)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        a.parent = parent;
        return scene->Make<T>(a);
    }
};

} // namespace records_test
