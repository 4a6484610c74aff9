/*
 * Implements three groups of contact commands: links built from a contact's entries, export of
 * contacts to an ODF text document, and import of vCard and iCalendar files into the scene. A link
 * goes from FirstEntry to MailtoUrl, WebSiteUrl or MessengerUrl, and then to Open, which hands
 * only valid URLs to the environment's openUrl. Export gathers contacts with ContactsToExport,
 * lays them out with BuildDocument and EntryRows, writes them with WriteDocument and then opens
 * the file. Import fixes a grid cell from the pop-up point, asks for files, loads all of them with
 * LoadFiles and calls ImportFromPim once per object kind. InstallContactCommands attaches these
 * commands to the Project menu.
 */
#include "view/commands/ContactCommands.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormTranslator.h"
#include "scene/CommaText.h"
#include "scene/Containers.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/commands/ObjectCommands.h"
#include <QAction>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace {

// These are the entry type letters looked up for the mail link, the web link and the messenger
// link respectively.
constexpr QChar kEmailLetter = u'i';
constexpr QChar kWebLetter = u'm';
constexpr QChar kMessengerLetter = u'o';

// The messenger's public directory; its message page takes the number.
const char *const kMessengerDirectory = "https://www.icq.com";

void logLine(const QString &text) { ProgramLog().Add(text); }

} // namespace

// ---------------------------------------------------------------- links

QString ContactLinks::FirstEntry(const TContact &contact, QChar letter)
{
    // The entry itself, not the joined list re-split on blanks: a second
    // address would leave a "; " on the first, and a name with blanks would be cut.
    for (const QString &item : CommaText::decode(contact.contacts))
        if (item.size() > 1 && item.at(0) == letter) {
            // The type letter is dropped and the rest is trimmed. An entry holding only the letter
            // and blanks is skipped, and the search goes on to the next entry.
            const QString value = item.mid(1).trimmed();
            if (!value.isEmpty())
                return value;
        }
    return QString();
}

QUrl ContactLinks::MailtoUrl(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    // Only "@" is left unencoded. For example, "a b&c@x" becomes "mailto:a%20b%26c@x", so the "&"
    // cannot start a query.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(a, "@"), QUrl::StrictMode);
}

QUrl ContactLinks::WebSiteUrl(const QString &entry)
{
    QString text = entry.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0)
        return QUrl();
    QUrl url(text, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return QUrl();
    return url;
}

QUrl ContactLinks::MessengerUrl(const QString &uin)
{
    const QString n = uin.trimmed();
    if (n.isEmpty())
        return QUrl();
    // The number is percent-encoded, so an "&" or "=" in it cannot add query fields of its own.
    return QUrl::fromEncoded(QByteArray(kMessengerDirectory) + "/whitepages/message_me?uin=" +
                                 QUrl::toPercentEncoding(n) + "&action=message",
                             QUrl::StrictMode);
}

// ---------------------------------------------------------------- export

std::vector<std::pair<QString, QString>> ContactExport::EntryRows(const TContact &contact)
{
    // Each type letter is collected once, in order of first appearance. For example, items "aX",
    // "bY", "aZ" give the letters a and b, so the contact gets two rows, and the values for each
    // letter come from EntriesOfType.
    std::vector<QChar> letters;
    for (const QString &item : CommaText::decode(contact.contacts))
        if (!item.isEmpty() && std::find(letters.begin(), letters.end(), item.at(0)) == letters.end())
            letters.push_back(item.at(0));
    std::vector<std::pair<QString, QString>> rows;
    rows.reserve(letters.size());
    for (QChar l : letters)
        rows.emplace_back(TContact::EntryTypeName(l), contact.EntriesOfType(l));
    return rows;
}

namespace {

QTextCharFormat textFormat(double size, bool bold, const QColor &color)
{
    QTextCharFormat f;
    f.setFontPointSize(size);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setForeground(color);
    return f;
}

// The text goes at the cell's first position, which is empty in a table just made by insertTable.
void putCell(QTextTable *table, int row, int column, const QString &text, const QTextCharFormat &f)
{
    QTextCursor c = table->cellAt(row, column).firstCursorPosition();
    c.insertText(text, f);
}

} // namespace

void ContactExport::BuildDocument(QTextDocument &doc, const QString &projectFile,
                                  const std::vector<const TContact *> &contacts)
{
    // The document is cleared first, so a reused document holds only this export.
    doc.clear();
    QTextCursor cursor(&doc);
    // Only the file's name, not its folder, goes into the title. Without a project file the title
    // ends right after the dash.
    const QString fileName = projectFile.isEmpty() ? QString() : QFileInfo(projectFile).fileName();
    cursor.insertText(QStringLiteral("Quorvane Organizer - ") + fileName,
                      textFormat(22, true, QColor(0xAA, 0xAA, 0xAA)));
    cursor.insertBlock();

    const QTextCharFormat nameFormat = textFormat(14, true, Qt::black);
    const QTextCharFormat rowFormat = textFormat(12, false, Qt::black);
    QTextTableFormat tableFormat;
    // The caption column is 100 points wide; the values take the rest.
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                           QTextLength(QTextLength::VariableLength, 0)});
    tableFormat.setCellPadding(2);
    tableFormat.setBorder(1);
    for (const TContact *contact : contacts) {
        // Each table starts in a new block at the end of the document. The empty character format
        // keeps the grey 22-point title format from carrying over into the table.
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        const auto rows = EntryRows(*contact);
        // There is one row for the name and one per entry type. For example, two types give 3
        // rows, and the second cell of the name row stays empty.
        QTextTable *table = cursor.insertTable(int(rows.size()) + 1, 2, tableFormat);
        putCell(table, 0, 0, contact->GetName(), nameFormat);
        for (size_t r = 0; r < rows.size(); ++r) {
            putCell(table, int(r) + 1, 0, rows[r].first, rowFormat);
            putCell(table, int(r) + 1, 1, rows[r].second, rowFormat);
        }
        // Moving to End steps out of the table, so the empty block that follows separates this
        // table from the next one.
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
}

QString ContactExport::WriteDocument(const QTextDocument &doc, const QString &folder, QString *error)
{
    // The document is rendered into memory first, so a failed render leaves no folder and no file
    // behind.
    QByteArray bytes;
    {
        // The buffer and the writer are destroyed at the end of this block, before the bytes are
        // used.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(&doc)) {
            *error = QStringLiteral("the document could not be made");
            return QString();
        }
    }
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("can't make the folder ") + folder;
        return QString();
    }
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("Contacts.odt"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("Contacts (%1).odt").arg(n));
    // QSaveFile writes to a temporary file, and only commit puts it at the path, so a failed write
    // leaves no partial document.
    QSaveFile f(path);
    // A short write counts as a failure, just like a failed open or commit.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return QString();
    }
    return path;
}

// ---------------------------------------------------------------- commands

TContactCommands::TContactCommands(TScene &scene, TObjectCommands &objects, IObjectCommandsHost &host,
                                   TContactCommandsEnv env)
    : m_scene(scene), m_objects(objects), m_host(host), m_env(std::move(env))
{
    // Each missing hook gets a desktop default here, so the rest of the class calls the hooks
    // without checking them.
    if (!m_env.openUrl)
        m_env.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_env.chooseImportFiles)
        m_env.chooseImportFiles = [] {
            return QFileDialog::getOpenFileNames(
                nullptr, QStringLiteral("Import"), QDir::homePath(),
                QStringLiteral("vCard and iCalendar files (*.vcf *.vcard *.ics *.ical);;All Files (*)"));
        };
    if (!m_env.projectFile)
        m_env.projectFile = [] { return QString(); };
}

std::vector<const TContact *> TContactCommands::ContactsToExport(bool all) const
{
    // The tree's selection counts only when the pop-up came from the main menu. A host that
    // returns no list contributes no numbers.
    std::vector<int> inTree;
    if (!all && m_objects.PopupSource == TPopupSource::MainMenu)
        inTree = m_host.ListSelection(TPopupSource::MainMenu).value_or(std::vector<int>());
    std::vector<const TContact *> out;
    // Object numbers run from 1 to MaxObjNum. Numbers with no object, or with an object that is
    // not a contact, give null from the cast and are skipped.
    for (int n = 1; n <= m_scene.MaxObjNum(); ++n) {
        const auto *c = dynamic_cast<const TContact *>(m_scene.Object(n));
        if (!c)
            continue;
        // Each number is visited once, so a contact selected both on the scene and in the tree is
        // listed only once.
        if (all || c->Selected() || std::find(inTree.begin(), inTree.end(), n) != inTree.end())
            out.push_back(c);
    }
    return out;
}

QString TContactCommands::ExportContacts(bool all)
{
    const std::vector<const TContact *> contacts = ContactsToExport(all);
    if (contacts.empty()) {
        m_host.ShowNotice(TNoticeKind::Information, QStringLiteral("No contacts to export."), 4, true, false);
        return QString();
    }
    QTextDocument doc;
    ContactExport::BuildDocument(doc, m_env.projectFile(), contacts);
    QString error;
    // An empty exportFolder means the documents folder; a test can set its own folder instead.
    const QString folder = m_env.exportFolder.isEmpty() ? DocumentsFolder() : m_env.exportFolder;
    const QString path = ContactExport::WriteDocument(doc, folder, &error);
    if (path.isEmpty()) {
        logLine(QStringLiteral("Error: Can't export contacts: ") + error);
        m_host.ShowNotice(TNoticeKind::Error, QStringLiteral("Can't export the contacts: ") + error, 6, true,
                          false);
        return QString();
    }
    // A document that was written but could not be opened still counts as exported. The path is
    // returned, and the notice tells where the file went.
    if (!Open(QUrl::fromLocalFile(path))) {
        logLine(QStringLiteral("Error: Can't open ") + path);
        m_host.ShowNotice(TNoticeKind::Information,
                          QStringLiteral("The contacts were exported to ") + QDir::toNativeSeparators(path), 6,
                          true, false);
    }
    return path;
}

const TContact *TContactCommands::ContactOf(const TSceneObject *o) const
{
    return dynamic_cast<const TContact *>(o);
}

// An empty QUrl is invalid, so the empty URLs that the link builders return for unusable entries
// never reach the desktop.
bool TContactCommands::Open(const QUrl &url) { return url.isValid() && m_env.openUrl(url); }

bool TContactCommands::CanSendEmail(const TSceneObject *o) const
{
    const TContact *c = ContactOf(o);
    // Each Can function builds the same URL as its command, so the pop-up item shows exactly when
    // the command would have something to open.
    return c && !ContactLinks::MailtoUrl(ContactLinks::FirstEntry(*c, kEmailLetter)).isEmpty();
}

bool TContactCommands::CanGoToWWW(const TSceneObject *o) const
{
    const TContact *c = ContactOf(o);
    return c && !ContactLinks::WebSiteUrl(ContactLinks::FirstEntry(*c, kWebLetter)).isEmpty();
}

bool TContactCommands::CanChatUsingICQ(const TSceneObject *o) const
{
    const TContact *c = ContactOf(o);
    return c && !ContactLinks::MessengerUrl(ContactLinks::FirstEntry(*c, kMessengerLetter)).isEmpty();
}

bool TContactCommands::SendEmail(const TSceneObject *o)
{
    const TContact *c = ContactOf(o);
    return c && Open(ContactLinks::MailtoUrl(ContactLinks::FirstEntry(*c, kEmailLetter)));
}

bool TContactCommands::GoToWWW(const TSceneObject *o)
{
    const TContact *c = ContactOf(o);
    if (!c)
        return false;
    const QString entry = ContactLinks::FirstEntry(*c, kWebLetter);
    const QUrl url = ContactLinks::WebSiteUrl(entry);
    if (url.isEmpty()) {
        // The bare "http://" of a new entry is no address; anything else is one
        // we refuse to hand to the desktop.
        if (!entry.isEmpty() && entry.compare(QLatin1String("http://"), Qt::CaseInsensitive) != 0)
            logLine(QStringLiteral("Error: Can't open website."));
        return false;
    }
    // A valid URL that the desktop could not open is logged in the same way as a refused entry.
    if (!Open(url)) {
        logLine(QStringLiteral("Error: Can't open website."));
        return false;
    }
    return true;
}

bool TContactCommands::ChatUsingICQ(const TSceneObject *o)
{
    const TContact *c = ContactOf(o);
    return c && Open(ContactLinks::MessengerUrl(ContactLinks::FirstEntry(*c, kMessengerLetter)));
}

// These forms act on the pop-up object. ContactOf turns an object that is not a contact into a
// false result.
bool TContactCommands::SendEmail() { return SendEmail(m_objects.ResolvedPopupObject()); }
bool TContactCommands::GoToWWW() { return GoToWWW(m_objects.ResolvedPopupObject()); }
bool TContactCommands::ChatUsingICQ() { return ChatUsingICQ(m_objects.ResolvedPopupObject()); }

// ---------------------------------------------------------------- import

bool TContactCommands::LoadFiles(const QStringList &files, MemoryPimSource *out, QString *error) const
{
    // Each file is read through its own source and fully checked before its items are copied. The
    // first bad file stops the loop; items from earlier files may already be in out, but Import
    // discards the store when false comes back.
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        DesktopPimSource one({file});
        QString why;
        if (!one.Logon(&why)) {
            *error = why;
            return false;
        }
        // A file that is only partly readable is rejected as a whole.
        if (one.UnreadableEntries() > 0) {
            *error = name + QStringLiteral(": %1 entries could not be read").arg(one.UnreadableEntries());
            return false;
        }
        // A file counts as empty only when all four lists are empty, appointments included.
        if (one.contacts.empty() && one.notes.empty() && one.appointments.empty() && one.tasks.empty()) {
            *error = name + QStringLiteral(": holds no contacts, tasks or notes");
            return false;
        }
        auto append = [](auto &to, const auto &from) { to.insert(to.end(), from.begin(), from.end()); };
        append(out->contacts, one.contacts);
        append(out->notes, one.notes);
        append(out->appointments, one.appointments);
        append(out->tasks, one.tasks);
    }
    return true;
}

PimImportResult TContactCommands::Import(std::initializer_list<TObjectKind> kinds)
{
    PimImportResult total;
    // The place is taken before the file dialog: the dialog's own menus and
    // clicks could change the pop-up context.
    TContainerObject *container = m_scene.FocusedContainer();
    // x and y stay -1 when the pop-up has no point on the field.
    double x = -1, y = -1;
    const uint8_t source = m_objects.PopupSource;
    if ((source == TPopupSource::SceneEmpty || source == TPopupSource::SceneObject) && container) {
        // The cell under the pointer, in the container as it is scrolled. A
        // pop-up of the timeline or a list has no place on the field.
        const double scale = m_scene.Scale > 0 ? m_scene.Scale : 1.0;
        // The pixel is unscaled, shifted by the scroll and divided by the grid. For example,
        // PopupPointX 150 at scale 1.5 gives 100; with scrollX 20 that is 120, and with GridX 40
        // the column is floor(3.0) = 3.
        x = std::floor((m_objects.PopupPointX / scale + container->scrollX) / m_scene.GridX);
        y = std::floor((m_objects.PopupPointY / scale + container->scrollY) / m_scene.GridY);
    }
    // An empty list means the dialog was cancelled: the untouched result comes back with no
    // notice.
    const QStringList files = m_env.chooseImportFiles();
    if (files.isEmpty())
        return total;
    MemoryPimSource store;
    // If any file fails, nothing at all is imported, and the failing file's error is both logged
    // and shown.
    if (!LoadFiles(files, &store, &total.error)) {
        logLine(QStringLiteral("Error: Can't import: ") + total.error);
        m_host.ShowNotice(TNoticeKind::Error, Texts().LNG_NothingImported + u' ' + total.error, 8, true, false);
        return total;
    }
    // Every kind is imported from the same store into the same container and cell. For example,
    // ImportAll's three kinds add their imported and failed counts into one total.
    for (TObjectKind kind : kinds) {
        const PimImportResult r = ImportFromPim(m_scene, store, container, int(kind), x, y);
        total.imported += r.imported;
        total.failed += r.failed;
    }
    // FillMarker is given "/N" as the marker and the count as its value. The no-room text is added
    // only when some item failed, and in that case the notice becomes a warning.
    const QString marker = QStringLiteral("/N");
    QString text = FillMarker(Texts().LNG_ImportedCount, marker, QString::number(total.imported));
    if (total.failed > 0)
        text += FillMarker(Texts().LNG_ImportedNoRoom, marker, QString::number(total.failed));
    m_host.ShowNotice(total.failed > 0 ? TNoticeKind::Warning : TNoticeKind::Information, text, 4, true, false);
    // The repaint is requested after the notice, even when nothing was imported.
    m_host.RequestRepaint();
    return total;
}

// ---------------------------------------------------------------- main menu

std::unique_ptr<TContactCommands> InstallContactCommands(QMenuBar *bar, TScene &scene,
                                                         TMainObjectCommands &objects,
                                                         std::function<QString()> projectFile)
{
    // Only projectFile is set here; the constructor fills in the other hooks with their desktop
    // defaults.
    TContactCommandsEnv env;
    env.projectFile = std::move(projectFile);
    auto owner = std::make_unique<TContactCommands>(scene, objects.Commands(), objects.Host(), std::move(env));
    TContactCommands *c = owner.get();
    QMenu *project = bar->findChild<QMenu *>(QStringLiteral("NProjectMenu"));
    // Without a Project menu the commands are still created, just with no menu items.
    if (!project)
        return owner;
    QAction *before = project->findChild<QAction *>(QStringLiteral("NExit"));
    // The separator above Exit stays above it.
    const QList<QAction *> actions = project->actions();
    // at is -1 when Exit is missing. before is then null, and every new item is appended at the
    // end of the menu.
    const qsizetype at = actions.indexOf(before);
    if (at > 0 && actions.at(at - 1)->isSeparator())
        before = actions.at(at - 1);

    auto *import = new QMenu(QStringLiteral("Import"), project);
    import->setObjectName(QStringLiteral("MenuOutlookImport"));
    import->menuAction()->setObjectName(import->objectName());
    project->insertMenu(before, import);
    // Each action is parented to its menu, and the menu is the connection's context. The lambdas
    // hold the raw pointer c, so the returned owner must stay alive as long as these items can be
    // triggered.
    auto item = [](QMenu *menu, QAction *before, const char *name, const char *caption, auto command) {
        auto *a = new QAction(QString::fromUtf8(caption), menu);
        a->setObjectName(QString::fromLatin1(name));
        menu->insertAction(before, a);
        QObject::connect(a, &QAction::triggered, menu, command);
        return a;
    };
    item(import, nullptr, "NImportContacts", "Contacts...", [c] { c->ImportContacts(); });
    item(import, nullptr, "NImportTasks", "Tasks...", [c] { c->ImportTasks(); });
    item(import, nullptr, "NImportMemos", "Notes...", [c] { c->ImportNotes(); });
    import->addSeparator();
    item(import, nullptr, "itmImportAll", "All...", [c] { c->ImportAll(); });
    item(project, before, "itmExportAllContacts", "Export All Contacts", [c] { c->ExportAllContacts(); })
        ->setData(1);
    // The main menu opens without a pop-up context: the import goes to any
    // free place of the displayed container.
    TObjectCommands *commands = &objects.Commands();
    // Every time the Project menu opens, the pop-up context is reset, so an import started from it
    // has no field point.
    QObject::connect(project, &QMenu::aboutToShow, import, [commands] { commands->ResetPopupContext(); });
    // The bar is the section of every item under it; the language was loaded
    // before these items came.
    TranslateMenu(bar);
    return owner;
}
