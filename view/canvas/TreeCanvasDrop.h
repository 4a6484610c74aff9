#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <vector>

class QDropEvent;
class QMimeData;
class QWidget;
class TScene;
class TSceneLayout;
class TCanvasInput;
class TSceneObject;

// Nodes of the object tree dragged onto the render panel: on the work field
// they are placed in the displayed container (the first at the cell under the
// pointer or the nearest free one, the others beside it); on the timeline
// their events take the date and row under the pointer. Only drags from the
// main object tree ("VSTree") are taken. Watches the panel's drag events.
class TTreeCanvasDrop : public QObject {
public:
    TTreeCanvasDrop(TScene &scene, TSceneLayout &layout, TCanvasInput &input, QWidget &panel);

    // The widget a drag came from; the drag's own source unless replaced.
    std::function<QObject *(const QDropEvent &)> SourceOf;

    // Whether a drag of this data from this source may end at the panel pixel.
    bool Accepts(const QMimeData *data, const QObject *source, QPoint at) const;
    // The drop itself; true when anything was placed or moved.
    bool Drop(const QMimeData *data, const QObject *source, QPoint at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<TSceneObject *> Objects(const QMimeData *data) const;

    TScene &m_scene;
    TSceneLayout &m_layout;
    TCanvasInput &m_input;
};
