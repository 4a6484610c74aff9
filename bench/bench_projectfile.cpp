// Saving and loading a realistic project of 65,500 objects (the most a project
// holds), as a big one in use is made: 1,538 folders up to five deep, about
// 24,000 notes, 34,000 memos of about 260 bytes, 8,000 contacts, 20,000 dated
// items of which 6,700 repeat, 10,000 links; names of 10 to 40 characters;
// about 50 MB of XML.
//
// Goals, on this project:
// - a load takes at most 1.7 times the bare unzip and parse of the same file
//   (counter "perUnzipParse", in processor time), both with fresh pages
//   (BM_LoadProject, as in a fresh process) and with a warm heap
//   (BM_LoadProjectWarmHeap, as on a second load);
// - a save takes at most 1.0 s (BM_SaveProject, read-back check included; on
//   a shared machine read its processor time);
// - the memory a load needs on top of what was in use before it stays within
//   100 MB (counter "peakMB" of BM_LoadProject: the peak resident size during
//   the load less the resident size before it, the heap trimmed first;
//   "sceneMB" is what the loaded scene itself keeps).
#include "platform/XmlDocument.h"
#include "platform/ZipArchive.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/NotedObject.h"
#include "scene/ObjectFactory.h"
#include "scene/Persons.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"

#include "scene/Repetition.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kObjects = 65500;

// A big panel, so the root's grid takes the folders without growing often.
struct BigView : ISceneView {
    QSize RenderPanelSize() const override { return QSize(4000, 4000); }
};

SceneHooks hooks()
{
    static BigView view;
    SceneHooks h;
    h.view = &view;
    return h;
}

class Words {
public:
    explicit Words(unsigned seed) : m_rng(seed) {}
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // Words of 2 to 9 letters up to a length between lo and hi characters.
    QString text(int lo, int hi)
    {
        static const char *kSyllables[] = {"ka", "ro", "mi", "ten", "sa", "lo", "ve", "dor",
                                           "pri", "an", "ze", "mol", "tu", "ri", "gen", "ba"};
        const int want = between(lo, hi);
        QString out;
        while (out.size() < want) {
            if (!out.isEmpty())
                out += ' ';
            const int syl = between(1, 4);
            for (int i = 0; i < syl; ++i)
                out += QLatin1String(kSyllables[between(0, 15)]);
        }
        out.truncate(want);
        return out.trimmed().isEmpty() ? QStringLiteral("item") : out.trimmed();
    }

private:
    std::mt19937 m_rng;
};

// The leaves of the project as a big one measured in use holds them: about
// 24,000 notes, 8,000 contacts, 20,000 dated items (tasks, reminders,
// holidays, flags) of which 6,700 repeat, and 10,000 links; with the 1,538
// folders 65,500 objects.
constexpr int kFolders = 1538;
constexpr int kMemos = 34000;
constexpr int kRepeating = 6700;
const std::pair<const char *, int> kLeafKinds[] = {
    {"TEventTask", 12000}, {"TEventPrompt", 6000}, {"TEventHoliday", 1000}, {"TEventFlag", 1000},
    {"TContact", 8000},    {"TIndividuality", 1000}, {"TFile", 6000},      {"TDirectory", 2500},
    {"TShortCut", 1500}, // the notes fill the rest
};

void fillLeaf(TSceneObject &o, Words &w, int index, bool memo, bool repeating)
{
    o.name = w.text(10, 40);
    o.createDate = 44000 + index % 1500 + 0.25;
    o.ModifyDate = o.createDate + 3.5;
    if (auto *n = dynamic_cast<TNotedObject *>(&o); n && memo) {
        // About 260 bytes in two or three lines.
        const int lines = w.between(2, 3);
        QString text;
        for (int i = 0; i < lines; ++i)
            text += (i ? QStringLiteral("\r\n") : QString()) + w.text(260 / lines - 15, 300 / lines);
        n->SetMemoText(text);
    }
    if (auto *e = dynamic_cast<TEventObject *>(&o)) {
        e->StartDate = 45000 + index % 900 + (index % 48) / 48.0;
        e->EndDate = e->StartDate + 1.0 / 24;
        if (index % 3 == 0)
            e->RemindOn = e->StartDate - 1.0 / 96;
    }
    if (auto *r = dynamic_cast<TRepeatedEvent *>(&o); r && repeating) {
        const int kind = index % 4;
        r->rule.ruleType = kind == 0 ? Repetition::rtDaily : kind == 1 ? Repetition::rtWeekly
                         : kind == 2 ? Repetition::rtMonthly : Repetition::rtYearlyByDate;
        r->rule.rrrTime = r->StartDate;
        r->rule.rrweekPattern = uint8_t(1 + index % 127);
        r->rule.rrmonthPattern = uint16_t(1 + index % 4095);
        r->rule.rrRCM = uint8_t(1 + index % 12);
        r->rule.rrRCD = uint8_t(1 + index % 28);
        r->rule.rrInterval = uint16_t(1 + index % 3);
        r->rule.rrIM = Repetition::imDays;
        if (index % 5 == 0)
            r->rule.rrRfinalDate = r->StartDate + 365;
    }
    if (auto *p = dynamic_cast<TPersonObject *>(&o)) {
        p->firstname = w.text(4, 10);
        p->lastname = w.text(5, 14);
        p->birthdate = 25000 + index % 9000;
    }
    if (auto *c = dynamic_cast<TContact *>(&o))
        c->contacts = QStringLiteral("\"b+7 9%1\",\"i%2@example.org\"").arg(index % 100000000).arg(index);
    if (auto *l = dynamic_cast<TLinkObject *>(&o)) {
        const QString base = w.text(6, 20).replace(' ', '_');
        l->SetPath(dynamic_cast<TFile *>(&o) ? base + QStringLiteral(".txt") : base);
        l->alias = o.name;
    }
}

// Folders up to five deep (eight at the top, two to five sub-folders each,
// breadth first until there are kFolders), then the leaves dealt out to the
// folders a few at a time.
std::unique_ptr<TScene> generateProject()
{
    auto scene = std::make_unique<TScene>(hooks());
    BatchUpdate batch(*scene);
    const ObjectFactory &f = ObjectFactory::Instance();
    Words w(20261215);
    struct Pending {
        TContainerObject *folder;
        int depth;
    };
    std::vector<Pending> folders;
    TContainerObject *root = scene->RootContainer();
    for (int t = 0; t < 8; ++t) {
        auto *top = static_cast<TContainerObject *>(f.CreateForElement(*scene, "TArea", root, -1, (t % 4) * 4, (t / 4) * 4));
        top->name = w.text(10, 30);
        folders.push_back({top, 1});
    }
    for (size_t q = 0; q < folders.size() && int(folders.size()) < kFolders; ++q) {
        const Pending p = folders[q];
        const int subfolders = p.depth < 5 ? w.between(2, 5) : 0;
        for (int i = 0; i < subfolders && int(folders.size()) < kFolders; ++i) {
            auto *sub = static_cast<TContainerObject *>(f.CreateForElement(*scene, "TArea", p.folder, -1, i * 4, 0));
            sub->name = w.text(10, 30);
            if (w.between(0, 2) == 0)
                sub->SetMemoText(w.text(200, 300));
            folders.push_back({sub, p.depth + 1});
        }
    }
    // The kinds in a random order, notes filling up to kObjects.
    std::vector<const char *> kinds;
    for (const auto &[kind, count] : kLeafKinds)
        kinds.insert(kinds.end(), size_t(count), kind);
    const int leaves = kObjects - scene->ObjectCount();
    while (int(kinds.size()) < leaves)
        kinds.push_back("TNote");
    std::shuffle(kinds.begin(), kinds.end(), std::mt19937(65500));
    const double memoShare = double(kMemos) / double(kinds.size());
    int repeatable = 0;
    for (const char *k : kinds)
        repeatable += std::strcmp(k, "TEventTask") == 0 || std::strcmp(k, "TEventPrompt") == 0 ||
                      std::strcmp(k, "TEventHoliday") == 0 || std::strcmp(k, "TEventFlag") == 0;
    const double repeatShare = double(kRepeating) / double(repeatable);
    std::mt19937 pick(7);
    std::uniform_real_distribution<double> chance(0, 1);
    std::vector<int> used(folders.size(), 0);
    size_t next = 0;
    int index = 0;
    for (size_t k = 0; next < kinds.size(); k = (k + 1) % folders.size()) {
        const int batch = w.between(1, 6);
        for (int i = 0; i < batch && next < kinds.size(); ++i) {
            const int j = used[k]++;
            TSceneObject *o = f.CreateForElement(*scene, kinds[next++], folders[k].folder, -1, j % 16, 4 + j / 16);
            if (!o)
                continue;
            fillLeaf(*o, w, ++index, chance(pick) < memoShare, chance(pick) < repeatShare);
        }
    }
    return scene;
}

struct Fixture {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<TScene> scene;
    IProjectFileHost host;
    qint64 xmlBytes = 0;
    Fixture()
    {
        file = dir.filePath("Big.qvx");
        scene = generateProject();
        ProjectFile(*scene, host).SaveToFile(file, "1.0.0.0", true);
        xmlBytes = ZipArchive::ReadEntry(file, "qProject", {}).data.size();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Resident sizes of this process in kB: the current one and the peak since the
// last reset.
qint64 statusKb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0)
            return std::stoll(line.substr(k.size()));
    return 0;
}

// Gives the free memory of the heap back to the system first, so a load cannot
// reuse pages that are already resident and the peak counts all it needs.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Processor time of this process: on a shared machine the wall clock mostly
// measures the other processes.
qint64 cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void BM_SaveProject(benchmark::State &state)
{
    Fixture &f = fixture();
    qint64 cpu = 0;
    for (auto _ : state) {
        const qint64 t = cpuNs();
        benchmark::DoNotOptimize(ProjectFile(*f.scene, f.host).SaveToFile(f.file, "1.0.0.0", true));
        cpu += cpuNs() - t;
    }
    // Both threads of a save (the text, and its compression beside it).
    state.counters["processCpuMs"] = double(cpu) / 1e6 / double(state.iterations());
    state.counters["objects"] = f.scene->ObjectCount();
    state.counters["xmlMB"] = double(f.xmlBytes) / 1e6;
}

// Where a save's processor time goes: writing the text from the objects,
// compressing it (on this thread here), and writing and reading the archive
// back.
void BM_SavePhases(benchmark::State &state)
{
    Fixture &f = fixture();
    qint64 text = 0, write = 0, verify = 0;
    for (auto _ : state) {
        qint64 t = cpuNs();
        {
            XmlStreamWriter out([](const char *data, size_t size) { benchmark::DoNotOptimize(data[size - 1]); });
            ProjectFile(*f.scene, f.host).WriteDocument(out, "1.0.0.0");
            out.Finish();
        }
        text += cpuNs() - t;
        t = cpuNs();
        ZipArchive::EntryWriter entry("qProject", {}, 1);
        {
            XmlStreamWriter out([&entry](const char *data, size_t size) { entry.write(data, qint64(size)); });
            ProjectFile(*f.scene, f.host).WriteDocument(out, "1.0.0.0");
            out.Finish();
        }
        QByteArray archive;
        entry.finish(&archive, nullptr);
        write += cpuNs() - t;
        t = cpuNs();
        const QString path = f.dir.filePath("phases.zip");
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(archive);
        out.close();
        quint64 size = 0;
        quint32 crc = 0;
        ZipArchive::VerifyEntry(path, "qProject", {}, &size, &crc);
        verify += cpuNs() - t;
    }
    const double n = double(state.iterations()) * 1e6;
    state.counters["textMs"] = double(text) / n;
    state.counters["textAndDeflateMs"] = double(write) / n;
    state.counters["writeAndVerifyMs"] = double(verify) / n;
}

// The same save's document made the way saves made it before: a document
// tree built whole, then serialised and compressed.
void BM_SaveThroughTree(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        XmlDocument doc;
        ProjectFile(*f.scene, f.host).BuildDocument(doc, "1.0.0.0");
        ZipArchive::EntryWriter entry("qProject", {}, 1);
        struct ToEntry : pugi::xml_writer {
            ZipArchive::EntryWriter *entry;
            void write(const void *data, size_t size) override
            {
                entry->write(static_cast<const char *>(data), qint64(size));
            }
        } sink;
        sink.entry = &entry;
        doc.SaveTo(sink);
        doc.Clear();
        QByteArray archive;
        benchmark::DoNotOptimize(entry.finish(&archive, nullptr));
    }
}

// The floor a load cannot go below: reading the entry and parsing the document.
qint64 unzipAndParseNs(const QString &file, bool freshPages = true)
{
    if (freshPages)
        malloc_trim(0); // as before a load: fresh pages for both
    const qint64 start = cpuNs();
    const auto r = ZipArchive::ReadEntry(file, "qProject", {});
    XmlDocument doc;
    doc.LoadFromBytes(r.data, nullptr);
    return cpuNs() - start;
}

// Processor time of one load of the fixture's file into scene.
qint64 timedLoad(benchmark::State &state, Fixture &f, TScene &scene)
{
    ProjectFile pf(scene, f.host);
    const qint64 start = cpuNs();
    if (!pf.LoadFromFile(f.file, false))
        state.SkipWithError("the project did not load");
    return cpuNs() - start;
}

void BM_LoadProject(benchmark::State &state)
{
    Fixture &f = fixture();
    qint64 bare = unzipAndParseNs(f.file);
    qint64 loadNs = std::numeric_limits<qint64>::max();
    qint64 peakKb = 0, sceneKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<TScene>(hooks());
        resetPeak();
        const qint64 before = statusKb("VmRSS");
        state.ResumeTiming();
        loadNs = std::min(loadNs, timedLoad(state, f, *scene));
        state.PauseTiming();
        peakKb = std::max(peakKb, statusKb("VmHWM") - before);
        malloc_trim(0);
        sceneKb = std::max(sceneKb, statusKb("VmRSS") - before);
        state.counters["objects"] = scene->ObjectCount();
        scene.reset();
        bare = std::min(bare, unzipAndParseNs(f.file));
        state.ResumeTiming();
    }
    // The best load time per the best bare unzip-and-parse time, both in
    // processor time, so that both sides are measured alike on a busy machine.
    state.counters["perUnzipParse"] = double(loadNs) / double(std::max<qint64>(1, bare));
    state.counters["bestLoadMs"] = double(loadNs) / 1e6;
    state.counters["bareMs"] = double(bare) / 1e6;
    state.counters["peakMB"] = double(peakKb) / 1024.0;
    // What stays resident after the load once freed memory is given back: the
    // loaded scene itself.
    state.counters["sceneMB"] = double(sceneKb) / 1024.0;
}

// The same ratio with a warm heap, as a program that has loaded before (or
// run for a while) has it: neither side gives its freed memory back, so both
// reuse pages that are already resident. The large blocks (the inflated text
// of the bare side) come from the heap too, instead of fresh mappings that
// are given back on every free. Runs last: the heap keeps these settings.
void BM_LoadProjectWarmHeap(benchmark::State &state)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    Fixture &f = fixture();
    qint64 loadNs = std::numeric_limits<qint64>::max();
    qint64 bare = std::numeric_limits<qint64>::max();
    int objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<TScene>(hooks());
        state.ResumeTiming();
        loadNs = std::min(loadNs, timedLoad(state, f, *scene));
        state.PauseTiming();
        objects = scene->ObjectCount();
        scene.reset();
        bare = std::min(bare, unzipAndParseNs(f.file, false));
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
    state.counters["perUnzipParse"] = double(loadNs) / double(std::max<qint64>(1, bare));
    state.counters["bestLoadMs"] = double(loadNs) / 1e6;
    state.counters["bareMs"] = double(bare) / 1e6;
}

void BM_UnzipAndParse(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto r = ZipArchive::ReadEntry(f.file, "qProject", {});
        XmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFromBytes(r.data, nullptr));
    }
}

} // namespace

BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SavePhases)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SaveThroughTree)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UnzipAndParse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadProjectWarmHeap)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
