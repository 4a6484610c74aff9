// Every text the program shows has its Russian (and English) text: the walk
// goes over every menu, menu item and window the running program has made
// (the main window with its tray menu, its dialogs, every property editor,
// the reminder and today windows, the collaboration windows) and looks each
// name up in the language files, as the translator does. A key missing from
// a language file leaves an English text in the Russian program.
#include "app_fixture.h"
#include "../foundation/langs_fixture.h"
#include "collab/login/ConnectWindow.h"
#include "collab/login/LoginDialog.h"
#include "collab/login/RegistrationDialog.h"
#include "editors/DetailOpener.h"
#include "foundation/DayCount.h"
#include "foundation/Langs.h"
#include "foundation/ui/FormCalendar.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/FormSkinned.h"
#include "foundation/ui/FormTranslator.h"
#include "platform/IniFile.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "support/TestEnv.h"
#include "view/dialogs/InfoWindows.h"
#include "view/dialogs/LockDialogs.h"
#include "view/dialogs/OptionsDialog.h"
#include "view/timeline/Timeline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using app_test::ProgramWindowTest;

// Texts the program sets itself from Internal.ini ("<window or menu> <name>",
// then the section and key there); no key: a title made of the program's own
// data (the project's name, the event's name).
struct TProgramText {
    const char *where;
    const char *section;
    const char *key;
};
const TProgramText kTextsOfTheProgram[] = {
    {"PopupMenuTray NLockProgram", "PopupMenus", "LNG_Lock"},
    {"PopupMenuObject NExpandContainer", "PopupMenus", "LNG_ExpandContainer"},
    {"PopupMenuIdleTime N30Seconds", "PopupMenus", "LNG_30Seconds"},
    {"PopupMenuIdleTime N1Minute", "PopupMenus", "LNG_1Minute"},
    {"PopupMenuIdleTime N3Minutes", "PopupMenus", "LNG_3Minutes"},
    {"PopupMenuIdleTime N5Minutes", "PopupMenus", "LNG_5Minutes"},
    {"PopupMenuIdleTime N15Minutes", "PopupMenus", "LNG_15Minutes"},
    {"PopupMenuIdleTime N30Minutes", "PopupMenus", "LNG_30Minutes"},
    {"PopupMenuIdleTime NBlockImmediately", "PopupMenus", "LNG_AtOnce"},
    {"FormCalendar ButtonClose", "Buttons", "LNG_CalendarCancel"},
    {"FormChatWindow btnClear", "Network", "LNG_CHAT_Clear"},
    {"FormChatWindow btnFind", "Network", "LNG_CHAT_Find"},
    {"FormChatWindow btnSaveAs", "Network", "LNG_CHAT_SaveAs"},
    {"FormChatWindow btnSmiley", "Network", "LNG_CHAT_Smiley"},
    {"FormChatWindow chkShowHistory", "Network", "LNG_CHAT_ShowHistory"},
    {"FormChatWindow lbl_users", "Network", "LNG_CHAT_UsersOnline"},
    {"FormReminder CheckboxCompleted", "Labels", "LNG_Properties_Completed"},
    {"frmUserNamePassword lblUserName", "Network", "LNG_CONNECT_Username"},
    {"frmUserNamePassword lblPassword", "Network", "LNG_CONNECT_Password"},
    {"frmUserNamePassword chkAutoLogin", "Network", "LNG_CONNECT_AutoConnect"},
    {"frmUserNamePassword chkRememberPass", "Network", "LNG_CONNECT_RememberLastPassword"},
    {"frmUserNamePassword btnRegisterNewUser", "Network", "LNG_CONNECT_RegisterNewUser"},
    {"frmConnect StatusLabel", "Network", "LNG_CONNECT_connecting"},
    {"FormMain FormMain", nullptr, nullptr},
    {"FormReminder FormReminder", nullptr, nullptr},
};

// Whether the program's own text of `where` is there: nullopt when the
// program takes no text of its own there.
std::optional<bool> programTextPresent(const QString &where, const IniFile &internal)
{
    for (const TProgramText &t : kTextsOfTheProgram)
        if (where == QLatin1String(t.where))
            return !t.key || !internal.readString(QLatin1String(t.section), QLatin1String(t.key)).isEmpty();
    return std::nullopt;
}

// Two letters at least: numbers, times, arrows and a lone "x" are no words.
bool wordsIn(const QString &shown)
{
    return std::count_if(shown.begin(), shown.end(), [](QChar c) { return c.isLetter(); }) >= 2;
}

bool keptAsItIs(const QString &name)
{
    return name.isEmpty() || name.contains(QLatin1String("_notranslat")) || name.startsWith(QLatin1String("qt_"));
}

bool windowLike(const QWidget *w)
{
    return !qobject_cast<const QMenu *>(w) && !qobject_cast<const QMenuBar *>(w) &&
           (w->isWindow() || w->property("qvForm").toBool());
}

QString sectionOf(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (windowLike(p))
            return p->objectName();
    return {};
}

class Translations : public ProgramWindowTest {
protected:
    void SetUp() override
    {
        ProgramWindowTest::SetUp();
        if (IsSkipped())
            return;
        makeWindow();
        scene().CreateDefaultFolders();
        openEverything();
    }

    void TearDown() override
    {
        ProgramWindowTest::TearDown();
        TFormSkinned::TranslateHook = nullptr;
        TFormSkinned::FontsHook = nullptr;
        TFormCalendar::MadeHook = nullptr;
        LangsFixture::resetLanguageState();
    }

    template <class T> T *make(const char *name, int col)
    {
        TCreateArgs a;
        a.name = QString::fromLatin1(name);
        a.parent = scene().RootContainer();
        a.x = col;
        a.y = 1;
        return scene().Make<T>(a);
    }

    // What a user opens in a first week: the dialogs of the menus, every
    // property editor, the calendar and the password prompt.
    void openEverything()
    {
        for (const char *item : {"NOptions", "NPasswordProgramLock", "NPasswordProject", "NAbout"})
            if (QAction *a = action(item))
                a->trigger();
        int col = 2;
        for (TSceneObject *o : std::initializer_list<TSceneObject *>{
                 make<TArea>("folder", col++), make<TEventObject>("event", col++), make<TEventTask>("task", col++),
                 make<TEventPrompt>("reminder", col++), make<TEventHoliday>("holiday", col++),
                 make<TEventFlag>("flag", col++), make<TFile>("file", col++), make<TContact>("contact", col++),
                 make<TIndividuality>("person", col++), make<TNote>("note", col++)})
            if (o)
                o->ShowDetails(false);
        FormCalendar();
        FormPasswordRequest();
        // The reminder of an event just due, and the tray's today window.
        if (auto *due = make<TEventObject>("due", col++)) {
            due->StartDate = DayCount::now() - 1.0 / 1440;
            form->Timeline().Events().CheckReminders();
        }
        if (QAction *today = action("NTrayTodayTasks"))
            today->trigger();
        // The login, registration and connect windows, modal in the program,
        // shown here without their loops; the window keeps them.
        for (TFormSkinned *w : std::initializer_list<TFormSkinned *>{
                 new TfrmUserNamePassword(form->Settings(), form.get()), new TfrmUserRegistration(db(), form.get()),
                 new TfrmConnect(db(), [] { return QStringLiteral("127.0.0.1"); }, form.get())})
            w->show();
    }

    static IniFile languageFile(const char *language, const char *file)
    {
        const auto ini = ReadLanguageFile(TestEnv::sourceDir() + QStringLiteral("/data/Langs/%1/").arg(QLatin1String(language)),
                                          QString::fromLatin1(file));
        return ini ? *ini : IniFile();
    }

    // The names of every menu item with no text in the menus file, as
    // "<menu> <item>".
    static QStringList missingMenuTexts(const IniFile &menus, const IniFile &internal, int *looked)
    {
        QList<QWidget *> all;
        QSet<QWidget *> subMenus;
        for (QWidget *w : QApplication::allWidgets()) {
            if (qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w))
                all << w;
            for (QAction *a : w->actions())
                if (a->menu())
                    subMenus.insert(a->menu());
        }
        QSet<QString> missing;
        std::function<void(QWidget *, const QString &)> walk = [&](QWidget *menu, const QString &section) {
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                QString name = a->objectName();
                if (name.isEmpty() && a->menu())
                    name = a->menu()->objectName();
                // The language menu lists the language folders by their own names.
                const bool languages = menu->objectName() == QLatin1String("NLanguage");
                if (!keptAsItIs(name) && !languages && wordsIn(a->text())) {
                    ++*looked;
                    const bool has = programTextPresent(section + u' ' + name, internal)
                                         .value_or(LookupMenuTexts(menus, section, name).caption.has_value());
                    if (!has)
                        missing << section + u' ' + name + QStringLiteral(" (\"") + a->text() + QStringLiteral("\")");
                }
                if (a->menu())
                    walk(a->menu(), section);
            }
        };
        for (QWidget *root : all)
            if (!subMenus.contains(root) && !keptAsItIs(root->objectName()))
                walk(root, root->objectName());
        QStringList sorted(missing.begin(), missing.end());
        sorted.sort();
        return sorted;
    }

    // Every window's title, and every label's and button's text shown in it,
    // with no text in the forms file.
    static QStringList missingWindowTexts(const IniFile &forms, const IniFile &internal, int *looked)
    {
        QSet<QString> missing;
        for (QWidget *w : QApplication::allWidgets()) {
            const QString name = w->objectName();
            if (keptAsItIs(name))
                continue;
            const bool window = windowLike(w);
            const QString section = window ? name : sectionOf(w);
            QString shown;
            if (window)
                shown = w->isWindow() ? w->windowTitle() : QStringLiteral("-");
            else if (auto *label = qobject_cast<QLabel *>(w))
                shown = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                shown = button->text();
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                shown = box->title();
            if (!wordsIn(shown))
                continue;
            if (section.isEmpty() || keptAsItIs(section))
                continue;
            ++*looked;
            if (const auto own = programTextPresent(section + u' ' + name, internal)) {
                if (!*own)
                    missing << section + u' ' + name + QStringLiteral(" (Internal.ini)");
                continue;
            }
            TTranslatedTexts t = LookupFormTexts(forms, section, name, window);
            if (!t.caption && qobject_cast<QGroupBox *>(w))
                t.caption = LookupFormTexts(forms, name, name, false).caption;
            if (!t.caption)
                missing << section + u' ' + name + QStringLiteral(" (\"") + shown + QStringLiteral("\")");
        }
        QStringList sorted(missing.begin(), missing.end());
        sorted.sort();
        return sorted;
    }
};

TEST_F(Translations, EveryMenuItemTheProgramMadeHasItsText)
{
    for (const char *language : {"Russian", "English"}) {
        SCOPED_TRACE(language);
        int looked = 0;
        const QStringList missing =
            missingMenuTexts(languageFile(language, "Menus.ini"), languageFile(language, "Internal.ini"), &looked);
        EXPECT_GT(looked, 150) << "the walk reached the menus";
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Translations, EveryWindowAndEveryTextInItHasItsText)
{
    for (const char *language : {"Russian", "English"}) {
        SCOPED_TRACE(language);
        int looked = 0;
        const QStringList missing =
            missingWindowTexts(languageFile(language, "Forms.ini"), languageFile(language, "Internal.ini"), &looked);
        EXPECT_GT(looked, 150) << "the walk reached the windows";
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    }
}

// The tray menu named in the issue: its Today Tasks and Calendar read in
// Russian once the Russian language is loaded.
TEST_F(Translations, TheRussianTrayMenuReadsInRussian)
{
    ASSERT_TRUE(Langs().LoadLanguageByName(QStringLiteral("Russian")));
    QAction *today = action("NTrayTodayTasks");
    QAction *calendar = action("NCalendar");
    ASSERT_TRUE(today && calendar);
    EXPECT_EQ(today->text(), QStringLiteral("Задачи на сегодня"));
    EXPECT_EQ(calendar->text(), QStringLiteral("Календарь"));
    ASSERT_TRUE(Langs().LoadLanguageByName(QStringLiteral("English")));
    EXPECT_EQ(today->text(), QStringLiteral("Today Tasks"));
}

} // namespace
