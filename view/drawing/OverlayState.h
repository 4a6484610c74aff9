#pragma once
#include <functional>

// The part of the pointer state that only the canvas handlers know and the
// overlays draw from: the pointer's position on the render panel, a band
// selection under way with its anchor, a pane being panned, and whether the
// target under a drag refuses the drop. The handlers set it; the painters only
// read it.
//
// Setters request a repaint when the value changes. A pointer move requests
// one only while an overlay follows the pointer (a band or a pan); the drag
// handlers ask for their own frames.
class TOverlayState {
public:
    explicit TOverlayState(std::function<void()> requestRepaint = {});

    void SetPointer(int x, int y);
    // A band selection starts, anchored in cells of the displayed container
    // (so the band stays fixed to the content while the field scrolls).
    void StartBand(double anchorColumn, double anchorRow);
    void EndBand();
    void SetFieldPanning(bool on);
    void SetTimelinePanning(bool on);
    // The target under the dragged objects does not take them.
    void SetDropRefused(bool refused);

    int MouseX() const { return m_x; }
    int MouseY() const { return m_y; }
    bool RubberBand() const { return m_band; }
    double RubberStartX() const { return m_anchorX; } // -1 when none
    double RubberStartY() const { return m_anchorY; }
    bool FieldPanning() const { return m_fieldPanning; }
    bool TimelinePanning() const { return m_timelinePanning; }
    bool Panning() const { return m_fieldPanning || m_timelinePanning; }
    bool DropRefused() const { return m_dropRefused; }

private:
    template <class T> void set(T &field, T value);

    std::function<void()> m_requestRepaint;
    int m_x = 0, m_y = 0;
    bool m_band = false;
    double m_anchorX = -1, m_anchorY = -1;
    bool m_fieldPanning = false, m_timelinePanning = false;
    bool m_dropRefused = false;
};
