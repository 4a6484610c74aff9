#pragma once
// Start-up's wiring of the foundation's windows to the language and to the
// user's interface choices, in one place, so the main window makes two calls.

struct TSettingValues;
class TFormCalendar;

// Once, before the first language loads: every skinned window (question box,
// password prompt, drop questions ...) takes the language's and the interface
// fonts and the current language's texts each time it shows; a language load translates
// every open window and menu, applies the language's font and gives `calendar`
// (null: none) its day and month names.
void InstallInterfaceHooks(TFormCalendar *calendar);
// The same for the program's calendar (FormCalendar()), which start-up leaves
// unmade: it takes the language's names and the first day of the week the
// settings last gave when it is first made.
void InstallInterfaceHooks();

// The interface values of the settings: the fonts and the menu animation of
// every window (the open ones at once, later ones when they show), the date
// formats, and the first day of the week of `calendar` (null: none) and of the
// program's calendar (now when it exists, else when it is made). At start-up
// once the settings are read, and again when the options change.
void ApplyInterfaceSettings(const TSettingValues &settings, TFormCalendar *calendar);
