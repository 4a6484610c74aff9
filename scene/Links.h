#pragma once
#include "scene/SceneObject.h"

// Links stand for files and folders on the disk. A shortcut points outside the
// project and leaves its target where it is. A file or directory link is
// physical: its target lives in the project's files folder, below the folder
// path of the containers the link sits in, and follows the link when it moves.
//
// Every disk operation goes through RecordHooks().files. A physical link's
// path is one plain name; a target path that would leave the files folder, or
// a project without a files folder, makes no disk operation at all.
class TLinkObject : public TSceneObject {
public:
    using TSceneObject::TSceneObject;

    // Virtual operations added after those of TSceneObject.
    virtual QString GetRelativePath() const = 0;
    virtual void SetPath(const QString &path) = 0;
    // Empty when the target has no valid place on the disk.
    virtual QString GetFullPath() const = 0;
    virtual void Open() = 0;
    virtual bool MoveFileTo(const QString &folder) = 0;
    virtual bool CopyFileTo(const QString &folder) = 0;

    QString GetName() const override { return alias; }
    // The file icon (local links only) and the sign of a missing target.
    void DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    const char *ClassName() const override { return "TLinkObject"; }
    TObjectKind ClassKind() const override { return TObjectKind::Link; }

    QString path;
    QString alias;
};

enum class TImportMode : int { LinkOnly = 0, Copy = 1, Move = 2 };

// Why a link's target cannot be moved or copied into a folder.
enum class TTransferProblem { None, TargetMissing, FolderMissing, FolderReadOnly, NameTaken };

class TLocalLink;

// Whether a local link's target is on the disk. A project read leaves it open:
// with tens of thousands of links, asking the disk for each one took a good
// part of the load, while only the links drawn or acted on need the answer.
// The disk is asked the first time the state is read; a state set holds until
// it is set again or forgotten.
class TTargetState {
public:
    explicit TTargetState(const TLocalLink &link) : m_link(link) {}
    TTargetState(const TTargetState &) = delete;
    TTargetState &operator=(const TTargetState &) = delete;

    TTargetState &operator=(bool exists)
    {
        m_state = exists ? kYes : kNo;
        return *this;
    }
    operator bool() const;
    // The next read asks the disk again.
    void Forget() { m_state = kUnknown; }
    bool Known() const { return m_state != kUnknown; }

private:
    enum : signed char { kUnknown = -1, kNo = 0, kYes = 1 };
    const TLocalLink &m_link;
    mutable signed char m_state = kUnknown;
};

class TLocalLink : public TLinkObject {
public:
    using TLinkObject::TLinkObject;

    // Virtual operations added after those of TLinkObject.
    virtual bool Import(const QString &source, TImportMode mode) = 0;
    virtual bool Exists() const = 0;
    virtual bool RenameTarget(const QString &oldPath, const QString &newPath) = 0;

    bool Create(const TCreateArgs &args) override;
    void Changed(TChangeKind kind) override;
    void Open() override;
    bool CopyFileTo(const QString &folder) override;
    bool MoveFileTo(const QString &folder) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    const char *ClassName() const override { return "TLocalLink"; }

    bool DeleteLinkedFile();
    // What stands in the way of MoveFileTo (move) or CopyFileTo into the
    // folder; None when nothing does. A name already taken there is a problem
    // too: the user chose that folder, the target does not go in under
    // another name.
    TTransferProblem TransferProblem(const QString &folder, bool move) const;
    // Makes a link of the class ("TFile", "TDirectory" or "TShortCut") for a
    // dropped path and imports it; nullptr when it could not be made.
    static TLocalLink *CreateFromPath(const QString &className, TScene &scene, const QString &path,
                                      TImportMode mode, TContainerObject *parent,
                                      TPlaceMode placeMode, double x, double y);
    static bool FileExistsAt(const QString &path);
    static bool DirExists(const QString &path);
    // The icon numbers its path gives, again: after the icon lists were made
    // anew, or when a stored number no longer matches the file's kind.
    void RefreshIconFromPath() { IconFromPath(); }

    TTargetState TargetExists{*this};

protected:
    void SetIconByExtension(const QString &pathForExtension);
    // The name the target has in a folder it moves (its shown name) or is
    // copied to (its file name).
    QString TransferName(bool move) const;
    // The icon number as setting the path gives it; records keep none, so
    // reading one takes it from the path read.
    virtual void IconFromPath() { SetIconByExtension(path); }
};

// A file or directory kept inside the project's files folder.
class TPhysicalLink : public TLocalLink {
public:
    using TLocalLink::TLocalLink;

    QString GetRelativePath() const override;
    QString GetFullPath() const override;
    bool Import(const QString &source, TImportMode mode) override;
    bool Move(TPlaceMode mode, TContainerObject *target, double x, double y) override;
    void Delete(bool permanent) override;
    // A physical target stays in the files folder; only shortcuts move theirs out.
    bool MoveFileTo(const QString &) override { return false; }
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    const char *ClassName() const override { return "TPhysicalLink"; }

    // The folder of the link's parent inside the files folder ("" = none).
    QString TargetFolder() const;

protected:
    // A stored path may only name one entry of the link's folder.
    void SanitizePath();
    bool RenameInFolder(const QString &oldName, const QString &newName);
};

class TFile : public TPhysicalLink {
public:
    using TPhysicalLink::TPhysicalLink;

    void SetName(const QString &text) override { alias = text; }
    void SetPath(const QString &path) override;
    bool Exists() const override;
    bool Import(const QString &source, TImportMode mode) override;
    bool RenameTarget(const QString &oldPath, const QString &newPath) override;
    const char *ClassName() const override { return "TFile"; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::File; }
};

class TDirectory : public TPhysicalLink {
public:
    using TPhysicalLink::TPhysicalLink;

    void SetName(const QString &text) override;
    void SetPath(const QString &path) override;
    bool Exists() const override;
    bool Import(const QString &source, TImportMode mode) override;
    bool RenameTarget(const QString &oldPath, const QString &newPath) override;
    const char *ClassName() const override { return "TDirectory"; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::Directory; }

protected:
    void IconFromPath() override;
};

// A link to a file or folder outside the project; the outside path is kept in
// `path` and in `name`.
class TShortCut : public TLocalLink {
public:
    using TLocalLink::TLocalLink;

    QString GetName() const override { return ffilename; }
    void SetName(const QString &text) override;
    QString GetRelativePath() const override { return path; }
    QString GetFullPath() const override { return path; }
    void SetPath(const QString &path) override;
    bool Exists() const override;
    bool Import(const QString &source, TImportMode mode) override;
    bool RenameTarget(const QString &oldPath, const QString &newPath) override;
    bool MoveFileTo(const QString &folder) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    const char *ClassName() const override { return "TShortCut"; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::ShortCut; }

    QString ffilename;
};
