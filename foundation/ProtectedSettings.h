#pragma once
#include "platform/IniFile.h"
#include "platform/Keyring.h"

#include <functional>

// The two passwords Settings.ini remembers ([OPTIONS] AutoLoginPassword and
// [USERS] LastEnteredPassword) never stand in the file: the secret goes to the
// desktop keyring and the file holds kMarker in its place. Older files hold them
// readable (AutoLoginPassword as base64 of its bytes, LastEnteredPassword as
// plain text); those are read and, on the next write, moved to the keyring.
// Without a keyring nothing is remembered: the file gets an empty value and
// the user is told once per run.
class TProtectedSettings
{
public:
    static const QString kMarker;

    // settingsFile scopes the keyring entries, so two portable copies of the
    // program do not share one remembered password.
    TProtectedSettings(IKeyring &keyring, const QString &settingsFile);

    QString read(const IniFile &ini, const QString &section, const QString &key) const;
    // Sets the file's value (marker or empty) and the keyring entry; the caller saves the file.
    void write(IniFile &ini, const QString &section, const QString &key, const QString &value) const;
    // The file holds the value in one of the older readable forms.
    bool holdsReadableForm(const IniFile &ini, const QString &section, const QString &key) const;

    QString keyringKey(const QString &section, const QString &key) const;

private:
    IKeyring &m_keyring;
    QString m_scope;
};

// The keyring the settings use: the desktop keyring unless another was installed
// (tests install a fake). nullptr puts the desktop keyring back.
IKeyring &SettingsKeyring();
void SetSettingsKeyring(IKeyring *keyring);

// Where the one notice "no keyring" goes (the main window shows it). A notice
// raised before a hook is set is delivered when it is set.
void SetKeyringNoticeHook(std::function<void(const QString &)> hook);
QString KeyringUnavailableText();
// Raises the notice unless it was raised already in this run.
void ReportKeyringUnavailable();
// Forgets that the notice was raised (tests).
void ResetKeyringNotice();
