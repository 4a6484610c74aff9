// Writes the made seed files of fuzz/corpus/ (the shipped data are copied by
// hand): the project the older-format seed every_kind.map loads into, as XML
// and as archives, and server records for the scene of fuzz_server_records.
// The older-format seeds were made with the builder of the legacy reader's tests.
//
//   build-fuzz/fuzz/qv_make_seeds fuzz/corpus
#include "fuzz/FuzzSupport.h"
#include "platform/ZipArchive.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

struct Host : IProjectFileHost {};

int failures = 0;

void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    if (!Fuzz::writeFile(path, data)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++failures;
    }
}

// The scene saved as archives (plain and with the password "fuzz") and as XML.
void writeProject(TScene &scene, const QString &out, const QString &name)
{
    for (const QString &pw : {QString(), QStringLiteral("fuzz")}) {
        Host host;
        host.SetProjectPassword(pw);
        ProjectFile file(scene, host);
        const QString path = Fuzz::scratch() + name + ".qvp";
        QFile::remove(path);
        if (!file.SaveToFile(path, QStringLiteral("1.0.0.1"), false)) {
            ++failures;
            continue;
        }
        const QByteArray archive = Fuzz::readFile(path);
        write(out + (pw.isEmpty() ? "/fuzz_project_zip/" : "/fuzz_project_zip_password/") + name + ".zip", archive);
        if (pw.isEmpty())
            write(out + "/fuzz_project_xml/" + name + ".xml",
                  ZipArchive::ReadEntryFromBytes(archive, QStringLiteral("qProject"), {}).data);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    Fuzz::init(&argc, &argv);
    const QString out = QString::fromLocal8Bit(argv[1]);

    {
        TScene scene;
        Host host;
        ProjectFile file(scene, host);
        if (!file.LoadFromFile(out + "/fuzz_legacy/every_kind.map", false))
            ++failures;
        writeProject(scene, out, "every_kind");
    }
    {
        TScene scene;
        writeProject(scene, out, "empty");
    }

    // Server records over the scene of fuzz_server_records: each object's own
    // record applied, made again under a new number, and deleted.
    std::unique_ptr<TScene> scene = Fuzz::sceneWithEveryClass();
    for (int n = 2; n <= scene->MaxObjNum(); ++n) {
        TSceneObject *o = scene->Object(n);
        if (!o)
            continue;
        const QString record = o->SaveToStrings();
        const QString cls = QString::fromLatin1(o->ClassName()).mid(1).toLower();
        write(out + "/fuzz_server_records/apply_" + cls + QString::number(n), ('1' + record).toUtf8());
        NameValueRecord made = NameValueRecord::fromCommaText(record);
        made.set(QStringLiteral("oid"), QString::number(600 + n));
        write(out + "/fuzz_server_records/create_" + cls + QString::number(n),
              ('0' + made.toCommaText()).toUtf8());
    }
    write(out + "/fuzz_server_records/delete_3", "2oid=3");
    return failures ? 1 : 0;
}
