#include "scene/ProjectFile.h"

#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "platform/TextCodec.h"
#include "platform/XmlDocument.h"
#include "platform/ZipArchive.h"
#include "scene/Containers.h"
#include "scene/LegacyReader.h"
#include "scene/ObjectFactory.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/XmlAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <unordered_set>

namespace {

const QString kEntryName = QStringLiteral("qProject");
constexpr int kPasswordTries = 100;
constexpr int kHeadBytes = 101;

#ifndef QV_VERSION_MAJOR
#define QV_VERSION_MAJOR 0
#define QV_VERSION_MINOR 0
#endif

void log(const QString &text) { ProgramLog().Add(text); }

QString fileNameOnly(const QString &path) { return QFileInfo(path).fileName(); }

bool syncFile(QFile &f) { return f.flush() && ::fsync(f.handle()) == 0; }

void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// rename(2) replaces an existing target in one step.
bool renameReplacing(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool copyReplacing(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// `to` becomes a second name of `from` (a hard link), or a synced copy of it
// where the file system has no links; an existing `to` is replaced.
bool linkOrCopy(const QString &from, const QString &to)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    if (::unlink(t.constData()) != 0 && errno != ENOENT)
        return false;
    if (::link(f.constData(), t.constData()) == 0)
        return true;
    if (!copyReplacing(from, to))
        return false;
    QFile copy(to);
    return copy.open(QIODevice::ReadWrite) && syncFile(copy);
}

// Passwords are stored as UTF-8; projects of older versions may carry them in
// the legacy code page, which is tried second.
QList<QByteArray> passwordBytes(const QString &password)
{
    QList<QByteArray> out{password.toUtf8()};
    const QByteArray legacy = TextCodec::encodeCodePage(password, "windows-1251");
    if (legacy != out.front())
        out << legacy;
    return out;
}

// The fixed format set every project file records and is read with.
void writeFormats(pugi::xml_node scene)
{
    XmlAttr::writeText(scene, "DateSep", QStringLiteral("."));
    XmlAttr::writeText(scene, "DateFormat", QStringLiteral("dd.MM.yyyy"));
    XmlAttr::writeText(scene, "TimeFormat", QStringLiteral("hh:nn"));
    XmlAttr::writeText(scene, "DigitSeparator", QStringLiteral("."));
    XmlAttr::writeText(scene, "LDateformat", QStringLiteral("dd.MM.yyyy"));
    XmlAttr::writeText(scene, "LTimeformat", QStringLiteral("hh:nn:ss"));
}

XmlFormats formatsOf(const pugi::xml_node &scene)
{
    XmlFormats f = XmlFormatsInForce();
    auto text = [&](const char *name) { return XmlAttr::readText(scene, name); };
    if (!text("DateSep").isEmpty())
        f.dateSeparator = text("DateSep").at(0);
    if (!text("DateFormat").isEmpty())
        f.shortDateFormat = text("DateFormat");
    if (!text("TimeFormat").isEmpty())
        f.shortTimeFormat = text("TimeFormat");
    if (!text("DigitSeparator").isEmpty())
        f.decimalSeparator = text("DigitSeparator").at(0);
    if (!text("LDateformat").isEmpty())
        f.longDateFormat = text("LDateformat");
    if (!text("LTimeformat").isEmpty())
        f.longTimeFormat = text("LTimeformat");
    return f;
}

// Attributes that hold text: an empty one is a value. Any other empty attribute
// (a number, colour, Boolean or date another writer left blank) reads as its
// default, so it is taken out before the objects read their elements.
bool isTextAttribute(const char *name)
{
    static const std::unordered_set<std::string> kText = {
        "name", "iconName", "memos", "firstname", "lastname", "middlename", "prefix",
        "contacts", "SoundFilePath", "CompletedList", "path", "alias", "ffilename"};
    return kText.count(name) != 0;
}

void dropEmptyNumericAttributes(pugi::xml_node node)
{
    for (pugi::xml_node el = node; el;) {
        for (pugi::xml_attribute a = el.first_attribute(); a;) {
            pugi::xml_attribute next = a.next_attribute();
            if (!*a.value() && !isTextAttribute(a.name()))
                el.remove_attribute(a);
            a = next;
        }
        // Depth-first walk without recursion.
        if (pugi::xml_node c = el.first_child()) {
            el = c;
            continue;
        }
        while (el && el != node && !el.next_sibling())
            el = el.parent();
        if (!el || el == node)
            break;
        el = el.next_sibling();
    }
}

int readSceneInt(const pugi::xml_node &el, const char *name, int def)
{
    return int(XmlAttr::readInt(el, name, def));
}

double readSceneDouble(const pugi::xml_node &el, const char *name, double def)
{
    return XmlAttr::readDouble(el, name, def);
}

// Every object a load creates is stamped with the moment the load began: the
// clock is asked once instead of once per object (the stored dates replace the
// stamps anyway).
class FrozenClock : public IClock {
public:
    explicit FrozenClock(TScene &scene)
        : m_scene(scene), m_prev(scene.Hooks().clock), m_now(m_prev->Now())
    {
        scene.Hooks().clock = this;
    }
    ~FrozenClock() override { m_scene.Hooks().clock = m_prev; }
    FrozenClock(const FrozenClock &) = delete;
    FrozenClock &operator=(const FrozenClock &) = delete;
    double Now() const override { return m_now; }

private:
    TScene &m_scene;
    IClock *m_prev;
    double m_now;
};

} // namespace

QString IProjectFileHost::UnmaskPassword(const QByteArray &masked) const
{
    return TProgramSettings::UnmaskPassword(masked);
}

ProjectFile::ProjectFile(TScene &scene, IProjectFileHost &host) : m_scene(scene), m_host(host) {}

QString ProjectFile::BackupName(const QString &fileName)
{
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix();
    if (suffix.compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0 || suffix.isEmpty())
        return fileName + QStringLiteral(".bak");
    return fileName.left(fileName.size() - suffix.size()) + QStringLiteral("bak");
}

// ---------------------------------------------------------------- the document

void ProjectFile::BuildDocument(XmlDocument &doc, const QString &version) const
{
    doc.Clear();
    pugi::xml_node scene = doc.Doc().append_child("scene");
    TContainerObject *root = m_scene.RootContainer();
    const int gridXT = m_host.GridXTimeLine();
    const int gridYT = m_host.GridYTimeLine();
    XmlAttr::writeText(scene, "Progname", QStringLiteral("Quorvane"));
    XmlAttr::writeInt(scene, "VerMajor", QV_VERSION_MAJOR);
    XmlAttr::writeInt(scene, "VerMinor", QV_VERSION_MINOR);
    XmlAttr::writeText(scene, "VerProject", QStringLiteral("2"));
    XmlAttr::writeInt(scene, "GridX", m_scene.GridX);
    XmlAttr::writeInt(scene, "GridY", m_scene.GridY);
    XmlAttr::writeDouble(scene, "Scale", m_scene.Scale);
    XmlAttr::writeInt(scene, "GridXTimeLine", gridXT);
    XmlAttr::writeInt(scene, "GridYTimeLine", gridYT);
    XmlAttr::writeInt(scene, "CurrentTopObjNum", m_scene.TopContainer() ? m_scene.TopContainer()->objNum() : 0);
    XmlAttr::writeDouble(scene, "TimeLineDaySize", m_host.DaySize());
    XmlAttr::writeDate(scene, "TimeLineVisStart", m_host.VisStartTimeTarget());
    XmlAttr::writeInt(scene, "MaxWindowSizeX", m_scene.MaxWindowSizeX);
    XmlAttr::writeInt(scene, "MaxWindowSizeY", m_scene.MaxWindowSizeY);
    XmlAttr::writeDouble(scene, "TopObjectScrollX", root ? root->scrollX : 0);
    XmlAttr::writeDouble(scene, "TopObjectScrollY", root ? root->scrollY : 0);
    XmlAttr::writeInt(scene, "LastObjNum", m_scene.LastObjNum);
    XmlAttr::writeText(scene, "version", version);
    writeFormats(scene);
    if (root)
        for (TSceneObject *o : m_scene.ChildrenOf(root))
            o->SaveToXML(scene);
}

void ProjectFile::ReadDocument(const XmlDocument &doc)
{
    const pugi::xml_node scene = doc.Root();
    if (!scene || std::strcmp(scene.name(), "scene") != 0)
        throw TRecordError("the document's root element is not \"scene\"");
    dropEmptyNumericAttributes(scene);
    XmlFormatScope formats(formatsOf(scene));
    TScene::LoadSession session(m_scene);
    FrozenClock clock(m_scene);
    // No change notifications while the objects are made: the tree is filled
    // and the event lists are rebuilt once after the load, and nothing of a
    // file is posted to a server.
    SceneFlagGuard quiet(m_scene.SuppressChanges, true);

    m_scene.GridX = std::max(1, readSceneInt(scene, "GridX", 48));
    m_scene.GridY = std::max(1, readSceneInt(scene, "GridY", 48));
    m_scene.HalfGridY = m_scene.GridY / 2;
    const double scale = readSceneDouble(scene, "Scale", 1.0);
    m_scene.SetScale(scale);
    m_scene.SetTargetScale(scale);
    const int gridXT = readSceneInt(scene, "GridXTimeLine", 150);
    const int gridYT = readSceneInt(scene, "GridYTimeLine", 24);
    const double daySize = readSceneDouble(scene, "TimeLineDaySize", 700);
    const double visStart = XmlAttr::readDate(scene, "TimeLineVisStart");
    m_host.ApplyTimeline(gridXT, gridYT, daySize, visStart);
    m_scene.MaxWindowSizeX = readSceneInt(scene, "MaxWindowSizeX", 100);
    m_scene.MaxWindowSizeY = readSceneInt(scene, "MaxWindowSizeY", 100);
    m_scene.LastObjNum = readSceneInt(scene, "LastObjNum", 0);

    const ObjectFactory &factory = ObjectFactory::Instance();
    for (pugi::xml_node el = scene.first_child(); el; el = el.next_sibling()) {
        if (el.type() != pugi::node_element)
            continue;
        const QString cls = QString::fromUtf8(el.name());
        if (!factory.Knows(cls))
            continue; // skipped with everything inside it
        const XmlAttr::ReadScope reading(el);
        const int x = int(std::lround(XmlAttr::readDouble(el, "x1", -1)));
        const int y = int(std::lround(XmlAttr::readDouble(el, "y1", -1)));
        const int parentNum = readSceneInt(el, "parent", 0);
        const int num = readSceneInt(el, "objNum", 0);
        TContainerObject *parent = m_scene.ParentByNum(m_scene.LoadedNumber(parentNum));
        if (TSceneObject *o = factory.CreateForElement(m_scene, cls, parent, num, x, y))
            o->LoadFromXML(el);
    }

    const int top = readSceneInt(scene, "CurrentTopObjNum", 0);
    m_scene.SetTopContainer(m_scene.ParentByNum(m_scene.LoadedNumber(top)));
    if (TContainerObject *root = m_scene.RootContainer()) {
        root->scrollX = readSceneDouble(scene, "TopObjectScrollX", 0);
        root->scrollY = readSceneDouble(scene, "TopObjectScrollY", 0);
        m_scene.TargetScrollX = root->scrollX;
        m_scene.TargetScrollY = root->scrollY;
    }
    m_scene.ClearSelection(false);
}

int ProjectFile::countUnreachable() const
{
    TContainerObject *root = m_scene.RootContainer();
    if (!root)
        return m_scene.ObjectCount();
    int reached = 0;
    std::vector<TSceneObject *> stack{root};
    while (!stack.empty()) {
        TSceneObject *o = stack.back();
        stack.pop_back();
        ++reached;
        for (TSceneObject *c : m_scene.ChildrenOf(o))
            stack.push_back(c);
    }
    return std::max(0, m_scene.ObjectCount() - reached);
}

// ---------------------------------------------------------------- saving

bool ProjectFile::writeAndRotate(const QString &file, const QByteArray &archive,
                                 const QByteArray &xml, const QByteArray &password)
{
    const QString temp = TempName(file);
    auto failTemp = [&](const QString &why) {
        log(QStringLiteral("Saving error. ") + why);
        QFile::remove(temp);
        return false;
    };
    {
        QFile out(temp);
        if (failing(SaveStep::WriteTemp) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(archive) != archive.size())
            return failTemp(QStringLiteral("Can't write the temporary file."));
        if (failing(SaveStep::SyncTemp) || !syncFile(out))
            return failTemp(QStringLiteral("Can't flush the temporary file."));
    }
    const ZipArchive::ReadResult back = ZipArchive::ReadEntry(temp, kEntryName, password);
    if (failing(SaveStep::VerifyTemp) || !back.ok() || back.data != xml)
        return failTemp(QStringLiteral("The temporary file does not read back."));

    const QString backup = BackupName(file);
    const bool hadFile = QFileInfo::exists(file);
    if (hadFile) { // a private project stays private
        QFile::setPermissions(temp, QFile::permissions(file));
        // The previous version becomes the backup while it stays under the
        // project's name too (a second link to it, or a copy), so that at every
        // moment the project's name holds a whole project.
        if (failing(SaveStep::RotateBackup) || !linkOrCopy(file, backup)) {
            log(QStringLiteral("Saving error. Can't make the backup file."));
            QFile::remove(temp);
            return false;
        }
    }
    // rename(2) puts the new version in place of the old one in one step.
    if (failing(SaveStep::RenameIntoPlace) || !renameReplacing(temp, file)) {
        // The new archive stays under the "~" name, which the next load offers
        // to restore; the previous version is still in the file.
        log(QStringLiteral("Saving error. Can't rename the temporary file."));
        return false;
    }
    syncFolderOf(file);
    return true;
}

bool ProjectFile::SaveToFile(const QString &fileName, const QString &version, bool backups)
{
    log(QStringLiteral("Saving. File name: ") + fileName + QStringLiteral("; ver. ") + version);
    if (!backups)
        log(QStringLiteral("Saving. Warning, backups disabled."));
    try {
        XmlDocument doc;
        if (failing(SaveStep::Build))
            throw TRecordError("injected failure");
        BuildDocument(doc, version);
        m_objectCount = m_scene.ObjectCount();
        m_unreachable = countUnreachable();
        if (m_unreachable > 0)
            log(QStringLiteral("Saving. Warning, %1 objects are not reachable from the root and are not saved.")
                    .arg(m_unreachable));
        const QByteArray xml = doc.SaveToBytes();
        doc.Clear();
        const QString password = m_host.ProjectPassword();
        const QByteArray pw = password.toUtf8();
        QByteArray archive;
        QString error;
        // The fastest level: a big project's document compresses well anyway,
        // and saving runs on every change of a large project.
        if (!ZipArchive::BuildSingleEntry(kEntryName, xml, pw, &archive, &error, 1)) {
            log(QStringLiteral("Saving error."));
            return false;
        }
        if (!writeAndRotate(fileName, archive, xml, pw))
            return false;
        m_host.SetProjectPassword(password);
        m_scene.Hooks().project->SetModified(false);
        log(QStringLiteral("Saving. Project saved."));
        return true;
    } catch (const std::exception &) {
        log(QStringLiteral("Saving error."));
        return false;
    }
}

// ---------------------------------------------------------------- loading

void ProjectFile::loadFailed() const
{
    const ISceneSettings &st = *m_scene.Hooks().settings;
    m_scene.Hooks().project->SetCurrentProjectFile(QString());
    m_scene.Hooks().notices->ShowNotice(
        TNoticeKind::Error, st.Text("LNG_WasLoadError", QStringLiteral("Error: project not loaded.")),
        0, true, false);
}

namespace {

int askRestore(TScene &scene, IProjectFileHost &host)
{
    const ISceneSettings &st = *scene.Hooks().settings;
    return host.AskYesNo(
        st.Text("LNG_WasSaveErrorLastTime",
                QStringLiteral("При последнем сохранении проекта возникла ошибка. "
                               "Попытаться восстановить проект?")),
        st.Text("LNG_WasSaveErrorLastTimeCaption", QString()));
}

// Whether a temporary file left by a save could be a project: a zip archive
// holding the entry, or a plain document.
bool looksLikeProject(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("<scene"))
        return true;
    return head.startsWith("PK") && ZipArchive::EntryNames(path).contains(kEntryName);
}

} // namespace

// False: the user declined, and the load ends.
bool ProjectFile::recoverTemp(const QString &file)
{
    const QString temp = TempName(file);
    if (!QFileInfo::exists(temp))
        return true;
    log(QStringLiteral("Loading. Found temp file: ") + fileNameOnly(file) + '~');
    const int answer = askRestore(m_scene, m_host);
    if (answer == 7)
        return false;
    if (answer != 6)
        return true;
    if (!looksLikeProject(temp)) {
        log(QStringLiteral("Loading error. The temp file is damaged and is left as it is."));
        return true;
    }
    const QString backup = BackupName(file);
    if (QFileInfo::exists(file)) {
        if (QFileInfo::exists(backup))
            renameReplacing(backup, backup + '~');
        renameReplacing(file, backup);
    }
    renameReplacing(temp, file);
    return true;
}

bool ProjectFile::recoverBackup(const QString &file)
{
    if (QFileInfo::exists(file))
        return true;
    log(QStringLiteral("Loading error. Can't found project file."));
    const QString backup = BackupName(file);
    if (!QFileInfo::exists(backup))
        return true;
    const int answer = askRestore(m_scene, m_host);
    if (answer == 7)
        return false;
    if (answer == 6) {
        log(QStringLiteral("Loading. Found backup file: ") + fileNameOnly(backup));
        QFile::copy(backup, file);
    }
    return true;
}

bool ProjectFile::readZipped(const QString &file, XmlDocument &doc)
{
    QString password = m_host.ProjectPassword();
    for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
        ZipArchive::ReadResult r;
        for (const QByteArray &pw : passwordBytes(password)) {
            r = ZipArchive::ReadEntry(file, kEntryName, pw);
            if (r.status != ZipArchive::Status::WrongPassword)
                break;
        }
        if (r.ok()) {
            QString error;
            if (!doc.LoadFromBytes(r.data, &error))
                throw TRecordError(error.toStdString());
            m_host.SetProjectPassword(r.encrypted ? password : QString());
            return true;
        }
        if (r.status != ZipArchive::Status::WrongPassword) {
            log(QStringLiteral("Loading error. ") + ZipArchive::StatusText(r.status) + ": " + r.error);
            return false;
        }
        if (!m_host.AskPassword(fileNameOnly(file), &password))
            return false; // Cancel ends at once
    }
    return false;
}

bool ProjectFile::loadXml(const QString &file, const QByteArray &head, bool atStartup)
{
    XmlDocument doc;
    bool ok = false;
    try {
        if (head.startsWith("PK")) {
            if (atStartup && m_host.StartsHidden())
                m_host.LockProgram();
            ok = readZipped(file, doc);
        } else {
            QString error;
            ok = doc.LoadFromFile(file, &error);
            if (!ok)
                log(QStringLiteral("Loading error. ") + error);
        }
        if (ok) {
            ReadDocument(doc);
            m_scene.Hooks().project->SetModified(false);
            m_host.AfterLoad(m_scene);
            m_scene.MarkEventsChanged(true);
            m_scene.SetProjectName(file);
            m_objectCount = m_scene.ObjectCount();
            m_unreachable = countUnreachable();
            if (m_unreachable > 0)
                log(QStringLiteral("Loading. Warning, %1 objects are not reachable from the root.")
                        .arg(m_unreachable));
            return true;
        }
    } catch (const std::exception &) {
        ok = false;
    }
    log(QStringLiteral("Loading error. Can't parse scene."));
    return false;
}

bool ProjectFile::LoadFromFile(const QString &fileName, bool atStartup)
{
    IProjectState &project = *m_scene.Hooks().project;
    project.SetCurrentProjectFile(QString());
    log(QStringLiteral("Loading. File name: ") + fileName);

    if (!recoverTemp(fileName) || !recoverBackup(fileName)) {
        loadFailed();
        return false;
    }
    if (!QFileInfo::exists(fileName)) {
        log(QStringLiteral("Loading error. Can't open project and backup file."));
        const ISceneSettings &st = *m_scene.Hooks().settings;
        QString text = st.Text("LNG_ProjectNotFound", QStringLiteral("Project /F not found!"));
        const int at = text.indexOf(QLatin1String("/F"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.replace(at, 2, fileNameOnly(fileName));
        m_scene.Hooks().notices->ShowNotice(TNoticeKind::Warning, text, 0, true, true);
        return false;
    }

    QByteArray head;
    {
        QFile f(fileName);
        bool opened = f.open(QIODevice::ReadWrite) && ::flock(f.handle(), LOCK_EX | LOCK_NB) == 0;
        if (!opened) {
            f.close();
            log(QStringLiteral("Loading error. Can't open in exclusive mode, trying to open in read only mode."));
            opened = f.open(QIODevice::ReadOnly);
        }
        if (!opened) {
            log(QStringLiteral("Loading error. Can't open stream."));
            loadFailed();
            return false;
        }
        log(QStringLiteral("Loading. Stream created."));
        head = f.read(kHeadBytes);
    }

    bool ok = false;
    {
        BatchUpdate batch(m_scene);
        project.SetCurrentProjectFile(fileName);
        if (head.startsWith("MapD"))
            ok = LoadLegacy(m_scene, m_host, fileName, atStartup);
        else if (head.startsWith("<scene") || head.startsWith("PK"))
            ok = loadXml(fileName, head, atStartup);
    }
    if (ok) {
        log(QStringLiteral("Loading. Project loaded."));
        return true;
    }
    loadFailed();
    return false;
}
