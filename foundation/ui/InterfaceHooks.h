#pragma once
// Start-up's wiring of the foundation's windows to the language and to the
// user's interface choices, in one place, so the main window makes two calls.

struct TSettingValues;
class TFormCalendar;

// Once, before the first language loads: every skinned window (question box,
// password prompt, drop questions ...) takes the interface fonts and the
// current language's texts each time it shows; a language load translates
// every open window and menu, applies the language's font and gives `calendar`
// (start-up passes FormCalendar(); null: none) its day and month names.
void InstallInterfaceHooks(TFormCalendar *calendar);

// The interface values of the settings: the fonts and the menu animation of
// every window (the open ones at once, later ones when they show), the date
// formats, and the calendar's first day of the week. At start-up once the settings are read, and again when the options
// change.
void ApplyInterfaceSettings(const TSettingValues &settings, TFormCalendar *calendar);
