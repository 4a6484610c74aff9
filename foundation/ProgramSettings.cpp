/*
 * Implements the program settings object and the free helpers around the settings file. The
 * constructor makes the first instance the global one, clears the project state, sets the version
 * and loads Settings.ini. It then starts a timer that drives the idle lock, and the destructor
 * saves and releases the global. Every save reloads the file first and refuses to write when an
 * existing file cannot be read, so keys this code does not set survive. Stored project paths are
 * kept relative to the documents or program folder.
 */
#include "ProgramSettings.h"

#include "DesktopIntegration.h"
#include "ProgramLog.h"
#include "ProtectedSettings.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// An empty version part from the build (no tweak number) reads as 0.
#define QV_VERSION_PART(x) (x + 0)

namespace {

// Null while no settings object exists; it is set by the first constructed object and cleared only
// by that object's destructor.
TProgramSettings *&globalSettings()
{
    static TProgramSettings *s = nullptr;
    return s;
}

const QString kOptions = QStringLiteral("OPTIONS");
const QString kUsers = QStringLiteral("USERS");
const QString kFiles = QStringLiteral("FILES");
const QString kAutoLoginPassword = QStringLiteral("AutoLoginPassword");
const QString kLastEnteredPassword = QStringLiteral("LastEnteredPassword");

// A settings file that exists but cannot be read must not be replaced by one
// made from defaults.
bool loadForUpdate(IniFile &ini, const QString &path)
{
    // Also true when there is no file yet, because the caller then builds one from scratch.
    if (ini.load(path) || !QFile::exists(path))
        return true;
    ProgramLog().Add(QStringLiteral("Error: cannot read ") + path);
    return false;
}

bool saveLogged(IniFile &ini)
{
    if (ini.save())
        return true;
    ProgramLog().Add(QStringLiteral("Error: cannot write ") + ini.path());
    return false;
}

QString decodeBase64Name(const QString &stored)
{
    // Malformed Base64 aborts the decoding and yields an empty name rather than partial bytes.
    const auto bytes = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? TextCodec::decodeStored(*bytes) : QString();
}

// The in-memory masking of the project password: each character's code-page
// byte is mixed with a position-dependent constant. It only keeps the password
// from standing as plain bytes in the masked copy.
quint8 maskByte(int index)
{
    // The sum is cut to eight bits before use. XOR with the same byte undoes itself, so
    // SetProjectPassword and UnmaskPassword must call this with the same index for each character.
    return quint8((0xA7 + 0x3D * index) ^ 0x5C);
}

const QByteArray kPasswordCodePage = "windows-1251";

} // namespace

TProgramSettings::TProgramSettings(TProgramSettingsOptions options, QObject *parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_file(m_options.settingsFile.isEmpty() ? SettingsFileName() : m_options.settingsFile),
      m_keyring(m_options.keyring ? *m_options.keyring : SettingsKeyring())
{
    // Only the first live object becomes the global one; later objects leave ProgramSettings()
    // pointing at it.
    if (!globalSettings())
        globalSettings() = this;
    if (m_options.desktopIntegration)
        RegisterProgramExtension();
    // Runs before LoadSettings, so the titleChanged and projectFileChanged hooks already fire with
    // the empty project during construction.
    clearProjectState();
    SetVersion(QV_VERSION_PART(QV_VERSION_MAJOR), QV_VERSION_PART(QV_VERSION_MINOR),
               QV_VERSION_PART(QV_VERSION_RELEASE), QV_VERSION_PART(QV_VERSION_BUILD));
    LoadSettings();
    if (m_options.loadIconSets)
        LoadIconSets();

    // Without an injected idle source, a system one is created on this clock and kept in
    // m_ownIdleSource. Either way, TIdleLock reads from it.
    IMonotonicClock &clock = m_options.clock ? *m_options.clock : SystemMonotonicClock();
    IIdleSource *source = m_options.idleSource;
    if (!source) {
        m_ownIdleSource = CreateSystemIdleSource(clock);
        source = m_ownIdleSource.get();
    }
    m_idleLock = std::make_unique<TIdleLock>(clock, *source);
    IdleTimer.setInterval(TIdleLock::kIntervalMs);
    connect(&IdleTimer, &QTimer::timeout, this, [this] { IdleTimerTick(); });
    IdleTimer.start();
}

TProgramSettings::~TProgramSettings()
{
    IdleTimer.stop();
    // The timer is stopped first so that no idle tick runs alongside the final save.
    SaveSettings();
    if (m_options.desktopIntegration)
        ApplyAutoRun();
    if (globalSettings() == this)
        globalSettings() = nullptr;
}

TProtectedSettings TProgramSettings::protectedStore() const
{
    return TProtectedSettings(m_keyring, m_file);
}

void TProgramSettings::SetVersion(int major, int minor, int release, int build)
{
    VerMajor = major;
    VerMinor = minor;
    VerRelease = release;
    VerBuild = build;
    VersionString = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    // Parts are joined without separators: version 1.2.3 gives "?from=quorvane_v123&lang=", and
    // the build number is left out.
    UpdateQuery = QStringLiteral("?from=quorvane_v") + QString::number(major) + QString::number(minor)
                  + QString::number(release) + QStringLiteral("&lang=");
}

// ---- load and save ----

void TProgramSettings::LoadSettings()
{
    IniFile ini;
    // An unreadable file is logged, but loading goes on with an empty IniFile, so every key takes
    // its default.
    if (!ini.load(m_file) && QFile::exists(m_file))
        ProgramLog().Add(QStringLiteral("Error: cannot read ") + m_file);
    ReadSettingKeys(ini, *this);
    // The stored value may carry a [UserDocuments] tag or a leading backslash; it is resolved
    // against the current folders.
    LastOpenedProject = ResolveStoredProjectPath(ini.readString(kFiles, QStringLiteral("LastOpenedProject")),
                                                 ProgramFolders());
    AutoLoginUname = decodeBase64Name(ini.readString(kOptions, QStringLiteral("AutoLoginUname")));
    const TProtectedSettings store = protectedStore();
    AutoLoginPassword = store.read(ini, kOptions, kAutoLoginPassword);
    // Only a file that was actually there can hold readable passwords worth moving.
    if (ini.existed())
        migrateReadablePasswords(ini);
    if (m_options.hooks.applySettings)
        m_options.hooks.applySettings(*this);
}

// Passwords an older version left readable in the file go to the keyring now
// (or are forgotten when there is none), instead of waiting for the next write.
void TProgramSettings::migrateReadablePasswords(IniFile &ini)
{
    const TProtectedSettings store = protectedStore();
    bool changed = false;
    if (store.holdsReadableForm(ini, kOptions, kAutoLoginPassword)) {
        store.write(ini, kOptions, kAutoLoginPassword, AutoLoginPassword);
        changed = true;
    }
    if (store.holdsReadableForm(ini, kUsers, kLastEnteredPassword)) {
        const QString last = store.read(ini, kUsers, kLastEnteredPassword);
        // Kept only while the user asked for it to be remembered.
        store.write(ini, kUsers, kLastEnteredPassword, RememberPassword ? last : QString());
        changed = true;
    }
    // The file is written only when an entry changed, and the notice is logged only when that
    // write succeeded.
    if (changed && saveLogged(ini))
        ProgramLog().Add(QStringLiteral("Stored passwords moved out of ") + QFileInfo(m_file).fileName());
}

bool TProgramSettings::SaveSettings()
{
    // Lets the window layer copy its current state into the fields before they are written.
    if (m_options.hooks.captureWindowState)
        m_options.hooks.captureWindowState(*this);
    IniFile ini;
    if (!loadForUpdate(ini, m_file))
        return false;
    // Points the save at m_file even when loadForUpdate found no file to load.
    ini.setPath(m_file);
    WriteSettingKeys(ini, *this);
    ini.writeString(kOptions, QStringLiteral("AutoLoginUname"), QString::fromLatin1(AutoLoginUname.toUtf8().toBase64()));
    protectedStore().write(ini, kOptions, kAutoLoginPassword, AutoLoginPassword);
    ini.writeBool(kUsers, QStringLiteral("ShowHistoryInChat"), ShowHistoryInChat);
    return saveLogged(ini);
}

QString TProgramSettings::ReadProtectedSetting(const QString &section, const QString &key) const
{
    // Reads the file from disk on every call, so a value written meanwhile through another path is
    // seen.
    return protectedStore().read(IniFile(m_file), section, key);
}

bool TProgramSettings::WriteProtectedSetting(const QString &section, const QString &key, const QString &value)
{
    IniFile ini;
    if (!loadForUpdate(ini, m_file))
        return false;
    ini.setPath(m_file);
    protectedStore().write(ini, section, key, value);
    return saveLogged(ini);
}

// ---- the open project ----

void TProgramSettings::clearProjectState()
{
    Locked = false;
    Modified = false;
    ViewModified = false;
    SetProjectPassword(QString());
    SetCurrentProjectFile(QString());
}

void TProgramSettings::SetCurrentProjectFile(const QString &fileName)
{
    ProjectFile = fileName;
    if (fileName.isEmpty()) {
        // No file, no folder of its own: a relative ".files" would land in
        // whatever the working folder happens to be.
        ProjectFilesFolder.clear();
        ProjectTitle = QStringLiteral("Quorvane");
    } else {
        const QFileInfo info(fileName);
        const QString name = info.fileName();
        // For example, "/home/u/Plan.v2.qvp" gives base "Plan.v2", files folder
        // "/home/u/Plan.v2.files" and title "Plan.v2 - Quorvane". A name such as ".notes" has its
        // dot at 0 and is kept whole.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString base = dot > 0 ? name.left(dot) : name;
        // The folder is the text before the name, so a relative fileName yields a relative files
        // folder.
        const QString folder = fileName.left(fileName.size() - name.size());
        ProjectFilesFolder = folder + base + QStringLiteral(".files");
        ProjectTitle = base + QStringLiteral(" - Quorvane");
    }
    if (m_options.hooks.titleChanged)
        m_options.hooks.titleChanged(ProjectTitle);
    if (m_options.hooks.projectFileChanged)
        m_options.hooks.projectFileChanged(ProjectFile);
}

void TProgramSettings::SetProjectModified(bool value)
{
    Modified = value;
    // A saved project has no pending view change either, while setting Modified to true leaves
    // ViewModified as it was.
    if (!value)
        ViewModified = false;
}

void TProgramSettings::SetProjectPassword(const QString &password)
{
    ProjectPassword = password;
    // Cleared first so that bytes of an earlier, longer password never linger.
    MaskedPassword.fill(0);
    // Byte 0 holds the length and bytes 1 to 15 hold the masked characters. A password longer than
    // 15 characters, like an empty one, leaves the buffer zeroed, so GetProjectPassword returns
    // empty while ProjectPassword still keeps the text.
    if (password.isEmpty() || password.size() > 15)
        return;
    const QByteArray bytes = TextCodec::encodeCodePage(password, kPasswordCodePage);
    // A character the code page lacks cannot be masked; the plain copy holds it.
    if (bytes.size() != password.size() || TextCodec::decodeCodePage(bytes, kPasswordCodePage) != password)
        return;
    MaskedPassword[0] = quint8(bytes.size());
    for (int i = 0; i < bytes.size(); ++i)
        MaskedPassword[size_t(i + 1)] = quint8(bytes[i]) ^ maskByte(i);
}

QString TProgramSettings::GetProjectPassword() const
{
    return UnmaskPassword(MaskedPassword);
}

QString TProgramSettings::UnmaskPassword(const std::array<quint8, 16> &buffer)
{
    // A zero or out-of-range length byte, as in a cleared buffer, yields an empty password.
    const int length = buffer[0];
    if (length < 1 || length > 15)
        return {};
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char(buffer[size_t(i + 1)] ^ maskByte(i));
    return TextCodec::decodeCodePage(bytes, kPasswordCodePage);
}

QString TProgramSettings::UnmaskPassword(const QByteArray &buffer)
{
    std::array<quint8, 16> b{};
    // Copies at most 16 bytes and leaves the rest zero, so even a short buffer yields a length
    // byte to check.
    for (int i = 0; i < int(b.size()) && i < buffer.size(); ++i)
        b[size_t(i)] = quint8(buffer[i]);
    return UnmaskPassword(b);
}

void TProgramSettings::SetProgramLocked(bool value)
{
    Locked = value;
    if (m_options.hooks.lockChanged)
        m_options.hooks.lockChanged(value);
}

qint64 TProgramSettings::GetIdleMilliseconds() const
{
    return m_idleLock ? m_idleLock->lastInputMs() : -1;
}

void TProgramSettings::IdleTimerTick()
{
    if (!m_idleLock)
        return;
    // Passes the threshold, the IdleLock switch and whether the open project has a password.
    const TIdleLock::Tick t = m_idleLock->tick({IdleTimeThreshold, IdleLock, !ProjectPassword.isEmpty()});
    // A tick that gives no answer leaves IdleSeconds as it was.
    if (!t.answered)
        return;
    IdleSeconds = t.idleSeconds;
    // This path only ever locks the program.
    if (t.lock)
        SetProgramLocked(true);
}

// ---- desktop ----

QString TProgramSettings::executablePath() const
{
    // An injected path wins; without an application object the result is empty.
    if (!m_options.executablePath.isEmpty())
        return m_options.executablePath;
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

bool TProgramSettings::RegisterProgramExtension()
{
    QString icon = DataFolder() + QStringLiteral("QuorvaneDoc.ico");
    // A missing icon is passed as an empty path, so the extension is registered without one.
    if (DataFolder().isEmpty() || !QFile::exists(icon))
        icon.clear();
    return Desktop::RegisterProgramExtension(executablePath(), icon);
}

bool TProgramSettings::ApplyAutoRun()
{
    const bool ok = Desktop::ApplyAutoRun(AutoRunEnabled, executablePath());
    if (!ok)
        ProgramLog().Add(QStringLiteral("Error: cannot update the autorun entry ") + Desktop::AutostartFilePath());
    return ok;
}

void TProgramSettings::LoadIconSets()
{
    ColorDepth = Desktop::ScreenColorDepth();
    const Desktop::IconSetChoice choice = Desktop::ChooseIconSets(ColorDepth);
    HeaderIconFiles = choice.headerIconFiles;
    for (size_t i = 0; i < TrayIcons.size(); ++i) {
        // Each slot is emptied first, so a file that is missing now does not leave the previous
        // set's image in place.
        TrayIcons[i] = QImage();
        // Files below Data/ are found without regard to case.
        const QString file = DataFolder().isEmpty() ? QString() : FindDataFile(choice.trayImageFiles[int(i)]);
        if (!file.isEmpty() && QFile::exists(file))
            TrayIcons[i].load(file); // a file that does not load leaves its slot empty
    }
    if (m_options.hooks.iconSetsChanged)
        m_options.hooks.iconSetsChanged(*this);
}

TProgramSettings &ProgramSettings()
{
    // Aborts the process rather than return through a null pointer; where the object may be gone,
    // check ProgramSettingsExists first.
    if (!globalSettings())
        qFatal("ProgramSettings() used while no settings object exists");
    return *globalSettings();
}

bool ProgramSettingsExists()
{
    return globalSettings() != nullptr;
}

// ---- single keys ----

QString ReadSettingString(const QString &section, const QString &key, const QString &def)
{
    // Each of these helpers parses the settings file anew on every call, without going through any
    // settings object.
    return IniFile(SettingsFileName()).readString(section, key, def);
}

bool WriteSettingString(const QString &section, const QString &key, const QString &value)
{
    IniFile ini;
    // Refuses to write when the file exists but cannot be read, so that its other keys are not
    // lost.
    if (!loadForUpdate(ini, SettingsFileName()))
        return false;
    ini.setPath(SettingsFileName());
    ini.writeString(section, key, value);
    return saveLogged(ini);
}

bool ReadSettingBool(const QString &section, const QString &key, bool def)
{
    return IniFile(SettingsFileName()).readBool(section, key, def);
}

qint64 ReadSettingInteger(const QString &section, const QString &key, qint64 def)
{
    return IniFile(SettingsFileName()).readInt64(section, key, def);
}

double ReadSettingFloat(const QString &section, const QString &key, double def)
{
    return IniFile(SettingsFileName()).readFloat(section, key, def);
}

QString ReadProtectedSetting(const QString &section, const QString &key)
{
    // Goes through the live object when it uses the same file, so a keyring injected through its
    // options applies; otherwise the default keyring is used.
    if (ProgramSettingsExists() && ProgramSettings().SettingsFile() == SettingsFileName())
        return ProgramSettings().ReadProtectedSetting(section, key);
    return TProtectedSettings(SettingsKeyring(), SettingsFileName()).read(IniFile(SettingsFileName()), section, key);
}

bool WriteProtectedSetting(const QString &section, const QString &key, const QString &value)
{
    if (ProgramSettingsExists() && ProgramSettings().SettingsFile() == SettingsFileName())
        return ProgramSettings().WriteProtectedSetting(section, key, value);
    IniFile ini;
    if (!loadForUpdate(ini, SettingsFileName()))
        return false;
    ini.setPath(SettingsFileName());
    TProtectedSettings(SettingsKeyring(), SettingsFileName()).write(ini, section, key, value);
    return saveLogged(ini);
}

// ---- [FILES] LastOpenedProject ----

bool PathIsBelow(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    // The folder gets exactly one trailing slash, so "/a/bc" is not below "/a/b", and the folder
    // itself is not below itself.
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return QDir::cleanPath(path).startsWith(f);
}

namespace {

QString relativeBelow(const QString &path, const QString &folder)
{
    QString f = QDir::cleanPath(folder);
    if (!f.endsWith(u'/'))
        f += u'/';
    return QDir::cleanPath(path).mid(f.size());
}

QString toStoredSeparators(QString rel)
{
    return rel.replace(u'/', u'\\');
}

QString fromStoredSeparators(QString rel)
{
    return rel.replace(u'\\', u'/');
}

const QString kUserDocuments = QStringLiteral("[UserDocuments]");
const QString kCurrentDrive = QStringLiteral("[CurrentDrive]");

} // namespace

QString StoredProjectPath(const QString &path, const ProgramFolderValues &folders)
{
    // With documents folder "/home/u/Docs/", the path "/home/u/Docs/A/b.qvp" is stored as
    // "[UserDocuments]\A\b.qvp". In portable mode, with program folder "/opt/q/", the path
    // "/opt/q/Documents/x.qvp" is stored as "\Documents\x.qvp". Any other path is stored as given.
    if (folders.portableMode) {
        if (PathIsBelow(path, folders.programFolder))
            return u'\\' + toStoredSeparators(relativeBelow(path, folders.programFolder));
    } else if (PathIsBelow(path, folders.documentsFolder)) {
        return kUserDocuments + u'\\' + toStoredSeparators(relativeBelow(path, folders.documentsFolder));
    }
    return path;
}

QString ResolveStoredProjectPath(const QString &stored, const ProgramFolderValues &folders)
{
    if (stored.startsWith(kCurrentDrive, Qt::CaseInsensitive))
        return {}; // a Windows drive has no meaning here
    if (stored.startsWith(kUserDocuments, Qt::CaseInsensitive)) {
        QString rest = stored.mid(kUserDocuments.size());
        // Tags are matched without regard to case, the separator after the tag is optional, and
        // either slash is accepted.
        if (rest.startsWith(u'\\') || rest.startsWith(u'/'))
            rest.remove(0, 1);
        return folders.documentsFolder + fromStoredSeparators(rest);
    }
    if (stored.startsWith(u'\\'))
        return folders.programFolder + fromStoredSeparators(stored.mid(1));
    // Anything else, such as an absolute path, is used as stored.
    return stored;
}
