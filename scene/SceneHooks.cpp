#include "scene/SceneHooks.h"
#include "foundation/DayCount.h"

double IClock::Now() const { return DayCount::now(); }

namespace {
// The do-nothing hooks every scene starts with.
struct DefaultHooks {
    IObjectTree tree;
    ITimelineLink timeline;
    INoticeBox notices;
    IServerLink server;
    IClock clock;
    ISceneSettings settings;
    ISceneView view;
    IProjectState project;
    IEditorOpener editors;
    IObjectPainter painter;
    IDesktopNotes desktopNotes;
};

DefaultHooks &defaults()
{
    static DefaultHooks d;
    return d;
}
} // namespace

SceneHooks::SceneHooks()
    : tree(&defaults().tree), timeline(&defaults().timeline), notices(&defaults().notices),
      server(&defaults().server), clock(&defaults().clock), settings(&defaults().settings),
      view(&defaults().view), project(&defaults().project), editors(&defaults().editors),
      painter(&defaults().painter), desktopNotes(&defaults().desktopNotes)
{
}
