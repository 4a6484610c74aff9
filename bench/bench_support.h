#pragma once
// What the benchmarks that draw share: where the generated art lies and a
// main() with a GUI application (fonts and images need one).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace BenchSupport {

// bin/Data/ of the build tree: the benchmark runs from bench/ beside bin/.
// Empty when the art has not been generated.
inline QString GeneratedData()
{
    const QString data =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Data"))
        + QLatin1Char('/');
    return QFileInfo::exists(data + QStringLiteral("Images/MainGraphics/Sprites.org")) ? data : QString();
}

inline int RunWithGuiApplication(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
