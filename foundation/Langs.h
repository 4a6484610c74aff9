#pragma once
#include "platform/IniFile.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

struct TProgramTexts;

// An interface language is a folder below DataFolder() + "Langs/" holding
// "Service.ini", "Forms.ini", "Menus.ini" and "Internal.ini" (and optionally
// "Flag.bmp", its menu image). The folder's name is the language's name.

// One complete language folder.
struct TLanguageEntry {
    QString name;     // folder name, shown in the Language menu
    QString folder;   // full path, ending with "/"
    QString flagFile; // full path of the flag image; empty when the folder has none
};

// The four files of a language, read and decoded by its character set.
struct TLanguageFiles {
    IniFile service;
    IniFile forms;
    IniFile menus;
    IniFile internal;
    int charset = 1;
    QByteArray codePage;
    QString fontName;
    QString webMainPage;
};

// Day and month names for the pop-up calendar: weekdays Sunday first.
struct TCalendarNames {
    std::array<QString, 7> weekdays;
    std::array<QString, 12> months;
};

// Windows character set number of a [SERVICE INFORMATION] CurrentCharSet name
// ("RUSSIAN" 204, "ANSI" 0 ...; compared exactly, upper case); any other name 1.
int CharsetNumber(const QString &name);
// The legacy code page whose bytes a language of that character set was written
// in; the program's own default (windows-1251) for DEFAULT and unknown numbers.
QByteArray CodePageOfCharset(int charset);

// A file of a folder found without regard to case; empty when there is none.
QString FindFileNoCase(const QString &folder, const QString &fileName);
bool IsCompleteLanguageFolder(const QString &folder);
// Reads one file of a language folder, decoded by the folder's character set
// (a BOM or valid UTF-8 first). Nothing when the file is missing or unreadable.
std::optional<IniFile> ReadLanguageFile(const QString &folder, const QString &fileName);
// Reads all four files; nothing when one is missing or unreadable.
std::optional<TLanguageFiles> ReadLanguageFolder(const QString &folder);

// The calendar's names from the texts: the short weekday names as they are when
// DaysOfWeek1 has fewer than 3 characters, else each cut to its first character.
TCalendarNames CalendarNamesFromTexts(const TProgramTexts &texts);

// What loading a language does to windows and menus; implemented by the widget
// layer (foundation/ui/FormTranslator), so this class stays free of widgets.
class ILanguageInterface
{
public:
    virtual ~ILanguageInterface() = default;
    // Every window and every menu of the application from the current language.
    virtual void TranslateAllForms() = 0;
    virtual void TranslateAllMenus() = 0;
    // The language's font (empty: names unchanged) and character set on every
    // window, list and menu.
    virtual void ApplyLanguageFont(int charset, const QString &fontName) = 0;
    // The language is in force, the program texts included: what a window set
    // from those texts itself (hints, captions of its own) is set again.
    virtual void LanguageLoaded() {}
};

// The one language object: lists the language folders, loads a language into the
// program texts and keeps the current language's files for the translator.
class TLangs
{
public:
    static constexpr int kMaxLanguages = 100;

    TLangs();

    // DataFolder() + "Langs/".
    static QString LangsFolder();
    // Complete language folders, sorted by plain (case-sensitive) comparison of
    // their names; at most kMaxLanguages.
    std::vector<TLanguageEntry> ListLanguages() const;
    // The listed language of that name (an exact match first, then one without
    // regard to case). Only listed folders can be found, so a stored name never
    // reaches outside the Langs folder.
    std::optional<TLanguageEntry> FindLanguage(const QString &name) const;

    // Loads the language the settings name ("English" when empty), with the log
    // lines of start-up. A name that is not a listed language loads nothing and
    // leaves the current language in force.
    bool LoadCurrentLanguage(const QString &wantedName);
    // The Language menu's choice: a listed language by name.
    bool LoadLanguageByName(const QString &name);
    // Loads one folder; false, with nothing changed, unless its four files exist
    // and read. On success it becomes the current language.
    bool LoadLanguage(const QString &folder, const QString &name);

    bool HasLanguage() const { return m_loaded; }
    // Empty until a language loaded; ends with "/".
    const QString &CurrentLanguageFolder() const { return m_folder; }
    // "English" until a language loaded.
    const QString &CurrentLanguageName() const { return m_name; }
    const QString &WebMainPage() const { return m_files.webMainPage; }
    int CurrentCharset() const { return m_files.charset; }
    const QString &FontName() const { return m_files.fontName; }
    // The current language's files (empty documents before the first load).
    const IniFile &FormsIni() const { return m_files.forms; }
    const IniFile &MenusIni() const { return m_files.menus; }
    const TCalendarNames &CalendarNames() const { return m_calendar; }

    // The widget layer's part of a load; not owned. nullptr: texts only.
    void SetInterface(ILanguageInterface *iface) { m_interface = iface; }
    ILanguageInterface *Interface() const { return m_interface; }

    // Who shows the calendar's names (the pop-up calendar, see
    // InstallCalendarLanguage); called with them after every language load,
    // once the program texts are read. Empty: nobody.
    using CalendarNamesHook = std::function<void(const TCalendarNames &names)>;
    void SetCalendarNamesHook(CalendarNamesHook hook) { m_calendarHook = std::move(hook); }

    // Back to the state before any language loaded (the texts too); for tests.
    void Reset();

private:
    void ApplyCalendarNames();

    ILanguageInterface *m_interface = nullptr;
    CalendarNamesHook m_calendarHook;
    bool m_loaded = false;
    QString m_folder;
    QString m_name = QStringLiteral("English");
    TLanguageFiles m_files;
    TCalendarNames m_calendar;
};

// The program's one language object.
TLangs &Langs();
