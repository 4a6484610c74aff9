/*
 * Adapts a TSceneLayout to the renderer's IPaneLayout interface. Each query forwards to the
 * layout, so the renderer sees the work field and timeline panes exactly as the layout has them at
 * the moment of the call.
 */
#pragma once
#include "view/drawing/FrameParts.h"
#include "view/canvas/SceneLayout.h"

// The pane layout as the renderer reads it.
class TSceneLayoutPanes : public IPaneLayout {
public:
    explicit TSceneLayoutPanes(const TSceneLayout &layout) : m_layout(layout) {}
    bool ShowsWorkField() const override { return m_layout.FieldVisible(); }
    bool ShowsTimeline() const override { return m_layout.TimelineVisible(); }
    QRect WorkFieldRect() const override { return m_layout.FieldRect(); }
    QRect TimelineRect() const override { return m_layout.TimelineRect(); }

private:
    // This is held by reference, so the layout must outlive this object, and later changes to the
    // layout show through at once.
    const TSceneLayout &m_layout;
};
