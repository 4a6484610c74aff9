#pragma once
#include "scene/SceneHooks.h"
#include "view/drawing/TreeIcons.h"
#include <functional>

class TSceneLayout;

// The main window's answers to the scene's view questions that the renderer
// does not answer itself: the render panel's and the panes' sizes (which the
// zoom limits, the scroll limits and centring use), the pointer for zooming
// around it, and the object tree's icon indexes. Before the panel has a size the scene gets the
// defaults, as without a window.
class TMainSceneView : public ISceneView {
public:
    explicit TMainSceneView(const TSceneLayout &layout);

    // The object tree's icons, loaded again from the icon folders below
    // iconsRoot (at start and when the options dialog closes).
    void RepaintTreeIcons(const QString &iconsRoot, quint32 listColour) { m_treeIcons.Load(iconsRoot, listColour); }
    const TTreeIcons &TreeIcons() const { return m_treeIcons; }

    // The pointer in render-panel coordinates.
    std::function<QPointF()> mousePos;

    QSize RenderPanelSize() const override;
    bool HasPaneLayout() const override;
    int FieldWidth() const override;
    int FieldHeight() const override;
    QSize DisplaySize() const override;
    QPointF MousePos() const override;
    int TreeImageIndex(const QString &name) const override;
    void Beep(int hz, int ms) override;

private:
    const TSceneLayout &m_layout;
    TTreeIcons m_treeIcons;
};
