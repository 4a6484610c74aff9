/*
 * Registers nine record classes with the object factory, each under its class-name string and
 * paired with a maker that builds that type for a given scene.
 */
#include "RecordClasses.h"

#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/ObjectFactory.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"

namespace {
// Each instantiation yields a captureless lambda that constructs a new T bound to the scene passed
// at call time and returns it as a unique_ptr.
template <class T> ObjectFactory::Maker maker()
{
    return [](TScene &s) { return std::make_unique<T>(s); };
}
} // namespace

void RegisterRecordClasses(ObjectFactory &f)
{
    f.Register(QStringLiteral("TContact"), maker<TContact>());
    f.Register(QStringLiteral("TIndividuality"), maker<TIndividuality>());
    f.Register(QStringLiteral("TEventTask"), maker<TEventTask>());
    f.Register(QStringLiteral("TEventPrompt"), maker<TEventPrompt>());
    f.Register(QStringLiteral("TEventHoliday"), maker<TEventHoliday>());
    f.Register(QStringLiteral("TEventFlag"), maker<TEventFlag>());
    f.Register(QStringLiteral("TFile"), maker<TFile>());
    f.Register(QStringLiteral("TDirectory"), maker<TDirectory>());
    f.Register(QStringLiteral("TShortCut"), maker<TShortCut>());
}
