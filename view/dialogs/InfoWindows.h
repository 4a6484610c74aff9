#pragma once
#include "foundation/ui/FormSkinned.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class TClickLabel;
class TProgramSettings;

// "ver. " + major.minor, + ".release" when the release is not 0.
QString SplashVersionText(int major, int minor, int release);
// major.minor, + ".release" when the release is above 0.
QString AboutVersionText(int major, int minor, int release);

// The picture of the splash window, drawn here (513 x 208).
QImage DrawSplashPicture();

// The window shown while the program starts: the picture, a progress bar that
// grows by 4 pixels per per cent, the version and the year.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 513, kHeight = 208;

    explicit TFormSplash(int major, int minor, int release, QWidget *parent = nullptr);
    ~TFormSplash() override;

    // The bar becomes 4 × percent pixels wide and the window repaints at once.
    void SetProgress(int percent);
    int Progress() const { return m_progress; }

    QWidget *ImageProgress() const { return m_bar; }
    QLabel *LabelVersionNum() const { return m_version; }

private:
    QLabel *m_picture = nullptr;
    QWidget *m_bar = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_year = nullptr;
    int m_progress = 0;
};

// The splash while it exists; nullptr otherwise.
TFormSplash *FormSplash();

// Whether start-up shows the splash: not while the program starts hidden in
// the tray (unless it is given a project to open), nor when it is turned off.
bool SplashWanted(bool startHidden, bool hasArguments, bool suppressed);

// Help > About...: the name, version and build, the credits and the place of the
// log file; a click on that opens the file manager with the log selected.
class TFormAbout : public TFormSkinned
{
    Q_OBJECT
public:
    explicit TFormAbout(const TProgramSettings &settings, QWidget *parent = nullptr);
    ~TFormAbout() override;

    void ShowAbout();
    void SCLabelLogPathClick();

    // Opens the file manager with the file selected (the desktop's file manager
    // over D-Bus, else the folder); tests put their own here.
    static std::function<void(const QString &file)> RevealFile;

protected:
    void FormShow() override;

private:
    const TProgramSettings &m_settings;
    QLabel *m_versionNum = nullptr;
    QLabel *m_buildNum = nullptr;
    TClickLabel *m_logPath = nullptr;
};

// The about window while it exists; nullptr otherwise.
TFormAbout *FormAbout();
