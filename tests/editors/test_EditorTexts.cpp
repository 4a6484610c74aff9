// The editors' texts in both shipped languages: every caption and hint of
// the folder editor and its memo page has its key, and the window shows the
// language's texts, its hints with their short text.
#include "editors/ColorBox.h"
#include "editors/ContactEditor.h"
#include "editors/FolderEditor.h"
#include "editors/IndividualityEditor.h"
#include "editors/MemoPage.h"
#include "foundation/Langs.h"
#include "foundation/langs_fixture.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/SkinButtons.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Builds the path of a shipped language's folder under the source tree's data/Langs. It ends with
// a slash because ReadLanguageFile is given the folder and the file name as separate arguments.
QString languageFolder(const char *name)
{
    return TestEnv::sourceDir() + QStringLiteral("/data/Langs/") + QLatin1String(name) + QLatin1Char('/');
}

// Takes a language folder name as its parameter. The suite is instantiated below once with
// "English" and once with "Russian".
class EditorTexts : public testing::TestWithParam<const char *> {};

// Each label and button of an editor has its text in the language file.
void ExpectEveryTextHasItsKey(const IniFile &forms, QWidget &e)
{
    // The editor's object name is both the section in Forms.ini and the key of the window's own
    // title. That title lookup is the only one made with the last flag set to true.
    const QString section = e.objectName();
    EXPECT_TRUE(LookupFormTexts(forms, section, section, true).caption) << "the window's title";
    for (QWidget *w : e.findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // A widget with no name, or with "_notranslat" in its name, has no key to look up and is
        // passed over.
        if (name.contains(QLatin1String("_notranslat")) || name.isEmpty())
            continue;
        const TTranslatedTexts t = LookupFormTexts(forms, section, name, false);
        // Only a label that shows text must have a caption key, so an empty label passes.
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty()) {
            EXPECT_TRUE(t.caption) << section.toStdString() << " " << name.toStdString();
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // A button showing "..." needs no caption key. Its tooltip, if it has one, still needs
            // a hint key.
            if (!button->text().isEmpty() && button->text() != QLatin1String("...")) {
                EXPECT_TRUE(t.caption) << section.toStdString() << " " << name.toStdString();
            }
            if (!button->toolTip().isEmpty()) {
                EXPECT_TRUE(t.hint) << section.toStdString() << " " << name.toStdString();
            }
        }
    }
}

// Every editor with texts of its own: the folder and the two person editors.
std::vector<std::unique_ptr<QWidget>> textedEditors()
{
    // The vector owns each editor. In the range-for below it lives until the loop ends, so every
    // editor exists throughout its check.
    std::vector<std::unique_ptr<QWidget>> editors;
    editors.push_back(std::make_unique<TdetailFolder>());
    editors.push_back(std::make_unique<TdetailContact>());
    editors.push_back(std::make_unique<TdetailIndividuality>());
    return editors;
}

TEST_P(EditorTexts, EveryTextOfTheEditorsHasItsKey)
{
    const std::optional<IniFile> forms = ReadLanguageFile(languageFolder(GetParam()), QStringLiteral("Forms.ini"));
    // A missing or unreadable Forms.ini stops the test here, before any widget is looked at.
    ASSERT_TRUE(forms);
    for (const std::unique_ptr<QWidget> &editor : textedEditors())
        ExpectEveryTextHasItsKey(*forms, *editor);
}

TEST_P(EditorTexts, TheWindowAndItsMenuShowTheLanguagesTexts)
{
    const QString folder = languageFolder(GetParam());
    const std::optional<IniFile> forms = ReadLanguageFile(folder, QStringLiteral("Forms.ini"));
    const std::optional<IniFile> menus = ReadLanguageFile(folder, QStringLiteral("Menus.ini"));
    ASSERT_TRUE(forms && menus);
    TdetailFolder e;
    // Forms and menus translate the same window first. SplitHints then cuts each two-part hint, so
    // the tooltip check below compares only the short part.
    TranslateComponentTree(&e, *forms);
    TranslateMenuTree(&e, *menus);
    e.panelNotes()->SplitHints();
    // The expected strings are read from the same ini files, so the test holds for either language
    // without literal texts.
    EXPECT_EQ(e.windowTitle(), forms->readString(QStringLiteral("detailFolder"), QStringLiteral("detailFolder_caption")));
    EXPECT_EQ(e.findChild<QLabel *>(QStringLiteral("lblName"))->text(),
              forms->readString(QStringLiteral("detailFolder"), QStringLiteral("lblName")));
    EXPECT_EQ(e.btnMemos()->text(), forms->readString(QStringLiteral("General"), QStringLiteral("btnMemos")));
    const QString alignHint = forms->readString(QStringLiteral("General"), QStringLiteral("btnAlignLeft_Hint"));
    // A hint in the file has the form "short|long", and the tooltip holds what comes before the
    // bar: "A|B" shows "A". With no bar, indexOf gives -1, and left(-1) returns the whole string.
    EXPECT_EQ(e.panelNotes()->Button(5)->toolTip(), alignHint.left(alignHint.indexOf(u'|')));
    // The first action of the edit popup is expected to be the undo item.
    EXPECT_EQ(e.panelNotes()->PopupMenuEdit()->actions().first()->text(),
              menus->readString(QStringLiteral("PopupMenuEdit"), QStringLiteral("itmUndo")));
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorTexts, testing::Values("English", "Russian"));

// A language loaded while an editor is open: the translator gives the memo
// page's buttons their two-part hints, and the page keeps showing the short one.
TEST(EditorTexts, AnOpenEditorsHintsStayShortWhenALanguageIsLoaded)
{
    LangsFixture::useShippedLanguages();
    // The translator is installed before the editor is built and before any language loads. Each
    // load therefore has to reach an editor that is already open.
    InstallFormTranslator();
    TdetailFolder e;
    // Russian is loaded first, so the English load has to replace texts that are already set.
    for (const char *language : {"Russian", "English"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Langs().LoadLanguageByName(QLatin1String(language)));
        const QString hint = Langs().FormsIni().readString(QStringLiteral("General"), QStringLiteral("btnAlignLeft_Hint"));
        const qsizetype bar = hint.indexOf(u'|');
        // The hint must have at least one character before the bar. -1 (no bar) or 0 would make
        // the split checks below meaningless.
        ASSERT_GT(bar, 0);
        EXPECT_EQ(e.panelNotes()->Button(5)->toolTip(), hint.left(bar));
        // The part after the bar becomes the status tip.
        EXPECT_EQ(e.panelNotes()->Button(5)->statusTip(), hint.mid(bar + 1));
    }
    // Language state is global, so it is reset for the tests that follow.
    LangsFixture::resetLanguageState();
}

// The two languages differ where the editor shows words.
TEST(EditorTexts, RussianIsNotEnglish)
{
    const std::optional<IniFile> en = ReadLanguageFile(languageFolder("English"), QStringLiteral("Forms.ini"));
    const std::optional<IniFile> ru = ReadLanguageFile(languageFolder("Russian"), QStringLiteral("Forms.ini"));
    ASSERT_TRUE(en && ru);
    // These are the detailFolder keys whose texts must differ between the two files.
    for (const char *key : {"detailFolder_caption", "lblName", "lblColor", "chkShowRows", "chkShowColumns", "lblIcon"})
        EXPECT_NE(en->readString(QStringLiteral("detailFolder"), QLatin1String(key)),
                  ru->readString(QStringLiteral("detailFolder"), QLatin1String(key)))
            << key;
}

} // namespace
