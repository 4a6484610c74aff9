#pragma once
#include "scene/SceneHooks.h"

class TFormGraph;

// The scene's view hook as far as the renderer answers it: repaint requests,
// rendering allowed again, icon look-ups, the icon-name exchange tables and
// breadcrumb widths. Everything else (pane sizes, pointer, tree images, beep,
// and breadcrumb widths before the fonts are loaded) goes to `rest`, the main
// window's part of the view (the defaults while there is none).
class TRendererSceneView : public ISceneView {
public:
    explicit TRendererSceneView(TFormGraph &graph, ISceneView *rest = nullptr);
    void SetRest(ISceneView *rest);

    void RequestRepaint() override;
    void AllowRendering() override;
    bool HasRenderer() const override { return true; }
    int SceneIconIndex(const QString &name) const override;
    int TimelineIconIndex(const QString &name) const override;
    QString SceneIconName(int index) const override;
    QString FolderIconExchange(const QString &name) const override;
    QString NoteIconExchange(const QString &name) const override;
    QString EventIconExchange(const QString &name) const override;

    QSize RenderPanelSize() const override { return m_rest->RenderPanelSize(); }
    bool HasPaneLayout() const override { return m_rest->HasPaneLayout(); }
    int FieldWidth() const override { return m_rest->FieldWidth(); }
    int FieldHeight() const override { return m_rest->FieldHeight(); }
    QSize DisplaySize() const override { return m_rest->DisplaySize(); }
    QPointF MousePos() const override { return m_rest->MousePos(); }
    // In the font the breadcrumb bar draws with, once the art is loaded: the
    // bar's plan of which entries fit must match what it then draws.
    double BreadcrumbTextWidth(const QString &text) const override;
    int TreeImageIndex(const QString &name) const override { return m_rest->TreeImageIndex(name); }
    void Beep(int hz, int ms) override { m_rest->Beep(hz, ms); }

private:
    TFormGraph &m_graph;
    ISceneView *m_rest;
};
