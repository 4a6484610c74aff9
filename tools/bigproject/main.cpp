// Writes a project filled to the object limit, for measuring the program with
// the biggest project it can hold: the realistic project the benchmarks
// measure, in a new project's system folders and recycle bin.
//
//   qv_bigproject <project file> [objects, default 65500]
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "tools/projectgen/RealisticProject.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace {

// A panel large enough that the root's grid seldom has to grow.
struct WideView : ISceneView {
    QSize RenderPanelSize() const override { return QSize(4000, 4000); }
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
    const int wanted = argc > 2 ? std::atoi(argv[2]) : RealisticProject::kObjects;
    QDir().mkpath(QFileInfo(file).absolutePath());

    static WideView view;
    SceneHooks hooks;
    hooks.view = &view;
    TScene scene(hooks);
    scene.NewProject();
    scene.CreateDefaultFolders();
    RealisticProject::Fill(scene, wanted);
    IProjectFileHost host;
    if (!ProjectFile(scene, host).SaveToFile(file, QStringLiteral("1.0.0.0"), false)) {
        std::fprintf(stderr, "qv_bigproject: cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::printf("%d objects in %s\n", scene.ObjectCount(), qPrintable(file));
    return 0;
}
