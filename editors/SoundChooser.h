#pragma once
#include "foundation/ui/FormSkinned.h"
#include "scene/ObjectHandle.h"
#include "view/window/UpperLayers.h"

#include <functional>

class QCheckBox;
class QLabel;
class TSkinButton;
class TEventObject;
class TScene;

// Whether path lies in folder or below it, by whole path parts: "/opt/q2/a"
// is not below "/opt/q", nor is "/home/opt/q/a".
bool IsUnderFolder(const QString &path, const QString &folder);

// A sound path as the event keeps it: below the program folder relative to it
// (with "\" as stored paths always had it), any other path in full.
QString StoredSoundPath(const QString &path, const QString &programFolder);

// The chooser of an event's reminder sound: the file, a try of it through the
// program's sound player, back to the default sound, and whether new events
// take the choice too. Esc and the header's close button keep the event's
// former sound, even after a try.
class TFormSetCustomSound : public TFormSkinned, public ISoundChooser {
    Q_OBJECT
public:
    explicit TFormSetCustomSound(QWidget *parent = nullptr);

    // The whole dialog for one event; nothing for any other object.
    void ShowForm(TSceneObject &object) override;
    // Its two halves, around the modal showing.
    void Start(TEventObject &event);
    void Finish(int result);

    // The path the label stands for; empty: the default sound.
    const QString &ChosenPath() const { return m_path; }
    void btnBrowseClick();
    void btnTestClick();
    void btnSetDefaultClick();

    // The file dialog (tests answer it); gets the folder to start in.
    std::function<QString(const QString &startFolder)> chooseFile;
    // Stores the default sound of new events (the settings).
    std::function<void(const QString &path)> setDefaultSound;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setPath(const QString &path);
    // The file a path names as written or below the program folder; empty
    // when neither exists.
    QString existingFile(const QString &path) const;
    TEventObject *event() const;
    void stopPlayer();

    ObjectHandle m_event;
    TScene *m_scene = nullptr;
    QString m_pathAtOpening;
    QString m_path;
    QLabel *m_label;
    TSkinButton *m_browse, *m_test, *m_reset;
    QCheckBox *m_setDefault;
};
