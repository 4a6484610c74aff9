// Draws the view's art into <bin>/Data/ at build time:
//   qv_assetgen <bin folder>                      the archives and the icon folders
//   qv_assetgen <bin folder> --contact-sheet <png> also one picture of everything
//   qv_assetgen <bin folder> --field <png>          and a mock of the work field
//   qv_assetgen <bin folder> --zoom x,y,w,h,k <png> a part of that mock, enlarged
// Nothing drawn here is kept in the source tree.

#include "AssetSet.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qv_assetgen <bin folder> [--contact-sheet <png>]\n");
        return 2;
    }
    const auto archives = AssetSet::archives();
    QString error;
    if (!AssetSet::writeAll(QDir(args[1]).filePath(QStringLiteral("Data")), archives, &error)) {
        std::fprintf(stderr, "qv_assetgen: %s\n", qPrintable(error));
        return 1;
    }
    const int sheet = args.indexOf(QStringLiteral("--contact-sheet"));
    if (sheet > 0 && sheet + 1 < args.size() && !AssetSet::contactSheet(archives).save(args[sheet + 1], "PNG")) {
        std::fprintf(stderr, "qv_assetgen: cannot write %s\n", qPrintable(args[sheet + 1]));
        return 1;
    }
    const int field = args.indexOf(QStringLiteral("--field"));
    if (field > 0 && field + 1 < args.size() && !AssetSet::fieldMock(archives).save(args[field + 1], "PNG")) {
        std::fprintf(stderr, "qv_assetgen: cannot write %s\n", qPrintable(args[field + 1]));
        return 1;
    }
    // --zoom x,y,w,h,k <png>: a part of the field mock enlarged k times.
    const int zoom = args.indexOf(QStringLiteral("--zoom"));
    if (zoom > 0 && zoom + 2 < args.size()) {
        const QStringList v = args[zoom + 1].split(QLatin1Char(','));
        if (v.size() == 5) {
            const QImage part = AssetSet::fieldMock(archives).copy(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt());
            part.scaled(part.size() * v[4].toInt()).save(args[zoom + 2], "PNG");
        }
    }
    return 0;
}
