/*
 * Provides the idle-lock settings dialog, the project-password dialog and the object that hides
 * and restores windows as the program locks and unlocks. Both dialogs load their state from the
 * settings each time they are shown, and write it back only when closed with OK. The password
 * dialog also polls the keyboard every 50 ms to show the Caps Lock state. TProgramLock changes the
 * lock state through the settings. LockStateChanged, fed from the settings' lock hook, does the
 * hiding and showing.
 */
#include "LockDialogs.h"

#include "DialogControls.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormPasswordRequest.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/SkinButtons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {

TFormPasswordIdle *g_formPasswordIdle = nullptr;
TFormPasswordProject *g_formPasswordProject = nullptr;

constexpr int kKeyboardIntervalMs = 50;
// Same order as the texts in idleItemText and as TFormPasswordIdle::kChoices: index i names,
// labels and sets the same choice.
const char *const kIdleItemNames[7] = {"N30Seconds", "N1Minute",   "N3Minutes",       "N5Minutes",
                                       "N15Minutes", "N30Minutes", "NBlockImmediately"};

const QString &idleItemText(int index, const TProgramTexts &t)
{
    const QString *texts[7] = {&t.LNG_30Seconds, &t.LNG_1Minute,   &t.LNG_3Minutes, &t.LNG_5Minutes,
                               &t.LNG_15Minutes, &t.LNG_30Minutes, &t.LNG_AtOnce};
    // The index must lie within the seven entries; the table holds pointers, so the returned
    // reference stays tied to the texts object.
    return *texts[index];
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QLineEdit *makePasswordEdit(QWidget *parent, const char *name, QRect geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(TFormPasswordRequest::kMaxPasswordLength);
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

QString IdleTimeText(int seconds, const TProgramTexts &texts)
{
    for (int i = 0; i < int(TFormPasswordIdle::kChoices.size()); ++i)
        if (TFormPasswordIdle::kChoices[size_t(i)] == seconds)
            return idleItemText(i, texts);
    return QString::number(seconds) + u' ' + texts.LNG_Seconds;
}

TFormPasswordIdle *FormPasswordIdle()
{
    return g_formPasswordIdle;
}

TFormPasswordProject *FormPasswordProject()
{
    return g_formPasswordProject;
}

// ---- TFormPasswordIdle ----

TFormPasswordIdle::TFormPasswordIdle(TProgramSettings &settings, QWidget *parent)
    : TFormSkinned(parent), m_settings(settings)
{
    // Only the first instance registers for FormPasswordIdle().
    if (!g_formPasswordIdle)
        g_formPasswordIdle = this;
    setObjectName(QStringLiteral("FormPasswordIdle"));
    setWindowTitle(QStringLiteral("Блокировка программы"));
    SetIconFileName(QStringLiteral("IconKey.png"));
    resize(440, 250);

    m_block = MakeSkinCheckBox(this, "CheckBoxBlock1", QStringLiteral("Блокировать программу в свёрнутом состоянии"),
                               QRect(30, 58, 390, 22));
    m_block2 = MakePlainLabel(this, "LabelBlock2", QStringLiteral("при бездействии пользователя более, чем"),
                              QRect(52, 84, 368, 20));
    m_idleTime = new TButtonEdit(this, "EditIdleTime", QRect(52, 108, 200, 24));
    MakePlainLabel(this, "LabelInfo1", QStringLiteral("Программа блокируется, только если у"),
                   QRect(30, 142, 390, 18));
    MakePlainLabel(this, "LabelInfo2", QStringLiteral("текущего проекта есть пароль."), QRect(30, 160, 390, 18));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenuIdleTime"));
    // One action per entry of m_items, each named after kIdleItemNames[i] and calling
    // ChooseIdleTime(i).
    for (int i = 0; i < int(m_items.size()); ++i) {
        QAction *a = m_menu->addAction(idleItemText(i, Texts()));
        a->setObjectName(QString::fromLatin1(kIdleItemNames[i]));
        connect(a, &QAction::triggered, this, [this, i] { ChooseIdleTime(i); });
        m_items[size_t(i)] = a;
    }
    m_idleTime->SetMenu(m_menu);
    connect(m_idleTime, &TButtonEdit::ButtonClick, this, &TFormPasswordIdle::EditIdleTimeButtonClick);
    // The edit is enabled only while the lock box is ticked.
    connect(m_block, &QCheckBox::toggled, m_idleTime, &QWidget::setEnabled);
}

TFormPasswordIdle::~TFormPasswordIdle()
{
    if (g_formPasswordIdle == this)
        g_formPasswordIdle = nullptr;
}

void TFormPasswordIdle::ShowDialog()
{
    ShowModeless(this);
}

void TFormPasswordIdle::EditIdleTimeButtonClick()
{
    m_menu->popup(m_idleTime->MenuPosition());
}

void TFormPasswordIdle::ShowThreshold()
{
    m_idleTime->SetText(IdleTimeText(m_pending, Texts()));
    m_block2->setVisible(m_pending != 0);
}

void TFormPasswordIdle::ChooseIdleTime(int index)
{
    // The choice stays pending; the settings change only in FormHide after OK.
    m_pending = kChoices[size_t(index)];
    ShowThreshold();
    // Focus moves to OK, so Enter accepts the choice just made.
    FocusOkButton();
}

void TFormPasswordIdle::FormShow()
{
    TFormSkinned::FormShow();
    // Starts as Cancel, so closing in any way other than OK discards the changes.
    ResultCode = mrCancel;
    for (int i = 0; i < int(m_items.size()); ++i)
        m_items[size_t(i)]->setText(idleItemText(i, Texts()));
    m_pending = m_settings.IdleTimeThreshold;
    m_block->setChecked(m_settings.IdleLock);
    // Set directly because toggled does not fire when setChecked leaves the box unchanged, and the
    // edit could keep an older enabled state.
    m_idleTime->setEnabled(m_block->isChecked());
    ShowThreshold();
}

void TFormPasswordIdle::FormHide()
{
    TFormSkinned::FormHide();
    if (ResultCode != mrOk)
        return;
    // Reset so that a later hide without OK does not apply the values again.
    ResultCode = mrCancel;
    m_settings.IdleLock = m_block->isChecked();
    m_settings.IdleTimeThreshold = m_pending;
}

// ---- TFormPasswordProject ----

TFormPasswordProject::TFormPasswordProject(TProgramSettings &settings, QWidget *parent)
    : TFormSkinned(parent), m_settings(settings)
{
    // Only the first instance registers for FormPasswordProject().
    if (!g_formPasswordProject)
        g_formPasswordProject = this;
    setObjectName(QStringLiteral("FormPasswordProject"));
    setWindowTitle(QStringLiteral("Пароль проекта"));
    SetIconFileName(QStringLiteral("IconKey.png"));
    resize(440, 290);

    m_labelOld = MakePlainLabel(this, "LabelOldPass", QStringLiteral("Текущий пароль:"), QRect(30, 58, 170, 20));
    m_old = makePasswordEdit(this, "EditOld", QRect(210, 56, 200, 24));
    m_labelNew1 = MakePlainLabel(this, "LabelNewPass1", QStringLiteral("Новый пароль:"), QRect(30, 88, 170, 20));
    m_new1 = makePasswordEdit(this, "EditNew1", QRect(210, 86, 200, 24));
    m_labelNew2 =
        MakePlainLabel(this, "LabelNewPass2", QStringLiteral("Новый пароль ещё раз:"), QRect(30, 118, 170, 20));
    m_new2 = makePasswordEdit(this, "EditNew2", QRect(210, 116, 200, 24));
    m_error = MakePlainLabel(this, "LabelError", QStringLiteral("Пароли не совпали. Повторите ввод."),
                             QRect(30, 146, 390, 20));
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, QColor(0xB0, 0, 0));
    m_error->setPalette(red);
    m_keyboard = MakePlainLabel(this, "LabelKeyboard_notranslate", QString(), QRect(210, 146, 200, 20));
    MakePlainLabel(this, "LabelInfo1", QStringLiteral("Пароль нужен для открытия файла проекта"),
                   QRect(30, 174, 390, 18));
    MakePlainLabel(this, "LabelInfo2", QStringLiteral("и для снятия блокировки программы."), QRect(30, 192, 390, 18));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerKeyboard"));
    m_timer->setInterval(kKeyboardIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TFormPasswordProject::TimerKeyboardTimer);

    connect(m_old, &QLineEdit::textChanged, this, &TFormPasswordProject::EditOldChange);
    for (QLineEdit *e : {m_new1, m_new2})
        connect(e, &QLineEdit::textChanged, m_error, &QWidget::hide);
    // OK checks the passwords before anything closes.
    disconnect(ButtonOk(), &QPushButton::clicked, this, &TFormSkinned::ButtonOkClick);
    connect(ButtonOk(), &QPushButton::clicked, this, &TFormPasswordProject::SkinButtonOkClick);

    // Set as the default here; it may be replaced, or emptied, in which case an empty new password
    // never removes an existing one.
    AskRemovePassword = [](const QString &text, const QString &caption) {
        return FormQuery()->QuestionYesNo(text, caption, TFormQuery::GlyphWarning) == TFormQuery::AnswerYes;
    };
}

TFormPasswordProject::~TFormPasswordProject()
{
    // The fields are cleared before the window goes, so the typed passwords do not linger in the
    // edits.
    ClearEdits();
    if (g_formPasswordProject == this)
        g_formPasswordProject = nullptr;
}

void TFormPasswordProject::ShowDialog()
{
    ShowModeless(this);
}

bool TFormPasswordProject::OldPasswordMatches() const
{
    // The whole password the project holds, not its masked copy (which is
    // empty for passwords longer than it keeps).
    return m_old->text() == m_settings.ProjectPassword;
}

void TFormPasswordProject::SetNewRowsVisible(bool visible)
{
    for (QWidget *w : {static_cast<QWidget *>(m_labelNew1), static_cast<QWidget *>(m_new1),
                       static_cast<QWidget *>(m_labelNew2), static_cast<QWidget *>(m_new2)})
        w->setVisible(visible);
}

void TFormPasswordProject::ClearEdits()
{
    for (QLineEdit *e : {m_old, m_new1, m_new2}) {
        // Blocking signals keeps clearing from running EditOldChange or hiding the error label, so
        // the visibility the caller sets afterwards stands.
        const QSignalBlocker quiet(e);
        e->clear();
    }
}

void TFormPasswordProject::FormShow()
{
    TFormSkinned::FormShow();
    ResultCode = mrCancel;
    m_error->hide();
    ClearEdits();
    // Forces the next TimerKeyboardTimer call to refresh the label even when the keyboard state
    // has not changed since the last show.
    m_keyboardShown = false;
    TimerKeyboardTimer();
    m_timer->start();
    const bool hasPassword = !m_settings.ProjectPassword.isEmpty();
    m_labelOld->setVisible(hasPassword);
    m_old->setVisible(hasPassword);
    // With a password set, only the current-password row shows and OK stays off until it matches;
    // without one, the new rows show and OK is on at once.
    SetNewRowsVisible(!hasPassword);
    ButtonOk()->setEnabled(!hasPassword);
    (hasPassword ? m_old : m_new1)->setFocus();
}

void TFormPasswordProject::FormHide()
{
    TFormSkinned::FormHide();
    m_timer->stop();
    // Typed passwords do not stay behind in a hidden window.
    ClearEdits();
}

void TFormPasswordProject::EditOldChange()
{
    const bool match = OldPasswordMatches();
    SetNewRowsVisible(match);
    ButtonOk()->setEnabled(match);
    m_error->hide();
}

bool TFormPasswordProject::FormKeyPress(QKeyEvent *event)
{
    // The base window's keys are handled first; Enter is handled here only when the base leaves
    // it.
    if (TFormSkinned::FormKeyPress(event))
        return true;
    if (!isEnter(event))
        return false;
    QWidget *focus = focusWidget();
    if (focus == m_old) {
        // Enter moves on only from the right password; a wrong one is wiped.
        if (OldPasswordMatches())
            m_new1->setFocus();
        else
            m_old->clear();
        return true;
    }
    if (focus == m_new1) {
        m_new2->setFocus();
        return true;
    }
    if (focus == m_new2) {
        ButtonOk()->setFocus();
        return true;
    }
    // Enter on any other control is left to the caller.
    return false;
}

void TFormPasswordProject::SkinButtonOkClick()
{
    // Copied now, because ButtonOkClick below may change what the settings hold through the
    // dialog's closing.
    const QString current = m_settings.ProjectPassword;
    if (m_new1->text() != m_new2->text() || !OldPasswordMatches()) {
        {
            const QSignalBlocker q1(m_new1), q2(m_new2);
            m_new1->clear();
            m_new2->clear();
        }
        m_new1->setFocus();
        m_error->show();
        return;
    }
    // Taken before ButtonOkClick, which empties the fields as the window closes.
    const QString chosen = m_new1->text();
    ButtonOkClick(); // closes (and empties the fields)
    // Clearing an existing password needs a yes to the question; a no keeps the old password and
    // leaves the project unmodified. With no old password, an empty choice reaches the last two
    // lines: an empty password is stored and the project is marked modified.
    if (!current.isEmpty() && chosen.isEmpty()) {
        const TProgramTexts &t = Texts();
        if (AskRemovePassword && AskRemovePassword(t.LNG_PasswordEmptyQuery, t.LNG_PasswordEmptyQueryCaption)) {
            m_settings.SetProjectModified(true);
            m_settings.SetProjectPassword(QString());
            // Without a password the program cannot stay locked, so it is unlocked as well.
            m_settings.SetProgramLocked(false);
        }
        return;
    }
    m_settings.SetProjectPassword(chosen);
    m_settings.SetProjectModified(true);
}

QString TFormPasswordProject::KeyboardText(const KeyboardStateInfo &state, const TProgramTexts &texts)
{
    return TFormPasswordRequest::IndicatorText(state, texts.LNG_CapslockOn, texts.LNG_CapslockOff);
}

QColor TFormPasswordProject::KeyboardColor(const KeyboardStateInfo &state)
{
    // Dark red only when Caps Lock is known to be on; an unknown state gets the normal colour.
    return state.capsKnown && state.capsLock ? QColor(0x80, 0, 0) : ToQColor(0xFF344B70u);
}

void TFormPasswordProject::TimerKeyboardTimer()
{
    const auto &source = TFormPasswordRequest::KeyboardSource;
    // With no keyboard source, a default-made state is shown.
    const KeyboardStateInfo state = source ? source() : KeyboardStateInfo{};
    // The label is redrawn only when the state changed, or on the first call after FormShow.
    if (m_keyboardShown && state == m_keyboardState)
        return;
    m_keyboardState = state;
    m_keyboardShown = true;
    m_keyboard->setText(KeyboardText(state, Texts()));
    QPalette pal = m_keyboard->palette();
    pal.setColor(QPalette::WindowText, KeyboardColor(state));
    m_keyboard->setPalette(pal);
}

// ---- TProgramLock ----

TProgramLock::TProgramLock(TProgramSettings &settings, QWidget *mainWindow, Hooks hooks, QObject *parent)
    : QObject(parent), m_settings(settings), m_main(mainWindow), m_hooks(std::move(hooks))
{
    // A missing password prompt is replaced by the shared password request window, so Unlock can
    // always call it.
    if (!m_hooks.askPassword)
        m_hooks.askPassword = [](const QString &expected) { return FormPasswordRequest()->GetPassword(expected); };
}

bool TProgramLock::Lock()
{
    // Without a project password there is nothing to unlock with, so the lock is refused and false
    // returned.
    if (m_settings.ProjectPassword.isEmpty())
        return false;
    m_settings.SetProgramLocked(true);
    return true;
}

bool TProgramLock::Unlock()
{
    if (!m_settings.Locked)
        return true;
    // A wrong password, or a cancelled prompt, keeps the program locked.
    if (!m_hooks.askPassword(m_settings.ProjectPassword))
        return false;
    // The idle count starts again from zero, so the idle lock does not lock again at once.
    m_settings.IdleSeconds = 0;
    m_settings.SetProgramLocked(false);
    return true;
}

void TProgramLock::LockStateChanged(bool locked)
{
    // The idle timer confirms a lock at every tick: act on changes only.
    if (locked == m_applied)
        return;
    m_applied = locked;
    if (!locked) {
        // The list is emptied before any window is shown, so a lock that arrives while windows are
        // showing starts a fresh list. QPointer skips windows deleted while they were hidden.
        const QList<QPointer<QWidget>> windows = std::exchange(m_hidden, {});
        for (const QPointer<QWidget> &w : windows)
            if (w)
                w->show();
        return;
    }
    QWidget *prompt = FormPasswordRequest();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A modal window in the middle of its question keeps running: hiding it
        // would answer it.
        if (!w->isVisible() || w == m_main || w == prompt || w->isModal() || qobject_cast<QMenu *>(w))
            continue;
        // The tray icon is a small window of its own on X11 (embedded in the
        // tray host): hidden, the icon would be gone until the program ends.
        if (w->inherits("QSystemTrayIconSys"))
            continue;
        // Remembered so that an unlock shows exactly these windows again.
        m_hidden.append(w);
        w->hide();
    }
    // The main window is never hidden; it is only minimized, through the hook, when it is visible
    // and a hook is set.
    if (m_main && m_main->isVisible() && m_hooks.minimizeApplication)
        m_hooks.minimizeApplication();
}
