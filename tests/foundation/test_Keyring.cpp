/*
 * Tests TProtectedSettings, which keeps secret settings out of the INI text. write stores the
 * value in an IKeyring under a key built from the settings file path, the section and the name,
 * and leaves only TProtectedSettings::kMarker in the file. read follows the marker back to the
 * keyring, while older stored forms are read straight from the file without asking it. When the
 * keyring is unavailable the value is dropped and one notice goes to the hook set with
 * SetKeyringNoticeHook. The notice state is reset around each test, so one test's notice cannot
 * silence or reach the next.
 */
#include "fake_settings.h"
#include "foundation/ProtectedSettings.h"
#include "platform/IniFile.h"
#include "platform/Keyring.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class ProtectedValues : public ::testing::Test
{
protected:
    void SetUp() override { ResetKeyringNotice(); SetKeyringNoticeHook([this](const QString &t) { notices << t; }); }
    void TearDown() override { SetKeyringNoticeHook({}); ResetKeyringNotice(); }

    FakeKeyring keyring;
    // The keyring keys include this path, so a store made for another settings file looks up
    // different entries.
    TProtectedSettings store{keyring, "/tmp/qv-settings-test/Settings.ini"};
    IniFile ini;
    QStringList notices;
};

} // namespace

TEST_F(ProtectedValues, WriteLeavesOnlyTheMarkerInTheFile)
{
    store.write(ini, "USERS", "LastEnteredPassword", "hunter2");
    EXPECT_EQ(ini.readString("USERS", "LastEnteredPassword"), TProtectedSettings::kMarker);
    EXPECT_FALSE(ini.text().contains("hunter2"));
    // The keyring entry sits under keyringKey for the same section and name, and holds the plain
    // value.
    EXPECT_EQ(keyring.entries.value(store.keyringKey("USERS", "LastEnteredPassword")), "hunter2");
    EXPECT_EQ(store.read(ini, "USERS", "LastEnteredPassword"), "hunter2");
    EXPECT_FALSE(store.holdsReadableForm(ini, "USERS", "LastEnteredPassword"));
}

struct LegacyCase {
    const char *key;
    const char *stored;
    const char *read;
};

class LegacyForms : public ProtectedValues, public ::testing::WithParamInterface<LegacyCase>
{
};

TEST_P(LegacyForms, ReadAsOlderVersionsWroteThem)
{
    const LegacyCase &c = GetParam();
    const QString section = QString(c.key) == "AutoLoginPassword" ? "OPTIONS" : "USERS";
    ini.writeString(section, c.key, QString::fromUtf8(c.stored));
    EXPECT_EQ(store.read(ini, section, c.key), QString::fromUtf8(c.read)) << c.key << "=" << c.stored;
    // Any non-empty older value counts as a readable form; an empty value does not.
    EXPECT_EQ(store.holdsReadableForm(ini, section, c.key), *c.stored != 0);
    EXPECT_EQ(keyring.calls, 0); // older forms never ask the keyring
}

// For AutoLoginPassword the stored form is Base64 of UTF-8 text, with "***" and an empty value
// both read as empty. LastEnteredPassword is read as plain text, so the same Base64 string comes
// back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, LegacyForms,
                         ::testing::Values(LegacyCase{"AutoLoginPassword", "cGFzc3dvcmQ=", "password"},
                                           LegacyCase{"AutoLoginPassword", "0L/MjRXQ0M7Ns1RA", "пароль"},
                                           LegacyCase{"AutoLoginPassword", "***", ""},
                                           LegacyCase{"AutoLoginPassword", "", ""},
                                           LegacyCase{"LastEnteredPassword", "plain text", "plain text"},
                                           LegacyCase{"LastEnteredPassword", "cGFzc3dvcmQ=", "cGFzc3dvcmQ="}));

TEST_F(ProtectedValues, EntriesAreKeptApartPerSettingsFile)
{
    TProtectedSettings other(keyring, "/elsewhere/Settings.ini");
    EXPECT_NE(store.keyringKey("OPTIONS", "AutoLoginPassword"), other.keyringKey("OPTIONS", "AutoLoginPassword"));
    store.write(ini, "OPTIONS", "AutoLoginPassword", "mine");
    // The other store uses its own key for the same section and name, so the value written by
    // store is invisible to it.
    EXPECT_TRUE(other.read(ini, "OPTIONS", "AutoLoginPassword").isEmpty());
}

TEST_F(ProtectedValues, NoKeyringForgetsAndTellsOnce)
{
    keyring.available = false;
    // With no keyring the write leaves the INI value empty instead of writing the password there.
    store.write(ini, "OPTIONS", "AutoLoginPassword", "pw");
    EXPECT_TRUE(ini.readString("OPTIONS", "AutoLoginPassword").isEmpty());
    ini.writeString("USERS", "LastEnteredPassword", TProtectedSettings::kMarker);
    EXPECT_TRUE(store.read(ini, "USERS", "LastEnteredPassword").isEmpty());
    // Two failures, one write and one read, still give exactly one notice.
    EXPECT_EQ(notices, QStringList{KeyringUnavailableText()});
}

TEST_F(ProtectedValues, ANoticeBeforeTheHookIsDeliveredLater)
{
    // With no hook installed, the notice is held back.
    SetKeyringNoticeHook({});
    keyring.available = false;
    store.write(ini, "OPTIONS", "AutoLoginPassword", "pw");
    EXPECT_TRUE(notices.isEmpty());
    SetKeyringNoticeHook([this](const QString &t) { notices << t; });
    // The first hook to be installed receives the held notice; a later hook gets nothing more.
    EXPECT_EQ(notices.size(), 1);
    SetKeyringNoticeHook([this](const QString &t) { notices << t; });
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(ProtectedValues, EmptyingRemovesTheKeyringEntry)
{
    store.write(ini, "OPTIONS", "AutoLoginPassword", "pw");
    store.write(ini, "OPTIONS", "AutoLoginPassword", "");
    // Writing an empty value removes the earlier keyring entry and leaves the INI value empty.
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_TRUE(ini.readString("OPTIONS", "AutoLoginPassword").isEmpty());
}

// The real keyring in a session without one (no D-Bus session bus): it must
// report that it is unavailable, and never fall back to a plain-text file.
TEST(DesktopKeyring, WithoutASessionBusNothingIsStored)
{
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The session bus address is cleared for the keyring calls only. It is restored before any
    // assertion can end the test, but only if it was set before.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

    DesktopKeyring k(QStringLiteral("QuorvaneTest"), 3000);
    const IKeyring::Result w = k.write("probe", "not-in-a-file");
    QString back;
    const IKeyring::Result r = k.read("probe", back);
    if (!bus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    // If some keyring still answers without the bus, the test cannot show the failure path and is
    // skipped.
    if (w == IKeyring::Result::Ok)
        GTEST_SKIP() << "a keyring answered without a session bus";
    EXPECT_EQ(w, IKeyring::Result::Unavailable);
    EXPECT_NE(r, IKeyring::Result::Ok);
    EXPECT_TRUE(back.isEmpty());
    // Every file under the user's config location is searched for the probe value, to show that no
    // plain-text copy was made.
    QDirIterator it(config, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("not-in-a-file")) << f.fileName().toStdString();
    }
}
