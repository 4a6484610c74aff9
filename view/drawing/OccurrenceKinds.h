#pragma once
#include "scene/Events.h"
#include "scene/Persons.h"

// What a timeline occurrence's object is, asked for every occurrence of
// every frame. A failing dynamic_cast walks the object's whole class tree
// (comparing type names across libraries): persons are containers and events
// are not, so each cast is asked only of objects that can pass it.
inline const TPersonObject *AsPerson(const TSceneObject &o)
{
    return o.IsContainer() ? dynamic_cast<const TPersonObject *>(&o) : nullptr;
}
inline TPersonObject *AsPerson(TSceneObject &o)
{
    return o.IsContainer() ? dynamic_cast<TPersonObject *>(&o) : nullptr;
}
inline const TEventObject *AsEvent(const TSceneObject &o)
{
    return o.FeedsEventLists() && !o.IsContainer() ? dynamic_cast<const TEventObject *>(&o) : nullptr;
}
