#include "view/canvas/MouseVars.h"

#include "scene/Containers.h"

TMouseVars::TMouseVars(std::function<void()> requestRepaint)
    : m_requestRepaint(std::move(requestRepaint))
{
    Reset();
}

void TMouseVars::Reset()
{
    m_dragObject = nullptr;
    m_dragMode = dmNone;
    DragOffsetX = DragOffsetY = 0;
    m_hotObject = nullptr;
    m_hotContainer = nullptr;
    PressedObject = nullptr;
    DragEvent = nullptr;
    HotEvent = nullptr;
}

void TMouseVars::Changed()
{
    if (m_requestRepaint)
        m_requestRepaint();
}

void TMouseVars::SetDragObject(TSceneObject *o)
{
    if (o == m_dragObject)
        return;
    m_dragObject = o;
    Changed();
}

void TMouseVars::SetDragMode(uint8_t mode)
{
    if (mode == m_dragMode)
        return;
    m_dragMode = mode;
    Changed();
}

void TMouseVars::SetHotObject(TSceneObject *o)
{
    if (o == m_hotObject)
        return;
    m_hotObject = o;
    Changed();
}

void TMouseVars::SetHotPart(uint8_t part)
{
    if (part == m_hotPart)
        return;
    m_hotPart = part;
    Changed();
}

void TMouseVars::SetHotContainer(TSceneObject *o)
{
    auto *c = dynamic_cast<TContainerObject *>(o);
    if (!c || c == m_hotContainer)
        return;
    m_hotContainer = c;
    Changed();
}

TSceneObject *PointerHotObject(const IPointerState &p)
{
    const auto *m = dynamic_cast<const TMouseVars *>(&p);
    return m ? m->HotObject() : nullptr;
}
