/*
 * Checks how language files become window and menu texts. LookupFormTexts and LookupMenuTexts are
 * tested as tables over small ini texts. The installed form translator is then run over
 * SampleWindow, a dialog with named controls, menus and nested panels, as languages are loaded
 * through Langs(). Each TranslatorTest writes Alpha and Beta into a scratch data folder and resets
 * the language state before and after, so a load in one test cannot reach the next. Later tests
 * cover font groups and character sets, the menu effect switch, the language menu with its flags,
 * and the shipped English and Russian packs on real dialogs.
 */
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/DropQuestions.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/LanguageMenu.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/langs_fixture.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

using LangsFixture::iniBytes;
using LangsFixture::TempData;

namespace {

// Parses the lines, joined by CR LF, as one ini text.
IniFile iniOf(const QStringList &lines)
{
    IniFile ini;
    ini.setText(lines.join("\r\n"));
    return ini;
}

// Printed for an absent value, so a missing text and an empty one compare differently.
const char *const kNoValue = "<none>";

QString shown(const std::optional<QString> &v)
{
    return v ? *v : QString::fromLatin1(kNoValue);
}

// One lookup holds the section and name asked for, and whether the name is the window itself, in
// which case the key is name_caption. It also holds the expected caption and hint, or kNoValue.
struct FormLookup {
    const char *section;
    const char *name;
    bool window;
    const char *caption;
    const char *hint;
};

class FormsLookupChain : public testing::TestWithParam<FormLookup> {};

TEST_P(FormsLookupChain, FallsBackFromTheSectionToItsBaseToGeneral)
{
    // Section FormX_1 falls back to its base FormX and then to General, while FormX and FormY go
    // to General directly.
    const IniFile forms = iniOf({"[FormX_1]", "FormX_1_caption=Own title", "Label1=own label",
                                 "[FormX]", "FormX_1_caption=Base title", "Label2=base label",
                                 "Check1_Hint=base hint",
                                 "[General]", "Label3=general label", "Check1=general check",
                                 "Check2_Hint=-", "Label4=   spaced", "Label5=-", "Label6=*NONE*",
                                 "FormY_caption=General title"});
    const FormLookup &p = GetParam();
    const TTranslatedTexts t = LookupFormTexts(forms, p.section, p.name, p.window);
    EXPECT_EQ(shown(t.caption), QString::fromLatin1(p.caption));
    EXPECT_EQ(shown(t.hint), QString::fromLatin1(p.hint));
}

// Check1 shows that the two fields resolve separately: the caption comes from General and the hint
// from the base section. A value of - gives an empty caption or hint, *NONE* gives no value,
// leading spaces are dropped, and an empty section reads General alone.
INSTANTIATE_TEST_SUITE_P(
    Table, FormsLookupChain,
    testing::Values(FormLookup{"FormX_1", "FormX_1", true, "Own title", kNoValue},
                    FormLookup{"FormY", "FormY", true, "General title", kNoValue},
                    FormLookup{"FormX_1", "Label1", false, "own label", kNoValue},
                    FormLookup{"FormX_1", "Label2", false, "base label", kNoValue},
                    FormLookup{"FormX_1", "Label3", false, "general label", kNoValue},
                    FormLookup{"FormX_1", "Check1", false, "general check", "base hint"},
                    // Missing caption, hint "-": empty hint, caption kept.
                    FormLookup{"FormX_1", "Check2", false, kNoValue, ""},
                    FormLookup{"FormX_1", "Label4", false, "spaced", kNoValue},
                    FormLookup{"FormX_1", "Label5", false, "", kNoValue},
                    FormLookup{"FormX_1", "Label6", false, kNoValue, kNoValue},
                    FormLookup{"", "Label3", false, "general label", kNoValue},
                    // A base section never reaches into its variants.
                    FormLookup{"FormX", "Label1", false, kNoValue, kNoValue},
                    FormLookup{"FormZ", "Label2", false, kNoValue, kNoValue}));

struct MenuLookup {
    const char *section;
    const char *name;
    const char *caption;
    const char *hint;
};

class MenusLookupChain : public testing::TestWithParam<MenuLookup> {};

TEST_P(MenusLookupChain, FallsBackToGeneralAndADashLeavesTheItem)
{
    // Unlike the form lookup, a - in the menu section ends the search with no value, so NEdit
    // never reaches General's entry. A - hint in General also gives no value.
    const IniFile menus = iniOf({"[MainMenu]", "NFile=File", "NEdit=-", "NOpen_Hint=Opens a project",
                                 "[General]", "NOpen=Open", "NHelp=   Help", "NEdit=General edit",
                                 "NHelp_Hint=-"});
    const MenuLookup &p = GetParam();
    const TTranslatedTexts t = LookupMenuTexts(menus, p.section, p.name);
    EXPECT_EQ(shown(t.caption), QString::fromLatin1(p.caption));
    EXPECT_EQ(shown(t.hint), QString::fromLatin1(p.hint));
}

// PopupMenuTree has no section, so NOpen takes its caption from General but not the hint held
// under MainMenu. An empty section finds nothing, not even General, and a _notranslate name is
// never looked up.
INSTANTIATE_TEST_SUITE_P(
    Table, MenusLookupChain,
    testing::Values(MenuLookup{"MainMenu", "NFile", "File", kNoValue},
                    MenuLookup{"MainMenu", "NEdit", kNoValue, kNoValue},
                    MenuLookup{"MainMenu", "NOpen", "Open", "Opens a project"},
                    MenuLookup{"PopupMenuTree", "NOpen", "Open", kNoValue},
                    MenuLookup{"MainMenu", "NHelp", "Help", kNoValue},
                    MenuLookup{"", "NOpen", kNoValue, kNoValue},
                    MenuLookup{"MainMenu", "NOpen_notranslate", kNoValue, kNoValue}));

// A small window as the program's windows are built: named components, a menu
// bar with a sub-menu, a pop-up menu, and controls nested in pages and panels.
struct SampleWindow {
    SampleWindow()
    {
        // Object names are the keys the language files use, and the window's name, FormX_1, picks
        // its section.
        window.setObjectName("FormX_1");
        window.setWindowTitle("Designed title");
        auto *layout = new QVBoxLayout(&window);
        menuBar = new QMenuBar(&window);
        menuBar->setObjectName("MainMenu");
        fileMenu = menuBar->addMenu("Designed file");
        fileMenu->setObjectName("NFile");
        open = fileMenu->addAction("Designed open");
        open->setObjectName("NOpen");
        separator = fileMenu->addSeparator();
        separator->setObjectName("N1");
        keep = fileMenu->addAction("Designed keep");
        keep->setObjectName("NKeep");
        popup = new QMenu(&window);
        popup->setObjectName("PopupMenuTree");
        remove = popup->addAction("Designed delete");
        remove->setObjectName("NDelete");

        query = new QLabel("Designed query", &window);
        query->setObjectName("LabelQuery");
        fixed = new QLabel("Designed fixed", &window);
        fixed->setObjectName("LabelQuery_notranslate");
        check = new QCheckBox("Designed check", &window);
        check->setObjectName("CheckboxRemember");
        check->setToolTip("Designed tip");
        ok = new QPushButton("Designed ok", &window);
        ok->setObjectName("ButtonOk");
        auto *tabs = new QTabWidget(&window);
        // The page has no parent until addTab takes it. The panel, the inner panel and the deep
        // label sit one and two levels below the page, so translation must walk the whole tree.
        auto *page = new QWidget;
        panel = new QGroupBox("Designed panel", page);
        panel->setObjectName("PanelMore");
        deep = new QLabel("Designed deep", panel);
        deepPanel = new QGroupBox("Designed inner panel", panel);
        deepPanel->setObjectName("PanelInner");
        deep->setObjectName("LabelDeep");
        edit = new QLineEdit(page);
        edit->setObjectName("EditName");
        memo = new QTextEdit(page);
        memo->setObjectName("MemoNotes");
        tabs->addTab(page, "Page");
        // A skin button whose caption and hint are set through its own text and tool tip.
        skinOk = new TButtonPNG(&window);
        skinOk->setObjectName("ButtonYes");
        skinOk->setText("Designed yes");
        // Only the top-level controls go into the layout; the panels, the edit and the memo live
        // on the tab's page.
        for (QWidget *w : std::initializer_list<QWidget *>{query, fixed, check, ok, skinOk, tabs})
            layout->addWidget(w);
    }

    // Destroying the dialog destroys every widget and menu above, since each has it as a direct or
    // indirect parent.
    QDialog window;
    QMenuBar *menuBar;
    QMenu *fileMenu;
    QMenu *popup;
    QAction *open;
    QAction *separator;
    QAction *keep;
    QAction *remove;
    QLabel *query;
    QLabel *fixed;
    QCheckBox *check;
    QPushButton *ok;
    TButtonPNG *skinOk;
    QGroupBox *panel;
    QLabel *deep;
    QGroupBox *deepPanel;
    QLineEdit *edit;
    QTextEdit *memo;
};

class TranslatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The state is cleared before the translator is installed, so a language loaded by an
        // earlier test is not in force.
        LangsFixture::resetLanguageState();
        InstallFormTranslator();
        data.addLanguage("Alpha", alpha());
        data.addLanguage("Beta", beta());
    }
    void TearDown() override { LangsFixture::resetLanguageState(); }

    // Alpha puts the window's texts in its own FormX_1 section, the panel title in a section named
    // after the panel, and OK and Yes in General. Its menus use both menu sections, and - keeps
    // NKeep as designed.
    static QMap<QString, QByteArray> alpha()
    {
        return {{"Forms.ini", iniBytes({"[FormX_1]", "FormX_1_caption=Alpha title", "LabelQuery=Alpha query",
                                        "LabelQuery_notranslate=Alpha fixed", "CheckboxRemember=Alpha check",
                                        "CheckboxRemember_Hint=Alpha tip", "LabelDeep=<b>Alpha deep</b>",
                                        "ButtonYes_Hint=<b>Alpha</b> yes tip", "PanelInner=Alpha inner panel",
                                        "[PanelMore]", "PanelMore=Alpha panel",
                                        "[General]", "ButtonOk=Alpha ok", "ButtonYes=Alpha yes"})},
                {"Menus.ini", iniBytes({"[MainMenu]", "NFile=Alpha file", "NOpen=Alpha open", "N1=Alpha separator",
                                        "NKeep=-", "[PopupMenuTree]", "NDelete=Alpha delete"})}};
    }
    // Beta carries a character set in Service.ini, form texts in the base FormX section and menu
    // texts in General only. Its CheckboxRemember_Hint=- clears the tip.
    static QMap<QString, QByteArray> beta()
    {
        return {{"Service.ini", iniBytes({"[SERVICE INFORMATION]", "CurrentCharSet=RUSSIAN"})},
                {"Forms.ini", iniBytes({"[FormX]", "FormX_1_caption=Бета заголовок", "LabelQuery=Бета вопрос",
                                        "CheckboxRemember_Hint=-", "[General]", "ButtonOk=ОК"})},
                {"Menus.ini", iniBytes({"[General]", "NFile=Бета файл", "NDelete=Бета удалить"})}};
    }

    TempData data;
};

TEST_F(TranslatorTest, SwitchingLanguageChangesTheTextsOfAWindowAndItsMenus)
{
    SampleWindow s;
    ASSERT_TRUE(Langs().LoadLanguageByName("Alpha"));
    EXPECT_EQ(s.window.windowTitle(), "Alpha title");
    EXPECT_EQ(s.query->text(), "Alpha query");
    EXPECT_EQ(s.check->text(), "Alpha check");
    EXPECT_EQ(s.check->toolTip(), "Alpha tip");
    EXPECT_EQ(s.ok->text(), "Alpha ok");
    EXPECT_EQ(s.panel->title(), "Alpha panel");
    EXPECT_EQ(s.deepPanel->title(), "Alpha inner panel");
    EXPECT_EQ(s.fileMenu->title(), "Alpha file");
    EXPECT_EQ(s.open->text(), "Alpha open");
    EXPECT_EQ(s.remove->text(), "Alpha delete");

    // After the switch, texts that Beta lacks keep their Alpha values instead of going back to the
    // designed text, and Beta's - hint empties the tip.
    ASSERT_TRUE(Langs().LoadLanguageByName("Beta"));
    EXPECT_EQ(s.window.windowTitle(), u"Бета заголовок");
    EXPECT_EQ(s.query->text(), u"Бета вопрос");
    EXPECT_EQ(s.check->text(), "Alpha check"); // Beta leaves it: the text stays
    EXPECT_EQ(s.check->toolTip(), "");
    EXPECT_EQ(s.ok->text(), u"ОК");
    EXPECT_EQ(s.fileMenu->title(), u"Бета файл");
    EXPECT_EQ(s.remove->text(), u"Бета удалить");
}

// Windows that set texts of their own from the program texts hear of a
// language once it is in force, its program texts included, wherever they sit.
TEST_F(TranslatorTest, ALoadedLanguageTellsEveryWidgetOnceItsTextsAreInForce)
{
    // Records the program text it can read whenever a language change reaches it, which shows that
    // Texts() already holds the new language at that moment.
    struct Listener : QWidget {
        using QWidget::QWidget;
        QStringList heard;
        void changeEvent(QEvent *e) override
        {
            QWidget::changeEvent(e);
            if (e->type() == QEvent::LanguageChange)
                heard << Texts().LNG_CHAT_HINTS_ClearLog;
        }
    };
    // Gamma carries program texts only.
    data.addLanguage("Gamma", {{"Internal.ini", iniBytes({"[Network]", "LNG_CHAT_HINTS_ClearLog=Gamma clear"})}});
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *deep = new Listener(panel);
    // A separate top-level widget that is never shown still receives the event.
    Listener hiddenWindow;
    ASSERT_TRUE(Langs().LoadLanguageByName("Gamma"));
    EXPECT_EQ(deep->heard, QStringList({"Gamma clear"}));
    EXPECT_EQ(hiddenWindow.heard, QStringList({"Gamma clear"}));

    // A folder that does not load changes nothing and tells nobody.
    data.addLanguage("Broken", {}, "Forms.ini");
    EXPECT_FALSE(Langs().LoadLanguageByName("Broken"));
    EXPECT_EQ(deep->heard.size(), 1);
}

TEST_F(TranslatorTest, ProtectedNamesSeparatorsAndDashesKeepTheirTexts)
{
    // Alpha has entries for the _notranslate label, the separator and NKeep (set to -), yet all
    // three keep what was designed.
    SampleWindow s;
    ASSERT_TRUE(Langs().LoadLanguageByName("Alpha"));
    EXPECT_EQ(s.fixed->text(), "Designed fixed");
    EXPECT_TRUE(s.separator->text().isEmpty());
    EXPECT_TRUE(s.separator->isSeparator());
    EXPECT_EQ(s.keep->text(), "Designed keep");
    // A line edit's content is not a caption and stays empty.
    EXPECT_EQ(s.edit->text(), "");
}

TEST_F(TranslatorTest, LanguageTextsAreShownAsPlainText)
{
    SampleWindow s;
    ASSERT_TRUE(Langs().LoadLanguageByName("Alpha"));
    // Markup in a label text is shown as written, with the label set to plain text.
    EXPECT_EQ(s.deep->text(), "<b>Alpha deep</b>");
    EXPECT_EQ(s.deep->textFormat(), Qt::PlainText);
    // A tool tip that looks like markup is shown with its characters as written.
    EXPECT_EQ(s.skinOk->text(), "Alpha yes");
    // The tool tip is escaped, so reading it back as HTML gives the original characters.
    QTextDocument tip;
    tip.setHtml(s.skinOk->toolTip());
    EXPECT_EQ(tip.toPlainText().trimmed(), "<b>Alpha</b> yes tip");
}

TEST_F(TranslatorTest, AWindowMadeAfterTheLoadTranslatesItselfWhenShown)
{
    ASSERT_TRUE(Langs().LoadLanguageByName("Alpha"));
    SampleWindow s;
    // A window created after the load is not translated on creation. PrepareWindowOnShow applies
    // the current language, menus included.
    EXPECT_EQ(s.query->text(), "Designed query");
    PrepareWindowOnShow(&s.window);
    EXPECT_EQ(s.query->text(), "Alpha query");
    EXPECT_EQ(s.open->text(), "Alpha open");
}

TEST_F(TranslatorTest, AFolderWithoutTheFileTranslatesNothing)
{
    SampleWindow s;
    // NoForms has Alpha's files except Forms.ini. The form pass reports failure and changes
    // nothing, while the menu pass still succeeds on its own.
    data.addLanguage("NoForms", alpha(), "Forms.ini");
    EXPECT_FALSE(TranslateForm(&s.window, data.folder("NoForms")));
    EXPECT_TRUE(TranslateMenus(&s.window, data.folder("NoForms")));
    EXPECT_EQ(s.query->text(), "Designed query");
    EXPECT_EQ(s.open->text(), "Alpha open");
}

TEST_F(TranslatorTest, AFailedSwitchLeavesTheWindowInTheCurrentLanguage)
{
    SampleWindow s;
    ASSERT_TRUE(Langs().LoadLanguageByName("Alpha"));
    // Broken lacks Menus.ini, and ../Beta is a name containing a parent step. Both loads fail and
    // leave Alpha in force.
    data.addLanguage("Broken", beta(), "Menus.ini");
    EXPECT_FALSE(Langs().LoadLanguageByName("Broken"));
    EXPECT_FALSE(Langs().LoadCurrentLanguage("../Beta"));
    EXPECT_EQ(s.query->text(), "Alpha query");
    EXPECT_EQ(Langs().CurrentLanguageName(), "Alpha");
}

TEST_F(TranslatorTest, TheLanguagesCharacterSetReachesEveryWindowListAndMenu)
{
    SampleWindow s;
    ASSERT_TRUE(Langs().LoadLanguageByName("Beta"));
    // Beta's Service.ini names a character set, which is stored as the qvCharset property on the
    // window, its controls, the menu bar and the pop-up menu. The expected value is 204, and the
    // text edit gets none.
    for (QWidget *w : std::initializer_list<QWidget *>{&s.window, s.query, s.edit, s.menuBar, s.popup})
        EXPECT_EQ(w->property("qvCharset").toInt(), 204) << w->objectName().toStdString();
    EXPECT_FALSE(s.memo->property("qvCharset").isValid());
}

TEST(FontGroups, ChangeOnlyTheChosenGroupsAndNeverTheMemos)
{
    SampleWindow s;
    const QString memoFamily = s.memo->font().family();
    const QString editFamily = s.edit->font().family();
    // The four flags pick font groups. This call selects the groups holding labels and buttons,
    // including skin buttons with their hot font, and leaves line edits and menus alone. The
    // character set is stored only on the chosen groups, so the pop-up gets none.
    ApplyFontToComponents(&s.window, 204, false, true, false, true, "DejaVu Serif");
    EXPECT_EQ(s.query->font().family(), "DejaVu Serif");
    EXPECT_EQ(s.skinOk->font().family(), "DejaVu Serif");
    EXPECT_EQ(s.skinOk->FontHot.family(), "DejaVu Serif");
    EXPECT_EQ(s.edit->font().family(), editFamily);
    EXPECT_EQ(s.ok->font().family(), "DejaVu Serif");
    EXPECT_EQ(s.panel->font().family(), "DejaVu Serif");
    // The menu bar keeps the application's font for it.
    EXPECT_EQ(s.menuBar->font().family(), QApplication::font(s.menuBar).family());
    EXPECT_EQ(s.query->property("qvCharset").toInt(), 204);
    EXPECT_FALSE(s.popup->property("qvCharset").isValid());

    // The other two groups cover line edits and the pop-up menu. Groups left out keep the font
    // from the first call, and the text edit is never touched.
    ApplyFontToComponents(&s.window, 1, true, false, true, false, "DejaVu Sans Mono");
    EXPECT_EQ(s.edit->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(s.popup->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(s.query->font().family(), "DejaVu Serif");
    EXPECT_EQ(s.memo->font().family(), memoFamily);
}

TEST_F(TranslatorTest, AShownWindowTakesTheOptionsFontsAndTheCurrentLanguage)
{
    // Each option names the font of one group: menus, window controls, and lists, which for this
    // window means the line edit.
    TInterfaceOptions options;
    options.fontInMenus = "DejaVu Sans Mono";
    options.fontInWindows = "DejaVu Serif";
    options.fontInLists = "DejaVu Sans";
    options.menusFadeIn = false;
    SetInterfaceOptions(options);
    ASSERT_TRUE(Langs().LoadLanguageByName("Alpha"));
    SampleWindow s;
    // PrepareWindowOnShow applies the options' fonts, the menu effect setting and the loaded
    // language in one pass.
    PrepareWindowOnShow(&s.window);
    EXPECT_EQ(s.menuBar->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(s.popup->font().family(), "DejaVu Sans Mono");
    EXPECT_EQ(s.query->font().family(), "DejaVu Serif");
    EXPECT_EQ(s.edit->font().family(), "DejaVu Sans");
    EXPECT_EQ(s.query->text(), "Alpha query");
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    // The font change lays the menu bar out again and moves items into its
    // overflow menu; they keep the menu bar's section.
    EXPECT_EQ(s.open->text(), "Alpha open");
    EXPECT_EQ(s.fileMenu->title(), "Alpha file");
}

TEST(FontGroups, AnEmptyFontNameChangesNoFontButStillAppliesTheCharacterSet)
{
    SampleWindow s;
    const QString family = s.query->font().family();
    // With all groups chosen but no family, fonts stay as they were, while every group, menus
    // included, still gets the character set.
    ApplyFontToComponents(&s.window, 161, true, true, true, true, QString());
    EXPECT_EQ(s.query->font().family(), family);
    EXPECT_EQ(s.query->property("qvCharset").toInt(), 161);
    EXPECT_EQ(s.edit->property("qvCharset").toInt(), 161);
    EXPECT_EQ(s.popup->property("qvCharset").toInt(), 161);
}

TEST(MenuAnimation, SwitchesTheApplicationsMenuEffects)
{
    // UI_General is switched on first because the menu effects are reported as enabled only
    // alongside it. Turning animation off clears both the animate and the fade effect.
    QApplication::setEffectEnabled(Qt::UI_General, true);
    ApplyMenuAnimation(nullptr, true);
    EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    ApplyMenuAnimation(nullptr, false);
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_FadeMenu));
}

// An 8 x 8 flag in one colour with a band of another colour across rows 2 to 5. Its bottom-left
// and top-left pixels therefore share the colour the mask should remove.
QByteArray flagBmp()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    for (int y = 2; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, QColor(0, 57, 166));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

TEST_F(TranslatorTest, TheLanguageMenuListsCompleteLanguagesAndSwitchesOnChoice)
{
    data.write("Alpha", "Flag.bmp", flagBmp());
    // Gamma lacks Internal.ini and is left out, because the menu lists only complete languages.
    data.addLanguage("Gamma", {}, "Internal.ini");
    SampleWindow s;
    QMenu languageMenu;
    languageMenu.setObjectName("NLanguage");
    TLanguageMenu menu(&languageMenu);
    menu.BuildLanguageMenu();
    QStringList captions;
    for (QAction *a : menu.LanguageActions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Alpha", "Beta"}));
    // Only Alpha has a Flag.bmp, so only its item has an icon.
    EXPECT_FALSE(menu.ActionFor("Alpha")->icon().isNull());
    EXPECT_TRUE(menu.ActionFor("Beta")->icon().isNull());

    // StartUp loads the language, which translates the open window, and puts the flag on the
    // language menu's own item.
    ASSERT_TRUE(menu.StartUp("Alpha"));
    EXPECT_FALSE(languageMenu.menuAction()->icon().isNull());
    EXPECT_EQ(s.query->text(), "Alpha query");

    // Choosing an item loads that language and emits languageChanged once, carrying its name.
    QSignalSpy changed(&menu, &TLanguageMenu::languageChanged);
    menu.ActionFor("Beta")->trigger();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "Beta");
    EXPECT_EQ(Langs().CurrentLanguageName(), "Beta");
    EXPECT_EQ(s.query->text(), u"Бета вопрос");
    // Building again replaces the items instead of adding to them.
    menu.BuildLanguageMenu();
    EXPECT_EQ(menu.LanguageActions().size(), 2);
}

TEST_F(TranslatorTest, StartingWithAnUnknownLanguageKeepsTheDesignedTexts)
{
    SampleWindow s;
    QMenu languageMenu;
    TLanguageMenu menu(&languageMenu);
    // An unknown name loads nothing: no language is in force, texts stay as designed and the menu
    // item gets no flag.
    EXPECT_FALSE(menu.StartUp("Klingon"));
    EXPECT_FALSE(Langs().HasLanguage());
    EXPECT_EQ(s.query->text(), "Designed query");
    EXPECT_TRUE(languageMenu.menuAction()->icon().isNull());
}

TEST(LanguageFlag, MasksTheBottomLeftColour)
{
    QTemporaryDir dir;
    TempData::writeAt(dir.path() + "/Flag.bmp", flagBmp());
    // LoadFlag makes every pixel of the bottom-left colour transparent, including the top-left one
    // that shares it, and leaves the band opaque.
    const QImage image = TLanguageMenu::LoadFlag(dir.path() + "/Flag.bmp").pixmap(8, 8).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(0, 7)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(4, 3)), 255);
}

// The shipped languages on one of the program's own dialogs.
TEST(ShippedLanguagesOnADialog, SwitchTheDropQuestionBetweenEnglishAndRussian)
{
    // This test uses the real language files and, having no fixture, resets the language state
    // itself at the end.
    LangsFixture::useShippedLanguages();
    InstallFormTranslator();
    // The dialog is built before any load, so both loads translate it in place.
    TFormQueryCreateTask form;
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(form.Radio(TFormQueryCreateTask::CreateTask)->text(), "Create a task");
    EXPECT_EQ(form.ButtonYes()->text(), "Yes");
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    EXPECT_EQ(form.Radio(TFormQueryCreateTask::CreateTask)->text(), u"Создать задачу");
    EXPECT_EQ(form.ButtonYes()->text(), u"Да");
    LangsFixture::resetLanguageState();
}

// The titles of the password prompt and the drop questions are texts of the
// language; the Russian pack gives the built-in ones.
TEST(ShippedLanguagesOnADialog, TitlesOfThePromptAndTheDropQuestionsFollowTheLanguage)
{
    LangsFixture::useShippedLanguages();
    InstallFormTranslator();
    TFormQueryFileCopy files;
    TFormQueryCreateTask objects;
    TFormPasswordRequest password;
    const QList<QWidget *> windows{&files, &objects, &password};
    auto titles = [&] {
        QStringList t;
        for (QWidget *w : windows)
            t << w->windowTitle();
        return t;
    };
    // Titles and the prompt are read before any load. After the Russian load all three titles and
    // the prompt equal them, which shows the built-in texts are those of the Russian pack.
    const QStringList builtIn = titles();
    const QString builtInPrompt = password.findChild<QLabel *>("LabelEnterPass")->text();
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(titles(), QStringList({"Dropped files", "Dropped object", "Password"}));
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Перетаскивание файлов"), QStringLiteral("Перетаскивание объекта"),
                                   QStringLiteral("Пароль")}));
    EXPECT_EQ(titles(), builtIn);
    EXPECT_EQ(password.findChild<QLabel *>("LabelEnterPass")->text(), builtInPrompt);
    LangsFixture::resetLanguageState();
}

} // namespace
