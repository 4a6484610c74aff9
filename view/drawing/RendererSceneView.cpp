/*
 * Answers the renderer's share of the scene's view hook from the form graph: its notice font, icon
 * sets, icon exchange tables, repaint request and render switch. Every other query goes to m_rest.
 * m_rest is never null, because a null rest at construction or in SetRest is replaced by one
 * shared default ISceneView.
 */
#include "view/drawing/RendererSceneView.h"
#include "view/drawing/FormGraph.h"

namespace {
ISceneView &defaultRest()
{
    // A single function-local instance serves every view that has no rest, built on first use.
    static ISceneView v;
    return v;
}
} // namespace

TRendererSceneView::TRendererSceneView(TFormGraph &graph, ISceneView *rest)
    : m_graph(graph), m_rest(rest ? rest : &defaultRest())
{
}

void TRendererSceneView::SetRest(ISceneView *rest) { m_rest = rest ? rest : &defaultRest(); }

double TRendererSceneView::BreadcrumbTextWidth(const QString &text) const
{
    // Until the notice font is loaded, Font gives null and the width comes from rest instead.
    if (const kit::BitmapFont *font = m_graph.Fonts.Font(m_graph.NoticeFont))
        return font->TextWidth(text);
    return m_rest->BreadcrumbTextWidth(text);
}

void TRendererSceneView::RequestRepaint() { m_graph.SceneRequestedRepaint(); }
void TRendererSceneView::AllowRendering() { m_graph.SetMayRender(true); }

int TRendererSceneView::SceneIconIndex(const QString &name) const
{
    return m_graph.IconSets.SceneIcons.IndexOf(name);
}

int TRendererSceneView::TimelineIconIndex(const QString &name) const
{
    return m_graph.IconSets.TimelineIcons.IndexOf(name);
}

QString TRendererSceneView::SceneIconName(int index) const
{
    return m_graph.IconSets.SceneIcons.NameOf(index);
}

QString TRendererSceneView::FolderIconExchange(const QString &name) const
{
    return LookupIconExchange(name, m_graph.IconSets.FolderIconExchange);
}

QString TRendererSceneView::NoteIconExchange(const QString &name) const
{
    return LookupIconExchange(name, m_graph.IconSets.NoteIconExchange);
}

QString TRendererSceneView::EventIconExchange(const QString &name) const
{
    return LookupIconExchange(name, m_graph.IconSets.EventIconExchange);
}
