// Writes a project filled to the object limit, for measuring the program with
// the biggest project it can hold: folders nested a few levels deep, each with
// a few dozen notes, tasks, reminders, contacts and links with names and
// memos, a third of them dated around today.
//
//   qv_bigproject <project file> [objects, default 65500]
#include "foundation/DayCount.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/NotedObject.h"
#include "scene/ObjectFactory.h"
#include "scene/Persons.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <random>

namespace {

// A panel large enough that the root's grid seldom has to grow.
struct WideView : ISceneView {
    QSize RenderPanelSize() const override { return QSize(4000, 4000); }
};

class Filler {
public:
    explicit Filler(TScene &scene) : m_scene(scene), m_rng(65500) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // Lower-case words of two to four syllables, about `length` characters.
    QString Words(int length)
    {
        static const char *const kParts[] = {"mar", "ol", "ten", "vi", "so", "ka", "len", "dro",
                                             "pe", "us", "ni", "gar", "fe", "ru", "bel", "o"};
        QString text;
        while (text.size() < length) {
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            for (int n = Pick(2, 4); n > 0; --n)
                text += QLatin1String(kParts[Pick(0, 15)]);
        }
        return text.left(length).trimmed();
    }

    TSceneObject *Make(const char *className, TContainerObject *parent, int x, int y)
    {
        return ObjectFactory::Instance().CreateForElement(m_scene, QString::fromLatin1(className),
                                                          parent, -1, x, y);
    }

    // One leaf: its kind by the share a busy project has of it.
    void Leaf(TContainerObject *folder, int index, double today)
    {
        static const std::pair<int, const char *> kKinds[] = {
            {30, "TNote"}, {50, "TEventTask"}, {60, "TEventPrompt"}, {72, "TContact"},
            {88, "TFile"}, {95, "TDirectory"}, {100, "TShortCut"}};
        const int roll = Pick(0, 99);
        const char *kind = "TNote";
        for (const auto &[share, name] : kKinds)
            if (roll < share) {
                kind = name;
                break;
            }
        TSceneObject *o = Make(kind, folder, index % 12, 3 + index / 12);
        if (!o)
            return;
        o->name = Words(Pick(8, 36));
        if (auto *noted = dynamic_cast<TNotedObject *>(o); noted && Pick(0, 2) != 0) {
            QString memo;
            for (int line = Pick(1, 5); line > 0; --line)
                memo += Words(Pick(50, 140)) + QStringLiteral("\r\n");
            noted->SetMemoText(memo.trimmed());
        }
        if (auto *event = dynamic_cast<TEventObject *>(o)) {
            // Spread over two years around today, on the half hour.
            event->StartDate = today + Pick(-365, 365) + Pick(16, 40) / 48.0;
            event->EndDate = event->StartDate + Pick(1, 4) / 24.0;
            if (Pick(0, 3) == 0)
                event->RemindOn = event->StartDate - 0.25 / 24;
        }
        if (auto *person = dynamic_cast<TPersonObject *>(o)) {
            person->firstname = Words(Pick(4, 9));
            person->lastname = Words(Pick(5, 12));
            person->birthdate = today - Pick(18 * 365, 80 * 365);
        }
        if (auto *link = dynamic_cast<TLinkObject *>(o))
            link->SetPath(QStringLiteral("/home/user/") + Words(Pick(6, 18)).replace(' ', '_'));
    }

private:
    TScene &m_scene;
    std::mt19937 m_rng;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_bigproject <project file> [objects]\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int wanted = argc > 2 ? std::atoi(argv[2]) : 65500;
    QDir().mkpath(QFileInfo(file).absolutePath());

    static WideView view;
    SceneHooks hooks;
    hooks.view = &view;
    TScene scene(hooks);
    scene.NewProject();
    scene.CreateDefaultFolders();
    Filler fill(scene);
    const QDate d = QDate::currentDate();
    const double today = DayCount::encodeDate(d.year(), d.month(), d.day());
    {
        BatchUpdate batch(scene);
        // Folders: 10 at the top, each a tree two to four levels deep.
        std::vector<TContainerObject *> folders;
        std::vector<std::pair<TContainerObject *, int>> open;
        for (int t = 0; t < 10; ++t)
            if (auto *top = static_cast<TContainerObject *>(
                    fill.Make("TArea", scene.RootContainer(), (t % 5) * 4, 4 + (t / 5) * 4))) {
                top->name = fill.Words(fill.Pick(8, 24));
                open.push_back({top, fill.Pick(2, 4)});
            }
        for (size_t i = 0; i < open.size(); ++i) {
            const auto [folder, levels] = open[i];
            folders.push_back(folder);
            if (levels > 1)
                for (int s = fill.Pick(2, 5); s > 0; --s)
                    if (auto *sub = static_cast<TContainerObject *>(fill.Make("TArea", folder, s * 3, 0))) {
                        sub->name = fill.Words(fill.Pick(8, 24));
                        open.push_back({sub, levels - 1});
                    }
        }
        // Leaves dealt round the folders until the project is full.
        std::vector<int> used(folders.size(), 0);
        int stuck = 0;
        for (size_t k = 0; scene.ObjectCount() < wanted && stuck < 1000; k = (k + 1) % folders.size()) {
            const int before = scene.ObjectCount();
            fill.Leaf(folders[k], used[k]++, today);
            stuck = scene.ObjectCount() == before ? stuck + 1 : 0;
        }
    }
    IProjectFileHost host;
    if (!ProjectFile(scene, host).SaveToFile(file, QStringLiteral("1.0.0.0"), false)) {
        std::fprintf(stderr, "qv_bigproject: cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%d objects in %s\n", scene.ObjectCount(), qPrintable(file));
    return 0;
}
