#pragma once
#include "foundation/ui/FormSkinned.h"
#include "platform/KeyboardState.h"

#include <QList>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class TButtonEdit;
class TProgramSettings;
struct TProgramTexts;

// The idle time as the idle-lock dialog names it: the menu's texts for its
// seven choices, any other number of seconds as "<n> " + LNG_Seconds.
QString IdleTimeText(int seconds, const TProgramTexts &texts);

// When the program locks itself: after a chosen idle time, or at once when it
// is minimized (0 seconds); only while the project has a password. Values are
// taken over on OK.
class TFormPasswordIdle : public TFormSkinned
{
    Q_OBJECT
public:
    // The menu's choices in seconds, in the menu's order.
    static constexpr std::array<int, 7> kChoices = {30, 60, 180, 300, 900, 1800, 0};

    explicit TFormPasswordIdle(TProgramSettings &settings, QWidget *parent = nullptr);
    ~TFormPasswordIdle() override;

    void ShowDialog();
    void EditIdleTimeButtonClick();
    // One of the menu's items: kChoices[index].
    void ChooseIdleTime(int index);
    int PendingThreshold() const { return m_pending; }

protected:
    void FormShow() override;
    void FormHide() override;

private:
    void ShowThreshold();

    TProgramSettings &m_settings;
    QCheckBox *m_block = nullptr;
    TButtonEdit *m_idleTime = nullptr;
    QMenu *m_menu = nullptr;
    std::array<QAction *, 7> m_items{};
    QLabel *m_block2 = nullptr;
    int m_pending = 0;
};

// Sets, changes or removes the password of the open project. With a password
// set, the new-password rows and OK appear only once the whole current
// password is typed. Writes no file: the password takes effect at the next
// save and for unlocking.
class TFormPasswordProject : public TFormSkinned
{
    Q_OBJECT
public:
    explicit TFormPasswordProject(TProgramSettings &settings, QWidget *parent = nullptr);
    ~TFormPasswordProject() override;

    void ShowDialog();
    void SkinButtonOkClick();

    // Asks whether to remove the password; true for yes. The question box
    // unless a test scripts the answer.
    std::function<bool(const QString &text, const QString &caption)> AskRemovePassword;

    // The indicator's text and colour for a keyboard state.
    static QString KeyboardText(const KeyboardStateInfo &state, const TProgramTexts &texts);
    static QColor KeyboardColor(const KeyboardStateInfo &state);
    void TimerKeyboardTimer();

protected:
    void FormShow() override;
    void FormHide() override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    bool OldPasswordMatches() const;
    void EditOldChange();
    void SetNewRowsVisible(bool visible);
    void ClearEdits();

    TProgramSettings &m_settings;
    QLineEdit *m_old = nullptr, *m_new1 = nullptr, *m_new2 = nullptr;
    QLabel *m_labelOld = nullptr, *m_labelNew1 = nullptr, *m_labelNew2 = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_keyboard = nullptr;
    QTimer *m_timer = nullptr;
    bool m_keyboardShown = false;
    KeyboardStateInfo m_keyboardState;
};

// The lock itself. While the program is locked every window of it is hidden
// and the main window goes to the tray (or the task bar); the tray icon shows
// the locked images. Only the project password unlocks, and the windows the
// lock hid come back.
class TProgramLock : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // Sends the main window to the tray or the task bar.
        std::function<void()> minimizeApplication;
        // Asks for the password; true when exactly `expected` was typed. The
        // password prompt unless a test scripts it.
        std::function<bool(const QString &expected)> askPassword;
    };

    TProgramLock(TProgramSettings &settings, QWidget *mainWindow, Hooks hooks, QObject *parent = nullptr);

    // Locks when the project has a password; false (nothing done) otherwise.
    bool Lock();
    // Asks for the password while locked; true when the program is (now) unlocked.
    bool Unlock();
    // To be called whenever the settings' lock state changes (its lockChanged
    // hook): hides the windows on locking, shows them again on unlocking.
    void LockStateChanged(bool locked);

    const QList<QPointer<QWidget>> &HiddenWindows() const { return m_hidden; }

private:
    TProgramSettings &m_settings;
    QPointer<QWidget> m_main;
    Hooks m_hooks;
    QList<QPointer<QWidget>> m_hidden;
    bool m_applied = false;
};

// The program's dialogs of these kinds; nullptr while none exists.
TFormPasswordIdle *FormPasswordIdle();
TFormPasswordProject *FormPasswordProject();
