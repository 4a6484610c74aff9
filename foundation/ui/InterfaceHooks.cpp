#include "InterfaceHooks.h"

#include "FormCalendar.h"
#include "FormSkinned.h"
#include "FormTranslator.h"

#include "foundation/DateFormats.h"
#include "foundation/SettingsSchema.h"

#include <QApplication>

void InstallInterfaceHooks(TFormCalendar *calendar)
{
    TFormSkinned::FontsHook = [](QWidget *window) { ApplyCurrentInterfaceOptions(window); };
    TFormSkinned::TranslateHook = [](QWidget *window) { TranslateWindow(window); };
    InstallFormTranslator();
    if (calendar)
        InstallCalendarLanguage(calendar);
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
    if (calendar)
        calendar->setFirstDayOfWeek(settings.FirstDayOfWeek);
}
