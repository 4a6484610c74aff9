#include "view/MainSceneView.h"
#include "view/FormGraph.h"
#include "view/SceneLayout.h"
#include <QApplication>

TMainSceneView::TMainSceneView(const TSceneLayout &layout, const TFormGraph &graph)
    : m_layout(layout), m_graph(graph)
{
}

QSize TMainSceneView::RenderPanelSize() const
{
    return m_layout.HasDisplay() ? m_layout.DisplaySize() : ISceneView::RenderPanelSize();
}

bool TMainSceneView::HasPaneLayout() const { return m_layout.HasDisplay(); }

int TMainSceneView::FieldWidth() const
{
    return m_layout.HasDisplay() ? m_layout.FieldWidth() : ISceneView::FieldWidth();
}

int TMainSceneView::FieldHeight() const
{
    return m_layout.HasDisplay() ? m_layout.FieldHeight() : ISceneView::FieldHeight();
}

QSize TMainSceneView::DisplaySize() const
{
    return m_layout.HasDisplay() ? m_layout.DisplaySize() : ISceneView::DisplaySize();
}

QPointF TMainSceneView::MousePos() const { return mousePos ? mousePos() : QPointF(0, 0); }

double TMainSceneView::BreadcrumbTextWidth(const QString &text) const
{
    // The bar lays its entries out with these widths and draws them in the
    // notice font: both must measure alike, or entries overlap or the
    // elision starts too late.
    if (const kit::BitmapFont *font = m_graph.Fonts.Font(m_graph.NoticeFont))
        return font->TextWidth(text);
    return ISceneView::BreadcrumbTextWidth(text);
}

int TMainSceneView::TreeImageIndex(const QString &name) const { return m_treeIcons.Index(name); }

void TMainSceneView::Beep(int, int) { QApplication::beep(); }
