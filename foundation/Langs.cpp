/*
 * Finds, reads and installs interface languages. ListLanguages scans the Langs folder for
 * subfolders holding all four ini files, and FindLanguage resolves a name only among those.
 * LoadLanguage reads the four files, decoded by the code page that Service.ini's CurrentCharSet
 * names, and changes the object's state only once every file has read. It then has the optional
 * widget interface retranslate windows and menus, reloads the global program texts and rebuilds
 * the calendar names from them. Langs() holds the single shared instance.
 */
#include "Langs.h"

#include "ProgramFolders.h"
#include "ProgramLog.h"
#include "ProgramTexts.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {

const QString kServiceSection = QStringLiteral("SERVICE INFORMATION");
// A function-local static built on first use: the four files a folder needs to count as complete.
// Flag.bmp is not among them.
const QStringList &languageFileNames()
{
    static const QStringList names{QStringLiteral("Service.ini"), QStringLiteral("Menus.ini"),
                                   QStringLiteral("Internal.ini"), QStringLiteral("Forms.ini")};
    return names;
}

// Turns backslashes into slashes and adds one trailing slash, so "C:\Data" becomes "C:/Data/". An
// empty folder stays empty rather than becoming "/".
QString withSlash(QString folder)
{
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The character set of a folder, from its Service.ini. The file's own keys are
// plain ASCII, so it is read once with the default code page to learn which one
// its texts are in.
int folderCharset(const QString &folder)
{
    const QString path = FindFileNoCase(folder, QStringLiteral("Service.ini"));
    // A missing Service.ini, or one that fails to load, falls back to charset 1. CodePageOfCharset
    // maps 1 to windows-1251 through its default case.
    if (path.isEmpty())
        return 1;
    IniFile service;
    if (!service.load(path, CodePageOfCharset(1)))
        return 1;
    // A missing CurrentCharSet key reads as "DEFAULT", which also gives 1.
    return CharsetNumber(service.readString(kServiceSection, QStringLiteral("CurrentCharSet"),
                                            QStringLiteral("DEFAULT")));
}

// Returns an empty optional both when no file matches the name and when the load fails, so callers
// cannot tell these cases apart.
std::optional<IniFile> readIni(const QString &folder, const QString &fileName, const QByteArray &codePage)
{
    const QString path = FindFileNoCase(folder, fileName);
    if (path.isEmpty())
        return std::nullopt;
    IniFile ini;
    if (!ini.load(path, codePage))
        return std::nullopt;
    return ini;
}

} // namespace

int CharsetNumber(const QString &name)
{
    static const QList<QPair<QString, int>> table{
        {"ANSI", 0},          {"DEFAULT", 1},     {"SYMBOL", 2},   {"MAC", 77},
        {"SHIFTJIS", 128},    {"HANGEUL", 129},   {"JOHAB", 130},  {"GB2312", 134},
        {"CHINESEBIG5", 136}, {"GREEK", 161},     {"TURKISH", 162}, {"VIETNAMESE", 163},
        {"HEBREW", 177},      {"ARABIC", 178},    {"BALTIC", 186}, {"RUSSIAN", 204},
        {"THAI", 222},        {"EASTEUROPE", 238}, {"OEM", 255}};
    for (const auto &[n, number] : table) {
        if (n == name)
            return number;
    }
    // Any name not in the table, including an empty one or a lower-case "russian", falls back to
    // 1.
    return 1;
}

QByteArray CodePageOfCharset(int charset)
{
    // Charsets 0 and 2 share windows-1252. For example, 204 gives windows-1251, while 1 and every
    // unlisted number reach the default, which is also windows-1251.
    switch (charset) {
    case 0: return "windows-1252";
    case 2: return "windows-1252";
    case 77: return "macintosh";
    case 128: return "Shift_JIS";
    case 129: return "windows-949";
    case 130: return "johab"; // no converter here: bytes then read as Latin-1
    case 134: return "GBK";
    case 136: return "Big5";
    case 161: return "windows-1253";
    case 162: return "windows-1254";
    case 163: return "windows-1258";
    case 177: return "windows-1255";
    case 178: return "windows-1256";
    case 186: return "windows-1257";
    case 204: return "windows-1251";
    case 222: return "windows-874";
    case 238: return "windows-1250";
    case 255: return "IBM866"; // the OEM code page of the systems the old packs were made on
    default: return "windows-1251";
    }
}

QString FindFileNoCase(const QString &folder, const QString &fileName)
{
    const QDir dir(folder);
    if (fileName.isEmpty() || !dir.exists())
        return {};
    // Tries the exact name first, which avoids a directory listing when the case already matches.
    // The isFile check means a subfolder of that name is never returned.
    if (QFileInfo(dir.filePath(fileName)).isFile())
        return dir.filePath(fileName);
    // Hidden files count. When several names differ only in case, the first one in entryList order
    // wins.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : files) {
        if (f.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    }
    return {};
}

bool IsCompleteLanguageFolder(const QString &folder)
{
    return std::all_of(languageFileNames().begin(), languageFileNames().end(),
                       [&](const QString &f) { return !FindFileNoCase(folder, f).isEmpty(); });
}

std::optional<IniFile> ReadLanguageFile(const QString &folder, const QString &fileName)
{
    // Service.ini is read once to learn the charset, then the wanted file is read with the
    // resulting code page.
    return readIni(folder, fileName, CodePageOfCharset(folderCharset(folder)));
}

std::optional<TLanguageFiles> ReadLanguageFolder(const QString &folder)
{
    if (!IsCompleteLanguageFolder(folder))
        return std::nullopt;
    TLanguageFiles files;
    // The charset is settled before any file is read, so all four files decode with the same code
    // page. Service.ini is therefore read twice.
    files.charset = folderCharset(folder);
    files.codePage = CodePageOfCharset(files.charset);
    auto service = readIni(folder, QStringLiteral("Service.ini"), files.codePage);
    auto forms = readIni(folder, QStringLiteral("Forms.ini"), files.codePage);
    auto menus = readIni(folder, QStringLiteral("Menus.ini"), files.codePage);
    auto internal = readIni(folder, QStringLiteral("Internal.ini"), files.codePage);
    // The completeness check above only proves the files exist. A file can still fail to load, and
    // any failure discards everything.
    if (!service || !forms || !menus || !internal)
        return std::nullopt;
    files.service = std::move(*service);
    files.forms = std::move(*forms);
    files.menus = std::move(*menus);
    files.internal = std::move(*internal);
    files.fontName = files.service.readString(kServiceSection, QStringLiteral("FontName"));
    files.webMainPage = files.service.readString(kServiceSection, QStringLiteral("WebMainPage"));
    return files;
}

TCalendarNames CalendarNamesFromTexts(const TProgramTexts &texts)
{
    TCalendarNames names;
    // Sunday's name alone decides for all seven days. For example, "Su" (2 characters) keeps every
    // name whole, while "Sun" cuts every name to its first character.
    const bool keepWhole = texts.DaysOfWeek[0].size() < 3;
    for (int i = 0; i < 7; ++i)
        names.weekdays[i] = keepWhole ? texts.DaysOfWeek[i] : texts.DaysOfWeek[i].left(1);
    names.months = texts.MonthsFull;
    return names;
}

// The calendar names come from whatever texts exist at construction, before any language has
// loaded.
TLangs::TLangs() : m_calendar(CalendarNamesFromTexts(Texts())) {}

QString TLangs::LangsFolder()
{
    return withSlash(DataFolder()) + QStringLiteral("Langs/");
}

std::vector<TLanguageEntry> TLangs::ListLanguages() const
{
    const QString root = LangsFolder();
    // The listing is unsorted, and the sort below orders it. For example, "Zulu" sorts before
    // "english" because 'Z' (0x5A) is less than 'e' (0x65).
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    // Plain comparison of UTF-16 units: upper case sorts before lower case.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    std::vector<TLanguageEntry> out;
    for (const QString &name : std::as_const(names)) {
        const QString folder = root + name + u'/';
        if (!IsCompleteLanguageFolder(folder))
            continue;
        // This check follows the completeness test, so incomplete folders never count toward the
        // limit. The log line appears only when a further complete folder is met after
        // kMaxLanguages.
        if (int(out.size()) == kMaxLanguages) {
            ProgramLog().Add(QStringLiteral("Language: more than %1 language folders; the rest are not listed.")
                                 .arg(kMaxLanguages));
            break;
        }
        out.push_back({name, folder, FindFileNoCase(folder, QStringLiteral("Flag.bmp"))});
    }
    return out;
}

std::optional<TLanguageEntry> TLangs::FindLanguage(const QString &name) const
{
    // Every call rescans the disk. If both "English" and "english" are listed, a request for
    // "english" takes the exact match.
    const std::vector<TLanguageEntry> all = ListLanguages();
    for (const TLanguageEntry &e : all) {
        if (e.name == name)
            return e;
    }
    for (const TLanguageEntry &e : all) {
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return std::nullopt;
}

bool TLangs::LoadCurrentLanguage(const QString &wantedName)
{
    // The start and done log lines are written whether or not the load succeeds.
    const QString name = wantedName.isEmpty() ? QStringLiteral("English") : wantedName;
    ProgramLog().Add(QStringLiteral("Language: Reading INI."));
    bool ok = false;
    if (const auto entry = FindLanguage(name))
        ok = LoadLanguage(entry->folder, entry->name);
    else
        ProgramLog().Add(QStringLiteral("Language: \"") + name
                         + QStringLiteral("\" is not an installed language; the current texts stay."));
    ProgramLog().Add(QStringLiteral("Language: Reading INI: Done."));
    return ok;
}

bool TLangs::LoadLanguageByName(const QString &name)
{
    const auto entry = FindLanguage(name);
    // Unlike LoadCurrentLanguage, this logs nothing when the name is not listed.
    return entry && LoadLanguage(entry->folder, entry->name);
}

bool TLangs::LoadLanguage(const QString &folder, const QString &name)
{
    const QString dir = withSlash(folder);
    // Everything is read before anything changes, so a broken folder leaves the
    // current language whole.
    std::optional<TLanguageFiles> files = ReadLanguageFolder(dir);
    if (!files) {
        ProgramLog().Add(QStringLiteral("Language: incomplete or unreadable language folder: ") + dir);
        return false;
    }
    // The state commits from here, and the order matters. Forms and menus translate from the new
    // ini files, then the internal texts refill the global Texts(), and the calendar names are
    // derived from those texts. The font follows, and LanguageLoaded comes last so windows can
    // reapply captions taken from the texts. Without an interface, only the texts and calendar
    // names change.
    m_files = std::move(*files);
    m_folder = dir;
    m_name = name;
    m_loaded = true;

    ProgramLog().Add(QStringLiteral("Language: Update forms."));
    if (m_interface)
        m_interface->TranslateAllForms();
    ProgramLog().Add(QStringLiteral("Language: Update menus."));
    if (m_interface)
        m_interface->TranslateAllMenus();
    ProgramLog().Add(QStringLiteral("Language: Internal variables."));
    ReadInternalTexts(m_files.internal, Texts());
    ApplyCalendarNames();
    if (m_interface)
        m_interface->ApplyLanguageFont(m_files.charset, m_files.fontName);
    if (m_interface)
        m_interface->LanguageLoaded();
    return true;
}

void TLangs::ApplyCalendarNames()
{
    // The hook sees the updated names, not the previous ones.
    m_calendar = CalendarNamesFromTexts(Texts());
    if (m_calendarHook)
        m_calendarHook(m_calendar);
}

void TLangs::Reset()
{
    m_loaded = false;
    m_folder.clear();
    m_name = QStringLiteral("English");
    m_files = TLanguageFiles();
    // Reset does not call the calendar hook, and it leaves the interface and hook in place.
    Texts() = TProgramTexts();
    m_calendar = CalendarNamesFromTexts(Texts());
}

TLangs &Langs()
{
    // Built on the first call. Its constructor reads Texts() at that moment.
    static TLangs langs;
    return langs;
}
