// The property editors as the program wires them: the scene's ShowDetails
// opens the folder editor with the renderer's icons, and New project closes
// every editor first, as their Cancel does.
#include "app/ProgramParts.h"
#include "../foundation/fake_settings.h"
#include "editors/DetailEditor.h"
#include "editors/DetailOpener.h"
#include "editors/ColorBox.h"
#include "editors/FolderEditor.h"
#include "editors/HolidayEditor.h"
#include "editors/PromptEditor.h"
#include "editors/TaskEditor.h"
#include "editors/LinkEditor.h"
#include "editors/ContactEditor.h"
#include "editors/IndividualityEditor.h"
#include "scene/Persons.h"
#include "editors/DesktopNote.h"
#include "editors/NoteEditor.h"
#include "editors/TodayWindow.h"
#include "view/tree/ObjectTrees.h"
#include "editors/MemoPage.h"
#include "platform/richtext/MemoFormat.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/DayCount.h"
#include "foundation/Langs.h"
#include "foundation/ui/InterfaceHooks.h"
#include "foundation/ui/TextFit.h"
#include "editors/ReminderPopups.h"
#include "editors/ReminderWindow.h"
#include "scene/Events.h"
#include "scene/Tasks.h"
#include "view/dialogs/OptionsDialog.h"
#include "view/dialogs/InfoWindows.h"
#include "view/dialogs/LockDialogs.h"
#include "collab/chat/Chat.h"
#include "collab/chat/ChatPane.h"
#include "collab/chat/FormChatWindow.h"
#include "collab/login/ConnectWindow.h"
#include "collab/login/LoginDialog.h"
#include "collab/login/RegistrationDialog.h"
#include "collab/projects/GrantObjAccess.h"
#include "collab/projects/GrantUserAccess.h"
#include "collab/projects/ObjectRights.h"
#include "collab/projects/ServerProjectDetails.h"
#include "collab/projects/ServerProjectsForm.h"
#include "foundation/ui/DropQuestions.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "scene/Containers.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/ProjectFile.h"
#include "view/dialogs/DialogControls.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "support/TestEnv.h"
#include "view/commands/ObjectCommandMenus.h"
#include "view/commands/ObjectCommands.h"
#include "view/drawing/FormGraph.h"
#include "view/commands/ProjectCommands.h"
#include "view/window/MainWindow.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/dialogs_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QStyle>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ProgramEditorsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeKeyring keyring;
    FakeIdleSource idle;
    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TProgramParts> parts;

    void SetUp() override
    {
        const QString bin = TestEnv::buildBin();
        if (bin.isEmpty() || !QFileInfo::exists(bin + "/Data"))
            GTEST_SKIP() << "QV_BUILD_BIN does not name the built program";
        ProgramFolderValues v;
        v.programFolder = bin + "/";
        v.dataFolder = bin + "/Data/";
        v.skinFolder = bin + "/Data/Skins/Quorvane/";
        v.settingsFolder = dir.path() + "/Settings/";
        v.documentsFolder = dir.path() + "/Documents/";
        QDir().mkpath(v.settingsFolder);
        QDir().mkpath(v.documentsFolder);
        SetProgramFolders(v);
        startProgram();
    }

    // The window and the parts as the program starts them, reading the settings.
    void startProgram()
    {
        TFormMainOptions o;
        o.settings.keyring = &keyring;
        o.settings.idleSource = &idle;
        o.settings.desktopIntegration = false;
        o.trayAvailable = [] { return false; };
        form = std::make_unique<TFormMain>(QStringList(), std::move(o));
        parts = std::make_unique<TProgramParts>(*form);
        form->CreateScene();
        form->Scene().CreateDefaultFolders();
    }

    void TearDown() override
    {
        // As the program ends: the window (and its scene) first, then the parts.
        form.reset();
        parts.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolders({});
    }

    TArea *newFolder()
    {
        TCreateArgs a;
        a.name = QStringLiteral("made");
        a.parent = form->Scene().RootContainer();
        return form->Scene().Make<TArea>(a);
    }
};

TEST_F(ProgramEditorsTest, ShowDetailsOpensTheFolderEditorWithTheRenderersIcons)
{
    TArea *f = newFolder();
    ASSERT_NE(f, nullptr);
    f->ShowDetails(false);
    auto *e = dynamic_cast<TdetailFolder *>(parts->Details().FindOpenEditor(*f));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->Environment().icons, &form->Graph().IconSets);
    e->CancelAndClose();
}

// Every label, check box, radio and button of a window shows its whole text,
// and no control runs past the bottom of the panel it stands on.
void ExpectTextsFit(QWidget *window, const char *language)
{
    const std::string where = std::string(language) + " " + window->objectName().toStdString() + " ";
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isHidden() || w->window() != window || !w->parentWidget())
            continue;
        const int need = TextWidthNeeded(w);
        const QString text = qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                             : qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
                                                                  : QString();
        EXPECT_LE(need, w->width()) << where << w->objectName().toStdString() << " \"" << text.toStdString() << "\"";
        const bool control = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                             qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w);
        // On the pages and panels; a composite control lays out its own parts.
        const QMetaObject *holder = w->parentWidget()->metaObject();
        const bool onPanel = holder == &QWidget::staticMetaObject || holder == &QFrame::staticMetaObject;
        if (control && onPanel && !w->parentWidget()->isWindow() && w->parentWidget()->height() > 0) {
            EXPECT_LE(w->geometry().bottom(), w->parentWidget()->height() - 1)
                << where << w->objectName().toStdString() << " is cut at the bottom of "
                << w->parentWidget()->objectName().toStdString();
            EXPECT_LE(w->x() + std::min(w->width(), need > 0 ? need : w->width()), w->parentWidget()->width())
                << where << w->objectName().toStdString() << " is cut at the right of "
                << w->parentWidget()->objectName().toStdString();
        }
    }
}

TEST_F(ProgramEditorsTest, EveryDialogsTextsFitInBothLanguages)
{
    TScene &scene = form->Scene();
    TCreateArgs a;
    a.parent = scene.RootContainer();
    a.name = QStringLiteral("Dentist");
    std::vector<TSceneObject *> objects{newFolder(),
                                        scene.Make<TEventObject>(a),
                                        scene.Make<TEventTask>(a),
                                        scene.Make<TEventPrompt>(a),
                                        scene.Make<TEventHoliday>(a),
                                        scene.Make<TContact>(a),
                                        scene.Make<TIndividuality>(a),
                                        scene.Make<TNote>(a)};
    const QString linked = dir.filePath("linked.txt");
    QFile(linked).open(QIODevice::WriteOnly);
    objects.push_back(TLocalLink::CreateFromPath("TShortCut", scene, linked, TImportMode::LinkOnly,
                                                 scene.RootContainer(), TPlaceMode::ExactCell, -1, -1));
    auto *due = dynamic_cast<TEventObject *>(objects[1]);
    due->StartDate = DayCount::now() + 0.01;
    QAction *options = form->findChild<QAction *>(QStringLiteral("NOptions"));
    ASSERT_NE(options, nullptr);
    // The program's translator and fonts, as at its start.
    InstallInterfaceHooks();
    for (const char *language : {"English", "Russian"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Langs().LoadLanguageByName(QLatin1String(language)));
        for (TSceneObject *o : objects) {
            ASSERT_NE(o, nullptr);
            o->ShowDetails(false);
            TfrmDetail *e = parts->Details().FindOpenEditor(*o);
            ASSERT_NE(e, nullptr) << o->ClassName();
            ExpectTextsFit(e, language);
            e->CancelAndClose();
        }
        options->trigger();
        auto *dialog = form->findChild<TFormOptions *>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        ExpectTextsFit(dialog, language);
        dialog->hide();
        TFormReminder *reminder = parts->Reminders().ShowReminder(scene, due->objNum(), 1, due->StartDate);
        ASSERT_NE(reminder, nullptr);
        ExpectTextsFit(reminder, language);
        reminder->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The other windows, each made as the program makes it and shown
        // without its modal loop, so that it can be looked at.
        TProgramSettings &settings = form->Settings();
        TdmDB &db = parts->Server();
        const std::vector<std::function<TFormSkinned *()>> windows{
            [&] { return new TfrmServerProjects(db, 5, false, form.get()); },
            [&] { return new TdetailServerProjects(db, form.get()); },
            [&] { return new TfrmGrantUserAccess(db, form.get()); },
            [&] { return new TfrmGrantObjAccessForUser(db, *objects[0], form.get()); },
            [&] { return new TfrmObjectRights(db, *objects[0], form.get()); },
            [&] { return new TFormChatWindow(parts->Chat().History(), form.get()); },
            [&] { return new TfrmUserNamePassword(settings, form.get()); },
            [&] { return new TfrmUserRegistration(db, form.get()); },
            [&] { return new TfrmConnect(db, [] { return QStringLiteral("127.0.0.1"); }, form.get()); },
            [&] { return new TFormPasswordIdle(settings, form.get()); },
            [&] { return new TFormPasswordProject(settings, form.get()); },
            [&] { return new TFormAbout(settings, form.get()); },
            [&] { return new TFormQueryFileCopy(form.get()); },
            [&] {
                auto *q = new TFormQueryCreateTask(form.get());
                q->OfferRows({0, 1, 2, 3, 4, 5});
                return q;
            },
        };
        for (const auto &make : windows) {
            std::unique_ptr<TFormSkinned> w(make());
            w->show();
            ExpectTextsFit(w.get(), language);
            w->hide();
        }
        // The question boxes as they are asked, looked at in their modal loop.
        int boxes = 0;
        const auto lookAtBox = [&](QWidget *box) {
            ++boxes;
            ExpectTextsFit(box, language);
            qobject_cast<QDialog *>(box)->reject();
        };
        WhenModalShown(lookAtBox);
        FormQuery()->QuestionYesNoCancel(QStringLiteral("Delete \"Dentist\"?"), QStringLiteral("Quorvane"),
                                         TFormQuery::GlyphWarning);
        TFormPasswordRequest request(form.get());
        WhenModalShown(lookAtBox);
        request.GetPasswordString(true);
        EXPECT_EQ(boxes, 2) << "both question boxes were looked at";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Langs().LoadLanguageByName(QStringLiteral("English"));
    TFormSkinned::TranslateHook = {};
    TFormSkinned::FontsHook = {};
}

TEST_F(ProgramEditorsTest, NewProjectClosesEveryEditorAsCancelDoes)
{
    TArea *f = newFolder();
    ASSERT_NE(f, nullptr);
    const TColor colour = f->color;
    f->ShowDetails(false);
    auto *e = dynamic_cast<TdetailFolder *>(parts->Details().FindOpenEditor(*f));
    ASSERT_NE(e, nullptr);
    e->cmbColors()->PickIndex(10); // a live change, put back by cancelling
    ASSERT_NE(f->color, colour);
    bool revertedFirst = false;
    QObject::connect(e, &TfrmDetail::Closed, [&] { revertedFirst = f->color == colour; });
    // Saved with the live colour: the colour put back must be saved too, so
    // the new project asks first (answered No here).
    form->Settings().SetProjectModified(false);
    bool asked = false;
    WhenModalShown([&](QWidget *) {
        asked = true;
        QTest::mouseClick(FormQuery()->ButtonNo(), Qt::LeftButton);
    });
    form->Commands().NewProject();
    EXPECT_TRUE(revertedFirst) << "the editor was cancelled before the project was cleared";
    EXPECT_TRUE(asked) << "the file holds the cancelled colour";
    EXPECT_TRUE(parts->Details().OpenEditors().empty());
}

// The scene freed while an editor is open (the program ending): the editor
// lets go of the object without touching it.
TEST_F(ProgramEditorsTest, AnEditorOpenWhenTheWindowGoesClosesQuietly)
{
    TArea *f = newFolder();
    ASSERT_NE(f, nullptr);
    f->ShowDetails(false);
    QPointer<TfrmDetail> e = parts->Details().FindOpenEditor(*f);
    ASSERT_TRUE(e);
    form.reset();
    EXPECT_TRUE(parts->Details().OpenEditors().empty());
    EXPECT_TRUE(!e || e->Finished());
}

int objectsNamedIn(const QString &file, const QString &name)
{
    TScene back;
    back.NewProject();
    IProjectFileHost host;
    if (!ProjectFile(back, host).LoadFromFile(file, false))
        return -1;
    int n = 0;
    for (int i = 1; i <= back.MaxObjNum(); ++i)
        if (TSceneObject *o = back.Object(i); o && o->GetName() == name)
            ++n;
    return n;
}

// A new object whose editor is still open when the project is saved on the
// way out with the user there (its save question before a dropped or a
// handed-over project is loaded) is cancelled first, as the editor's Cancel
// does: the saved file does not hold it. At the session's end nothing is
// asked and nothing is lost: the object is saved as it stands.
TEST_F(ProgramEditorsTest, EditorsStillOpenAreCancelledBeforeTheProjectIsSavedOnTheWayOut)
{
    // The start-up step over: a handed-over project no longer waits for it.
    form->StartTimers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Commands().Running(); }, 5000));
    const QString saved = dir.filePath("Open.qvx"), other = dir.filePath("Other.qvx");
    IProjectFileHost plain;
    ASSERT_TRUE(ProjectFile(form->Scene(), plain).SaveToFile(other, QStringLiteral("1.0.0.0"), false));
    auto answerYes = [] {
        WhenModalShown([](QWidget *) { QTest::mouseClick(FormQuery()->ButtonYes(), Qt::LeftButton); });
    };
    const struct {
        const char *label;
        std::function<void()> leave;
        bool cancelled;
    } cases[] = {
        {"a dropped project", [&] { answerYes(); form->Commands().OpenDroppedProject(other); }, true},
        {"a handed-over project", [&] { answerYes(); form->OpenRequestedProject(other); }, true},
        {"the session's end", [&] { form->ShutdownPending = true; form->close(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TArea *f = newFolder();
        ASSERT_NE(f, nullptr);
        f->SetName(QStringLiteral("half made"));
        f->ShowDetails(true);
        ASSERT_NE(parts->Details().FindOpenEditor(*f), nullptr);
        form->Settings().SetCurrentProjectFile(saved);
        form->Settings().SetProjectModified(true);
        QFile::remove(saved);
        c.leave();
        if (c.cancelled)
            EXPECT_TRUE(parts->Details().OpenEditors().empty());
        EXPECT_EQ(objectsNamedIn(saved, QStringLiteral("half made")), c.cancelled ? 0 : 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The Create commands, with the properties of a just-created object shown,
// open the editor of each event class; Cancel deletes the new object.
TEST_F(ProgramEditorsTest, TheCreateCommandsOpenTheEventEditors)
{
    form->Settings().ShowJustCreatedObjectProperties = true;
    const struct {
        TCreateKind kind;
        const char *editor;
    } cases[] = {{TCreateKind::Prompt, "detailPrompt"},   {TCreateKind::Task, "detailEventTask"},
                 {TCreateKind::Meeting, "detailEventTask"}, {TCreateKind::Call, "detailEventTask"},
                 {TCreateKind::Event, "detailHoliday"},     {TCreateKind::Holiday, "detailHoliday"}};
    for (const auto &c : cases) {
        TSceneObject *o = form->ObjectCommands()->Commands().Create(c.kind);
        ASSERT_NE(o, nullptr);
        const int num = o->objNum();
        TfrmDetail *e = parts->Details().FindOpenEditor(*o);
        ASSERT_NE(e, nullptr) << c.editor;
        EXPECT_EQ(e->objectName(), QLatin1String(c.editor));
        EXPECT_TRUE(e->isVisible());
        e->CancelAndClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form->Scene().Object(num), nullptr) << "Cancel deletes the new " << c.editor;
    }
}

// A link's program is opened only after the question the window asks (here
// its object commands' host, as the harness answers it): the scene's question
// hook is the window's, not the default that always says No unasked.
TEST_F(ProgramEditorsTest, ALinkToAProgramAsksTheWindowsQuestionWithItsPath)
{
    struct NoHost : IObjectCommandsHost {
        QStringList asked;
        bool AskYesNo(const QString &text, const QString &, bool) override
        {
            asked << text;
            return false;
        }
    } host;
    form->ObjectCommands()->SetHost(&host);
    const QString program = dir.filePath("tools/install.sh");
    QDir().mkpath(dir.filePath("tools"));
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch ran\n");
    f.close();
    TLocalLink *l = TLocalLink::CreateFromPath("TShortCut", form->Scene(), program, TImportMode::LinkOnly,
                                               form->Scene().RootContainer(), TPlaceMode::ExactCell, -1, -1);
    ASSERT_NE(l, nullptr);
    l->ShowDetails(false);
    auto *e = dynamic_cast<TdetailLocalLink *>(parts->Details().FindOpenEditor(*l));
    ASSERT_NE(e, nullptr) << "every link opens the link editor";
    e->btnOpenClick();
    ASSERT_EQ(host.asked.size(), 1);
    EXPECT_TRUE(host.asked.first().contains(program));
    e->CancelAndClose();
    form->ObjectCommands()->SetHost(nullptr);
}

// Create > Contact and Create > Historic person open the person editors with
// the renderer's face archive; OK without a name stays open, and the contact
// stores what was typed.
TEST_F(ProgramEditorsTest, TheCreateCommandsOpenThePersonEditors)
{
    form->Settings().ShowJustCreatedObjectProperties = true;
    auto *contact = dynamic_cast<TContact *>(form->ObjectCommands()->Commands().Create(TCreateKind::Contact));
    ASSERT_NE(contact, nullptr);
    auto *e = dynamic_cast<TdetailContact *>(parts->Details().FindOpenEditor(*contact));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->Environment().faces, &form->Graph().IcoFaces);
    e->edtFirstName()->clear();
    e->edtLastName()->clear();
    e->ButtonOkClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(e->Finished()) << "no name: the editor stays open";
    EXPECT_EQ(e->lblMsg()->text(), Texts().LNG_EnterFirstOrLastName);
    e->edtFirstName()->setText(QStringLiteral("Zoe"));
    e->ButtonOkClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(contact->firstname, QStringLiteral("Zoe"));

    TSceneObject *historic = form->ObjectCommands()->Commands().Create(TCreateKind::Individuality);
    ASSERT_NE(historic, nullptr);
    TfrmDetail *h = parts->Details().FindOpenEditor(*historic);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->objectName(), QLatin1String("detailIndividuality"));
    h->CancelAndClose();
}

// A note's editor switches it onto the desktop; the desktop note is saved
// with its project, goes when the project is closed and comes back with it at
// its place, in its own colour. Reading the project leaves the colour last
// chosen for new notes as it was.
TEST_F(ProgramEditorsTest, ADesktopNoteClosesAndOpensWithItsProjectAtItsPlace)
{
    TCreateArgs a;
    a.name = QStringLiteral("pinned");
    a.parent = form->Scene().RootContainer();
    a.mode = TPlaceMode::ExactCell;
    a.x = 2;
    a.y = 2;
    TNote *n = form->Scene().Make<TNote>(a);
    ASSERT_NE(n, nullptr);
    n->SetMemoText(QStringLiteral("on the desk"));
    n->ShowDetails(false);
    auto *e = dynamic_cast<TdetailNote *>(parts->Details().FindOpenEditor(*n));
    ASSERT_NE(e, nullptr) << "notes open their editor";
    e->chkShowOnDesktop()->setChecked(true);
    e->ButtonOk()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *w = dynamic_cast<TfrmDesktopNote *>(n->DesktopWindow.get());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const auto savedAsk = TColorPicker::AskColor;
    TColorPicker::AskColor = [](const QColor &, QWidget *) { return std::optional<QColor>(QColor(0xFF, 0xE0, 0xC0)); };
    w->itmSelectColorClick();
    TColorPicker::AskColor = savedAsk;
    EXPECT_EQ(form->Settings().LastNoteColor, 0x00C0E0FFu) << "the colour chosen is the next note's";
    w->move(150, 120);
    w->resize(240, 160);

    const QString file = dir.path() + "/Documents/notes.qvx";
    ProjectFile writer(form->Scene(), *form);
    ASSERT_TRUE(writer.SaveToFile(file, QStringLiteral("1.0.0.0"), false));
    QPointer<TfrmDesktopNote> first(w);
    form->Commands().ClearProject();
    EXPECT_TRUE(first.isNull()) << "the desktop note closes with its project";

    form->Settings().LastNoteColor = 0x0080FFFF;
    ASSERT_TRUE(form->Commands().LoadProject(file));
    TNote *read = nullptr;
    for (int i = 1; i <= form->Scene().MaxObjNum(); ++i)
        if (auto *o = dynamic_cast<TNote *>(form->Scene().Object(i)); o && o->GetName() == QLatin1String("pinned"))
            read = o;
    ASSERT_NE(read, nullptr);
    auto *again = dynamic_cast<TfrmDesktopNote *>(read->DesktopWindow.get());
    ASSERT_NE(again, nullptr) << "it opens with the project";
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->pos(), QPoint(150, 120));
    EXPECT_EQ(again->size(), QSize(240, 160));
    EXPECT_EQ(again->BackgroundColor(), 0x00C0E0FFu) << "in its own colour";
    EXPECT_EQ(read->desktopWindowColor, 0x00C0E0FFu);
    EXPECT_EQ(again->Editor()->toPlainText(), QStringLiteral("on the desk"));
    EXPECT_EQ(form->Settings().LastNoteColor, 0x0080FFFFu) << "a read sets no colour for new notes";
}

// The font and style last chosen in a desktop note are kept in the settings
// file: after the program ends and starts again, the next new note types in
// them.
TEST_F(ProgramEditorsTest, ANewDesktopNoteAfterARestartTypesInTheTextAttributesLastChosen)
{
    auto desktopNote = [this](const QString &name) -> TfrmDesktopNote * {
        TCreateArgs a;
        a.name = name;
        a.parent = form->Scene().RootContainer();
        TNote *n = form->Scene().Make<TNote>(a);
        if (!n)
            return nullptr;
        n->ShowOnDesktop(true);
        return dynamic_cast<TfrmDesktopNote *>(n->DesktopWindow.get());
    };
    TfrmDesktopNote *first = desktopNote(QStringLiteral("first"));
    ASSERT_NE(first, nullptr);
    const auto savedAsk = TMemoPage::AskFont;
    TMemoPage::AskFont = [](const QFont &, QWidget *) {
        QFont f(QStringLiteral("Liberation Serif"));
        f.setPointSize(17);
        return std::optional<QFont>(f);
    };
    first->Item("itmSelectFont")->trigger();
    TMemoPage::AskFont = savedAsk;
    first->Item("itmBold")->trigger();

    // As the program ends and starts again.
    form.reset();
    parts.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    startProgram();

    TfrmDesktopNote *second = desktopNote(QStringLiteral("second"));
    ASSERT_NE(second, nullptr);
    QTest::mouseDClick(second, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(second->Editing());
    QTest::keyClicks(second->Editor(), QStringLiteral("typed"));
    const QTextCharFormat typed = second->Editor()->currentCharFormat();
    EXPECT_EQ(second->Editor()->toPlainText(), QStringLiteral("typed"));
    EXPECT_EQ(typed.font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(typed.font().pointSize(), 17);
    EXPECT_TRUE(RichText::isBold(typed));
}

// The today window's columns follow the main window's event list, yet each
// keeps room for its header's whole text in either language, however the
// main list's columns stand.
TEST_F(ProgramEditorsTest, TheTodayWindowsColumnHeadersShowTheirWholeTextsInBothLanguages)
{
    TTrees *trees = TreesOf(form.get());
    ASSERT_NE(trees, nullptr);
    TObjectTreeView *list = trees->EventsView();
    ASSERT_NE(list, nullptr);
    TFormToday &today = parts->Today();
    InstallInterfaceHooks();
    for (const char *language : {"English", "Russian"}) {
        ASSERT_TRUE(Langs().LoadLanguageByName(QLatin1String(language)));
        // The main list's name column: as it starts, nearly all of the list,
        // hardly any of it.
        for (const auto &[listWidth, first] : {std::pair{300, 200}, std::pair{300, 290}, std::pair{600, 10}}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(listWidth) + "/" + std::to_string(first));
            list->resize(listWidth, 200);
            list->header()->resizeSection(0, first);
            today.Popup(true);
            auto *tree = today.findChild<TObjectTreeView *>(QStringLiteral("VSTreeEvents"));
            ASSERT_NE(tree, nullptr);
            QHeaderView *header = tree->header();
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; section < 2; ++section) {
                const QString text = tree->model()->headerData(section, Qt::Horizontal).toString();
                ASSERT_FALSE(text.isEmpty());
                EXPECT_LE(header->fontMetrics().horizontalAdvance(text) + 2 * margin, header->sectionSize(section))
                    << text.toStdString();
            }
            today.hide();
        }
    }
    Langs().LoadLanguageByName(QStringLiteral("English"));
    TFormSkinned::TranslateHook = {};
    TFormSkinned::FontsHook = {};
}

} // namespace
