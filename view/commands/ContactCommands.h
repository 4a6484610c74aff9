#pragma once
#include "scene/PimImport.h"
#include "scene/SceneTypes.h"
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class IObjectCommandsHost;
class QMenuBar;
class QTextDocument;
class TContact;
class TMainObjectCommands;
class TObjectCommands;
class TScene;
class TSceneObject;

// The addresses a contact's entries lead to. Entries are typed in by the user
// or come from imported files, so they are outside input: an address that
// could start anything but a browser or a mail program gives an empty URL.
namespace ContactLinks {

// The value of the contact's first entry of the type letter, trimmed; empty
// when it has none.
QString FirstEntry(const TContact &contact, QChar letter);

// "mailto:" with the address percent-encoded, so blanks, "&" and "?" in it
// stay part of the address and never add header fields. Empty for a blank address.
QUrl MailtoUrl(const QString &address);

// The web page of an entry: http and https only; an entry without a scheme
// ("www.example.org") is taken as http. Empty for anything else, for an entry
// without a host and for the bare "http://" the contact editor starts with.
QUrl WebSiteUrl(const QString &entry);

// The messenger's page for sending a message to the number; empty for a blank number.
QUrl MessengerUrl(const QString &uin);

} // namespace ContactLinks

namespace ContactExport {

// The document of the export: a grey title line with the project's file name,
// then a table per contact: its name, then one row per entry type in the order
// the types first appear, with every value of the type joined by "; ".
void BuildDocument(QTextDocument &doc, const QString &projectFile,
                   const std::vector<const TContact *> &contacts);

// The rows of a contact's table after the name row: entry caption, values.
std::vector<std::pair<QString, QString>> EntryRows(const TContact &contact);

// Writes the document as ODF text under a new name in the folder ("Contacts.odt",
// then "Contacts (2).odt" ...); an existing file is never replaced. The file
// written, or empty (with error) when nothing could be written.
QString WriteDocument(const QTextDocument &doc, const QString &folder, QString *error);

} // namespace ContactExport

// What the contact commands reach the desktop through. Tests give their own,
// so nothing is opened and no dialog shows.
struct TContactCommandsEnv {
    // Opens a web page, a mail address or a file with the desktop's program for
    // it; false when the desktop could not. Default: QDesktopServices::openUrl.
    std::function<bool(const QUrl &)> openUrl;
    // The vCard and iCalendar files to import; empty: cancelled. Default: a file dialog.
    std::function<QStringList()> chooseImportFiles;
    // The current project's file; empty for a project without one.
    std::function<QString()> projectFile;
    // The folder exported documents go to; empty: the documents folder.
    QString exportFolder;
};

// The commands that reach outside the program: the contact export, the links
// of a contact's pop-up (e-mail, web page, messenger) and the import of
// contacts, tasks and notes from vCard and iCalendar files. They act on the
// object commands' pop-up context.
class TContactCommands {
public:
    TContactCommands(TScene &scene, TObjectCommands &objects, IObjectCommandsHost &host,
                     TContactCommandsEnv env = {});

    // ---- export
    // all: every contact of the project. Otherwise the contacts selected on the
    // scene, and those selected in the object tree when the pop-up came from it.
    // In the object table's order; other objects are never exported.
    std::vector<const TContact *> ContactsToExport(bool all) const;
    // Writes the document and opens it; the file written, empty when none was.
    QString ExportContacts(bool all);
    QString ExportAllContacts() { return ExportContacts(true); }
    QString ExportSelectedContacts() { return ExportContacts(false); }

    // ---- links; the object given, or without one the pop-up object. The Can
    // functions tell whether the pop-up shows the item (the contact has such an entry).
    bool CanSendEmail(const TSceneObject *o) const;
    bool CanGoToWWW(const TSceneObject *o) const;
    bool CanChatUsingICQ(const TSceneObject *o) const;
    // True when the desktop was asked to open something.
    bool SendEmail(const TSceneObject *o);
    bool GoToWWW(const TSceneObject *o);
    bool ChatUsingICQ(const TSceneObject *o);
    bool SendEmail();
    bool GoToWWW();
    bool ChatUsingICQ();

    // ---- import, at the pop-up point of the work field (from the main menu,
    // the timeline or a list: any free place of the displayed container). Every chosen file is read first; a file that
    // cannot be read whole imports nothing at all and is named in an error notice.
    PimImportResult ImportContacts() { return Import({TObjectKind::Contact}); }
    PimImportResult ImportTasks() { return Import({TObjectKind::Task}); }
    PimImportResult ImportNotes() { return Import({TObjectKind::Note}); }
    // Contacts, then tasks, then notes, from one choice of files.
    PimImportResult ImportAll()
    {
        return Import({TObjectKind::Contact, TObjectKind::Task, TObjectKind::Note});
    }

private:
    PimImportResult Import(std::initializer_list<TObjectKind> kinds);
    // The chosen files' items in one store; false (error set) when one file fails.
    bool LoadFiles(const QStringList &files, MemoryPimSource *out, QString *error) const;
    const TContact *ContactOf(const TSceneObject *o) const;
    bool Open(const QUrl &url);

    TScene &m_scene;
    TObjectCommands &m_objects;
    IObjectCommandsHost &m_host;
    TContactCommandsEnv m_env;
};

// The main menu's items of these commands: the Import sub-menu and Export All
// Contacts in the Project menu, before Exit.
std::unique_ptr<TContactCommands> InstallContactCommands(QMenuBar *bar, TScene &scene,
                                                         TMainObjectCommands &objects,
                                                         std::function<QString()> projectFile);
