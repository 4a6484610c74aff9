#pragma once
#include "FormSkinned.h"
#include "platform/KeyboardState.h"

#include <functional>

class QLabel;
class QLineEdit;
class QTimer;

// The password prompt: checks a typed password against an expected one
// (unlocking the program) or returns what was typed (opening a protected
// project). Shows the keyboard layout and the Caps Lock state while open.
// Modal and not re-entrant: a request while it is showing brings it to the
// front and is answered false or empty at once.
class TFormPasswordRequest : public TFormSkinned
{
    Q_OBJECT
public:
    explicit TFormPasswordRequest(QWidget *parent = nullptr);
    ~TFormPasswordRequest() override;

    // The longest password any field takes: the one a protected project is
    // opened with, so that every password a project can have can also be
    // typed where it is checked, changed or removed.
    static constexpr int kMaxPasswordLength = 32767;

    // True only when the user confirmed and typed exactly the expected password.
    bool GetPassword(const QString &expected);
    // What was typed; empty when cancelled. After a password that did not open
    // the project the prompt says it was wrong.
    QString GetPasswordString(bool afterWrongPassword = false);

    QLineEdit *EditPassword() const { return m_edit; }
    QLabel *LabelKeyboard() const { return m_keyboard; }
    QLabel *LabelWrongPassword() const { return m_wrong; }
    QTimer *TimerKeyboard() const { return m_timer; }

    // Where the keyboard state comes from (tests put a fake here).
    static std::function<KeyboardStateInfo()> KeyboardSource;
    // Reads the keyboard and rewrites the indicator when it changed; the Caps
    // Lock texts are the current language's LNG_CapslockOnShort and
    // LNG_CapslockOffShort.
    void UpdateKeyboardIndicator();

    // "EN " / "RU " / "" for the layout, then the Caps Lock text; nothing for
    // what could not be read.
    static QString IndicatorText(const KeyboardStateInfo &state, const QString &capsOn, const QString &capsOff);

protected:
    void FormShow() override;
    void FormHide() override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    bool Run(bool textMode, const QString &expected);

    QLineEdit *m_edit = nullptr;
    QLabel *m_prompt = nullptr;
    QLabel *m_keyboard = nullptr;
    QLabel *m_wrong = nullptr;
    QLabel *m_glyph = nullptr;
    QTimer *m_timer = nullptr;
    QString m_expected;
    bool m_textMode = false;
    bool m_shownValid = false;
    KeyboardStateInfo m_shown;
};

TFormPasswordRequest *FormPasswordRequest();
