/*
 * Keeps pointer state as object references that resolve through their scene's handles, so a
 * deleted object reads as none. Timeline occurrences are named by object, kind and date and looked
 * up again in each list as it is now. The TMouseVars setters compare the new value with the
 * resolved current one and call the repaint callback only on a change.
 */
#include "view/canvas/MouseVars.h"

#include "scene/Containers.h"
#include "scene/Scene.h"
#include "view/timeline/TimelineEvents.h"

void TObjectRef::Set(const TSceneObject *o)
{
    m_scene = o ? &o->OwnerScene() : nullptr;
    m_handle = m_scene ? m_scene->HandleOf(o) : ObjectHandle();
    // An object with no handle in its scene leaves the reference empty, so Get returns none
    // without asking any scene.
    if (m_handle.isNull())
        m_scene = nullptr;
}

TSceneObject *TObjectRef::Get() const { return m_scene ? m_scene->Resolve(m_handle) : nullptr; }

void TEventRef::Set(const TEvent *e, int index)
{
    if (!e) {
        Clear();
        return;
    }
    m_obj.Set(e->Obj);
    m_kind = e->Kind;
    m_date = e->Date;
    m_index = index;
    m_set = true;
}

bool TEventRef::Names(const TEvent &e) const
{
    // The e.Obj check keeps an entry with no object from matching a reference whose object is
    // gone, where both would read as null.
    return m_set && e.Kind == m_kind && e.Date == m_date && e.Obj && e.Obj == m_obj.Get();
}

const TEvent *TEventRef::In(const std::vector<TEvent> &list) const
{
    if (!m_set || !m_obj.Get())
        return nullptr;
    // The remembered index is tried first. When the list has been rebuilt and that slot holds
    // another entry, a linear search by name follows.
    if (m_index >= 0 && m_index < int(list.size()) && Names(list[size_t(m_index)]))
        return &list[size_t(m_index)];
    for (const TEvent &e : list)
        if (Names(e))
            return &e;
    return nullptr;
}

TMouseVars::TMouseVars(std::function<void()> requestRepaint)
    : m_requestRepaint(std::move(requestRepaint))
{
    Reset();
}

void TMouseVars::Reset()
{
    m_dragObject = {};
    m_dragMode = dmNone;
    DragOffsetX = DragOffsetY = 0;
    m_hotObject = {};
    m_hotContainer = {};
    m_pressedObject = {};
    DragEvent.Clear();
    HotEvent.Clear();
}

void TMouseVars::Changed()
{
    if (m_requestRepaint)
        m_requestRepaint();
}

TContainerObject *TMouseVars::HotContainer() const
{
    TSceneObject *o = m_hotContainer.Get();
    return o ? o->AsContainer() : nullptr;
}

void TMouseVars::SetDragObject(TSceneObject *o)
{
    if (o == DragObject())
        return;
    m_dragObject.Set(o);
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
    if (o == HotObject())
        return;
    m_hotObject.Set(o);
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
    // A null or non-container object leaves the hot container as it was instead of clearing it.
    if (!c || c == HotContainer())
        return;
    m_hotContainer.Set(c);
    Changed();
}

TSceneObject *PointerHotObject(const IPointerState &p)
{
    const auto *m = dynamic_cast<const TMouseVars *>(&p);
    return m ? m->HotObject() : nullptr;
}
