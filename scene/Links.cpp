/*
 * Implements the link objects: saving and loading their path and alias through name-value records
 * and XML, and the disk work behind them, all of it routed through the file-operations hook. A
 * local link learns whether its target exists through TargetExists, which each change or load
 * forgets and each disk action sets again. Physical links build their full path from the project's
 * files folder, the parent container's folder path and a one-name path through
 * LinkPaths::JoinInside, so an empty result stops the disk work; shortcuts use their stored path
 * as it is. Copies, moves and imports take a free name from freeNameIn, so nothing is overwritten.
 */
#include "Links.h"

#include "platform/FileOperations.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/LinkPaths.h"
#include "scene/ObjectFactory.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include "scene/XmlAttributes.h"

namespace {

// The file-icon number of a folder and of an unknown extension.
constexpr int kFolderIcon = 24;

// The reference comes from the hook's pointer, so the files hook must be set before any link
// method that touches the disk runs.
IFileOperations &disk() { return *RecordHooks().files; }

// Backslashes become slashes and a separator is added only when missing, so "C:\Out" and "C:\Out\"
// with "a.txt" both give "C:/Out/a.txt". The name is appended as given, with no check that it
// stays inside the folder.
QString joinFolder(const QString &folder, const QString &name)
{
    QString f = QString(folder).replace(u'\\', u'/');
    if (!f.endsWith(u'/'))
        f.append(u'/');
    return f + name;
}

// Looks the key up in the owning scene's settings, with builtIn as the fallback text.
QString text(const TSceneObject &o, const char *key, const char *builtIn)
{
    return o.OwnerScene().Hooks().settings->Text(key, QString::fromUtf8(builtIn));
}

void notice(const TSceneObject &o, const char *key, const char *builtIn)
{
    o.OwnerScene().Hooks().notices->ShowNotice(TNoticeKind::Warning, text(o, key, builtIn), 3, true,
                                               false);
}

// Opens a target with the desktop's application; when there is none for it,
// or the opener fails (which it may say only a moment later), the notice box
// says so.
void openTarget(const TSceneObject &o, const QString &full)
{
    // Both texts are fetched now and captured by value, since say may run later from the opener's
    // callback, after this function has returned.
    INoticeBox *notices = o.OwnerScene().Hooks().notices;
    const QString cantOpen = text(o, "LNG_CantOpenFile", "Cannot open this type of file.");
    const QString failed = text(o, "LNG_OpenFileFailed", "The file could not be opened.");
    const auto say = [notices, cantOpen, failed](IFileOperations::OpenResult result) {
        notices->ShowNotice(TNoticeKind::Warning, result == IFileOperations::OpenResult::NoApplication ? cantOpen : failed,
                            3, true, false);
    };
    // A failure known at once comes back as the result, and only a result other than Opened is
    // reported here; success shows no notice.
    const IFileOperations::OpenResult result = disk().openWatched(full, say);
    if (result != IFileOperations::OpenResult::Opened)
        say(result);
}

// The file name a target gets in a folder: its own, or a fresh one when that is taken.
QString freeNameIn(const QString &folder, const QString &name)
{
    // A name counts as taken when either a file or a folder of that path exists.
    return LinkPaths::UniqueName(folder, name, [](const QString &p) {
        return disk().fileExists(p) || disk().dirExists(p);
    });
}

} // namespace

// ---------------- TLinkObject ----------------

void TLinkObject::LoadFromStrings(const NameValueRecord &record)
{
    // Path and alias are read before the base load and assigned after it, so these fields end up
    // with the record's values whatever the base load sets meanwhile.
    const QString p = record.text("path");
    const QString a = record.text("alias");
    TSceneObject::LoadFromStrings(record);
    path = p;
    alias = a;
}

QString TLinkObject::SaveToStrings()
{
    // The base call fills Record with the common fields; path and alias are added to that same
    // record before it becomes comma text.
    TSceneObject::SaveToStrings();
    Record.set("path", path);
    Record.set("alias", alias);
    return Record.toCommaText();
}

void TLinkObject::WriteXmlAttributes(XmlElementWriter &out)
{
    TSceneObject::WriteXmlAttributes(out);
    XmlAttr::writeText(out, "path", path);
    XmlAttr::writeText(out, "alias", alias);
}

void TLinkObject::LoadFromXML(const pugi::xml_node &e)
{
    TSceneObject::LoadFromXML(e);
    path = XmlAttr::readText(e, "path");
    alias = XmlAttr::readText(e, "alias");
    // Mostly the name again: one copy of the text serves both.
    if (alias == name)
        alias = name;
}

bool TLinkObject::PostToServer(TServerOp op, bool withoutChildren)
{
    return SendRecord(*this, op, withoutChildren);
}

void TLinkObject::DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha)
{
    p.DrawLinkIcon(*this, highlight, x, y, alpha);
}

// ---------------- TLocalLink ----------------

bool TLocalLink::Create(const TCreateArgs &args)
{
    // The new link takes its path from args.name, so a caller passes the dropped or chosen path as
    // the name; Changed then forgets the cached target state.
    if (!TLinkObject::Create(args))
        return false;
    SetPath(args.name);
    Changed(TChangeKind::Created);
    return true;
}

void TLocalLink::SetIconByExtension(const QString &pathForExtension)
{
    // No extension gives the folder icon: "Docs" gives kFolderIcon, while "a.PDF" looks up ".pdf"
    // through TScene::LinkIconKind.
    const QString ext = LinkPaths::ExtensionOf(pathForExtension);
    // The number names a file icon, not a scene icon, so it is stored as it is.
    SceneIconIndex = ext.isEmpty() ? kFolderIcon : TScene::LinkIconKind(ext);
    UpdateTreeIcon();
}

void TLocalLink::Changed(TChangeKind kind)
{
    // Asked again when next drawn or used: a project load creates every link
    // before reading its place, and the disk need not be asked meanwhile.
    TargetExists.Forget();
    TLinkObject::Changed(kind);
}

TTargetState::operator bool() const
{
    // The disk is read only on the first read after a Forget; the answer is cached in the mutable
    // m_state, so a const read can still store it.
    if (m_state == kUnknown)
        m_state = m_link.Exists() ? kYes : kNo;
    return m_state == kYes;
}

// An empty path is never passed to the disk: a physical link with no valid place has an empty full
// path and so counts as missing.
bool TLocalLink::FileExistsAt(const QString &p) { return !p.isEmpty() && disk().fileExists(p); }
bool TLocalLink::DirExists(const QString &p) { return !p.isEmpty() && disk().dirExists(p); }

void TLocalLink::Open()
{
    const QString full = GetFullPath();
    IFileOperations &files = disk();
    // A file is tried before a folder; anything else, an empty full path included, only shows the
    // not-found notice.
    if (FileExistsAt(full)) {
        // A target may come from someone else's project or from the server: a
        // program is never started without the user's Yes to its full path.
        const bool allowed = !files.isExecutable(full)
            || RecordHooks().question->AskYesNo(
                text(*this, "LNG_Question_RunProgram", "This file is a program. Run it?") + u'\n' + full);
        if (allowed)
            openTarget(*this, full);
    } else if (DirExists(full)) {
        openTarget(*this, full);
    } else {
        notice(*this, "LNG_FileNotFound", "File not found.");
    }
    // The state is read from the disk again after the attempt, so a target found missing here
    // draws as missing at once.
    TargetExists = Exists();
}

QString TLocalLink::TransferName(bool move) const
{
    // A move uses the shown name when it is one plain name, else the file name of the full path; a
    // copy takes the file name. A TFile shown as "Report" with target "r1.txt" moves as "Report"
    // and copies as "r1.txt".
    const QString own = LinkPaths::FileNamePart(GetFullPath());
    const QString shown = GetName();
    return move && LinkPaths::IsSafeName(shown) ? shown : own;
}

TTransferProblem TLocalLink::TransferProblem(const QString &folder, bool move) const
{
    // The checks run in this order and the first that applies is returned.
    if (GetFullPath().isEmpty() || !Exists())
        return TTransferProblem::TargetMissing;
    if (folder.isEmpty() || !disk().dirExists(folder))
        return TTransferProblem::FolderMissing;
    if (!disk().isWritableFolder(folder))
        return TTransferProblem::FolderReadOnly;
    // No free name is sought here: an existing entry with the transfer name is reported as
    // NameTaken.
    const QString target = joinFolder(folder, TransferName(move));
    if (disk().fileExists(target) || disk().dirExists(target))
        return TTransferProblem::NameTaken;
    return TTransferProblem::None;
}

bool TLocalLink::CopyFileTo(const QString &folder)
{
    const QString full = GetFullPath();
    if (full.isEmpty() || folder.isEmpty() || !Exists())
        return false;
    // A taken name gets a number, so "a.txt" becomes "a (2).txt"; the link keeps pointing at the
    // original.
    const QString target = joinFolder(folder, freeNameIn(folder, TransferName(false)));
    return disk().copy(full, target);
}

bool TLocalLink::MoveFileTo(const QString &folder)
{
    const QString full = GetFullPath();
    if (full.isEmpty() || folder.isEmpty() || !Exists())
        return false;
    const QString target = joinFolder(folder, freeNameIn(folder, TransferName(true)));
    if (!disk().move(full, target))
        return false;
    // The link takes the new path only after the disk move succeeded.
    SetPath(target);
    return true;
}

bool TLocalLink::DeleteLinkedFile()
{
    const QString full = GetFullPath();
    if (full.isEmpty() || !Exists())
        return false;
    // The target goes to the trash; the state is read again whether or not that worked.
    const bool ok = disk().moveToTrash(full);
    TargetExists = Exists();
    return ok;
}

void TLocalLink::LoadFromXML(const pugi::xml_node &e)
{
    // Records keep no icon number, so it is derived from the path just read.
    TLinkObject::LoadFromXML(e);
    IconFromPath();
    TargetExists.Forget();
}

TLocalLink *TLocalLink::CreateFromPath(const QString &className, TScene &scene, const QString &p,
                                       TImportMode mode, TContainerObject *parent,
                                       TPlaceMode placeMode, double x, double y)
{
    // Any other class name gives nullptr before the factory is asked.
    if (className != QLatin1String("TFile") && className != QLatin1String("TDirectory")
        && className != QLatin1String("TShortCut"))
        return nullptr;
    TCreateArgs args;
    args.x = x;
    args.y = y;
    args.name = p;
    args.mode = placeMode;
    args.parent = parent;
    // When the factory makes no object, or one that is not a local link, the cast gives nullptr
    // and so does this function.
    auto *link = dynamic_cast<TLocalLink *>(ObjectFactory::Instance().Create(scene, className, args));
    if (!link)
        return nullptr;
    // A directory takes the last part of the path cut to the name limit, so "C:\Work\Docs\" gives
    // "Docs"; a file gets its file name through SetName, which for TFile sets the alias.
    if (auto *dir = dynamic_cast<TDirectory *>(link))
        dir->name = LinkPaths::LastPart(p).left(SceneLimits::kMaxNameLength);
    else if (dynamic_cast<TFile *>(link))
        link->SetName(LinkPaths::FileNamePart(p));
    // Import runs last, once name and path are set, because a physical link copies or moves into
    // the folder its parent and path give.
    link->Import(p, mode);
    return link;
}

// ---------------- TPhysicalLink ----------------

QString TPhysicalLink::GetRelativePath() const
{
    // The stored form: parent folder "\A\B" and path "x.txt" give "\A\B\x.txt"; without a parent
    // it is "\x.txt".
    const QString folder = parent() ? parent()->GetFolderPath() : QString();
    return folder + u'\\' + path;
}

QString TPhysicalLink::TargetFolder() const
{
    // A missing files folder, or a parent folder path with a "." or ".." part, gives "", which
    // Import and Move take as reason to leave the disk alone.
    const QString files = OwnerScene().Hooks().project->FilesFolder();
    if (files.isEmpty())
        return QString();
    QString rel;
    if (!LinkPaths::RelativeFolder(parent() ? parent()->GetFolderPath() : QString(), rel))
        return QString();
    // A top-level link has an empty relative folder and uses the files folder itself; "\A\B" under
    // "/p/files" gives "/p/files/A/B".
    return rel.isEmpty() ? files : joinFolder(files, rel);
}

QString TPhysicalLink::GetFullPath() const
{
    const QString files = OwnerScene().Hooks().project->FilesFolder();
    QString out;
    // When the joined path would leave the files folder, out stays empty, and callers skip the
    // disk.
    LinkPaths::JoinInside(files, parent() ? parent()->GetFolderPath() : QString(), path, out);
    return out;
}

void TPhysicalLink::SanitizePath()
{
    // A stored path that is not one plain name is cut to its file-name part, so "..\..\x.txt"
    // becomes "x.txt".
    if (!LinkPaths::IsSafeName(path))
        path = LinkPaths::FileNamePart(path);
}

bool TPhysicalLink::Import(const QString &source, TImportMode mode)
{
    if (mode == TImportMode::LinkOnly)
        return true;
    const QString folder = TargetFolder();
    // The target folder is created first; a missing files folder, an unsafe name or a failed
    // makePath ends the import before any copy or move.
    if (folder.isEmpty() || !LinkPaths::IsSafeName(path) || !disk().makePath(folder))
        return false;
    // Never over another file: a taken name gets a number.
    path = freeNameIn(folder, path);
    // Built after the name was made free, so it carries any number added.
    const QString target = GetFullPath();
    if (target.isEmpty())
        return false;
    const bool ok = mode == TImportMode::Copy ? disk().copy(source, target) : disk().move(source, target);
    TargetExists = Exists();
    return ok;
}

bool TPhysicalLink::Move(TPlaceMode mode, TContainerObject *target, double x, double y)
{
    TContainerObject *oldParent = parent();
    const QString oldFull = GetFullPath();
    // The scene move comes first; the disk is touched only when the parent changed and the old
    // place was valid, so a move within one container leaves the target where it is.
    const bool placed = TLocalLink::Move(mode, target, x, y);
    if (parent() == oldParent || oldFull.isEmpty())
        return placed;
    // The target follows the link into its new folder (the recycle bin included,
    // so that a restored link finds it again).
    const QString folder = TargetFolder();
    if (folder.isEmpty() || !disk().makePath(folder))
        return placed;
    // Only an existing target is moved. Its name is made free in the new folder first and put back
    // if the new full path is empty or the disk move fails, so path still names the old place.
    if (disk().fileExists(oldFull) || disk().dirExists(oldFull)) {
        const QString oldPath = path;
        path = freeNameIn(folder, path);
        const QString newFull = GetFullPath();
        if (newFull.isEmpty() || !disk().move(oldFull, newFull))
            path = oldPath;
    }
    TargetExists = Exists();
    return placed;
}

void TPhysicalLink::Delete(bool permanent)
{
    // Only a permanent delete sends the target to the trash; otherwise it stays where it is.
    if (permanent)
        DeleteLinkedFile();
    TLocalLink::Delete(permanent);
}

bool TPhysicalLink::RenameInFolder(const QString &oldName, const QString &newName)
{
    const QString folder = TargetFolder();
    // Both names must be plain names and both joined paths inside the files folder; path changes
    // only after the disk rename succeeded.
    if (folder.isEmpty() || !LinkPaths::IsSafeName(oldName) || !LinkPaths::IsSafeName(newName))
        return false;
    QString from, to;
    const QString rel = parent() ? parent()->GetFolderPath() : QString();
    const QString files = OwnerScene().Hooks().project->FilesFolder();
    if (!LinkPaths::JoinInside(files, rel, oldName, from) || !LinkPaths::JoinInside(files, rel, newName, to))
        return false;
    if (!disk().rename(from, to))
        return false;
    path = newName;
    return true;
}

void TPhysicalLink::WriteXmlAttributes(XmlElementWriter &out)
{
    TLocalLink::WriteXmlAttributes(out);
    // The stored name of a physical link is its target's path below the files folder.
    XmlAttr::writeText(out, "name", GetRelativePath());
}

void TPhysicalLink::LoadFromStrings(const NameValueRecord &record)
{
    // The path is cut to a plain name before the icon is derived from it.
    TLocalLink::LoadFromStrings(record);
    SanitizePath();
    IconFromPath();
    TargetExists.Forget();
}

void TPhysicalLink::LoadFromXML(const pugi::xml_node &e)
{
    // TLinkObject's load is called directly, so the icon is derived once, from the cleaned path.
    TLinkObject::LoadFromXML(e);
    SanitizePath();
    IconFromPath();
    TargetExists.Forget();
}

// ---------------- TFile ----------------

void TFile::SetPath(const QString &p)
{
    // The icon comes from the whole given path, but only its file name is kept: "C:/in/a.pdf"
    // stores "a.pdf".
    SetIconByExtension(p);
    path = LinkPaths::FileNamePart(p);
    TargetExists.Forget();
}

bool TFile::Exists() const { return FileExistsAt(GetFullPath()); }

bool TFile::Import(const QString &source, TImportMode mode)
{
    const bool ok = TPhysicalLink::Import(source, mode);
    // The alias becomes the stored file name, which after Import may carry a number, such as "a
    // (2).pdf".
    alias = LinkPaths::FileNamePart(path);
    return ok;
}

bool TFile::RenameTarget(const QString &oldPath, const QString &newPath)
{
    // Only the file names of both paths are renamed within the link's folder; on success the name
    // follows the new path, cut to the name limit.
    if (!RenameInFolder(LinkPaths::FileNamePart(oldPath), LinkPaths::FileNamePart(newPath)))
        return false;
    name = path.left(SceneLimits::kMaxNameLength);
    TargetExists = Exists();
    return true;
}

// ---------------- TDirectory ----------------

void TDirectory::SetName(const QString &text)
{
    // The alias is the last part of the text, so "C:\Work\Docs\" shows as "Docs".
    TPhysicalLink::SetName(text);
    alias = LinkPaths::LastPart(text);
}

void TDirectory::IconFromPath()
{
    // A directory takes the folder icon whatever its path looks like.
    SceneIconIndex = kFolderIcon;
    UpdateTreeIcon();
}

void TDirectory::SetPath(const QString &p)
{
    IconFromPath();
    const QString last = LinkPaths::LastPart(p);
    // A path with no non-empty part, such as "\", is kept as given.
    path = last.isEmpty() ? p : last;
    TargetExists.Forget();
}

bool TDirectory::Exists() const { return DirExists(GetFullPath()); }

bool TDirectory::Import(const QString &source, TImportMode mode)
{
    const bool ok = TPhysicalLink::Import(source, mode);
    // Taken from the relative path, so the alias is the stored name after any numbering.
    alias = LinkPaths::LastPart(GetRelativePath());
    return ok;
}

bool TDirectory::RenameTarget(const QString &oldPath, const QString &newPath)
{
    if (!RenameInFolder(LinkPaths::LastPart(oldPath), LinkPaths::LastPart(newPath)))
        return false;
    name = path.left(SceneLimits::kMaxNameLength);
    TargetExists = Exists();
    return true;
}

// ---------------- TShortCut ----------------

void TShortCut::SetName(const QString &text) { ffilename = LinkPaths::FileNamePart(text); }

void TShortCut::SetPath(const QString &p)
{
    SetIconByExtension(p);
    // The outside path is kept whole, in both path and name.
    path = p;
    name = p;
    TargetExists.Forget();
}

bool TShortCut::Exists() const { return FileExistsAt(path) || DirExists(path); }

bool TShortCut::Import(const QString &, TImportMode)
{
    // The source is not used: the shown name comes from the path already set, the file name for a
    // file or the last part for a folder; when neither exists, ffilename keeps its value and true
    // is still returned.
    if (FileExistsAt(path))
        ffilename = LinkPaths::FileNamePart(path);
    else if (DirExists(path))
        ffilename = LinkPaths::LastPart(path);
    alias = ffilename;
    TargetExists = Exists();
    return true;
}

bool TShortCut::RenameTarget(const QString &, const QString &newPath)
{
    path = newPath;
    name = newPath;
    TargetExists = Exists();
    return true;
}

// Moves the outside target itself, under its shown name when that is a plain name.
bool TShortCut::MoveFileTo(const QString &folder) { return TLocalLink::MoveFileTo(folder); }

void TShortCut::LoadFromStrings(const NameValueRecord &record)
{
    // Read before the base load, as TLinkObject's own load does with path and alias.
    const QString file = record.text("filename");
    TLocalLink::LoadFromStrings(record);
    ffilename = file;
    IconFromPath();
    TargetExists.Forget();
}

QString TShortCut::SaveToStrings()
{
    TLocalLink::SaveToStrings();
    Record.set("filename", ffilename);
    return Record.toCommaText();
}

void TShortCut::WriteXmlAttributes(XmlElementWriter &out)
{
    TLocalLink::WriteXmlAttributes(out);
    XmlAttr::writeText(out, "ffilename", ffilename);
}

void TShortCut::LoadFromXML(const pugi::xml_node &e)
{
    // TLinkObject's load is called directly, so the icon is derived once, after ffilename is read.
    TLinkObject::LoadFromXML(e);
    ffilename = XmlAttr::readText(e, "ffilename");
    IconFromPath();
    TargetExists.Forget();
}
