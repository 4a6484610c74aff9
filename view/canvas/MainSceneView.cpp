/*
 * Answers the scene's size questions from the pane layout once the render panel has a size, and
 * from the ISceneView defaults before that; the pointer comes from the mousePos callback and tree
 * icon indexes come from the loaded icons.
 */
#include "view/canvas/MainSceneView.h"
#include "view/canvas/SceneLayout.h"
#include <QApplication>

TMainSceneView::TMainSceneView(const TSceneLayout &layout) : m_layout(layout)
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

// With no callback set, the pointer reads as the panel's origin.
QPointF TMainSceneView::MousePos() const { return mousePos ? mousePos() : QPointF(0, 0); }

int TMainSceneView::TreeImageIndex(const QString &name) const { return m_treeIcons.Index(name); }

void TMainSceneView::Beep(int, int) { QApplication::beep(); }
