// The Help menu's links: the addresses built from the settings, the
// language's files and the version, and the menu items that open them,
// through a test opener so no browser or mail program starts.
#include "view/commands/HelpLinks.h"
#include "../support/TestEnv.h"
#include "foundation/Langs.h"
#include "foundation/ProgramFolders.h"
#include "foundation/SettingsSchema.h"
#include "foundation/ui/FormTranslator.h"
#include "view/window/MainWindow.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One WebSiteUrl case: the site setting, the language's page name and display name, the program
// version, and the expected encoded address.
struct WebCase {
    const char *site, *page, *language;
    TFileVersion version;
    const char *expected; // "" for no address
};

// Shows how the address is built. The first three version parts are joined with no separator and
// the fourth is dropped: {1,2,3,4} gives v123 and {10,0,12,7} gives v10012. The site is trimmed
// and its query and fragment are dropped. A blank page name leaves out the "locales/<page>/" part.
// The page name and language name are each percent-encoded as one value.
TEST(HelpLinks, TheWebSiteAddressForEachCase)
{
    const WebCase cases[] = {
        {"https://quorvane.example", "en", "English", {1, 2, 3, 4},
         "https://quorvane.example/locales/en/index.shtml?from=quorvane_v123&lang=English"},
        // A site written with a closing slash, or below a path, gets no double slash.
        {"https://quorvane.example/", "ru", "Russian", {1, 0, 0, 0},
         "https://quorvane.example/locales/ru/index.shtml?from=quorvane_v100&lang=Russian"},
        {" http://quorvane.example/app/ ", "en", "English", {2, 1, 0, 9},
         "http://quorvane.example/app/locales/en/index.shtml?from=quorvane_v210&lang=English"},
        // Version parts of more than one digit stand side by side.
        {"https://quorvane.example", "en", "English", {10, 0, 12, 7},
         "https://quorvane.example/locales/en/index.shtml?from=quorvane_v10012&lang=English"},
        // A language without a page name goes to the site's own index page.
        {"https://quorvane.example", "", "Deutsch", {1, 0, 0, 0},
         "https://quorvane.example/index.shtml?from=quorvane_v100&lang=Deutsch"},
        {"https://quorvane.example", "  ", "Deutsch", {1, 0, 0, 0},
         "https://quorvane.example/index.shtml?from=quorvane_v100&lang=Deutsch"},
        // The language's name and page come from its files: they stay one value.
        {"https://quorvane.example", "pt", "Brazilian Portuguese", {1, 0, 0, 0},
         "https://quorvane.example/locales/pt/index.shtml?from=quorvane_v100&lang=Brazilian%20Portuguese"},
        {"https://quorvane.example", "en", "A&from=x", {1, 0, 0, 0},
         "https://quorvane.example/locales/en/index.shtml?from=quorvane_v100&lang=A%26from%3Dx"},
        {"https://quorvane.example", "../admin?x=1#y", "English", {1, 0, 0, 0},
         "https://quorvane.example/locales/..%2Fadmin%3Fx%3D1%23y/index.shtml?from=quorvane_v100&lang=English"},
        {"https://quorvane.example", "ru", "Русский", {1, 0, 0, 0},
         "https://quorvane.example/locales/ru/index.shtml?from=quorvane_v100&lang=%D0%A0%D1%83%D1%81%D1%81%D0%BA%D0%B8%D0%B9"},
        // A site's own query or fragment is dropped, not mixed into ours.
        {"https://quorvane.example/?a=b#c", "en", "English", {1, 0, 0, 0},
         "https://quorvane.example/locales/en/index.shtml?from=quorvane_v100&lang=English"},
        // Only a web address is opened.
        {"", "en", "English", {1, 0, 0, 0}, ""},
        {"quorvane.example", "en", "English", {1, 0, 0, 0}, ""},
        {"ftp://quorvane.example", "en", "English", {1, 0, 0, 0}, ""},
        {"javascript:alert(1)", "en", "English", {1, 0, 0, 0}, ""},
        {"file:///etc/passwd", "en", "English", {1, 0, 0, 0}, ""},
    };
    for (const WebCase &c : cases) {
        const QUrl url = HelpLinks::WebSiteUrl(QString::fromUtf8(c.site), QString::fromUtf8(c.page),
                                               QString::fromUtf8(c.language), c.version);
        // An address that is rejected comes back as an empty QUrl, whose encoding is empty. That
        // is why "" in `expected` stands for no address.
        EXPECT_EQ(url.toEncoded(), QByteArray(c.expected)) << c.site << " | " << c.page << " | " << c.language;
        // Validity is checked only for cases that expect an address.
        if (*c.expected)
            EXPECT_TRUE(url.isValid()) << c.expected;
    }
}

// The subject is "Quorvane ver." followed by all four version parts joined with dots. The address
// is trimmed, and its "&", "?" and "=" are encoded, so it cannot add headers of its own. A blank
// address gives no URL.
TEST(HelpLinks, TheMailAddressForEachCase)
{
    const struct {
        const char *address;
        TFileVersion version;
        const char *expected;
    } cases[] = {
        {"support@quorvane.example", {1, 2, 3, 4}, "mailto:support@quorvane.example?subject=Quorvane%20ver.1.2.3.4"},
        {"  help@quorvane.example ", {10, 0, 12, 345},
         "mailto:help@quorvane.example?subject=Quorvane%20ver.10.0.12.345"},
        // The address is one address: no header fields of its own.
        {"a&b@x.example?cc=spy@x.example", {1, 0, 0, 0},
         "mailto:a%26b@x.example%3Fcc%3Dspy@x.example?subject=Quorvane%20ver.1.0.0.0"},
        {"", {1, 0, 0, 0}, ""},
        {"   ", {1, 0, 0, 0}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HelpLinks::MailUsUrl(QString::fromUtf8(c.address), c.version).toEncoded(),
                  QByteArray(c.expected))
            << c.address;
}

// The commands with the shipped language packs and the settings' addresses.
class HelpLinksCommands : public ::testing::Test
{
protected:
    void SetUp() override { InitProgramPaths(TestEnv::buildBin()); }
    // Resets the shared Langs() instance so no loaded language carries into the next test.
    void TearDown() override { Langs().Reset(); }
    void load(TLangs &langs, const char *name)
    {
        // Loads a language pack shipped in the source tree's data/Langs folder under its own name.
        // A failure is fatal only within this helper.
        ASSERT_TRUE(langs.LoadLanguage(TestEnv::sourceDir() + "/data/Langs/" + name + "/", QString::fromLatin1(name)))
            << name;
    }
    THelpLinks links(const TLangs &langs)
    {
        return THelpLinks(values, langs, {3, 1, 4, 15}, [this](const QUrl &u) {
            opened << u;
            return opens;
        });
    }
    // Default settings; their WebSite and SupportEmail give the quorvane.example addresses
    // expected below.
    TSettingValues values;
    QList<QUrl> opened;
    bool opens = true;
};

TEST_F(HelpLinksCommands, OpenTheSiteInTheCurrentLanguageAndMailTheSupport)
{
    for (const auto &[lang, page] : {std::pair{"English", "en"}, std::pair{"Russian", "ru"}}) {
        TLangs langs;
        load(langs, lang);
        // The fixture's list is shared by both passes, so it is cleared to keep each language's
        // two addresses at indices 0 and 1.
        opened.clear();
        THelpLinks l = links(langs);
        EXPECT_TRUE(l.NWebSiteClick());
        EXPECT_TRUE(l.NMailUsClick());
        ASSERT_EQ(opened.size(), 2) << lang;
        EXPECT_EQ(opened[0].toEncoded(), "https://quorvane.example/locales/" + QByteArray(page) +
                                             "/index.shtml?from=quorvane_v314&lang=" + QByteArray(lang));
        EXPECT_EQ(opened[1].toEncoded(), "mailto:support@quorvane.example?subject=Quorvane%20ver.3.1.4.15");
    }
}

TEST_F(HelpLinksCommands, TheAddressesComeFromTheSettings)
{
    TLangs langs;
    load(langs, "English");
    values.WebSite = "https://organizer.example/";
    values.SupportEmail = "team@organizer.example";
    THelpLinks l = links(langs);
    ASSERT_TRUE(l.NWebSiteClick() && l.NMailUsClick());
    EXPECT_EQ(opened[0].host(), "organizer.example");
    EXPECT_EQ(opened[1].path(), "team@organizer.example");
}

TEST_F(HelpLinksCommands, NothingIsOpenedForABadSettingAndAFailedOpenIsNoSuccess)
{
    TLangs langs;
    load(langs, "English");
    values.WebSite = "ftp://quorvane.example";
    values.SupportEmail = " ";
    THelpLinks l = links(langs);
    // An ftp site and a blank address are refused before the opener is called, and the click
    // reports failure.
    EXPECT_FALSE(l.NWebSiteClick());
    EXPECT_FALSE(l.NMailUsClick());
    EXPECT_TRUE(opened.isEmpty());

    // Reassigning `values` after `l` was built only helps if `l` reads the settings when clicked.
    // The two recorded opens below depend on that.
    values = TSettingValues();
    // Now both addresses are valid and reach the opener. Its false result makes each click report
    // failure.
    opens = false; // no browser, no mail program
    EXPECT_FALSE(l.NWebSiteClick());
    EXPECT_FALSE(l.NMailUsClick());
    EXPECT_EQ(opened.size(), 2);
}

QStringList itemNames(const QMenu *menu)
{
    QStringList names;
    for (const QAction *a : menu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names;
}

TEST_F(HelpLinksCommands, TheHelpMenuItemsOpenTheirAddresses)
{
    TLangs langs;
    load(langs, "Russian");
    QMenuBar bar;
    bar.setObjectName("MenuBarMain");
    QMenu *help = bar.addMenu("Help");
    help->setObjectName("NHelpMenu");
    help->addAction("About...")->setObjectName("NAbout");
    // The commands are handed over in a shared_ptr, which keeps them alive for the menu actions
    // triggered below.
    InstallHelpLinks(&bar, std::make_shared<THelpLinks>(links(langs)));
    // The two links and a separator are put ahead of the existing About item.
    EXPECT_EQ(itemNames(help), (QStringList{"NWebSite", "NMailUs", "-", "NAbout"}));
    help->findChild<QAction *>("NWebSite")->trigger();
    help->findChild<QAction *>("NMailUs")->trigger();
    ASSERT_EQ(opened.size(), 2);
    // The site link carries the language loaded from the Russian pack.
    EXPECT_EQ(opened[0].query(), "from=quorvane_v314&lang=Russian");
    EXPECT_EQ(opened[1].scheme(), "mailto");
}

TEST_F(HelpLinksCommands, TheMainWindowsHelpMenuHoldsTheLinksAboveAboutInBothLanguages)
{
    TFormMain window{QStringList()};
    window.CreateScene();
    auto *help = window.findChild<QMenu *>(QStringLiteral("NHelpMenu"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(itemNames(help), (QStringList{"NWebSite", "NMailUs", "-", "NAbout"}));
    // English is applied first and Russian second, so the second pass also checks that a new
    // translation replaces the earlier texts.
    for (const auto &[lang, site, mail] : {std::tuple{"English", "Program Website", "E-mail Us"},
                                           std::tuple{"Russian", "Сайт программы", "Написать нам"}}) {
        ASSERT_TRUE(TranslateMenus(window.menuBar(), TestEnv::sourceDir() + "/data/Langs/" + lang));
        EXPECT_EQ(help->findChild<QAction *>("NWebSite")->text(), QString::fromUtf8(site));
        EXPECT_EQ(help->findChild<QAction *>("NMailUs")->text(), QString::fromUtf8(mail));
    }
}

} // namespace
