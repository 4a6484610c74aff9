/*
 * Tests two things: how the keyboard layout and Caps Lock state become a short indicator text, and
 * the password prompt itself. The prompt tests swap TFormPasswordRequest::KeyboardSource for a
 * fixture field, so each test can set the layout and Caps Lock state directly. Each prompt is
 * driven by a WhenModalShown watcher that types, clicks or reads widgets once the window is shown
 * modally. That watcher must be registered before GetPassword or GetPasswordString is called,
 * because the call blocks until the window closes.
 */
#include "dialogs_fixture.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/SkinButtons.h"
#include "platform/KeyboardState.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// ---- keyboard state ------------------------------------------------------------

TEST(KeyboardStateTest, LayoutsComeFromTheRulesNames)
{
    // The explicit length of 41 keeps the embedded NUL separators, which a plain C-string
    // constructor would stop at. The third field, "us,ru", yields the two layouts, and a buffer
    // that ends before that field yields none.
    const QByteArray names("evdev\0pc105\0us,ru\0,\0grp:alt_shift_toggle\0", 41);
    EXPECT_EQ(LayoutsFromRulesNames(names), (QStringList{"us", "ru"}));
    EXPECT_TRUE(LayoutsFromRulesNames(QByteArray("evdev\0pc105", 11)).isEmpty());
    EXPECT_TRUE(LayoutsFromRulesNames({}).isEmpty());
}

struct TagCase {
    const char *layout;
    const char *tag;
};

class LayoutTagTest : public ::testing::TestWithParam<TagCase> {};

// A variant in parentheses is ignored and case does not matter, but the whole name must match:
// "usa" gets no tag, unlike "us".
TEST_P(LayoutTagTest, Tag)
{
    EXPECT_EQ(KeyboardLayoutTag(GetParam().layout), GetParam().tag);
}

INSTANTIATE_TEST_SUITE_P(Table, LayoutTagTest,
                         ::testing::Values(TagCase{"us", "EN"}, TagCase{"us(dvorak)", "EN"}, TagCase{"RU", "RU"},
                                           TagCase{"ru(phonetic)", "RU"}, TagCase{"de", ""}, TagCase{"", ""},
                                           TagCase{"usa", ""}));

struct IndicatorCase {
    KeyboardStateInfo state;
    const char *text;
};

class IndicatorTest : public ::testing::TestWithParam<IndicatorCase> {};

TEST_P(IndicatorTest, Text)
{
    // The state fields are layoutKnown, layout, capsKnown and capsLock. The layout's tag comes
    // first, followed by a space, even when the Caps Lock part is the empty off text ("EN "). An
    // untagged or unknown layout gives the Caps Lock text alone, and an unknown Caps Lock state
    // gives an empty string.
    EXPECT_EQ(TFormPasswordRequest::IndicatorText(GetParam().state, "CapsLock", ""), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, IndicatorTest,
                         ::testing::Values(IndicatorCase{{true, "us", true, false}, "EN "},
                                           IndicatorCase{{true, "ru", true, true}, "RU CapsLock"},
                                           IndicatorCase{{true, "de", true, true}, "CapsLock"},
                                           IndicatorCase{{false, "", true, true}, "CapsLock"},
                                           IndicatorCase{{false, "", false, true}, ""})); // nothing readable

// ---- the prompt ----------------------------------------------------------------

class PasswordPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures this, so any later change to keyboard inside a test is seen at the
        // next read.
        TFormPasswordRequest::KeyboardSource = [this] { return keyboard; };
    }
    // Puts back the real keyboard reader so that later tests are not left reading this fixture's
    // state.
    void TearDown() override { TFormPasswordRequest::KeyboardSource = [] { return ReadKeyboardState(); }; }

    // Types text into the prompt once it shows, then presses key in the edit.
    void TypeAndPress(const QString &text, Qt::Key key)
    {
        // text and key are captured by value, because the watcher runs after this function has
        // returned.
        WhenModalShown([text, key](QWidget *w) {
            auto *edit = w->findChild<QLineEdit *>("EditPassword");
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, key);
        });
    }

    DialogsSkinFolder skin;
    KeyboardStateInfo keyboard{true, "us", true, false};
};

TEST_F(PasswordPromptTest, RightPasswordAndEnterIsTrue)
{
    TFormPasswordRequest prompt;
    TypeAndPress("s3cret", Qt::Key_Return);
    // Only Return with the exact text gives true. Escape gives false even when the password is
    // right, and the comparison is case-sensitive ("S3cret" fails).
    EXPECT_TRUE(prompt.GetPassword("s3cret"));
    TypeAndPress("s3cret", Qt::Key_Escape);
    EXPECT_FALSE(prompt.GetPassword("s3cret"));
    TypeAndPress("S3cret", Qt::Key_Return);
    EXPECT_FALSE(prompt.GetPassword("s3cret"));
}

TEST_F(PasswordPromptTest, EmptyExpectedPasswordEnablesOkAtOnce)
{
    TFormPasswordRequest prompt;
    bool okEnabled = false;
    // With an empty expected password, OK is already enabled when the window shows, so a click can
    // confirm without any typing.
    WhenModalShown([&](QWidget *w) {
        auto *ok = w->findChild<TButtonPNG *>("ButtonOk");
        okEnabled = ok->isEnabled();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(prompt.GetPassword(""));
    EXPECT_TRUE(okEnabled);
}

TEST_F(PasswordPromptTest, OkFollowsTheEdit)
{
    TFormPasswordRequest prompt;
    bool before = true, typed = false, erased = true;
    WhenModalShown([&](QWidget *w) {
        auto *ok = w->findChild<TButtonPNG *>("ButtonOk");
        auto *edit = w->findChild<QLineEdit *>("EditPassword");
        // OK is enabled by any non-empty text, not only by the right one: "a" enables it against
        // "abc", and erasing disables it again.
        before = ok->isEnabled();
        QTest::keyClick(edit, Qt::Key_A);
        typed = ok->isEnabled();
        QTest::keyClick(edit, Qt::Key_Backspace);
        erased = ok->isEnabled();
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    prompt.GetPassword("abc");
    EXPECT_FALSE(before);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(erased);
}

TEST_F(PasswordPromptTest, HeaderCloseAfterAnEarlierOkIsNoConfirmation)
{
    TFormPasswordRequest prompt;
    TypeAndPress("", Qt::Key_Return);
    ASSERT_TRUE(prompt.GetPassword(""));
    // The earlier confirmation must not carry over: closing through the header button gives false.
    WhenModalShown([](QWidget *w) { QTest::mouseClick(w->findChild<TButtonPNG *>("SkinButtonClose"), Qt::LeftButton); });
    EXPECT_FALSE(prompt.GetPassword(""));
}

TEST_F(PasswordPromptTest, TextModeReturnsWhatWasTyped)
{
    TFormPasswordRequest prompt;
    TypeAndPress("project pass", Qt::Key_Enter);
    // Text mode accepts the keypad Enter and returns the typed text, whatever it is.
    EXPECT_EQ(prompt.GetPasswordString(), "project pass");
    EXPECT_TRUE(prompt.EditPassword()->text().isEmpty()); // nothing stays behind in the window
    TypeAndPress("project pass", Qt::Key_Escape);
    EXPECT_EQ(prompt.GetPasswordString(), "");
    // Escape gives an empty string, and the edit stays in password echo mode after text mode.
    EXPECT_EQ(prompt.EditPassword()->echoMode(), QLineEdit::Password);
}

TEST_F(PasswordPromptTest, ASecondRequestWhileShowingIsRefused)
{
    TFormPasswordRequest prompt;
    bool second = true;
    QString secondText = "x";
    WhenModalShown([&](QWidget *w) {
        // These calls run while the prompt is already shown. They return at once with false and an
        // empty string instead of opening another window.
        second = prompt.GetPassword("abc");
        secondText = prompt.GetPasswordString();
        auto *edit = w->findChild<QLineEdit *>("EditPassword");
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_TRUE(prompt.GetPassword("abc"));
    EXPECT_FALSE(second);
    EXPECT_TRUE(secondText.isEmpty());
}

TEST_F(PasswordPromptTest, IndicatorFollowsLayoutAndCapsLockWhileShown)
{
    TFormPasswordRequest prompt;
    QString first, russian, caps;
    bool timerRuns = false;
    int interval = 0;
    WhenModalShown([&](QWidget *w) {
        auto *label = w->findChild<QLabel *>("LabelKeyboard_notranslate");
        first = label->text();
        timerRuns = prompt.TimerKeyboard()->isActive();
        interval = prompt.TimerKeyboard()->interval();
        keyboard.layout = "ru";
        // Called directly so the test does not have to wait for the timer.
        prompt.UpdateKeyboardIndicator(); // what the 100 ms timer does
        russian = label->text();
        keyboard.capsLock = true;
        prompt.UpdateKeyboardIndicator();
        caps = label->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    prompt.GetPassword("abc");
    EXPECT_EQ(first, "EN ");
    EXPECT_EQ(russian, "RU ");
    EXPECT_EQ(caps, "RU CapsLock");
    EXPECT_TRUE(timerRuns);
    EXPECT_EQ(interval, 100);
    // The keyboard timer runs only while the prompt is shown and is stopped once it closes.
    EXPECT_FALSE(prompt.TimerKeyboard()->isActive());
}

TEST_F(PasswordPromptTest, CapsLockTextsComeFromTheLanguage)
{
    Texts().LNG_CapslockOnShort = QStringLiteral("Caps <on>");
    Texts().LNG_CapslockOffShort = QStringLiteral("caps off");
    TFormPasswordRequest prompt;
    // Layout unknown, Caps Lock known and on, so the label holds only the language's Caps Lock
    // text.
    keyboard = {false, "", true, true};
    prompt.UpdateKeyboardIndicator();
    const QString on = prompt.LabelKeyboard()->text();
    keyboard.capsLock = false;
    prompt.UpdateKeyboardIndicator();
    const QString off = prompt.LabelKeyboard()->text();
    // Restores the default texts before the checks, so later tests see the normal language texts.
    Texts() = TProgramTexts();
    EXPECT_EQ(on, "Caps <on>");
    EXPECT_EQ(off, "caps off");
    // Plain text format makes "<on>" show as typed rather than being read as markup.
    EXPECT_EQ(prompt.LabelKeyboard()->textFormat(), Qt::PlainText);
}

TEST_F(PasswordPromptTest, Screenshot)
{
    const QString target = DialogsScreenshot("password.png");
    // DialogsScreenshot returns an empty path unless the environment variable is set.
    if (target.isEmpty())
        GTEST_SKIP() << "set QV_DIALOGS_SCREENSHOTS to write the picture";
    TFormPasswordRequest prompt;
    keyboard = {true, "ru", true, true};
    bool saved = false;
    WhenModalShown([&](QWidget *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>("EditPassword"), "secret");
        saved = w->grab().save(target);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    prompt.GetPassword("x");
    EXPECT_TRUE(saved);
}

// Under Xvfb (QT_QPA_PLATFORM=xcb) the X server's keyboard is read; with no
// display at all nothing is known, and nothing is shown.
TEST(KeyboardStateTest, ReadsTheXServerOrKnowsNothing)
{
    const KeyboardStateInfo state = ReadKeyboardState();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        EXPECT_FALSE(state.layoutKnown);
        EXPECT_FALSE(state.capsKnown);
        EXPECT_EQ(TFormPasswordRequest::IndicatorText(state, "CapsLock", ""), "");
    } else if (state.layoutKnown) {
        // When the layout can be read, Caps Lock must be readable too, and the layout name must
        // not be empty.
        EXPECT_TRUE(state.capsKnown);
        EXPECT_FALSE(state.layout.isEmpty());
    }
}
