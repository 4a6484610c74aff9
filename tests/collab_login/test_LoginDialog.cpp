// The login dialog over a settings file of the test's own: what it shows from
// the saved logins and the remembered password, the keys it drops, and what
// its OK writes (the password only in protected form).
#include "../foundation/fake_settings.h"
#include "collab/login/LoginDialog.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProtectedSettings.h"
#include "foundation/ui/SkinButtons.h"
#include "foundation/ui/SkinGeometry.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folders and a fake keyring set as the settings keyring, so
// nothing reaches the user's real settings or keyring.
class LoginDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramFolderValues v;
        v.programFolder = dir.path() + "/program/";
        v.dataFolder = v.programFolder + "Data/";
        v.skinFolder = v.dataFolder + "Skins/Quorvane/";
        v.settingsFolder = dir.path() + "/settings/";
        v.documentsFolder = dir.path() + "/docs/";
        SetProgramFolders(v);
        // writeFile opens SettingsFileName(), which needs this folder to exist.
        QDir().mkpath(v.settingsFolder);
        SetSettingsKeyring(&keyring);
    }
    void TearDown() override
    {
        // The dialog is built on *settings, so it goes first. Clearing the keyring and folders
        // afterwards leaves no global pointing into this fixture.
        dialog.reset();
        settings.reset();
        SetSettingsKeyring(nullptr);
        SetProgramFolders({});
    }
    // The settings file as an older version or an earlier run left it.
    void writeFile(const QByteArray &text)
    {
        // WriteOnly truncates, so the file holds exactly the given text.
        QFile f(SettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void makeSettings()
    {
        TProgramSettingsOptions o;
        o.keyring = &keyring;
        o.idleSource = &idle;
        // No desktop integration and no icon sets: only the settings logic runs.
        o.desktopIntegration = false;
        o.loadIconSets = false;
        settings = std::make_unique<TProgramSettings>(std::move(o));
    }
    void open()
    {
        makeSettings();
        // Loaded before the dialog exists, since the dialog takes its fields when built.
        settings->LoadSettings();
        dialog = std::make_unique<TfrmUserNamePassword>(*settings);
        dialog->show();
        // Waiting for exposure lets focus and key clicks reach the widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Reads the file itself, not the settings object, so it checks what reached the disk.
    QString stored(const char *key) const { return IniFile(SettingsFileName()).readString("USERS", key); }
    bool okEnabled() const { return dialog->ButtonOk()->isEnabled(); }

    QTemporaryDir dir;
    FakeKeyring keyring;
    FakeIdleSource idle;
    std::unique_ptr<TProgramSettings> settings;
    std::unique_ptr<TfrmUserNamePassword> dialog;
};

TEST_F(LoginDialogTest, OneSavedLoginWithRememberOpensFilledWithOkEnabled)
{
    // The file holds only the marker. The real value sits in the keyring under the key that
    // TProtectedSettings derives for this section and key.
    writeFile("[USERS]\r\nSavedLogins=anna\r\nLastEnteredLogin=anna\r\nRememberPassword=1\r\n"
              "LastEnteredPassword=" + TProtectedSettings::kMarker.toUtf8() + "\r\n");
    keyring.entries.insert(TProtectedSettings(keyring, SettingsFileName()).keyringKey("USERS", "LastEnteredPassword"),
                           "pw-anna");
    open();
    EXPECT_EQ(dialog->cmbUsername()->text(), "anna");
    EXPECT_EQ(dialog->edtPassword()->text(), "pw-anna");
    EXPECT_EQ(dialog->edtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog->chkRememberPass()->isChecked());
    // OK needs both a name and a password; the steps below clear each in turn.
    EXPECT_TRUE(okEnabled());

    dialog->edtPassword()->clear();
    EXPECT_FALSE(okEnabled());
    QTest::keyClicks(dialog->edtPassword(), "x");
    EXPECT_TRUE(okEnabled());
    dialog->cmbUsername()->clear();
    EXPECT_FALSE(okEnabled());
}

TEST_F(LoginDialogTest, RememberOffLeavesThePasswordEmpty)
{
    // With remember off, even a plain stored password is not shown.
    writeFile("[USERS]\r\nLastEnteredLogin=anna\r\nRememberPassword=0\r\nLastEnteredPassword=plain\r\n");
    open();
    EXPECT_EQ(dialog->cmbUsername()->text(), "anna");
    EXPECT_TRUE(dialog->edtPassword()->text().isEmpty());
    EXPECT_FALSE(okEnabled());
}

TEST_F(LoginDialogTest, RefusedCharactersTypedIntoTheNameAreDropped)
{
    open();
    dialog->cmbUsername()->setFocus();
    // Each of the eleven refused characters is dropped as typed, while space and dot stay in the
    // box.
    QTest::keyClicks(dialog->cmbUsername(), "a\"b*c,d/e:f;g<h>i?j\\k|l m.n");
    EXPECT_EQ(dialog->cmbUsername()->text(), "abcdefghijkl m.n");
}

TEST_F(LoginDialogTest, TabGoesFromTheNameToThePasswordAndEveryFieldStandsAboveTheButtons)
{
    open();
    dialog->cmbUsername()->setFocus();
    QTest::keyClick(dialog->cmbUsername(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edtPassword());

    // Top of the OK and Cancel bar. Each named child, looked up by object name, must end at or
    // above it.
    const int bar = dialog->height() - SkinGeometry::kBottomBarHeight;
    for (const char *name : {"cmbUsername", "cmbUsernameButton", "edtPassword", "chkAutoLogin", "chkRememberPass",
                             "btnRegisterNewUser"}) {
        const QWidget *w = dialog->findChild<QWidget *>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_LE(w->geometry().bottom(), bar) << name << " reaches into the OK and Cancel bar";
    }
}

TEST_F(LoginDialogTest, TheMenuListsTheSavedLoginsDescendingAndPutsTheChosenOneInTheBox)
{
    // Stored as bob,anna,carl; the menu lists them in descending order.
    writeFile("[USERS]\r\nSavedLogins=bob,anna,carl\r\n");
    open();
    QStringList names;
    for (QAction *a : dialog->PopupMenuLogins()->actions())
        names << a->text();
    EXPECT_EQ(names, QStringList({"carl", "bob", "anna"}));
    // Index 1 in the descending list is "bob".
    dialog->PopupMenuLogins()->actions().at(1)->trigger();
    EXPECT_EQ(dialog->cmbUsername()->text(), "bob");
}

TEST_F(LoginDialogTest, TheCheckBoxesChangeTheSettingsAtOnce)
{
    open();
    // Each click writes to the settings object at once, with no OK needed.
    dialog->chkAutoLogin()->click();
    dialog->chkRememberPass()->click();
    EXPECT_TRUE(settings->AutoLogin);
    EXPECT_TRUE(settings->RememberPassword);
    dialog->chkAutoLogin()->click();
    EXPECT_FALSE(settings->AutoLogin);
}

TEST_F(LoginDialogTest, OkAddsTheNameOnceAndStoresTheLoginWithThePasswordProtected)
{
    writeFile("[USERS]\r\nSavedLogins=bob\r\n");
    open();
    dialog->cmbUsername()->setText("anna");
    dialog->edtPassword()->setText("pw-anna");
    dialog->chkRememberPass()->setChecked(true);
    dialog->chkAutoLogin()->setChecked(true);
    dialog->StoreLogin();
    // The new name is merged into sorted order, both in the file and in memory.
    EXPECT_EQ(stored("SavedLogins"), "anna,bob");
    EXPECT_EQ(settings->SavedLogins, "anna,bob");
    EXPECT_EQ(stored("LastEnteredLogin"), "anna");
    EXPECT_EQ(stored("AutoLogin"), "1");
    EXPECT_EQ(stored("RememberPassword"), "1");
    // The file keeps only the marker; the password itself is read back through the protected
    // settings.
    EXPECT_EQ(stored("LastEnteredPassword"), TProtectedSettings::kMarker);
    EXPECT_EQ(settings->ReadProtectedSetting("USERS", "LastEnteredPassword"), "pw-anna");
    EXPECT_TRUE(dialog->PopupMenuLogins()->actions().isEmpty());

    // The same name again: no duplicate; remember off: no password kept.
    dialog->chkRememberPass()->setChecked(false);
    dialog->chkAutoLogin()->setChecked(false);
    // The name is already saved, so it is not added twice. With remember off, the file entry and
    // the protected value are both cleared.
    dialog->StoreLogin();
    EXPECT_EQ(stored("SavedLogins"), "anna,bob");
    EXPECT_EQ(stored("AutoLogin"), "0");
    EXPECT_EQ(stored("RememberPassword"), "0");
    EXPECT_TRUE(stored("LastEnteredPassword").isEmpty());
    EXPECT_TRUE(settings->ReadProtectedSetting("USERS", "LastEnteredPassword").isEmpty());
    // A raw read of the whole file: the password text must appear nowhere in it.
    EXPECT_FALSE(QString::fromUtf8([] {
                     QFile f(SettingsFileName());
                     f.open(QIODevice::ReadOnly);
                     return f.readAll();
                 }()).contains("pw-anna"));
}

// An older version wrote the password as it stands: it is read and used, and
// the next OK stores it protected.
TEST_F(LoginDialogTest, APlainPasswordOfAnOlderVersionIsReadAndStoredProtectedAfterOk)
{
    writeFile("[USERS]\r\nLastEnteredLogin=anna\r\nRememberPassword=1\r\nLastEnteredPassword=old-plain\r\n");
    // Read as the dialog reads it, before the settings object had a chance
    // to move it.
    makeSettings();
    settings->RememberPassword = true;
    dialog = std::make_unique<TfrmUserNamePassword>(*settings);
    EXPECT_EQ(dialog->edtPassword()->text(), "old-plain");
    EXPECT_TRUE(dialog->ButtonOk()->isEnabled());
    // Storing the login turns the plain value into marker and keyring form.
    dialog->StoreLogin();
    EXPECT_EQ(stored("LastEnteredPassword"), TProtectedSettings::kMarker);
    EXPECT_EQ(settings->ReadProtectedSetting("USERS", "LastEnteredPassword"), "old-plain");
}

TEST_F(LoginDialogTest, ShowLoginDialogConnectsWithTheConfirmedLoginAndCancelConnectsNothing)
{
    // An empty USERS section, so the dialog starts with no saved name.
    writeFile("[USERS]\r\n");
    makeSettings();
    QStringList connected;
    // The timer acts on the dialog while it is open and finds it through Current(). The ASSERT
    // inside only leaves the lambda.
    auto answer = [](bool ok) {
        QTimer::singleShot(50, [ok] {
            TfrmUserNamePassword *d = TfrmUserNamePassword::Current();
            ASSERT_TRUE(d);
            if (!ok) {
                d->ButtonCancelClick();
                return;
            }
            d->cmbUsername()->setText("anna");
            d->edtPassword()->setText("pw");
            d->ButtonOk()->click();
        });
    };
    auto connect = [&](const QString &u, const QString &p) { connected << u + "/" + p; };
    // Armed before the call, since the result is checked as soon as ShowLoginDialog returns, so
    // the call must keep events running until the dialog is answered.
    answer(false);
    EXPECT_FALSE(TfrmUserNamePassword::ShowLoginDialog(*settings, connect));
    EXPECT_TRUE(connected.isEmpty());
    answer(true);
    // OK returns true, calls connect once with name and password, and saves the login.
    EXPECT_TRUE(TfrmUserNamePassword::ShowLoginDialog(*settings, connect));
    EXPECT_EQ(connected, QStringList({"anna/pw"}));
    EXPECT_EQ(stored("LastEnteredLogin"), "anna");
}

} // namespace
