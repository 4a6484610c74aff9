/*
 * Holds the pointer and overlay state that the handlers set, calling the repaint callback only
 * when a value actually changes.
 */
#include "view/drawing/OverlayState.h"

TOverlayState::TOverlayState(std::function<void()> requestRepaint)
    : m_requestRepaint(std::move(requestRepaint))
{
}

// An equal value returns early, so repeated sets cost no repaint; an empty callback is skipped.
template <class T> void TOverlayState::set(T &field, T value)
{
    if (field == value)
        return;
    field = value;
    if (m_requestRepaint)
        m_requestRepaint();
}

void TOverlayState::SetPointer(int x, int y)
{
    if (x == m_x && y == m_y)
        return;
    m_x = x;
    m_y = y;
    // A plain pointer move repaints only while a band or pan follows it.
    if ((m_band || Panning()) && m_requestRepaint)
        m_requestRepaint();
}

void TOverlayState::StartBand(double anchorColumn, double anchorRow)
{
    m_anchorX = anchorColumn;
    m_anchorY = anchorRow;
    // Clearing first makes set see a change, so a restart also repaints once.
    m_band = false; // one repaint for the whole start
    set(m_band, true);
}

void TOverlayState::EndBand()
{
    m_anchorX = m_anchorY = -1;
    set(m_band, false);
}

void TOverlayState::SetFieldPanning(bool on) { set(m_fieldPanning, on); }
void TOverlayState::SetTimelinePanning(bool on) { set(m_timelinePanning, on); }
void TOverlayState::SetDropRefused(bool refused) { set(m_dropRefused, refused); }
