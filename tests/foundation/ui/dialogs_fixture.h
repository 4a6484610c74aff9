#pragma once
// Helpers for the skinned dialog tests: a throw-away skin folder with the few
// images a test needs, the program log in a temporary folder, and a way to act
// on a modal window once it shows.
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ui/SkinFiles.h"
#include "foundation/ui/SkinSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class DialogsSkinFolder
{
public:
    DialogsSkinFolder()
    {
        QDir().mkpath(Skin());
        ProgramFolderValues v;
        v.programFolder = m_dir.path() + "/";
        v.dataFolder = m_dir.path() + "/Data/";
        v.skinFolder = Skin();
        v.settingsFolder = m_dir.path() + "/Settings/";
        v.documentsFolder = m_dir.path() + "/Documents/";
        SetProgramFolders(v);
        QDir().mkpath(m_dir.path() + "/Log");
        ProgramLog().SetLogFolder(m_dir.path() + "/Log/");
        FreeSkinSettings();
        ForgetLoggedSkinFiles();
    }
    ~DialogsSkinFolder()
    {
        FreeSkinSettings();
        ForgetLoggedSkinFiles();
        SetProgramFolders({});
    }

    QString Skin() const { return m_dir.path() + "/Data/Skins/Quorvane/"; }

    // A one-colour image (BMP or PNG by the name's extension) below the skin folder.
    void WriteImage(const QString &relative, QSize size, QColor color) const
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        WriteImage(relative, image);
    }
    void WriteImage(const QString &relative, const QImage &image) const
    {
        const QString path = Skin() + relative;
        QDir().mkpath(QFileInfo(path).path());
        image.save(path);
    }
    void WriteText(const QString &relative, const QByteArray &text) const
    {
        const QString path = Skin() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QString Log() const
    {
        QFile f(ProgramLog().LogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
};

// Pictures of the dialogs for a look by eye (under Xvfb with QT_QPA_PLATFORM=xcb):
//   QV_DIALOGS_SCREENSHOTS=<folder> [QV_DIALOGS_SKIN=<bin>/Data/Skins/Quorvane/]
// The path to write name to, empty when no pictures are wanted. Switches to the
// shipped skin when one is named.
inline QString DialogsScreenshot(const QString &name)
{
    const QString folder = qEnvironmentVariable("QV_DIALOGS_SCREENSHOTS");
    if (folder.isEmpty())
        return {};
    const QString shipped = qEnvironmentVariable("QV_DIALOGS_SKIN");
    if (!shipped.isEmpty()) {
        ProgramFolderValues v = ProgramFolders();
        v.skinFolder = shipped.endsWith('/') ? shipped : shipped + '/';
        SetProgramFolders(v);
        FreeSkinSettings();
    }
    QDir().mkpath(folder);
    return folder + "/" + name;
}

namespace ModalWatchers {

// The watchers of WhenModalShown still waiting for a window.
inline std::vector<QPointer<QTimer>> &Waiting()
{
    static std::vector<QPointer<QTimer>> waiting;
    return waiting;
}

// A watcher ends with its test: one left waiting (the window it was there for
// never came) would act on the next test's first modal window, and write into
// the finished test's variables.
class EndWithTheirTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const QPointer<QTimer> &timer : Waiting())
            delete timer.data();
        Waiting().clear();
    }
};

inline void Keep(QTimer *timer)
{
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new EndWithTheirTest);
        return true;
    }();
    (void)listening;
    Waiting().emplace_back(timer);
}

} // namespace ModalWatchers

// Runs action on the next modal window of the test once it is showing (call
// before starting the modal window).
inline void WhenModalShown(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    ModalWatchers::Keep(timer);
    auto tries = std::make_shared<int>(0);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++*tries > 1000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
