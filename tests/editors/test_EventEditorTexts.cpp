// The event editors' texts in both shipped languages: every caption of the
// event, task, reminder and holiday windows and every item of their menus has
// its key, and a translated window shows the language's words in its boxes.
#include "editors/EventEditor.h"
#include "editors/HolidayEditor.h"
#include "editors/MenuBox.h"
#include "editors/PromptEditor.h"
#include "editors/RecurrencePage.h"
#include "editors/TaskEditor.h"
#include "foundation/Langs.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/SkinButtons.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Returns the language's folder under the source tree's data/Langs, ending in a slash, so
// ReadLanguageFile can be given a bare file name such as Forms.ini.
QString languageFolder(const char *name)
{
    return TestEnv::sourceDir() + QStringLiteral("/data/Langs/") + QLatin1String(name) + QLatin1Char('/');
}

// Maps the kind parameter to an editor: 0 is the event editor, 1 the task editor, 2 the reminder
// editor and 3 or any other value the holiday editor. Each one is held through its TdetailEvent
// base.
std::unique_ptr<TdetailEvent> make(int kind)
{
    switch (kind) {
    case 0: return std::make_unique<TdetailEvent>();
    case 1: return std::make_unique<TdetailEventTask>();
    case 2: return std::make_unique<TdetailPrompt>();
    default: return std::make_unique<TdetailHoliday>();
    }
}

// Each case is a language folder name and an editor kind, and Combine below pairs them all: two
// languages by four kinds gives eight runs.
class EventEditorTexts : public testing::TestWithParam<std::tuple<const char *, int>> {};

TEST_P(EventEditorTexts, EveryCaptionAndMenuItemHasItsKey)
{
    const QString folder = languageFolder(std::get<0>(GetParam()));
    const std::optional<IniFile> forms = ReadLanguageFile(folder, QStringLiteral("Forms.ini"));
    const std::optional<IniFile> menus = ReadLanguageFile(folder, QStringLiteral("Menus.ini"));
    ASSERT_TRUE(forms && menus);
    std::unique_ptr<TdetailEvent> e = make(std::get<1>(GetParam()));
    // The editor's object name is its section in Forms.ini, and that same name is the key of the
    // window title.
    const QString section = e->objectName();
    EXPECT_TRUE(LookupFormTexts(*forms, section, section, true).caption) << "the window's title";
    for (QWidget *w : e->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.contains(QLatin1String("_notranslat")) || name == QLatin1String("lblExpiration"))
            continue;
        const TTranslatedTexts t = LookupFormTexts(*forms, section, name, false);
        const auto *label = qobject_cast<QLabel *>(w);
        const auto *button = qobject_cast<QAbstractButton *>(w);
        const QString text = label ? label->text() : button ? button->text() : QString();
        // A key is required only where a label or a button shows text. Empty captions and a bare
        // "..." button need none, and widgets of other types are looked up but never checked.
        if (!text.isEmpty() && text != QLatin1String("..."))
            EXPECT_TRUE(t.caption) << section.toStdString() << " " << name.toStdString();
    }
    for (QMenu *m : e->findChildren<QMenu *>()) {
        if (m->objectName() == QLatin1String("PopupMenuExpiration") || m->objectName() == QLatin1String("PopupMenuEdit"))
            continue; // texts of the language table, and the memo page's own
        for (QAction *a : m->actions()) {
            const QString name = a->objectName();
            if (a->isSeparator() || name.startsWith(QLatin1String("itmT")))
                continue; // a time item is its own caption
            // Menu keys are filed under the outermost popup. The loop climbs for as long as the
            // parent is still a QMenu, so an item of a submenu is looked up under the name of the
            // top menu that holds it.
            QString root = m->objectName();
            for (QObject *p = m->parent(); qobject_cast<QMenu *>(p); p = p->parent())
                root = p->objectName();
            EXPECT_TRUE(LookupMenuTexts(*menus, root, name).caption) << root.toStdString() << " " << name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EventEditorTexts,
                         testing::Combine(testing::Values("English", "Russian"), testing::Values(0, 1, 2, 3)));

TEST(EventEditorTexts, RussianWindowsShowRussianWordsAlsoInTheirBoxes)
{
    const QString folder = languageFolder("Russian");
    const std::optional<IniFile> forms = ReadLanguageFile(folder, QStringLiteral("Forms.ini"));
    const std::optional<IniFile> menus = ReadLanguageFile(folder, QStringLiteral("Menus.ini"));
    ASSERT_TRUE(forms && menus);
    TdetailEventTask e;
    // The start day is loaded before translating so the month box has a month to show. The
    // December check below depends on this.
    e.pnlRepeats()->LoadRule({}, 46000.5); // a Tuesday in December
    TranslateComponentTree(&e, *forms);
    TranslateMenuTree(&e, *menus);
    // This runs after both translations so the boxes are filled from the translated words. The
    // checks then cover a rule button, the month and interval boxes, a label, a menu item and the
    // repeats button.
    e.pnlRepeats()->ShowBoxCaptions();
    EXPECT_EQ(e.pnlRepeats()->RuleButton(Repetition::rtYearlyByDate)->text(), QStringLiteral("Ежегодно (по дате)"));
    EXPECT_EQ(e.pnlRepeats()->cmbmonths()->Text(), QStringLiteral("Декабрь"));
    EXPECT_EQ(e.pnlRepeats()->cmbInterval()->Text(), QStringLiteral("Дн."));
    EXPECT_EQ(e.findChild<QLabel *>(QStringLiteral("lblStartDate"))->text(), QStringLiteral("Начало"));
    EXPECT_EQ(e.PopupMenuDuration()->findChild<QAction *>(QStringLiteral("itmD2H"))->text(), QStringLiteral("2 часа"));
    EXPECT_EQ(e.btnRepeats()->text(), QStringLiteral("Повторение"));
}

TEST(EventEditorTexts, TheReminderWindowsWeekdaysAreShortAsBuiltIn)
{
    // No language file is read here, so these short names are the editor's own. Box 0 is Monday
    // and box 6 is Sunday, the box order used in the rule bit tests.
    TdetailPrompt e;
    EXPECT_EQ(e.pnlRepeats()->WeekdayBox(0)->text(), QStringLiteral("Пн"));
    EXPECT_EQ(e.pnlRepeats()->WeekdayBox(6)->text(), QStringLiteral("Вс"));
}

} // namespace
