/*
 * Tests the contact commands: exporting contacts to a text document, opening e-mail, web and
 * messenger links, importing vCard and iCalendar files, and where the import and export items sit
 * in the main menu. The fixture builds TObjectCommands and TContactCommands over the scene, with
 * an environment whose callbacks record opened URLs, return a set list of chosen files and point
 * the export at a temporary folder. Host records every notice, so tests can check what the user
 * was told and how. readOdt unpacks an exported file's content.xml, so the tests compare the text
 * the document holds rather than its bytes.
 */
#include "view/commands/ContactCommands.h"
#include "../scene/scene_fixture.h"
#include "../support/TestEnv.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ui/FormTranslator.h"
#include "view/window/MainWindow.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include "foundation/SettingsSchema.h"
#include "platform/ZipArchive.h"
#include "scene/CommaText.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "view/commands/ObjectCommands.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace scene_test;

// Readable failures.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Stands in for the window: keeps each notice's text and kind in the order they came, and supplies
// the tree's selection.
struct Host : IObjectCommandsHost {
    QStringList notices;
    std::vector<TNoticeKind> kinds;
    std::optional<std::vector<int>> treeSelection;
    void ShowNotice(TNoticeKind k, const QString &text, double, bool, bool) override
    {
        notices << text;
        kinds.push_back(k);
    }
    std::optional<std::vector<int>> ListSelection(uint8_t source) override
    {
        // Only a main-menu request sees the tree's selection; every other source gets no list, so
        // a scene pop-up cannot pick up what the tree has selected.
        return source == TPopupSource::MainMenu ? treeSelection : std::nullopt;
    }
};

// What an exported document holds: its paragraphs outside tables, and each
// table as rows of cell texts.
struct ReadBack {
    QStringList paragraphs;
    std::vector<std::vector<QStringList>> tables;
};

// Walks the XML as a stream: each table:table starts a table, each row a row, each cell an empty
// string. Each finished text:p goes either to the newest cell or to the paragraphs, so a cell
// holding two paragraphs "a" and "b" reads back as "ab".
ReadBack readOdt(const QString &path)
{
    ReadBack out;
    const ZipArchive::ReadResult r = ZipArchive::ReadEntry(path, QStringLiteral("content.xml"), {});
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    QXmlStreamReader xml(r.data);
    // Counts the open tables, so a paragraph anywhere inside one lands in a cell, not among the
    // document's paragraphs.
    int depth = 0; // inside table:table
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (xml.isStartElement()) {
            if (name == u"table:table") {
                ++depth;
                out.tables.emplace_back();
            } else if (name == u"table:table-row") {
                out.tables.back().emplace_back();
            } else if (name == u"table:table-cell") {
                out.tables.back().back().append(QString());
            } else if (name == u"text:p") {
                // Characters outside a paragraph also pile up in text, but each new paragraph
                // starts from empty, so they never reach the result.
                text.clear();
            }
        } else if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isEndElement()) {
            if (name == u"table:table")
                --depth;
            else if (name == u"text:p") {
                if (depth > 0)
                    out.tables.back().back().back() += text;
                else
                    out.paragraphs << text;
            }
        }
    }
    // A truncated or malformed content.xml fails the test here instead of yielding a half-read
    // document.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

class ContactCommandsTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The contact commands take this object by reference, so it must exist before them and
        // outlive them.
        objects = std::make_unique<TObjectCommands>(*scene, settings, host);
        TContactCommandsEnv env;
        // Records each URL instead of launching anything; the result comes from openResult, so a
        // test can act out a desktop with no program for the link.
        env.openUrl = [this](const QUrl &url) {
            opened.push_back(url);
            return openResult;
        };
        // Stands in for the file dialog: returns whatever the test put in chosen, and an empty
        // list acts as a cancelled dialog.
        env.chooseImportFiles = [this] { return chosen; };
        // A fixed project path: the exported document's heading ends with this file name.
        env.projectFile = [] { return QStringLiteral("/home/u/Plans/Home.qvp"); };
        // The folder does not exist yet; the first export test never creates it, so the export has
        // to make it.
        env.exportFolder = dir.filePath("out");
        commands = std::make_unique<TContactCommands>(*scene, *objects, host, env);
    }
    // Destroys in reverse order of building: the commands refer to objects and the scene, so they
    // go first.
    void TearDown() override
    {
        commands.reset();
        objects.reset();
        SceneFixture::TearDown();
    }

    // Builds a contact under parent, or under the root when none is given. Each entry starts with
    // a letter for its type, as the export tests show: "a111 222" exports as a home phone of "111
    // 222".
    TContact *contact(const QString &first, const QString &last, const QStringList &entries,
                      TContainerObject *parent = nullptr)
    {
        TCreateArgs a;
        a.parent = parent ? parent : root();
        auto *c = scene->Make<TContact>(a);
        c->firstname = first;
        c->lastname = last;
        c->contacts = CommaText::encode(entries);
        return c;
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Counts the occupied object slots from 1 to MaxObjNum, so a test can see that a failed import
    // added nothing.
    int objectCount() const
    {
        int n = 0;
        for (int i = 1; i <= scene->MaxObjNum(); ++i)
            n += scene->Object(i) != nullptr;
        return n;
    }

    QTemporaryDir dir;
    TSettingValues settings;
    Host host;
    std::unique_ptr<TObjectCommands> objects;
    std::unique_ptr<TContactCommands> commands;
    std::vector<QUrl> opened;
    bool openResult = true;
    QStringList chosen;
};

using Rows = std::vector<QStringList>;

// The folder between the contacts yields no table, and Bob, who has no entries, still gets a
// one-row table with his name.
TEST_F(ContactCommandsTest, ExportAllWritesATablePerContactAndOpensTheDocument)
{
    const TContact *ann = contact("Ann", "Lee", {"a111 222", "iann@x.org", "a333"});
    folder(root(), 10, 10);
    contact("Bob", "", {});
    contact("Cy", "", {"mwww.cy.org", "z?", "o12345"});

    // The export writes one file, opens it exactly once through openUrl, and returns its path.
    const QString path = commands->ExportAllContacts();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), "Contacts.odt");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));

    const ReadBack doc = readOdt(path);
    ASSERT_FALSE(doc.paragraphs.isEmpty());
    EXPECT_EQ(doc.paragraphs[0], "Quorvane Organizer - Home.qvp");
    ASSERT_EQ(doc.tables.size(), 3u);
    // Two home phones and one e-mail: three rows, the phones joined.
    EXPECT_EQ(doc.tables[0], (Rows{{ann->GetName(), ""}, {"Phone home", "111 222; 333"}, {"email", "ann@x.org"}}));
    // The name row's second cell is empty; ann's is taken from GetName so the test does not depend
    // on how first and last name are joined.
    EXPECT_EQ(doc.tables[1], (Rows{{"Bob", ""}}));
    // Types in the order they first appear; a letter without a caption keeps its row.
    EXPECT_EQ(doc.tables[2], (Rows{{"Cy", ""}, {"WEB", "www.cy.org"}, {"", "?"}, {"icq", "12345"}}));
}

// ContactsToExport(false) follows the pop-up's source; ContactsToExport(true) takes every contact
// in the scene, nested ones included.
TEST_F(ContactCommandsTest, ExportSelectedTakesOnlyContactsOfTheSelection)
{
    TArea *box = folder(root(), 10, 10);
    TContact *inBox = contact("In", "Box", {"a1"}, box);
    TContact *ann = contact("Ann", "", {"a1"});
    TContact *bob = contact("Bob", "", {"a2"});
    auto names = [](const std::vector<const TContact *> &v) {
        QStringList out;
        for (const TContact *c : v)
            out << c->GetName();
        return out;
    };

    // From the tree: its selection, a folder among it exported as nothing
    // (its contents neither).
    host.treeSelection = std::vector<int>{box->objNum(), bob->objNum()};
    // Resetting the context makes the request a main-menu one, so Host's treeSelection applies.
    objects->ResetPopupContext();
    EXPECT_EQ(names(commands->ContactsToExport(false)), QStringList{"Bob"});

    // From the scene: the scene's selection; the tree's does not count.
    ann->SetSelected(true);
    // A pop-up on a scene object reads the scene's selection; the treeSelection set above is
    // ignored.
    objects->SetPopupContext(TPopupSource::SceneObject, ann, 10, 10);
    EXPECT_EQ(names(commands->ContactsToExport(false)), QStringList{"Ann"});
    // Every contact comes in object order, so inBox, made before Ann and Bob, leads the list
    // although it sits inside the folder.
    EXPECT_EQ(names(commands->ContactsToExport(true)), (QStringList{inBox->GetName(), "Ann", "Bob"}));

    // The scene context set above still holds, so only Ann is exported.
    const QString path = commands->ExportSelectedContacts();
    ASSERT_EQ(readOdt(path).tables.size(), 1u);
    EXPECT_EQ(readOdt(path).tables[0][0][0], "Ann");
}

// With nothing to export, the user gets one Information notice and no file is written or opened.
TEST_F(ContactCommandsTest, ExportNeverReplacesAFileAndWritesNothingWithoutContacts)
{
    EXPECT_TRUE(commands->ExportSelectedContacts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/Contacts.odt")));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(host.kinds, std::vector<TNoticeKind>{TNoticeKind::Information});

    contact("Ann", "", {"a1"});
    // A file of the user's own already holds the default name; the export must pick "Contacts
    // (2).odt" and leave that file's bytes alone.
    QDir().mkpath(dir.filePath("out"));
    writeFile("out/Contacts.odt", "the user's own file");
    const QString path = commands->ExportAllContacts();
    EXPECT_EQ(QFileInfo(path).fileName(), "Contacts (2).odt");
    QFile own(dir.filePath("out/Contacts.odt"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), "the user's own file");

    // A desktop without a program for the document: the file is still there and named.
    openResult = false;
    // When openUrl fails, the export still succeeds, and the notice names the file so the user can
    // find it.
    const QString third = commands->ExportAllContacts();
    EXPECT_TRUE(QFileInfo::exists(third));
    EXPECT_TRUE(host.notices.last().contains("Contacts (3).odt"));

    // A folder that cannot be made: told, nothing opened.
    TContactCommandsEnv env;
    env.openUrl = [this](const QUrl &url) {
        opened.push_back(url);
        return true;
    };
    // The export folder lies under a plain file, so the folder cannot be created; the command
    // reports an Error and opens nothing.
    env.exportFolder = writeFile("plain", "x") + "/sub";
    TContactCommands blocked(*scene, *objects, host, env);
    const size_t openedBefore = opened.size();
    EXPECT_TRUE(blocked.ExportAllContacts().isEmpty());
    EXPECT_EQ(host.kinds.back(), TNoticeKind::Error);
    EXPECT_EQ(opened.size(), openedBefore);
}

TEST(ContactLinks, WebAddressesOpenOnlyInABrowser)
{
    const std::pair<const char *, const char *> cases[] = {
        {"http://www.example.org/a?b=1", "http://www.example.org/a?b=1"},
        {"https://example.org", "https://example.org"},
        {"HTTPS://Example.org/x", "https://example.org/x"},
        {"  www.example.org  ", "http://www.example.org"},
        {"http://", ""},
        {"https://", ""},
        {"", ""},
        {"ftp://example.org/pub", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"mailto:a@b.org", ""},
        {"/usr/bin/xterm", ""},
    };
    // Each failing case prints its entry, so one run shows every case that fails.
    for (const auto &[entry, expected] : cases)
        EXPECT_EQ(ContactLinks::WebSiteUrl(QString::fromUtf8(entry)).toString(), QString::fromUtf8(expected))
            << entry;
}

// MailtoUrl percent-encodes the whole entry as the address; MessengerUrl puts the whole entry,
// encoded, into the uin parameter, so "&x=1" cannot add a parameter.
TEST(ContactLinks, MailAddressesAreEncodedWhole)
{
    EXPECT_EQ(ContactLinks::MailtoUrl("ann@x.org").toEncoded(), "mailto:ann@x.org");
    // Blanks, "&" and "?" stay in the address: no subject or body can be slipped in.
    EXPECT_EQ(ContactLinks::MailtoUrl("Smith & Co? <js@x.org>?subject=hi&body=x").toEncoded(),
              "mailto:Smith%20%26%20Co%3F%20%3Cjs@x.org%3E%3Fsubject%3Dhi%26body%3Dx");
    // An entry of blanks only yields an empty URL, so no mail program opens for it.
    EXPECT_TRUE(ContactLinks::MailtoUrl("   ").isEmpty());
    EXPECT_EQ(ContactLinks::MessengerUrl("123 45&x=1").toEncoded(),
              "https://www.icq.com/whitepages/message_me?uin=123%2045%26x%3D1&action=message");
}

// Each link command uses the first entry of its kind from the contact of the current pop-up.
TEST_F(ContactCommandsTest, LinksOpenTheFirstEntryOfThePopupContact)
{
    TContact *c = contact("Ann", "", {"iJohn Smith & Co? <js@x.org>", "iother@x.org", "mhttp://", "o1234"});
    objects->SetPopupContext(TPopupSource::SceneObject, c, 0, 0);
    EXPECT_TRUE(commands->CanSendEmail(c));
    EXPECT_TRUE(commands->SendEmail());
    ASSERT_EQ(opened.size(), 1u);
    // Only the first e-mail entry is used; the second, a valid address, is ignored.
    EXPECT_EQ(opened[0].toEncoded(), "mailto:John%20Smith%20%26%20Co%3F%20%3Cjs@x.org%3E");

    // The bare "http://" of a new entry opens nothing and hides the item.
    EXPECT_FALSE(commands->CanGoToWWW(c));
    EXPECT_FALSE(commands->GoToWWW());
    EXPECT_EQ(opened.size(), 1u);

    EXPECT_TRUE(commands->CanChatUsingICQ(c));
    EXPECT_TRUE(commands->ChatUsingICQ());
    EXPECT_EQ(opened.back().query(), "uin=1234&action=message");

    // The first web entry is rejected, and the command does not fall back to the valid second one.
    c->contacts = CommaText::encode({"mjavascript:alert(1)", "mhttps://ok.example"});
    EXPECT_FALSE(commands->GoToWWW()) << "only the first web entry counts";
    c->contacts = CommaText::encode({"mhttps://ok.example"});
    EXPECT_TRUE(commands->GoToWWW());
    EXPECT_EQ(opened.back().toString(), "https://ok.example");

    // Not a contact, or gone: nothing.
    TNote *n = note(root(), 5, 5);
    // A note is no contact: both the check and the command with an explicit object refuse it.
    EXPECT_FALSE(commands->CanSendEmail(n));
    EXPECT_FALSE(commands->SendEmail(n));
    const int count = int(opened.size());
    objects->SetPopupContext(TPopupSource::SceneObject, c, 0, 0);
    // The pop-up context still points at c, now deleted; the command must notice this and open
    // nothing.
    c->Delete(true);
    EXPECT_FALSE(commands->GoToWWW());
    EXPECT_EQ(int(opened.size()), count);
}

// Two cards: one with an e-mail, one with a home phone.
const QByteArray kCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEMAIL:ann@x.org\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Bob;;;\r\nTEL;TYPE=HOME:555\r\nEND:VCARD\r\n";
// A journal entry comes before a to-do in the file, yet the import must put the task before the
// note.
const QByteArray kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                             "BEGIN:VJOURNAL\r\nUID:2\r\nDESCRIPTION:remember\r\nEND:VJOURNAL\r\n"
                             "BEGIN:VTODO\r\nUID:1\r\nSUMMARY:Pay rent\r\nDUE:20260301T090000\r\nEND:VTODO\r\n"
                             "END:VCALENDAR\r\n";

// ImportAll reads every chosen file, creates contacts, then tasks, then notes, reports the count
// and tells the user with an Information notice.
TEST_F(ContactCommandsTest, ImportAllPutsContactsThenTasksThenNotesAtTheClickedPlace)
{
    chosen = {writeFile("people.vcf", kCards), writeFile("cal.ics", kCalendar)};
    // The pointer at (130, 180) of a view scrolled by one column: cell (3, 3).
    root()->scrollX = 50;
    // The view is scrolled by one 50-pixel column, so the point falls in cell ((130 + 50) / 50,
    // 180 / 50), truncated: (3, 3).
    objects->SetPopupContext(TPopupSource::SceneEmpty, nullptr, 130, 180);
    const PimImportResult r = commands->ImportAll();
    EXPECT_EQ(r.imported, 4);
    EXPECT_TRUE(r.error.isEmpty());

    std::vector<QString> order;
    // Walks objects in number order, which is the order they were created in.
    for (int n = 1; n <= scene->MaxObjNum(); ++n)
        if (TSceneObject *o = scene->Object(n);
            dynamic_cast<TContact *>(o) || dynamic_cast<TEventTask *>(o) || dynamic_cast<TNote *>(o))
            order.push_back(QString::fromLatin1(o->ClassName()));
    EXPECT_EQ(order, (std::vector<QString>{"TContact", "TContact", "TEventTask", "TNote"}));
    const auto contacts = all<TContact>();
    ASSERT_EQ(contacts.size(), 2u);
    // The first contact takes the clicked cell itself.
    EXPECT_EQ(contacts[0]->x1(), 3);
    EXPECT_EQ(contacts[0]->y1(), 3);
    EXPECT_EQ(host.kinds.back(), TNoticeKind::Information);
}

TEST_F(ContactCommandsTest, ImportOfOneKindTakesOnlyThatKind)
{
    chosen = {writeFile("people.vcf", kCards), writeFile("cal.ics", kCalendar)};
    // Both files are chosen, but only the calendar's journal entry becomes a note; the cards are
    // not touched.
    EXPECT_EQ(commands->ImportNotes().imported, 1);
    EXPECT_EQ(all<TNote>().size(), 1u);
    EXPECT_TRUE(all<TContact>().empty());
    // A timeline pop-up's point is no place on the field.
    objects->SetPopupContext(TPopupSource::TimelineObject, nullptr, 130, 180);
    // Root is not scrolled here, so a scene point of (130, 180) would be cell (2, 3); a timeline
    // pop-up must not place the contacts there.
    EXPECT_EQ(commands->ImportContacts().imported, 2);
    for (const TContact *c : all<TContact>())
        EXPECT_FALSE(c->x1() == 2 && c->y1() == 3);
    EXPECT_EQ(commands->ImportTasks().imported, 1);
    // An empty list is what the file dialog returns when cancelled.
    chosen.clear(); // cancelled
    EXPECT_EQ(commands->ImportAll().imported, 0);
}

// A damaged file beside a good one makes the whole import fail: nothing is created, not even from
// the good file, and a single Error notice names the damaged file.
TEST_F(ContactCommandsTest, ADamagedFileImportsNothingAndIsNamed)
{
    const QString good = writeFile("people.vcf", kCards);
    // Bytes that are not a calendar, an event without a start, a card file holding plain text, and
    // a card under an extension that is not imported.
    const std::pair<const char *, QByteArray> damaged[] = {
        {"garbage.ics", "\x89PNG\r\n\x1a\n not a calendar"},
        {"noStart.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nSUMMARY:x\r\n"
                        "END:VEVENT\r\nEND:VCALENDAR\r\n"},
        {"empty.vcf", "hello"},
        {"notes.txt", "BEGIN:VCARD\r\nN:A;B\r\nEND:VCARD\r\n"},
    };
    // Counted once: every round must leave the scene exactly as it was.
    const int before = objectCount();
    for (const auto &[name, bytes] : damaged) {
        host.notices.clear();
        host.kinds.clear();
        // The good file comes first, so an import that created objects before failing would show
        // up in objectCount.
        chosen = {good, writeFile(QString::fromLatin1(name), bytes)};
        const PimImportResult r = commands->ImportAll();
        EXPECT_EQ(r.imported, 0) << name;
        EXPECT_FALSE(r.error.isEmpty()) << name;
        EXPECT_EQ(objectCount(), before) << name;
        ASSERT_EQ(host.kinds.size(), 1u) << name;
        EXPECT_EQ(host.kinds[0], TNoticeKind::Error) << name;
        EXPECT_TRUE(host.notices[0].contains(QString::fromLatin1(name))) << host.notices[0].toStdString();
    }
    // A file that no longer exists is also reported as an error and adds nothing.
    chosen = {dir.filePath("missing.vcf")};
    EXPECT_FALSE(commands->ImportContacts().error.isEmpty());
    EXPECT_EQ(objectCount(), before);
}

// Builds the real main window and checks that the Project menu ends with the import submenu, the
// export item, a separator and Exit.
TEST(ContactCommandsMenu, TheProjectMenuHoldsTheImportAndTheExportBeforeExit)
{
    InitProgramPaths(TestEnv::buildBin());
    TFormMain window{QStringList()};
    window.CreateScene();
    ASSERT_NE(window.ContactCommands(), nullptr);
    auto *project = window.findChild<QMenu *>(QStringLiteral("NProjectMenu"));
    ASSERT_NE(project, nullptr);
    QStringList names;
    // Separators show as "-" so the expected list can give their places.
    for (QAction *a : project->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(names.size() - 4),
              (QStringList{"MenuOutlookImport", "itmExportAllContacts", "-", "NExit"}));
    auto *import = window.findChild<QMenu *>(QStringLiteral("MenuOutlookImport"));
    ASSERT_NE(import, nullptr);
    names.clear();
    for (QAction *a : import->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, (QStringList{"NImportContacts", "NImportTasks", "NImportMemos", "-", "itmImportAll"}));

    // Both language packs name the items in the menu bar's section.
    for (const auto &[lang, importAll, exportAll] :
         {std::tuple{"English", "All...", "Export All Contacts"},
          std::tuple{"Russian", "Всё...", "Экспортировать все контакты"}}) {
        // Loads each language pack over the menu bar; the import and export items must be named in
        // both.
        ASSERT_TRUE(TranslateMenus(window.menuBar(), TestEnv::sourceDir() + "/data/Langs/" + lang));
        EXPECT_EQ(window.findChild<QAction *>("itmImportAll")->text(), QString::fromUtf8(importAll));
        EXPECT_EQ(window.findChild<QAction *>("itmExportAllContacts")->text(), QString::fromUtf8(exportAll));
    }
}

} // namespace
