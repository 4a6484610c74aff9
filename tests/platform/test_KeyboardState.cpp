// The keyboard state read from a real X server. Needs one (run under Xvfb);
// without a display every test here is skipped.
#include "platform/KeyboardState.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// Opens its own connection to the X server and sets keyboard state through XKB. TearDown unlocks
// Caps Lock and returns to group 0, so even a failing test leaves the server as it found it.
class XKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || !(display = XOpenDisplay(nullptr)))
            GTEST_SKIP() << "no X display";
    }
    void TearDown() override
    {
        if (!display)
            return;
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
        XkbLockGroup(display, XkbUseCoreKbd, 0);
        XSync(display, False);
        XCloseDisplay(display);
    }
    Display *display = nullptr;
};

} // namespace

TEST_F(XKeyboardTest, CapsLockIsRead)
{
    // XSync waits until the server has applied the lock before ReadKeyboardState queries it.
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    XSync(display, False);
    KeyboardStateInfo state = ReadKeyboardState();
    ASSERT_TRUE(state.capsKnown);
    EXPECT_TRUE(state.capsLock);
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, 0);
    XSync(display, False);
    state = ReadKeyboardState();
    EXPECT_FALSE(state.capsLock);
}

TEST_F(XKeyboardTest, TheActiveGroupNamesTheLayout)
{
    const QString setxkbmap = QStandardPaths::findExecutable("setxkbmap");
    if (setxkbmap.isEmpty())
        GTEST_SKIP() << "setxkbmap is not installed";
    // Loads two layouts so that group 1 is "ru". The layout is reported by its lowercase name, and
    // KeyboardLayoutTag gives the uppercase tag.
    ASSERT_EQ(QProcess::execute(setxkbmap, {"-layout", "us,ru"}), 0);
    XkbLockGroup(display, XkbUseCoreKbd, 1);
    XSync(display, False);
    KeyboardStateInfo state = ReadKeyboardState();
    ASSERT_TRUE(state.layoutKnown);
    EXPECT_EQ(state.layout, "ru");
    EXPECT_EQ(KeyboardLayoutTag(state.layout), "RU");
    XkbLockGroup(display, XkbUseCoreKbd, 0);
    XSync(display, False);
    EXPECT_EQ(ReadKeyboardState().layout, "us");
}
