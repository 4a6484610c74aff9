/*
 * Provides a dialog that picks a custom sound file for one event. Start records the event by
 * handle together with its path at opening. Browse, Test and Reset then change the shown path, and
 * Test also writes it into the event to play it. Finish either keeps an existing file on OK or
 * restores the opening path, then forgets the event. Paths under the program folder are stored
 * relative to it, with backslashes.
 */
#include "editors/SoundChooser.h"

#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "platform/SoundPlayer.h"
#include "scene/Events.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>

namespace {

QString slashed(const QString &path) { return QString(path).replace(u'\\', u'/'); }

QString programFolder() { return RecordHooks().settings->ProgramFolder(); }

} // namespace

// An empty path or folder is never "under". The trailing slash keeps "C:/Prog" from matching
// "C:/Program2/a.wav".
bool IsUnderFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(slashed(path));
    QString f = QDir::cleanPath(slashed(folder));
    if (!f.endsWith(u'/'))
        f += u'/';
    return p.startsWith(f);
}

// Example: folder "C:/App" and path "C:/App/Sounds/a.wav" give "Sounds\a.wav". A path outside the
// folder is returned unchanged.
QString StoredSoundPath(const QString &path, const QString &programFolder)
{
    if (!IsUnderFolder(path, programFolder))
        return path;
    const QString rest = QDir(QDir::cleanPath(slashed(programFolder))).relativeFilePath(QDir::cleanPath(slashed(path)));
    return QString(rest).replace(u'/', u'\\');
}

TFormSetCustomSound::TFormSetCustomSound(QWidget *parent) : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("FormSetCustomSound"));
    setMinimumSize(380, 187);
    setMaximumSize(450, 300);
    resize(379, 185 + HeaderHeight());
    // Only OK is left; Finish treats any other result as cancel.
    ButtonCancel()->hide();

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LabelPath_notranslate"));
    m_label->setTextFormat(Qt::PlainText);
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new TSkinButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->resize(110, 24);
        return b;
    };
    m_browse = button("btnBrowse", QStringLiteral("Browse..."));
    m_test = button("btnTest", QStringLiteral("Test sound"));
    m_reset = button("btnSetDefault", QStringLiteral("Reset to default"));
    m_setDefault = new QCheckBox(QStringLiteral("Использовать этот звук также и для новых событий"), this);
    m_setDefault->setObjectName(QStringLiteral("CheckBoxSetDefault"));
    connect(m_browse, &QAbstractButton::clicked, this, &TFormSetCustomSound::btnBrowseClick);
    connect(m_test, &QAbstractButton::clicked, this, &TFormSetCustomSound::btnTestClick);
    connect(m_reset, &QAbstractButton::clicked, this, &TFormSetCustomSound::btnSetDefaultClick);

    // The default chooser opens the file dialog for mp3 and wav files. It is a replaceable member,
    // and btnBrowseClick checks that it is set before calling it.
    chooseFile = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileName(this, QString(), startFolder, QStringLiteral("Sounds (*.mp3 *.wav)"));
    };
}

void TFormSetCustomSound::resizeEvent(QResizeEvent *event)
{
    TFormSkinned::resizeEvent(event);
    const int top = HeaderHeight() + 14;
    m_label->setGeometry(16, top, width() - 32, 20);
    m_browse->move(16, top + 30);
    m_test->move(16 + 120, top + 30);
    m_reset->move(16 + 240, top + 30);
    m_setDefault->setGeometry(16, top + 66, width() - 32, 22);
    // Setting the same path again re-elides it to the label's new width.
    setPath(m_path); // the ellipsis follows the width
}

TEventObject *TFormSetCustomSound::event() const
{
    // This is null once the scene is forgotten, the object is freed, or the handle no longer names
    // an event.
    return m_scene ? dynamic_cast<TEventObject *>(m_scene->Resolve(m_event)) : nullptr;
}

void TFormSetCustomSound::setPath(const QString &path)
{
    m_path = path;
    // An empty path stands for the default sound and shows its text. The middle of a long path is
    // elided to the label width, never below 40 pixels, and the tooltip keeps the full text.
    const QString shown = path.isEmpty() ? Texts().LNG_Default_Sound : path;
    m_label->setText(m_label->fontMetrics().elidedText(shown, Qt::ElideMiddle, std::max(40, m_label->width())));
    m_label->setToolTip(shown);
}

QString TFormSetCustomSound::existingFile(const QString &path) const
{
    if (path.isEmpty())
        return QString();
    const QString asWritten = slashed(path);
    if (QFileInfo(asWritten).isFile())
        return asWritten;
    // A relative stored path, as StoredSoundPath writes it, is looked up below the program folder.
    // The result is empty when neither place holds a file.
    const QString below = programFolder() + asWritten;
    return !programFolder().isEmpty() && QFileInfo(below).isFile() ? below : QString();
}

void TFormSetCustomSound::stopPlayer()
{
    ISoundPlayer &player = *RecordHooks().sound;
    if (player.isPlaying())
        player.stop();
}

void TFormSetCustomSound::ShowForm(TSceneObject &object)
{
    auto *ev = dynamic_cast<TEventObject *>(&object);
    if (!ev)
        return;
    Start(*ev);
    Finish(ShowModal());
}

void TFormSetCustomSound::Start(TEventObject &ev)
{
    m_scene = &ev.OwnerScene();
    m_event = m_scene->HandleOf(&ev);
    // The path at opening lets Finish undo the path that btnTestClick wrote into the event.
    m_pathAtOpening = ev.SoundFilePath;
    setPath(ev.SoundFilePath);
    setWindowTitle(ev.GetName());
    m_setDefault->setChecked(false);
    stopPlayer();
    // The result is mrCancel until OK sets another.
    ResultCode = mrCancel;
}

void TFormSetCustomSound::Finish(int result)
{
    TEventObject *ev = event();
    if (ev && result == mrOk) {
        // A file that is gone leaves the default sound.
        const QString chosen = existingFile(m_path).isEmpty() ? QString() : m_path;
        ev->SoundFilePath = chosen;
        if (m_setDefault->isChecked() && setDefaultSound)
            setDefaultSound(chosen);
        // The project keeps it, and a server project sends it on.
        if (chosen != m_pathAtOpening)
            ev->Changed(TChangeKind::Modified);
    } else if (ev) {
        ev->SoundFilePath = m_pathAtOpening; // undoes a try
    }
    stopPlayer();
    m_event = {};
    m_scene = nullptr;
}

void TFormSetCustomSound::FormShow()
{
    TFormSkinned::FormShow();
    FocusOkButton();
}

bool TFormSetCustomSound::FormKeyPress(QKeyEvent *e)
{
    // Enter acts as OK only while OK is visible and enabled; otherwise the base handles the key.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && ButtonOk()->isVisible() &&
        ButtonOk()->isEnabled()) {
        ButtonOkClick();
        return true;
    }
    return TFormSkinned::FormKeyPress(e);
}

void TFormSetCustomSound::btnBrowseClick()
{
    const QString asWritten = slashed(m_path);
    // Browsing starts in the data folder's Sounds folder, or in the folder of the current file
    // when it exists as written or below the program folder.
    QString start = RecordHooks().settings->DataFolder() + QStringLiteral("Sounds/");
    if (!m_path.isEmpty() && QFileInfo(asWritten).isFile())
        start = QFileInfo(asWritten).path();
    else if (!m_path.isEmpty() && QFileInfo(programFolder() + asWritten).isFile())
        start = QFileInfo(programFolder() + asWritten).path();
    const QString file = chooseFile ? chooseFile(start) : QString();
    if (!file.isEmpty())
        setPath(StoredSoundPath(file, programFolder()));
}

void TFormSetCustomSound::btnTestClick()
{
    stopPlayer();
    TEventObject *ev = event();
    if (!ev)
        return;
    // Playing goes through the event, so its SoundFilePath is set to the shown path first. A path
    // whose file is missing plays nothing.
    if (m_path.isEmpty()) {
        ev->SoundFilePath.clear();
        ev->PlaySound();
    } else if (!existingFile(m_path).isEmpty()) {
        ev->SoundFilePath = m_path;
        ev->PlaySound();
    }
}

// An empty path selects the default sound, which takes effect on OK.
void TFormSetCustomSound::btnSetDefaultClick() { setPath(QString()); }
