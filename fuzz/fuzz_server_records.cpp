// Object records of server message 4 applied to a scene holding one object of
// every class. A refused record changes nothing; an applied object takes its
// own record again without a change, and the project still saves and loads.
//
// Input: one character for the operation ('0' create, '1' apply, '2' delete;
// any byte by its remainder of 3), then the record's comma text.
#include "fuzz/FuzzSupport.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/ServerRecords.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>


extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int op = data[0] % 3;
    const QStringList fields{QStringLiteral("4"), QString::number(op),
                             QString::fromUtf8(Fuzz::bytes(data + 1, size - 1))};
    std::unique_ptr<TScene> scene = Fuzz::sceneWithEveryClass();
    const QStringList before = Fuzz::snapshot(*scene);

    ServerRecords::Result res;
    switch (op) {
    case 0: res = ServerRecords::CreateFromRecord(*scene, fields); break;
    case 1: res = ServerRecords::ApplyRecord(*scene, fields); break;
    default: res = ServerRecords::DeleteFromRecord(*scene, fields); break;
    }
    if (qEnvironmentVariableIsSet("QV_FUZZ_VERBOSE"))
        std::fprintf(stderr, "op %d: %s %s\n", op, res.ok ? "done" : "not done", qPrintable(res.error));
    if (!res.ok) {
        Fuzz::checkSame(Fuzz::snapshot(*scene), before,
                        op == 0   ? "a refused create changes nothing"
                        : op == 1 ? "a refused apply changes nothing"
                                  : "a refused delete changes nothing");
        return 0;
    }
    if (op == 2)
        return 0;
    Fuzz::check(res.object != nullptr, "a carried-out record names its object");
    const int num = res.object->objNum();
    const QStringList after = Fuzz::snapshot(*scene);
    const QStringList again{QStringLiteral("4"), QStringLiteral("1"), res.object->SaveToStrings()};
    const auto re = ServerRecords::ApplyRecord(*scene, again);
    Fuzz::check(re.ok, "an object takes its own record", again[2] + "\n" + re.error);
    Fuzz::check(scene->Object(num) == res.object, "applying its own record keeps the object");
    Fuzz::checkSame(Fuzz::snapshot(*scene), after, "an object's own record changes nothing");

    QDir().mkpath(Fuzz::scratch() + QStringLiteral("records"));
    const QString path = Fuzz::scratch() + QStringLiteral("records/project.qvp");
    QFile::remove(path);
    IProjectFileHost host;
    Fuzz::check(ProjectFile(*scene, host).SaveToFile(path, QStringLiteral("1.0.0.1"), false),
                "a project with an applied record saves");
    TScene loaded;
    Fuzz::check(ProjectFile(loaded, host).LoadFromFile(path, false),
                "a project with an applied record loads again");
    return 0;
}
