/*
 * Takes drags of object-tree nodes onto a render panel and hands them to the canvas input. The
 * panel's drag events pass through eventFilter, which asks Accepts about the data, the source
 * widget and the pixel. On a drop, eventFilter calls Drop. Drop resolves the dragged handles to
 * scene objects through Objects and then places them on the field or on the timeline, depending on
 * which pane holds the pixel. The panel is this object's Qt parent, so the filter is deleted along
 * with the panel.
 */
#include "view/canvas/TreeCanvasDrop.h"

#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/canvas/CanvasInput.h"
#include "view/canvas/SceneLayout.h"
#include "view/tree/TreeModel.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

TTreeCanvasDrop::TTreeCanvasDrop(TScene &scene, TSceneLayout &layout, TCanvasInput &input, QWidget &panel)
    : QObject(&panel), m_scene(scene), m_layout(layout), m_input(input)
{
    // The default reads the event's own source; a caller can replace SourceOf to report the source
    // some other way.
    SourceOf = [](const QDropEvent &e) { return e.source(); };
    panel.setAcceptDrops(true);
    panel.installEventFilter(this);
}

bool TTreeCanvasDrop::Accepts(const QMimeData *data, const QObject *source, QPoint at) const
{
    if (!data || !data->hasFormat(QString::fromLatin1(TObjectTreeModel::kMimeType)) || !source ||
        source->objectName() != QLatin1String("VSTree"))
        return false;
    // A pixel outside both panes is refused even when the data and the source qualify.
    return m_layout.InFieldPane(at.x(), at.y()) || m_layout.InTimelinePane(at.x(), at.y());
}

std::vector<TSceneObject *> TTreeCanvasDrop::Objects(const QMimeData *data) const
{
    std::vector<TSceneObject *> out;
    for (const ObjectHandle &h : TObjectTreeModel::HandlesFromMime(data))
        if (TSceneObject *o = m_scene.Resolve(h); o && o != m_scene.RootContainer())
            out.push_back(o);
    return out;
}

bool TTreeCanvasDrop::Drop(const QMimeData *data, const QObject *source, QPoint at)
{
    if (!Accepts(data, source, at))
        return false;
    const std::vector<TSceneObject *> objects = Objects(data);
    if (objects.empty())
        return false;
    // The field is checked first, so a pixel that both panes report goes to the field.
    if (m_layout.InFieldPane(at.x(), at.y()))
        return m_input.DropObjects(objects, at.x(), at.y());
    return m_input.DropObjectsOnTimeline(objects, at.x(), at.y());
}

bool TTreeCanvasDrop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // Every other event passes through untouched.
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto *e = static_cast<QDropEvent *>(event);
    const QPoint at = e->position().toPoint();
    const QObject *source = SourceOf ? SourceOf(*e) : nullptr;
    // Anything else (files, say) is left to the panel.
    if (!Accepts(e->mimeData(), source, at))
        return QObject::eventFilter(watched, event);
    // DragEnter and DragMove only accept the proposed action so that the cursor shows the drop is
    // allowed; only Drop changes the scene.
    if (t == QEvent::Drop)
        Drop(e->mimeData(), source, at);
    // The action is accepted and the event consumed even when Drop placed nothing, so an accepted
    // tree drag never falls through to the panel's own handling.
    e->acceptProposedAction();
    return true;
}
