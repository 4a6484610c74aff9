#pragma once
#include "platform/ReadAhead.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <string_view>

class TScene;
class XmlDocument;
class XmlElementWriter;

// What reading and writing a project file needs from the program around the
// scene (project state, question box, password prompt, timeline, main window).
// The defaults do nothing, so the scene loads and saves alone in tests.
class IProjectFileHost {
public:
    virtual ~IProjectFileHost() = default;

    // The question box: 6 Yes, 7 No, anything else: closed without an answer.
    virtual int AskYesNo(const QString &text, const QString &caption) { return 0; }
    // The password prompt for a protected project; false: the user cancelled.
    virtual bool AskPassword(const QString &fileName, QString *password) { return false; }
    // The legacy format keeps the password to compare with in the file: the
    // prompt then checks what the user types against it.
    // A wrong one is said to be wrong and asked again, until the user cancels.
    virtual bool AskPasswordMatching(const QString &fileName, const QString &expected)
    {
        QString typed;
        for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
            if (!AskPassword(fileName, &typed))
                return false;
            if (typed == expected)
                return true;
            PasswordWasWrong(fileName);
        }
        return false;
    }
    // The password typed for the file does not open it: the next prompt says so.
    virtual void PasswordWasWrong(const QString &fileName) {}
    // How often a wrong password is asked again before the load gives up.
    static constexpr int kPasswordTries = 100;

    virtual QString ProjectPassword() const { return m_password; }
    virtual void SetProjectPassword(const QString &password) { m_password = password; }
    // The legacy file's 16 stored password bytes and their unmasking: by
    // default the program settings' own masking, which wrote them.
    virtual void SetMaskedPassword(const QByteArray &masked) {}
    virtual QString UnmaskPassword(const QByteArray &masked) const;
    virtual bool CanUnmaskPasswords() const { return true; }

    // A start-up load while the program starts hidden (StartHidden, no
    // command-line argument): the program locks itself instead of asking.
    virtual bool StartsHidden() const { return false; }
    virtual void LockProgram() {}

    // Timeline values kept with the project (column width, row height, pixels
    // per day, start of the visible window); a read applies them.
    virtual int GridXTimeLine() const { return 150; }
    virtual int GridYTimeLine() const { return 24; }
    virtual double DaySize() const { return 700; }
    virtual double VisStartTimeTarget() const { return 0; }
    virtual void ApplyTimeline(int gridX, int gridY, double daySize, double visStart) {}
    virtual void ApplyTimelineZoom(double daySize) {}
    virtual void ApplyTimelineStart(double visStart) {}

    // After a successful load: link icons, the zoom box, the object tree, the
    // timeline occurrences. The objects a load makes send no change
    // notifications, so the object tree is filled here, once.
    virtual void AfterLoad(TScene &) {}

private:
    QString m_password;
};

// The project file: a zip archive with the single entry "qProject" holding the
// XML document (root "scene"), encrypted with the project password when there
// is one. Plain XML files and the older binary format are read too.
//
// A save never touches the only good copy: the new archive is written beside
// the file under its "~" name, synced and read back, then the old file is
// linked (or copied) to a new ".bak" that replaces the old one in one rename,
// and the new one is renamed over the file, so the project's name always holds
// a whole project and an existing backup is never gone. A backup that
// cannot be made fails the save.
class ProjectFile {
public:
    ProjectFile(TScene &scene, IProjectFileHost &host);

    bool SaveToFile(const QString &fileName, const QString &version, bool backups);
    bool LoadFromFile(const QString &fileName, bool atStartup);

    // Builds the document of the scene (root "scene" and every object below the
    // project root) and reads one into the scene; used by the save and load and
    // by tests and benchmarks. Read raises on a broken document.
    void BuildDocument(XmlDocument &doc, const QString &version) const;
    // The same document through an element writer: a save streams it to the
    // file's text with no tree in memory.
    void WriteDocument(XmlElementWriter &out, const QString &version) const;
    void ReadDocument(const XmlDocument &doc);
    // Reads the document text given in blocks of ElementStream's size (as the
    // archive reader gives them): a document that starts with "<scene" is read
    // one top-level object at a time, freeing the text behind it; any other is
    // parsed whole. Raises on a broken document.
    void ReadBlocks(QList<QByteArray> blocks);
    static bool IsStreamable(const QList<QByteArray> &blocks);

    // F with its extension replaced by ".bak"; a name that already ends in
    // ".bak" gets a second ".bak", so the backup never is the file itself.
    static QString BackupName(const QString &fileName);
    static QString TempName(const QString &fileName) { return fileName + '~'; }

    // The steps of a save, for tests that make one fail.
    enum class SaveStep { Build, WriteTemp, SyncTemp, VerifyTemp, RotateBackup, ReplaceBackup, RenameIntoPlace };
    std::function<bool(SaveStep)> FailAt; // true: the step fails

    // The object count of the last save or load, and how many objects of the
    // table were not reachable from the root (not saved, or left over by a load).
    int LastObjectCount() const { return m_objectCount; }
    int LastUnreachable() const { return m_unreachable; }

private:
    bool failing(SaveStep s) const { return FailAt && FailAt(s); }
    struct ContentSum {
        quint64 size = 0;
        quint32 crc = 0;
    };
    bool writeAndRotate(const QString &file, const QByteArray &archive, const ContentSum &content,
                        const QByteArray &password);
    bool recoverTemp(const QString &file);
    bool recoverBackup(const QString &file);
    bool readZipped(const QString &file, QList<QByteArray> *blocks);
    bool readPlainEntry(const QString &file, bool *read);
    void ReadStream(QList<QByteArray> blocks);
    // The text is head, then the pieces lend gives (each writable until the
    // next is asked for; size 0 at the end; a failure throws).
    void readStream(const std::function<TLentText()> &lend, std::string_view head);
    bool loadXml(const QString &file, const QByteArray &head, bool atStartup);
    // Objects a save would leave out; after a load it is worked out from the
    // parents, which then agree with the index and are quicker to follow.
    int countUnreachable(bool afterLoad = false) const;
    void loadFailed() const;

    TScene &m_scene;
    IProjectFileHost &m_host;
    int m_objectCount = 0;
    int m_unreachable = 0;
};
