/*
 * Wires the main window's dialogs to its menus: it builds the options hooks that push settings
 * into the scene, timeline, tray and renderer, runs the options' start-hidden step, and wraps each
 * dialog's construction in a getter that the menu actions call. The program lock is made at once
 * and chained onto the settings' lockChanged hook. Menu items are found by object name, so this
 * must run after the menus exist.
 */
#include "DialogsWiring.h"

#include "view/dialogs/InfoWindows.h"
#include "view/dialogs/LockDialogs.h"
#include "view/dialogs/OptionsDialog.h"

#include "foundation/ProgramSettings.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/window/MainWindow.h"
#include "view/window/ToolsPanel.h"

#include <QAction>
#include <QPointer>
#include <memory>

namespace {

// Connects only when an action of that object name exists; a menu without it is skipped without
// notice.
void openFrom(TFormMain &main, const char *item, std::function<void()> open)
{
    if (QAction *a = main.findChild<QAction *>(QString::fromLatin1(item)))
        QObject::connect(a, &QAction::triggered, &main, std::move(open));
}

// A getter that makes its window with `make` on the first call (and again
// should the window have been deleted).
template <class T, class Make>
std::function<T *()> madeOnFirstUse(Make make)
{
    // The QPointer lives in a shared_ptr so every copy of the getter sees the same window; Qt
    // nulls it when the window is deleted, and the next call then makes a new one.
    auto window = std::make_shared<QPointer<T>>();
    return [window, make = std::move(make)]() -> T * {
        if (!*window)
            *window = make();
        return window->data();
    };
}

} // namespace

TMainDialogs InstallMainDialogs(TFormMain &main)
{
    TProgramSettings &settings = main.Settings();
    TMainDialogs d;

    TOptionsHooks hooks;
    hooks.updateTrayIcon = [&main](int state) { main.UpdateTrayIcon(state); };
    hooks.applySceneValues = [&main](const TProgramSettings &s) {
        TScene &scene = main.Scene();
        scene.GridX = s.SceneGridX;
        scene.GridY = s.SceneGridY;
        // Integer division: a grid of 25 gives a half grid of 12.
        scene.HalfGridY = s.SceneGridY / 2;
        scene.MaxWindowSizeX = s.SceneMaxX;
        scene.MaxWindowSizeY = s.SceneMaxY;
        main.SetTimelineRowHeight(s.TimelineGridY);
        main.Graph().RequestRepaint();
    };
    hooks.forbidRendering = [&main] { main.Graph().SetMayRender(false); };
    hooks.repaintTreeIcons = [&main] { main.RepaintTreeIcons(); };
    hooks.applyListColors = [&main](uint32_t c) { ApplyListColors(&main, c); };
    // The start-up's part of the options dialog runs now; the dialogs are made
    // when first opened.
    TFormOptions::StartHidden(settings, hooks, !main.StartsHidden());
    // The hooks are copied into the maker, so the dialog gets its own copy when first made.
    d.options = madeOnFirstUse<TFormOptions>(
        [&settings, &main, hooks] { return new TFormOptions(settings, hooks, &main); });
    d.passwordIdle =
        madeOnFirstUse<TFormPasswordIdle>([&settings, &main] { return new TFormPasswordIdle(settings, &main); });
    d.passwordProject = madeOnFirstUse<TFormPasswordProject>(
        [&settings, &main] { return new TFormPasswordProject(settings, &main); });
    d.about = madeOnFirstUse<TFormAbout>([&settings, &main] { return new TFormAbout(settings, &main); });

    TProgramLock::Hooks lockHooks;
    lockHooks.minimizeApplication = [&main] { main.MinimizeApplication(); };
    d.lock = new TProgramLock(settings, &main, std::move(lockHooks), &main);
    // Any earlier handler is kept and runs first, so the main window's reaction to a lock change
    // still happens before the lock's own.
    auto previous = settings.Hooks().lockChanged;
    settings.Hooks().lockChanged = [previous, lock = d.lock](bool locked) {
        if (previous)
            previous(locked);
        lock->LockStateChanged(locked);
    };

    openFrom(main, "NOptions", [get = d.options] { get()->ShowOptions(); });
    openFrom(main, "NPasswordProgramLock", [get = d.passwordIdle] { get()->ShowDialog(); });
    openFrom(main, "NPasswordProject", [get = d.passwordProject] { get()->ShowDialog(); });
    openFrom(main, "NAbout", [get = d.about] { get()->ShowAbout(); });
    return d;
}
