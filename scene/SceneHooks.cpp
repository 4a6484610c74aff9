/*
 * Supplies the fallback behaviour of the scene's hooks. The default clock reads the real day
 * count. The class-specific painter calls for folders, persons and links pass their arguments
 * unchanged to the generic icon and timeline drawing calls. A default-built SceneHooks points each
 * member at one shared set of do-nothing implementations.
 */
#include "scene/SceneHooks.h"
#include "foundation/DayCount.h"
#include "scene/Links.h"
#include "scene/Persons.h"

double IClock::Now() const { return DayCount::now(); }

// A painter that knows no class icons draws them as any object's icon.
void IObjectPainter::DrawFolderIcon(TArea &o, bool highlight, double x, double y, double alpha)
{
    DrawIcon(o, highlight, x, y, alpha);
}
void IObjectPainter::DrawPersonIcon(TPersonObject &o, bool highlight, double x, double y,
                                    double alpha)
{
    DrawIcon(o, highlight, x, y, alpha);
}
void IObjectPainter::DrawLinkIcon(TLinkObject &o, bool highlight, double x, double y, double alpha)
{
    DrawIcon(o, highlight, x, y, alpha);
}
// A person's timeline face and life line fall back to the generic timeline icon and bar.
void IObjectPainter::DrawPersonTimelineIcon(TPersonObject &o, int x, int y, double alpha,
                                            int rowHeight)
{
    DrawTimelineIcon(o, x, y, alpha, rowHeight);
}
void IObjectPainter::DrawPersonTimelineBar(TPersonObject &o, int x, int y, int kind, double alpha,
                                           int right, int rowHeight)
{
    DrawTimelineBar(o, x, y, kind, alpha, right, rowHeight);
}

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

// A function-local static, built once on first call and kept until program end, so the pointers a
// SceneHooks holds stay valid for every scene that copies them.
DefaultHooks &defaults()
{
    static DefaultHooks d;
    return d;
}
} // namespace

// Each pointer is set here, so none starts null; a caller overrides a hook by replacing its
// pointer.
SceneHooks::SceneHooks()
    : tree(&defaults().tree), timeline(&defaults().timeline), notices(&defaults().notices),
      server(&defaults().server), clock(&defaults().clock), settings(&defaults().settings),
      view(&defaults().view), project(&defaults().project), editors(&defaults().editors),
      painter(&defaults().painter), desktopNotes(&defaults().desktopNotes)
{
}
