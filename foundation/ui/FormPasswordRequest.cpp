/*
 * A modal password prompt with two modes: checking a typed password against an expected one, or
 * returning whatever was typed. Run stores the mode and the expected text, clears the field,
 * presets the Cancel result and runs the modal loop; GetPassword and GetPasswordString read the
 * field after it returns and clear it. While the form is shown, a timer polls the keyboard every
 * 100 ms and rewrites the layout and Caps Lock indicator only when the state changed. FormHide
 * stops the timer and drops the expected text.
 */
#include "FormPasswordRequest.h"

#include "GlobalWindow.h"

#include "foundation/ProgramTexts.h"

#include "SkinButtons.h"
#include "SkinFileNames.h"
#include "SkinFiles.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

// The real keyboard by default; replacing it changes what every prompt shows.
std::function<KeyboardStateInfo()> TFormPasswordRequest::KeyboardSource = [] { return ReadKeyboardState(); };

namespace {
constexpr int kKeyboardIntervalMs = 100;
}

TFormPasswordRequest::TFormPasswordRequest(QWidget *parent)
    : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("FormPasswordRequest"));
    setWindowTitle(QStringLiteral("Пароль"));
    resize(380, 190);

    m_glyph = new QLabel(this);
    m_glyph->setObjectName(QStringLiteral("ImageGlyph"));
    m_glyph->setGeometry(22, 50, 65, 65);
    const QImage glyph = LoadSkinImage(SkinNames::GlyphPasswordRequest);
    if (!glyph.isNull())
        m_glyph->setPixmap(QPixmap::fromImage(glyph));

    m_prompt = new QLabel(QStringLiteral("Введите пароль:"), this);
    m_prompt->setObjectName(QStringLiteral("LabelEnterPass"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setGeometry(100, 52, 250, 20);

    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditPassword"));
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setMaxLength(kMaxPasswordLength);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    m_edit->setGeometry(100, 76, 250, 24);
    // OK is enabled for any non-empty text in both modes; the comparison with the expected
    // password is made only after the modal loop ends.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { ButtonOk()->setEnabled(!text.isEmpty()); });
    // The new try is under way: the word about the last one goes.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_wrong->hide(); });

    m_keyboard = new QLabel(this);
    m_keyboard->setObjectName(QStringLiteral("LabelKeyboard_notranslate"));
    m_keyboard->setTextFormat(Qt::PlainText);
    m_keyboard->setGeometry(100, 104, 250, 18);

    m_wrong = new QLabel(QStringLiteral("Неверный пароль. Повторите ввод."), this);
    m_wrong->setObjectName(QStringLiteral("LabelWrongPass"));
    m_wrong->setTextFormat(Qt::PlainText);
    m_wrong->setStyleSheet(QStringLiteral("QLabel { color: #800000; }"));
    m_wrong->setGeometry(100, 124, 250, 18);
    m_wrong->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerKeyboard"));
    m_timer->setInterval(kKeyboardIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TFormPasswordRequest::UpdateKeyboardIndicator);
}

TFormPasswordRequest::~TFormPasswordRequest()
{
    // The expected password's characters are overwritten with zeros before the string is released.
    m_expected.fill(u'\0');
}

QString TFormPasswordRequest::IndicatorText(const KeyboardStateInfo &state, const QString &capsOn,
                                            const QString &capsOff)
{
    QString text;
    // The layout tag is followed by a space only when it is not empty; for example a known layout
    // with Caps Lock unknown gives just the tag and a space.
    const QString tag = state.layoutKnown ? KeyboardLayoutTag(state.layout) : QString();
    if (!tag.isEmpty())
        text = tag + u' ';
    if (state.capsKnown)
        text += state.capsLock ? capsOn : capsOff;
    return text;
}

void TFormPasswordRequest::UpdateKeyboardIndicator()
{
    const KeyboardStateInfo state = KeyboardSource ? KeyboardSource() : KeyboardStateInfo{};
    // m_shownValid is cleared on every show, so the first call after showing always writes the
    // label.
    if (m_shownValid && state == m_shown)
        return;
    m_shown = state;
    m_shownValid = true;
    m_keyboard->setText(IndicatorText(state, Texts().LNG_CapslockOnShort, Texts().LNG_CapslockOffShort));
}

bool TFormPasswordRequest::Run(bool textMode, const QString &expected)
{
    m_textMode = textMode;
    m_expected = expected;
    m_edit->clear();
    // A close by the header button must not count as the OK of an earlier show.
    ResultCode = mrCancel;
    // The window can be destroyed during the modal loop; the guard makes that count as not
    // confirmed.
    QPointer<TFormPasswordRequest> self(this);
    ShowModal();
    return self && ResultCode == mrOk;
}

bool TFormPasswordRequest::GetPassword(const QString &expected)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return false;
    }
    // A copy is kept because FormHide clears m_expected before the typed text is compared.
    const QString wanted = expected;
    if (!Run(false, wanted))
        return false;
    // An exact, case-sensitive comparison of the whole text.
    const bool match = m_edit->text() == wanted;
    m_edit->clear(); // the typed password does not stay behind in the window
    return match;
}

QString TFormPasswordRequest::GetPasswordString(bool afterWrongPassword)
{
    if (isVisible()) {
        raise();
        activateWindow();
        return {};
    }
    // The wrong-password line is shown only for this prompt and hidden again once it closes.
    m_wrong->setVisible(afterWrongPassword);
    const bool confirmed = Run(true, QString());
    m_wrong->hide();
    if (!confirmed)
        return {};
    const QString typed = m_edit->text();
    m_edit->clear();
    return typed;
}

void TFormPasswordRequest::FormShow()
{
    TFormSkinned::FormShow();
    ButtonOk()->show();
    ButtonCancel()->show();
    ButtonYes()->hide();
    ButtonNo()->hide();
    ButtonCancelWide()->hide();
    ArrangeButtons();
    // The field is empty here, so in check mode OK starts disabled unless the expected password is
    // empty.
    ButtonOk()->setEnabled(m_textMode || m_edit->text() == m_expected);
    m_shownValid = false;
    UpdateKeyboardIndicator();
    m_timer->start();
    raise();
    activateWindow();
    m_edit->setFocus();
}

void TFormPasswordRequest::FormHide()
{
    TFormSkinned::FormHide();
    m_timer->stop();
    m_expected.clear();
}

bool TFormPasswordRequest::FormKeyPress(QKeyEvent *event)
{
    if (TFormSkinned::FormKeyPress(event))
        return true;
    // Enter in the password field confirms only when the base form did not take the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == m_edit) {
        ButtonOkClick();
        return true;
    }
    return false;
}

TFormPasswordRequest *FormPasswordRequest()
{
    return GlobalWindow<TFormPasswordRequest>();
}
