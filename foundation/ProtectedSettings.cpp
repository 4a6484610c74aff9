/*
 * Keeps the remembered passwords of the settings file in a keyring, leaving only a marker string
 * in the file, and reads back either that keyring entry or an older readable value the file still
 * holds. Keyring entries are named from the section, the key and the absolute path of the settings
 * file. Keyring failures go through one process-wide notice that is logged once and handed to a
 * hook, or held until a hook is installed.
 */
#include "ProtectedSettings.h"

#include "ProgramLog.h"
#include "ProgramTexts.h"
#include "platform/TextCodec.h"

#include <QFileInfo>
#include <memory>

const QString TProtectedSettings::kMarker = QStringLiteral("{keyring}");

namespace {

// Only the key name decides the base64 form, and the match ignores case, so "autologinpassword" is
// decoded too.
bool isBase64Legacy(const QString &key)
{
    // The automatic-login password was stored as base64 of its bytes; the last
    // entered password as plain text.
    return key.compare(QLatin1String("AutoLoginPassword"), Qt::CaseInsensitive) == 0;
}

QString decodeBase64Legacy(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Malformed base64 fails the whole decode and yields an empty value rather than partly decoded
    // text.
    if (!decoded)
        return {};
    return TextCodec::decodeStored(*decoded);
}

// Shared by every caller in the process: raised limits the notice to once per run, and pending
// holds it while no hook is set.
struct NoticeState {
    std::function<void(const QString &)> hook;
    bool raised = false;
    bool pending = false;
};

NoticeState &notice()
{
    static NoticeState s;
    return s;
}

// Returns a reference to the static pointer so SetSettingsKeyring can replace it in place.
IKeyring *&installedKeyring()
{
    static IKeyring *k = nullptr;
    return k;
}

} // namespace

TProtectedSettings::TProtectedSettings(IKeyring &keyring, const QString &settingsFile)
    : m_keyring(keyring), m_scope(QFileInfo(settingsFile).absoluteFilePath())
{
}

QString TProtectedSettings::keyringKey(const QString &section, const QString &key) const
{
    // Example: section "users" and key "LastEnteredPassword" give "USERS/LastEnteredPassword@"
    // followed by the settings file's absolute path; the section's case is dropped, the key's is
    // kept.
    return section.toUpper() + u'/' + key + u'@' + m_scope;
}

bool TProtectedSettings::holdsReadableForm(const IniFile &ini, const QString &section,
                                           const QString &key) const
{
    const QString stored = ini.readString(section, key);
    return !stored.isEmpty() && stored != kMarker;
}

QString TProtectedSettings::read(const IniFile &ini, const QString &section, const QString &key) const
{
    const QString stored = ini.readString(section, key);
    if (stored.isEmpty())
        return {};
    // A non-empty value other than the marker is an older readable form, returned without touching
    // the keyring.
    if (stored != kMarker)
        return isBase64Legacy(key) ? decodeBase64Legacy(stored) : stored;
    QString secret;
    switch (m_keyring.read(keyringKey(section, key), secret)) {
    case IKeyring::Result::Ok:
        return secret;
    case IKeyring::Result::NotFound:
        return {};
    case IKeyring::Result::Unavailable:
        ReportKeyringUnavailable();
        return {};
    }
    return {};
}

void TProtectedSettings::write(IniFile &ini, const QString &section, const QString &key,
                               const QString &value) const
{
    const QString entry = keyringKey(section, key);
    if (value.isEmpty()) {
        // Only a marker says the keyring may hold an entry worth removing.
        if (ini.readString(section, key) == kMarker)
            m_keyring.remove(entry);
        ini.writeString(section, key, QString());
        return;
    }
    // The marker goes into the file only after the keyring confirms the write.
    if (m_keyring.write(entry, value) == IKeyring::Result::Ok) {
        ini.writeString(section, key, kMarker);
        return;
    }
    // Never fall back to the file: forget the value instead.
    ini.writeString(section, key, QString());
    ReportKeyringUnavailable();
}

IKeyring &SettingsKeyring()
{
    if (IKeyring *k = installedKeyring())
        return *k;
    static DesktopKeyring desktop;
    return desktop;
}

void SetSettingsKeyring(IKeyring *keyring)
{
    installedKeyring() = keyring;
}

QString KeyringUnavailableText()
{
    return Texts().LNG_KeyringUnavailable;
}

void SetKeyringNoticeHook(std::function<void(const QString &)> hook)
{
    NoticeState &s = notice();
    s.hook = std::move(hook);
    // Setting an empty hook leaves a pending notice waiting for a later hook.
    if (s.pending && s.hook) {
        s.pending = false;
        s.hook(KeyringUnavailableText());
    }
}

void ReportKeyringUnavailable()
{
    NoticeState &s = notice();
    if (s.raised)
        return;
    s.raised = true;
    ProgramLog().Add(KeyringUnavailableText());
    if (s.hook)
        s.hook(KeyringUnavailableText());
    else
        s.pending = true;
}

void ResetKeyringNotice()
{
    NoticeState &s = notice();
    s.raised = false;
    s.pending = false;
}
