#include "foundation/ui/InterfaceHooks.h"

#include "foundation/DateFormats.h"
#include "foundation/SettingsSchema.h"
#include "foundation/langs_fixture.h"
#include "foundation/ui/DropQuestions.h"
#include "foundation/ui/FormCalendar.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/MonthGrid.h"

#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Start-up's two calls, on the shipped languages; everything they set is put
// back afterwards.
class InterfaceHooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LangsFixture::useShippedLanguages();
        InstallInterfaceHooks(&calendar);
    }
    void TearDown() override
    {
        TFormSkinned::TranslateHook = nullptr;
        TFormSkinned::FontsHook = nullptr;
        TFormCalendar::MadeHook = nullptr;
        delete ExistingFormCalendar();
        SetFormatSettings(savedFormats);
        LangsFixture::resetLanguageState();
        SetProgramFolders({});
    }

    TFormatSettings savedFormats = FormatSettings();
    TFormCalendar calendar;
};

// Windows made after the language loaded translate themselves when they show.
TEST_F(InterfaceHooks, DialogsMadeAfterALoadShowInThatLanguage)
{
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    TFormQueryCreateTask drop;
    TFormPasswordRequest password;
    drop.show();
    password.show();
    EXPECT_EQ(drop.windowTitle(), "Dropped object");
    EXPECT_EQ(drop.Radio(TFormQueryCreateTask::CreateTask)->text(), "Create a task");
    EXPECT_EQ(password.windowTitle(), "Password");
    EXPECT_EQ(password.findChild<QLabel *>("LabelEnterPass")->text(), "Enter the password:");
    drop.hide();
    password.hide();
}

TEST_F(InterfaceHooks, ALoadTranslatesOpenWindowsAndNamesTheCalendarsDays)
{
    TFormQueryFileCopy files;
    files.show();
    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(files.windowTitle(), "Dropped files");
    EXPECT_EQ(calendar.Calendar()->weekdayNames().first(), "S");
    EXPECT_EQ(calendar.Calendar()->monthNames().first(), "January");
    files.hide();
}

TEST_F(InterfaceHooks, SettingsGiveFontsDateFormatAndFirstDayOfWeek)
{
    TFormQueryFileCopy open;
    TSettingValues settings;
    settings.FontInWindows = QStringLiteral("DejaVu Serif");
    settings.FirstDayOfWeek = 7;
    settings.UseCustomDateFormat = true;
    settings.CustomDateFormat = QStringLiteral("d. MMMM yyyy");
    ApplyInterfaceSettings(settings, &calendar);
    EXPECT_EQ(open.font().family(), "DejaVu Serif");
    EXPECT_EQ(calendar.Calendar()->firstDayOfWeek(), 7);
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd. MM yyyy");

    // A window made later takes the fonts when it shows.
    TFormQueryCreateTask later;
    later.show();
    EXPECT_EQ(later.font().family(), "DejaVu Serif");
    later.hide();
}

// A window made after the language loaded takes the language's character set
// when it shows, as the windows open at the load took it.
TEST_F(InterfaceHooks, AWindowMadeAfterALoadTakesTheLanguagesCharacterSet)
{
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    TFormQueryCreateTask later;
    EXPECT_FALSE(later.property("qvCharset").isValid());
    later.show();
    EXPECT_EQ(later.property("qvCharset").toInt(), 204);
    EXPECT_EQ(later.Radio(TFormQueryCreateTask::CreateTask)->property("qvCharset").toInt(), 204);
    later.hide();
}

// Start-up leaves the program's calendar unmade: made later, it still takes the
// loaded language's names and the settings' first day of the week, and follows
// both from then on.
TEST_F(InterfaceHooks, TheProgramsCalendarMadeAfterStartUpTakesTheLanguageAndFirstDay)
{
    InstallInterfaceHooks();
    TSettingValues settings;
    settings.FirstDayOfWeek = 7;
    ApplyInterfaceSettings(settings, nullptr);
    ASSERT_TRUE(Langs().LoadLanguageByName("Russian"));
    ASSERT_EQ(ExistingFormCalendar(), nullptr);

    TFormCalendar *program = FormCalendar();
    EXPECT_EQ(ExistingFormCalendar(), program);
    EXPECT_EQ(program->Calendar()->firstDayOfWeek(), 7);
    EXPECT_EQ(program->Calendar()->monthNames().first(), "Январь");

    ASSERT_TRUE(Langs().LoadLanguageByName("English"));
    EXPECT_EQ(program->Calendar()->monthNames().first(), "January");
    settings.FirstDayOfWeek = 1;
    ApplyInterfaceSettings(settings, nullptr);
    EXPECT_EQ(program->Calendar()->firstDayOfWeek(), 1);
}

} // namespace
