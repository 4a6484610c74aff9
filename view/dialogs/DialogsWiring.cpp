/*
 * Builds the main window's options, password, about and lock objects, all parented to the main
 * window, and hands back pointers to them. The options dialog reaches the main window only through
 * the lambdas in its hooks, and every one of them captures the main window by reference, so that
 * window must outlive the dialogs. The lock is chained onto the settings' lockChanged hook, after
 * whatever hook was installed there before. Menu items found by object name open each window.
 */
#include "DialogsWiring.h"

#include "InfoWindows.h"
#include "LockDialogs.h"
#include "OptionsDialog.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ui/FormCalendar.h"
#include "scene/Scene.h"
#include "view/FormGraph.h"
#include "view/MainWindow.h"
#include "view/ToolsPanel.h"

#include <QAction>

namespace {

// A missing item is skipped without a warning. The receiver is the connection's context object, so
// the connection ends when that dialog is destroyed.
void openFrom(TFormMain &main, const char *item, QObject *receiver, std::function<void()> open)
{
    if (QAction *a = main.findChild<QAction *>(QString::fromLatin1(item)))
        QObject::connect(a, &QAction::triggered, receiver, std::move(open));
}

} // namespace

TMainDialogs InstallMainDialogs(TFormMain &main)
{
    // The dialogs keep this reference, so they read and write the main window's own settings
    // object.
    TProgramSettings &settings = main.Settings();
    TMainDialogs d;

    TOptionsHooks hooks;
    hooks.updateTrayIcon = [&main](int state) { main.UpdateTrayIcon(state); };
    hooks.applySceneValues = [&main](const TProgramSettings &s) {
        TScene &scene = main.Scene();
        scene.GridX = s.SceneGridX;
        scene.GridY = s.SceneGridY;
        // Integer halving rounds down: a grid height of 25 gives 12.
        scene.HalfGridY = s.SceneGridY / 2;
        scene.MaxWindowSizeX = s.SceneMaxX;
        scene.MaxWindowSizeY = s.SceneMaxY;
        // Setting the fields alone does not redraw the scene; the repaint request makes the new
        // grid and size limits show.
        main.Graph().RequestRepaint();
    };
    hooks.forbidRendering = [&main] { main.Graph().SetMayRender(false); };
    hooks.repaintTreeIcons = [&main] { main.RepaintTreeIcons(); };
    hooks.applyListColors = [&main](uint32_t c) { ApplyListColors(&main, c); };
    hooks.calendar = FormCalendar();
    // The last flag is true unless the program starts hidden.
    d.options = new TFormOptions(settings, std::move(hooks), !main.StartsHidden(), &main);
    d.passwordIdle = new TFormPasswordIdle(settings, &main);
    d.passwordProject = new TFormPasswordProject(settings, &main);
    d.about = new TFormAbout(settings, &main);

    TProgramLock::Hooks lockHooks;
    lockHooks.minimizeApplication = [&main] { main.MinimizeApplication(); };
    d.lock = new TProgramLock(settings, &main, std::move(lockHooks), &main);
    // The earlier hook is copied before it is replaced, so the new lambda can call it. Without
    // that copy, whatever listened before would stop hearing lock changes.
    auto previous = settings.Hooks().lockChanged;
    settings.Hooks().lockChanged = [previous, lock = d.lock](bool locked) {
        if (previous)
            previous(locked);
        // Runs after the earlier hook, so that hook sees the new lock state before the windows are
        // hidden or shown.
        lock->LockStateChanged(locked);
    };

    openFrom(main, "NOptions", d.options, [o = d.options] { o->ShowOptions(); });
    openFrom(main, "NPasswordProgramLock", d.passwordIdle, [w = d.passwordIdle] { w->ShowDialog(); });
    openFrom(main, "NPasswordProject", d.passwordProject, [w = d.passwordProject] { w->ShowDialog(); });
    openFrom(main, "NAbout", d.about, [w = d.about] { w->ShowAbout(); });
    return d;
}
