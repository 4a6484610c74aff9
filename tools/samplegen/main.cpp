// Writes the sample project that a first start copies into the user's
// documents folder: a few folders, notes, events, a repeated reminder, tasks,
// a contact, a historic person and a file kept in the project, so a new user
// sees every kind of item at once. Texts are in English and Russian, the two
// languages the program ships; the system folders and the support contact are
// named in the language given, so a user's first project speaks their language
// (without one: the scene's built-in names).
//
//   qv_samplegen <output folder> [<language folder>]
#include "foundation/DayCount.h"
#include "foundation/Langs.h"
#include "foundation/ProgramTexts.h"
#include "scene/CommaText.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/ProjectFile.h"
#include "platform/FileOperations.h"
#include "scene/RecordsHooks.h"
#include "scene/Repetition.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include "scene/Tasks.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString kProjectName = QStringLiteral("Sample Project");

// The files folder of the project being written: links copied into the
// project land there.
class SampleProject : public IProjectState {
public:
    explicit SampleProject(QString folder) : m_folder(std::move(folder)) {}
    QString FilesFolder() const override { return m_folder; }

private:
    QString m_folder;
};

// The scene's texts from the loaded language, as the program answers them.
class LanguageTexts : public ISceneSettings {
public:
    QString Text(const char *key, const QString &builtIn) const override
    {
        const QString name = QString::fromLatin1(key);
        for (const TProgramTextKey &k : ProgramTextKeys())
            if (k.key.compare(name, Qt::CaseInsensitive) == 0)
                return k.text(Texts());
        return builtIn;
    }
};

double day(const QDate &d, int hh = 0, int mm = 0)
{
    return DayCount::combine(DayCount::encodeDate(d.year(), d.month(), d.day()),
                             DayCount::encodeTime(hh, mm, 0));
}

TCreateArgs at(TContainerObject *parent, int col, int row, const QString &name)
{
    TCreateArgs a;
    a.parent = parent;
    a.x = col;
    a.y = row;
    a.mode = TPlaceMode::NearestCell;
    a.name = name;
    return a;
}

TCreateArgs folderAt(TContainerObject *parent, int col, int row, const QString &name, bool open,
                     int w, int h)
{
    TCreateArgs a = at(parent, col, row, name);
    a.expanded = open;
    a.sizeX = w;
    a.sizeY = h;
    return a;
}

void fill(TScene &scene, const QDate &today)
{
    // A new project opens its system folders as large frames; the empty ones
    // are folded here, so the sample's own items show at the top of the field.
    TContainerObject *root = scene.RootContainer();
    for (int s = 0; s < int(TScene::SystemSlot::Count); ++s) {
        TContainerObject *f = scene.SystemFolder(TScene::SystemSlot(s));
        if (f && f->expanded && f->GetChildCount() == 0)
            f->Collapse();
    }

    auto *welcome = scene.Make<TNote>(at(root, 3, 6, QStringLiteral("Welcome / Добро пожаловать")));
    if (welcome)
        welcome->SetMemoText(QStringLiteral(
            "Everything in a project has a place on this field and, when it has a date, on the "
            "timeline below.\r\nDouble-click a folder to enter it; drag items to move them; drag "
            "an item onto the timeline to give it a date.\r\n\r\n"
            "Всё в проекте имеет место на этом поле, а всё, у чего есть дата, — ещё и на шкале "
            "времени внизу.\r\nДвойной щелчок открывает папку; предметы перетаскиваются мышью; "
            "перетащите предмет на шкалу времени, чтобы назначить ему дату."));

    auto *work = scene.Make<TArea>(folderAt(root, 7, 2, QStringLiteral("Work / Работа"), true, 5, 4));
    auto *home = scene.Make<TArea>(folderAt(root, 13, 2, QStringLiteral("Home / Дом"), true, 4, 4));
    if (!work || !home)
        return;

    if (auto *meeting = scene.Make<TEventFlag>(at(work, 0, 0, QStringLiteral("Project review / Обзор проекта")))) {
        meeting->SetStart(0, day(today.addDays(1), 10, 0));
        meeting->SetEnd(0, day(today.addDays(1), 11, 30));
        meeting->EventImportant = true;
    }
    if (auto *plan = scene.Make<TNote>(at(work, 1, 0, QStringLiteral("Plan / План"))))
        plan->SetMemoText(QStringLiteral("1. Draft\r\n2. Review\r\n3. Send\r\n\r\n1. Черновик\r\n"
                                         "2. Проверка\r\n3. Отправка"));
    if (auto *report = scene.Make<TEventTask>(at(work, 2, 0, QStringLiteral("Write the report / Написать отчёт")))) {
        report->SetStart(0, day(today.addDays(2), 9, 0));
        report->SetEnd(0, day(today.addDays(4), 18, 0));
    }
    if (auto *call = scene.Make<TEventTask>(at(work, 0, 1, QStringLiteral("Call the office / Позвонить в офис")))) {
        call->SetTaskType(3); // a call
        call->SetStart(0, day(today, 15, 0));
    }
    if (auto *weekly = scene.Make<TEventPrompt>(at(work, 1, 1, QStringLiteral("Weekly plan / План на неделю")))) {
        weekly->SetStart(0, day(today, 9, 0));
        weekly->rule.ruleType = Repetition::rtWeekly;
        weekly->rule.rrrTime = DayCount::encodeTime(9, 0, 0);
        weekly->rule.rrweekPattern = uint8_t(1u << 1); // Mondays
    }

    if (auto *shop = scene.Make<TEventTask>(at(home, 0, 0, QStringLiteral("Groceries / Продукты")))) {
        shop->SetStart(0, day(today.addDays(1), 18, 0));
        shop->SetMemoText(QStringLiteral("Bread, milk, apples\r\nХлеб, молоко, яблоки"));
    }
    if (auto *holiday = scene.Make<TEventHoliday>(at(home, 1, 0, QStringLiteral("New Year / Новый год")))) {
        holiday->SetStart(0, day(QDate(today.year() + 1, 1, 1)));
        holiday->rule.ruleType = Repetition::rtYearlyByDate;
        holiday->rule.rrRCM = 1;
        holiday->rule.rrRCD = 1;
    }
    if (auto *anna = scene.Make<TContact>(at(home, 0, 1, QStringLiteral("Anna Petrova / Анна Петрова")))) {
        anna->SetMale(false);
        anna->SetBirthDate(0, day(QDate(1990, today.addDays(10).month(), today.addDays(10).day())));
        anna->contacts = CommaText::encode({QStringLiteral("ianna@example.org"),
                                             QStringLiteral("b+7 000 000-00-00"),
                                             QStringLiteral("mhttps://example.org")});
    }

    if (auto *person = scene.Make<TIndividuality>(at(root, 5, 6, QStringLiteral("Alexander Pushkin / Александр Пушкин")))) {
        person->SetMale(true);
        person->SetBirthDate(0, day(QDate(1799, 6, 6)));
        person->SetDeathDate(0, day(QDate(1837, 2, 10)));
    }

    // A file kept inside the project's files folder.
    // In a folder of this run's own: the build writes the samples side by side.
    const QTemporaryDir scratch;
    const QString source = QDir(scratch.path()).filePath(QStringLiteral("Read me - Прочти меня.txt"));
    QFile text(source);
    if (text.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        text.write(QStringLiteral("This file lives in the project's files folder.\n"
                                  "Этот файл хранится в папке файлов проекта.\n").toUtf8());
        text.close();
        TLocalLink::CreateFromPath(QStringLiteral("TFile"), scene, source, TImportMode::Move, root,
                                   TPlaceMode::NearestCell, 10, 6);
        QFile::remove(source);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_samplegen <output folder> [<language folder>]\n");
        return 2;
    }
    LanguageTexts texts;
    if (argc > 2) {
        const QString language = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        const QString name = QFileInfo(language).fileName();
        if (!Langs().LoadLanguage(language + '/', name)) {
            std::fprintf(stderr, "qv_samplegen: cannot load the language in %s\n", argv[2]);
            return 1;
        }
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + '/';
    QDir().mkpath(folder);
    const QString file = folder + kProjectName + QStringLiteral(".qvx");
    const QString filesFolder = folder + kProjectName + QStringLiteral(".files/");
    // A fresh project every time: no backup of an earlier one is wanted here.
    QDir(filesFolder).removeRecursively();
    QFile::remove(file);
    QDir().mkpath(filesFolder);

    const std::unique_ptr<IFileOperations> disk = createDesktopFileOperations();
    RecordHooks().files = disk.get();

    SampleProject project(filesFolder);
    SceneHooks hooks;
    hooks.project = &project;
    if (argc > 2)
        hooks.settings = &texts;
    TScene scene(hooks);
    scene.NewProject();
    scene.CreateDefaultFolders();
    fill(scene, QDate::currentDate());

    IProjectFileHost host;
    ProjectFile projectFile(scene, host);
    if (!projectFile.SaveToFile(file, QStringLiteral("1.0.0.0"), false)) {
        std::fprintf(stderr, "qv_samplegen: cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
