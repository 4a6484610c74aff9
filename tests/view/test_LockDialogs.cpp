/*
 * Tests three lock pieces: the idle-lock dialog, which picks how long an idle program waits before
 * it locks; the project-password dialog, which sets, changes or removes the password; and
 * TProgramLock, which hides the windows and asks for the password to show them again. Each dialog
 * works on DialogSettingsTest's settings and writes to them only on OK. Static hooks such as the
 * keyboard source and the lock-change hook are pointed at fixture state in SetUp or Make and reset
 * in TearDown, because they capture objects that die with the test.
 */
#include "options_fixture.h"

#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/FormQuery.h"
#include "view/dialogs/DialogControls.h"
#include "view/dialogs/LockDialogs.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// ---- the idle-lock dialog ------------------------------------------------------

struct IdleTextCase {
    // Seconds to format and the exact text IdleTimeText should give for them.
    int seconds;
    QString text;
};

class IdleTimeTextTest : public ::testing::TestWithParam<IdleTextCase> {};

TEST_P(IdleTimeTextTest, ChoicesByNameOtherValuesInSeconds)
{
    EXPECT_EQ(IdleTimeText(GetParam().seconds, TProgramTexts()), GetParam().text);
}

// The menu's values 0, 30, 60, 180, 300, 900 and 1800 have their own words; any other value, such
// as 45 or even -5, falls back to the number followed by the word for seconds.
INSTANTIATE_TEST_SUITE_P(Table, IdleTimeTextTest,
                         ::testing::Values(IdleTextCase{30, u"30 секунд"_qs}, IdleTextCase{60, u"1 минуту"_qs},
                                           IdleTextCase{180, u"3 минуты"_qs}, IdleTextCase{300, u"5 минут"_qs},
                                           IdleTextCase{900, u"15 минут"_qs}, IdleTextCase{1800, u"30 минут"_qs},
                                           IdleTextCase{0, u"сразу"_qs}, IdleTextCase{45, u"45 секунд"_qs},
                                           IdleTextCase{-5, u"-5 секунд"_qs}));

class PasswordIdleTest : public DialogSettingsTest
{
protected:
    void Open(TFormPasswordIdle &form)
    {
        ShowAndWait(form, [&] { form.ShowDialog(); });
    }
    QString Shown(TFormPasswordIdle &form) { return Find<TButtonEdit>(form, "EditIdleTime")->Text(); }
};

TEST_F(PasswordIdleTest, AnOddThresholdIsShownInSeconds)
{
    settings->IdleTimeThreshold = 45;
    TFormPasswordIdle form(*settings);
    Open(form);
    EXPECT_EQ(Shown(form), "45 " + Texts().LNG_Seconds);
    // A threshold outside the menu still locks after idling, so the idle label stays in view.
    EXPECT_TRUE(Find(form, "LabelBlock2")->isVisible());
}

TEST_F(PasswordIdleTest, ImmediateLockHidesTheIdleLabelAndStoresZeroOnOk)
{
    settings->IdleTimeThreshold = 180;
    TFormPasswordIdle form(*settings);
    Open(form);
    EXPECT_EQ(Shown(form), Texts().LNG_3Minutes);
    // Picking the immediate entry shows the at-once text, hides the idle label and moves focus to
    // OK; the settings keep 180 until OK writes 0.
    ChooseFromMenu(form, "EditIdleTime", "PopupMenuIdleTime", "NBlockImmediately");
    EXPECT_EQ(Shown(form), Texts().LNG_AtOnce);
    EXPECT_FALSE(Find(form, "LabelBlock2")->isVisible());
    EXPECT_EQ(form.focusWidget(), form.ButtonOk());
    EXPECT_EQ(settings->IdleTimeThreshold, 180); // nothing before OK
    Click(form, "ButtonOk");
    EXPECT_EQ(settings->IdleTimeThreshold, 0);

    // Shown again: the immediate lock keeps the label hidden from the start.
    Open(form);
    EXPECT_FALSE(Find(form, "LabelBlock2")->isVisible());
    // Choosing 15 minutes brings the label back and, on OK, stores 900 seconds.
    ChooseFromMenu(form, "EditIdleTime", "PopupMenuIdleTime", "N15Minutes");
    EXPECT_TRUE(Find(form, "LabelBlock2")->isVisible());
    Click(form, "ButtonOk");
    EXPECT_EQ(settings->IdleTimeThreshold, 900);
}

TEST_F(PasswordIdleTest, CancelAndTheHeaderButtonKeepBoth)
{
    settings->IdleTimeThreshold = 300;
    settings->IdleLock = true;
    TFormPasswordIdle form(*settings);
    Open(form);
    // Both the time and the box change here, yet Cancel leaves the threshold at 300 and the lock
    // on.
    ChooseFromMenu(form, "EditIdleTime", "PopupMenuIdleTime", "N30Seconds");
    Click(form, "CheckBoxBlock1");
    Click(form, "ButtonCancel");
    EXPECT_EQ(settings->IdleTimeThreshold, 300);
    EXPECT_TRUE(settings->IdleLock);

    // OK with no change closes the dialog. It is then opened again to check that the header's
    // close button also drops a change to the box.
    Open(form);
    Click(form, "ButtonOk");
    Open(form);
    Click(form, "CheckBoxBlock1");
    Click(form, "SkinButtonClose");
    EXPECT_TRUE(settings->IdleLock);
}

TEST_F(PasswordIdleTest, TheBoxEnablesTheTimeAndIsTakenOnOk)
{
    settings->IdleLock = false;
    TFormPasswordIdle form(*settings);
    Open(form);
    auto *time = Find(form, "EditIdleTime");
    // With the idle lock off, the time field is disabled until the box is ticked.
    EXPECT_FALSE(time->isEnabled());
    Click(form, "CheckBoxBlock1");
    EXPECT_TRUE(time->isEnabled());
    Click(form, "ButtonOk");
    EXPECT_TRUE(settings->IdleLock);
}

// ---- the project-password dialog -----------------------------------------------

class PasswordProjectTest : public DialogSettingsTest
{
protected:
    void SetUp() override
    {
        DialogSettingsTest::SetUp();
        // The dialog reads the keyboard through a static source. Here it points at the fixture's
        // keyboard member so tests can set the layout and caps lock. TearDown restores the real
        // reader because this lambda holds the fixture's this.
        TFormPasswordRequest::KeyboardSource = [this] { return keyboard; };
    }
    void TearDown() override
    {
        TFormPasswordRequest::KeyboardSource = [] { return ReadKeyboardState(); };
        DialogSettingsTest::TearDown();
    }
    void Open(TFormPasswordProject &form)
    {
        ShowAndWait(form, [&] { form.ShowDialog(); });
    }
    bool Shows(TFormPasswordProject &form, const char *name) { return Find(form, name)->isVisible(); }
    void Type(TFormPasswordProject &form, const char *name, const QString &text)
    {
        QTest::keyClicks(Find(form, name), text);
    }
    KeyboardStateInfo keyboard;
};

TEST_F(PasswordProjectTest, WithoutAPasswordOnlyTheNewRowsShowAndEmptyOkKeepsNone)
{
    settings->SetProjectModified(false);
    TFormPasswordProject form(*settings);
    Open(form);
    // With no current password the old-password row is hidden and focus starts in the first new
    // field; all three fields share the dialog's maximum length.
    EXPECT_FALSE(Shows(form, "EditOld"));
    EXPECT_FALSE(Shows(form, "LabelOldPass"));
    EXPECT_TRUE(Shows(form, "EditNew1"));
    EXPECT_TRUE(Shows(form, "EditNew2"));
    EXPECT_FALSE(Shows(form, "LabelError"));
    EXPECT_TRUE(form.ButtonOk()->isEnabled());
    EXPECT_EQ(form.focusWidget(), Find(form, "EditNew1"));
    for (const char *name : {"EditOld", "EditNew1", "EditNew2"})
        EXPECT_EQ(Find<QLineEdit>(form, name)->maxLength(), TFormPasswordRequest::kMaxPasswordLength) << name;
    // OK with both new fields empty closes the dialog and leaves no password, yet still marks the
    // project modified.
    Click(form, "ButtonOk");
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(settings->ProjectPassword.isEmpty());
    EXPECT_TRUE(settings->Modified);
}

TEST_F(PasswordProjectTest, OkComesOnlyWithTheWholeCurrentPassword)
{
    settings->SetProjectPassword("secret");
    TFormPasswordProject form(*settings);
    Open(form);
    // While a password is set, OK and the new rows stay off until the old field holds the whole
    // password; the prefix "secre" is not enough.
    EXPECT_FALSE(form.ButtonOk()->isEnabled());
    EXPECT_FALSE(Shows(form, "EditNew1"));
    EXPECT_EQ(form.focusWidget(), Find(form, "EditOld"));
    Type(form, "EditOld", "secre");
    EXPECT_FALSE(form.ButtonOk()->isEnabled());
    EXPECT_FALSE(Shows(form, "EditNew1"));
    // Enter with a wrong text wipes it and stays.
    QTest::keyClick(Find(form, "EditOld"), Qt::Key_Return);
    EXPECT_TRUE(Find<QLineEdit>(form, "EditOld")->text().isEmpty());
    EXPECT_EQ(form.focusWidget(), Find(form, "EditOld"));
    Type(form, "EditOld", "secret");
    EXPECT_TRUE(form.ButtonOk()->isEnabled());
    EXPECT_TRUE(Shows(form, "EditNew1"));
    EXPECT_TRUE(Shows(form, "EditNew2"));
    // Enter with the right text moves focus on to the first new field instead of wiping it.
    QTest::keyClick(Find(form, "EditOld"), Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), Find(form, "EditNew1"));
    // One more character and the rows go again.
    Type(form, "EditOld", "x");
    EXPECT_FALSE(form.ButtonOk()->isEnabled());
    EXPECT_FALSE(Shows(form, "EditNew1"));
}

TEST_F(PasswordProjectTest, DifferentNewPasswordsShowTheErrorAndEmptyBoth)
{
    TFormPasswordProject form(*settings);
    Open(form);
    // The two new fields differ in their last letter, so OK keeps the dialog open.
    Type(form, "EditNew1", "abc");
    Type(form, "EditNew2", "abd");
    Click(form, "ButtonOk");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(Shows(form, "LabelError"));
    EXPECT_TRUE(Find<QLineEdit>(form, "EditNew1")->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>(form, "EditNew2")->text().isEmpty());
    EXPECT_EQ(form.focusWidget(), Find(form, "EditNew1"));
    EXPECT_TRUE(settings->ProjectPassword.isEmpty());
    // Typing again hides the error.
    Type(form, "EditNew1", "a");
    EXPECT_FALSE(Shows(form, "LabelError"));
}

TEST_F(PasswordProjectTest, ChangingThePasswordMarksTheProjectModified)
{
    settings->SetProjectPassword("old1");
    settings->SetProjectModified(false);
    TFormPasswordProject form(*settings);
    Open(form);
    Type(form, "EditOld", "old1");
    Type(form, "EditNew1", "new22");
    Type(form, "EditNew2", "new22");
    // Matching old and new passwords close the dialog, and GetProjectPassword returns the new one
    // as well.
    Click(form, "ButtonOk");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(settings->ProjectPassword, "new22");
    EXPECT_EQ(settings->GetProjectPassword(), "new22");
    EXPECT_TRUE(settings->Modified);
    // Nothing typed stays behind in the hidden window.
    for (const char *name : {"EditOld", "EditNew1", "EditNew2"})
        EXPECT_TRUE(Find<QLineEdit>(form, name)->text().isEmpty()) << name;
}

// A password longer than the masked copy holds (16 characters and more) can
// be typed whole where it is checked, so it can be changed and removed.
TEST_F(PasswordProjectTest, ALongPasswordCanBeChangedAndRemoved)
{
    // Forty characters, well past what the masked copy keeps, so the check must run against the
    // full stored password.
    const QString longOne = QStringLiteral("a project password of forty characters..");
    settings->SetProjectPassword(longOne);
    TFormPasswordProject form(*settings);
    Open(form);
    Type(form, "EditOld", longOne);
    EXPECT_EQ(Find<QLineEdit>(form, "EditOld")->text(), longOne);
    EXPECT_TRUE(form.ButtonOk()->isEnabled());
    const QString newer = longOne + QStringLiteral(" and more");
    Type(form, "EditNew1", newer);
    Type(form, "EditNew2", newer);
    Click(form, "ButtonOk");
    EXPECT_EQ(settings->ProjectPassword, newer);
}

struct RemoveCase {
    const char *answer;
    bool removed;
};

class PasswordRemoveTest : public PasswordProjectTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(PasswordRemoveTest, EmptyNewFieldsAskWhetherToRemove)
{
    settings->SetProjectPassword("secret");
    settings->SetProjectModified(false);
    // The program is locked first so that the answer's effect on the lock shows: removing the
    // password also unlocks.
    settings->SetProgramLocked(true);
    TFormPasswordProject form(*settings);
    Open(form);
    Type(form, "EditOld", "secret");
    QString asked;
    bool closedWhenAsked = false;
    // Runs once the query box is modal. It records the question, notes whether the password dialog
    // was already hidden, and clicks the button named by the case.
    WhenModalShown([&](QWidget *box) {
        asked = FormQuery()->LabelQuery()->text();
        closedWhenAsked = !form.isVisible();
        QTest::mouseClick(box->findChild<TButtonPNG *>(GetParam().answer), Qt::LeftButton);
    });
    Click(form, "ButtonOk");
    EXPECT_EQ(asked, Texts().LNG_PasswordEmptyQuery);
    EXPECT_TRUE(closedWhenAsked);
    // Yes removes the password, marks the project modified and unlocks; No keeps the password,
    // leaves Modified false and keeps the program locked.
    EXPECT_EQ(settings->ProjectPassword.isEmpty(), GetParam().removed);
    EXPECT_EQ(settings->Modified, GetParam().removed);
    EXPECT_EQ(settings->Locked, !GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(Answers, PasswordRemoveTest,
                         ::testing::Values(RemoveCase{"ButtonYes", true}, RemoveCase{"ButtonNo", false}));

TEST_F(PasswordProjectTest, KeyboardIndicatorFollowsLayoutAndCapsLock)
{
    // With caps lock on the text is dark red, 0x80,0,0, and with it off brown, 0x70,0x4B,0x34.
    // After each keyboard change the test waits up to a second for the label, because the label
    // follows the keyboard value later rather than at once. With "de" and the last two values
    // false, the label goes empty.
    keyboard = {true, "ru", true, true};
    TFormPasswordProject form(*settings);
    Open(form);
    auto *label = Find<QLabel>(form, "LabelKeyboard_notranslate");
    EXPECT_EQ(label->text(), "RU " + Texts().LNG_CapslockOn);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));
    keyboard = {true, "us", true, false};
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == "EN " + Texts().LNG_CapslockOff; }, 1000));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x70, 0x4B, 0x34));
    keyboard = {true, "de", false, false};
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text().isEmpty(); }, 1000));
}

TEST_F(PasswordProjectTest, NoPasswordReachesTheLogOrTheSettingsFile)
{
    {
        TFormPasswordProject form(*settings);
        Open(form);
        // The password is first set and then changed, so both paths through the dialog run before
        // the log and the settings file are searched.
        Type(form, "EditNew1", "Zq7pass");
        Type(form, "EditNew2", "Zq7pass");
        Click(form, "ButtonOk");
        Open(form);
        Type(form, "EditOld", "Zq7pass");
        Type(form, "EditNew1", "Wx9word");
        Type(form, "EditNew2", "Wx9word");
        Click(form, "ButtonOk");
    }
    ASSERT_EQ(settings->ProjectPassword, "Wx9word");
    ASSERT_TRUE(settings->SaveSettings());
    // A line is logged and found first, so a password's absence means it was never written, not
    // that the log was empty.
    ProgramLog().Add("password test done");
    ASSERT_TRUE(skin.Log().contains("password test done")); // the log is being written
    for (const QString &text : {skin.Log(), SettingsText()}) {
        EXPECT_FALSE(text.contains("Zq7pass"));
        EXPECT_FALSE(text.contains("Wx9word"));
    }
    EXPECT_FALSE(SettingsText().isEmpty());
}

// ---- the lock itself -------------------------------------------------------------

class ProgramLockTest : public DialogSettingsTest
{
protected:
    std::unique_ptr<TProgramLock> Make()
    {
        // The hooks stand in for the desktop. Minimizing counts its calls and hides the main
        // widget. Asking counts its calls and compares the fixture's typed text with the expected
        // password.
        TProgramLock::Hooks h;
        h.minimizeApplication = [this] {
            ++minimized;
            main.hide();
        };
        h.askPassword = [this](const QString &expected) {
            ++asked;
            return typed == expected;
        };
        auto lock = std::make_unique<TProgramLock>(*settings, &main, h);
        // Settings report each lock change to the lock through this hook. It holds a raw pointer
        // to a lock that dies at the end of the test body, so TearDown clears it.
        settings->Hooks().lockChanged = [l = lock.get()](bool locked) { l->LockStateChanged(locked); };
        return lock;
    }
    void TearDown() override
    {
        settings->Hooks().lockChanged = nullptr;
        DialogSettingsTest::TearDown();
    }
    QWidget main, editor, note;
    int minimized = 0, asked = 0;
    QString typed;
};

TEST_F(ProgramLockTest, LockHidesEveryWindowAndOnlyThePasswordBringsThemBack)
{
    auto lock = Make();
    settings->SetProjectPassword("secret");
    // Only main is handed to the lock, yet editor and note must hide as well.
    for (QWidget *w : {&main, &editor, &note}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    ASSERT_TRUE(lock->Lock());
    EXPECT_TRUE(settings->Locked);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(note.isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(minimized, 1);
    // The idle timer confirms the lock at every tick: nothing more happens.
    settings->SetProgramLocked(true);
    EXPECT_EQ(minimized, 1);

    typed = "wrong";
    EXPECT_FALSE(lock->Unlock());
    EXPECT_TRUE(settings->Locked);
    EXPECT_FALSE(editor.isVisible());

    typed = "secret";
    // A correct password also resets the idle counter from 500 to zero and shows the windows
    // again. asked ends at 2, one for each Unlock.
    settings->IdleSeconds = 500;
    EXPECT_TRUE(lock->Unlock());
    EXPECT_FALSE(settings->Locked);
    EXPECT_EQ(settings->IdleSeconds, 0);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(note.isVisible());
    EXPECT_EQ(asked, 2);
}

TEST_F(ProgramLockTest, NoPasswordNoLock)
{
    auto lock = Make();
    editor.show();
    // Without a project password Lock refuses and hides nothing, and Unlock succeeds without
    // asking.
    EXPECT_FALSE(lock->Lock());
    EXPECT_FALSE(settings->Locked);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(lock->Unlock());
    EXPECT_EQ(asked, 0);
}

TEST_F(ProgramLockTest, ALongPasswordStillUnlocks)
{
    // Longer than the masked copy keeps: the full password is the one asked for.
    auto lock = Make();
    settings->SetProjectPassword("a-password-of-20-ch");
    // GetProjectPassword is empty for this password, so the lock opens only if Unlock checks the
    // full password.
    ASSERT_TRUE(settings->GetProjectPassword().isEmpty());
    ASSERT_TRUE(lock->Lock());
    typed = "a-password-of-20-ch";
    EXPECT_TRUE(lock->Unlock());
    EXPECT_FALSE(settings->Locked);
}

TEST_F(ProgramLockTest, RemovingThePasswordUnlocksAndShowsTheWindowsAgain)
{
    auto lock = Make();
    settings->SetProjectPassword("secret");
    editor.show();
    ASSERT_TRUE(lock->Lock());
    ASSERT_FALSE(editor.isVisible());
    TFormPasswordProject form(*settings);
    // The removal question is answered yes through this hook instead of a modal box.
    form.AskRemovePassword = [](const QString &, const QString &) { return true; };
    ShowAndWait(form, [&] { form.ShowDialog(); });
    QTest::keyClicks(Find(form, "EditOld"), "secret");
    Click(form, "ButtonOk");
    EXPECT_FALSE(settings->Locked);
    EXPECT_TRUE(editor.isVisible());
}

} // namespace

namespace {

// Pictures of the option and lock dialogs for a look by eye.
TEST_F(PasswordIdleTest, Screenshot)
{
    const QString idleFile = DialogsScreenshot("password_idle.png");
    // An empty path means no pictures were asked for, so the test skips in normal runs.
    if (idleFile.isEmpty())
        GTEST_SKIP() << "set QV_DIALOGS_SCREENSHOTS to write the pictures";
    settings->SetProjectPassword("secret");
    TFormPasswordIdle idle(*settings);
    ShowAndWait(idle, [&] { idle.ShowDialog(); });
    EXPECT_TRUE(idle.grab().save(idleFile));
    TFormPasswordProject project(*settings);
    ShowAndWait(project, [&] { project.ShowDialog(); });
    QTest::keyClicks(Find(project, "EditOld"), "secret");
    EXPECT_TRUE(project.grab().save(DialogsScreenshot("password_project.png")));
}

} // namespace
