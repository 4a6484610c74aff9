#pragma once
#include "IdleLock.h"
#include "ProgramFolders.h"
#include "SettingsSchema.h"
#include "platform/Keyring.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <limits>
#include <type_traits>

class TProgramSettings;
class TProtectedSettings;

// The settings object calls out to the windows through these; every hook may be
// left empty (tests, and start-up before the main window exists).
struct TProgramSettingsHooks {
    // The title (taskbar and main window caption) changed.
    std::function<void(const QString &title)> titleChanged;
    // The current project file changed; the scene's project name follows it.
    std::function<void(const QString &projectFile)> projectFileChanged;
    // Locked changed; the tray icon redraws its images when it exists.
    std::function<void(bool locked)> lockChanged;
    // After LoadSettings: window bounds and state, tools panel width (only when
    // above 20), list column, tools-panel states (PanelPrograms and PanelChat are
    // hidden whatever they say), ColorLists on the panels, fonts, menu animation.
    std::function<void(const TProgramSettings &)> applySettings;
    // Before SaveSettings writes: the main window puts its current bounds (when
    // not maximized), maximized state, pane layout, tools-panel width (the kept
    // width while collapsed), list column and panel states into the fields.
    std::function<void(TProgramSettings &)> captureWindowState;
    // The icon sets were (re)loaded: windows take their header icons.
    std::function<void(const TProgramSettings &)> iconSetsChanged;
};

struct TProgramSettingsOptions {
    QString settingsFile;              // empty: SettingsFileName()
    IKeyring *keyring = nullptr;       // null: SettingsKeyring()
    IMonotonicClock *clock = nullptr;  // null: the system's monotonic clock
    IIdleSource *idleSource = nullptr; // null: the X server's counter or the input filter
    // Register the project file type at creation and write the autorun entry at
    // destruction (off in tests that do not look at the desktop files).
    bool desktopIntegration = true;
    bool loadIconSets = true;
    QString executablePath;            // empty: the running program
    TProgramSettingsHooks hooks;
};

// Every preference of Settings.ini as a field (TSettingValues), the state of the
// open project, the idle lock, the version values and the display values. One
// object, ProgramSettings(), exists while the main window does; only the
// user-interface thread uses it.
class TProgramSettings : public QObject, public TSettingValues
{
public:
    explicit TProgramSettings(TProgramSettingsOptions options = {}, QObject *parent = nullptr);
    ~TProgramSettings() override;

    const QString &SettingsFile() const { return m_file; }
    TProgramSettingsHooks &Hooks() { return m_options.hooks; }

    // Reads every key into the fields, resolves LastOpenedProject, decodes the
    // automatic-login values (moving readable stored passwords to the keyring)
    // and hands the window values to the hooks.
    void LoadSettings();
    // Writes every saved key into the file as it stands (unknown keys and
    // comments stay) and replaces the file once, atomically. False, logged as
    // "Error: ...", when the file cannot be read or written; the fields keep
    // the user's choices.
    bool SaveSettings();

    // Protected values of this object's settings file.
    QString ReadProtectedSetting(const QString &section, const QString &key) const;
    bool WriteProtectedSetting(const QString &section, const QString &key, const QString &value);

    // ---- version ----
    int VerMajor = 0;
    int VerMinor = 0;
    int VerRelease = 0;
    int VerBuild = 0;
    QString VersionString = QStringLiteral("0.0.0.0");
    QString UpdateQuery;
    void SetVersion(int major, int minor, int release, int build);

    // ---- the open project ----
    QTimer IdleTimer;
    bool Locked = false;
    QString ProjectFile;
    QString ProjectFilesFolder; // empty while there is no project file
    QString ProjectTitle = QStringLiteral("Quorvane");
    bool Modified = false;
    bool ViewModified = false;
    std::array<quint8, 16> MaskedPassword{};
    QString ProjectPassword;
    qint64 IdleSeconds = 0;
    bool Minimized = false;
    bool MinimizedByClose = false;
    bool ExitRequested = false;

    void SetCurrentProjectFile(const QString &fileName);
    void SetProjectModified(bool value);
    void SetProjectPassword(const QString &password);
    QString GetProjectPassword() const;
    static QString UnmaskPassword(const std::array<quint8, 16> &buffer);
    static QString UnmaskPassword(const QByteArray &buffer);
    void SetProgramLocked(bool value);
    void IdleTimerTick();
    // Tick of the last keyboard or mouse input on the idle clock; -1 when the
    // system cannot tell.
    qint64 GetIdleMilliseconds() const;

    // ---- desktop ----
    int ColorDepth = 0;
    QStringList HeaderIconFiles;        // gear, info, key 1, key 2; relative to DataFolder
    std::array<QImage, 6> TrayIcons;    // 0..2 normal, 3..5 locked; a missing file leaves a null image
    bool RegisterProgramExtension();
    void LoadIconSets();
    // Writes or removes the autorun entry by AutoRunEnabled.
    bool ApplyAutoRun();

private:
    void clearProjectState();
    void migrateReadablePasswords(IniFile &ini);
    QString executablePath() const;
    TProtectedSettings protectedStore() const;

    TProgramSettingsOptions m_options;
    QString m_file;
    IKeyring &m_keyring;
    std::unique_ptr<IIdleSource> m_ownIdleSource;
    std::unique_ptr<TIdleLock> m_idleLock;
};

// The one settings object; only valid while it exists.
TProgramSettings &ProgramSettings();
bool ProgramSettingsExists();

// ---- single keys of SettingsFileName(), each read opening the file anew ----

QString ReadSettingString(const QString &section, const QString &key, const QString &def = {});
// Logs "Error: ..." and returns false when the file cannot be written.
bool WriteSettingString(const QString &section, const QString &key, const QString &value);
bool ReadSettingBool(const QString &section, const QString &key, bool def);
qint64 ReadSettingInteger(const QString &section, const QString &key, qint64 def);
double ReadSettingFloat(const QString &section, const QString &key, double def);
QString ReadProtectedSetting(const QString &section, const QString &key);
bool WriteProtectedSetting(const QString &section, const QString &key, const QString &value);

// Reads one key by the type of its default: Booleans as Booleans (an integer,
// non-zero is true), integers as integers (decimal, "$" or "0x" hexadecimal; a
// value outside the type gives the default), floats as floats ("." or ","),
// strings as strings.
template <class T>
T ReadSettingValue(const QString &section, const QString &key, const T &def)
{
    if constexpr (std::is_same_v<T, bool>) {
        return ReadSettingBool(section, key, def);
    } else if constexpr (std::is_integral_v<T>) {
        const qint64 v = ReadSettingInteger(section, key, qint64(def));
        if (v < qint64(std::numeric_limits<T>::min()) || quint64(v) > quint64(std::numeric_limits<T>::max()))
            return def;
        return T(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        return T(ReadSettingFloat(section, key, double(def)));
    } else {
        return ReadSettingString(section, key, def);
    }
}
inline QString ReadSettingValue(const QString &section, const QString &key, const char *def)
{
    return ReadSettingString(section, key, QString::fromUtf8(def));
}

// ---- [FILES] LastOpenedProject ----

// The stored form of a project path: "\" + the rest below the program folder in
// portable mode, "[UserDocuments]\" + the rest below the documents folder
// otherwise (both with "\" separators), the full path in every other case.
QString StoredProjectPath(const QString &path, const ProgramFolderValues &folders);
// The full path of a stored form; a placeholder counts only at the very start.
// The Windows-only "[CurrentDrive]" form reads as empty.
QString ResolveStoredProjectPath(const QString &stored, const ProgramFolderValues &folders);
// Whether path lies inside folder (a whole-component prefix, not a substring).
bool PathIsBelow(const QString &path, const QString &folder);
