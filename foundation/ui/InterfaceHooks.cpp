#include "InterfaceHooks.h"

#include "FormCalendar.h"
#include "FormSkinned.h"
#include "FormTranslator.h"

#include "foundation/DateFormats.h"
#include "foundation/SettingsSchema.h"

#include <QApplication>
#include <optional>

namespace {

// The first day of the week the settings last gave, for the program's
// calendar when it is made later.
std::optional<int> &programFirstDayOfWeek()
{
    static std::optional<int> day;
    return day;
}

} // namespace

void InstallInterfaceHooks(TFormCalendar *calendar)
{
    TFormSkinned::FontsHook = [](QWidget *window) {
        // A window made after the language loaded has not had its font yet.
        ApplyCurrentLanguageFont(window);
        ApplyCurrentInterfaceOptions(window);
    };
    TFormSkinned::TranslateHook = [](QWidget *window) { TranslateWindow(window); };
    InstallFormTranslator();
    if (calendar)
        InstallCalendarLanguage(calendar);
}

void InstallInterfaceHooks()
{
    InstallInterfaceHooks(ExistingFormCalendar());
    TFormCalendar::MadeHook = [](TFormCalendar *calendar) {
        InstallCalendarLanguage(calendar);
        if (programFirstDayOfWeek())
            calendar->setFirstDayOfWeek(*programFirstDayOfWeek());
    };
}

void ApplyInterfaceSettings(const TSettingValues &settings, TFormCalendar *calendar)
{
    TInterfaceOptions options;
    options.fontInMenus = settings.FontInMenus;
    options.fontInWindows = settings.FontInWindows;
    options.fontInLists = settings.FontInLists;
    options.menusFadeIn = settings.MenusFadeIn;
    SetInterfaceOptions(options);
    // The windows already made take them at once; later ones when they show.
    for (QWidget *window : QApplication::topLevelWidgets())
        ApplyInterfaceOptions(window, options);
    InitDateFormats(settings.UseCustomDateFormat, settings.CustomDateFormat);
    programFirstDayOfWeek() = settings.FirstDayOfWeek;
    if (calendar)
        calendar->setFirstDayOfWeek(settings.FirstDayOfWeek);
    if (TFormCalendar *program = ExistingFormCalendar(); program && program != calendar)
        program->setFirstDayOfWeek(settings.FirstDayOfWeek);
}
