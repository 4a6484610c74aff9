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
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "tools/projectgen/RealisticProject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fstream>
#include <cstring>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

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

// The realistic project the project tool writes for the end-to-end figures too.
std::unique_ptr<TScene> generateProject()
{
    auto scene = std::make_unique<TScene>(hooks());
    RealisticProject::Fill(*scene);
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

// The start tags of the file read where they lie, as a load reads them: the
// table of names and values alone, with nothing built from it. The text is
// copied anew before each pass (the reading writes into it), off the clock.
void BM_ScanStartTags(benchmark::State &state)
{
    Fixture &f = fixture();
    const QByteArray xml = ZipArchive::ReadEntry(f.file, "qProject", {}).data;
    std::string text;
    XmlStartTag tag;
    size_t tags = 0, attributes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        text.assign(xml.constData(), size_t(xml.size()));
        state.ResumeTiming();
        tags = attributes = 0;
        char *const end = text.data() + text.size();
        for (char *p = static_cast<char *>(std::memchr(text.data(), '<', text.size())); p;
             p = static_cast<char *>(std::memchr(p, '<', size_t(end - p)))) {
            size_t size = 0;
            if (p[1] != '/' && tag.Scan(p, end, size) == XmlStartTag::Result::Read) {
                ++tags;
                attributes += tag.Count();
                p += size;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(attributes);
    }
    state.counters["tags"] = double(tags);
    state.counters["attributes"] = double(attributes);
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
BENCHMARK(BM_ScanStartTags)->Unit(benchmark::kMillisecond)->Iterations(10);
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
