#include "scene/ObjectFactory.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/RecordClasses.h"
#include "scene/Scene.h"
#include "scene/SystemFolders.h"

template <class T> static ObjectFactory::Maker maker()
{
    return [](TScene &s) { return std::make_unique<T>(s); };
}

void RegisterSceneClasses(ObjectFactory &f)
{
    f.Register(QStringLiteral("TArea"), maker<TArea>());
    f.Register(QStringLiteral("TNote"), maker<TNote>());
    // Classes of the other scene areas are registered below.
    RegisterRecordClasses(f);
}

SceneClassHooks &ClassHooks()
{
    static SceneClassHooks h = [] {
        SceneClassHooks made;
        RegisterSystemFolderHooks(made);
        return made;
    }();
    return h;
}

ObjectFactory &ObjectFactory::Instance()
{
    static ObjectFactory *f = [] {
        auto *made = new ObjectFactory;
        RegisterSceneClasses(*made);
        return made;
    }();
    return *f;
}

void ObjectFactory::Register(const QString &className, Maker m)
{
    for (auto &entry : m_makers)
        if (entry.first == className) {
            entry.second = std::move(m);
            return;
        }
    m_makers.emplace_back(className, std::move(m));
}

bool ObjectFactory::Knows(const QString &className) const
{
    for (const auto &entry : m_makers)
        if (entry.first == className)
            return true;
    return false;
}

QStringList ObjectFactory::ClassNames() const
{
    QStringList out;
    for (const auto &entry : m_makers)
        out << entry.first;
    return out;
}

std::unique_ptr<TSceneObject> ObjectFactory::Make(const QString &className, TScene &scene) const
{
    for (const auto &entry : m_makers)
        if (entry.first == className)
            return entry.second(scene);
    return nullptr;
}

TSceneObject *ObjectFactory::Create(TScene &scene, const QString &className,
                                    const TCreateArgs &args) const
{
    auto obj = Make(className, scene);
    return obj ? scene.AddObject(std::move(obj), args) : nullptr;
}

TSceneObject *ObjectFactory::CreateForElement(TScene &scene, const QString &className,
                                              TContainerObject *parent, int objNum, int x,
                                              int y) const
{
    TCreateArgs a;
    a.x = x;
    a.y = y;
    a.mode = TPlaceMode::ExactCell;
    a.parent = parent ? parent : scene.RootContainer();
    a.objNum = objNum;
    a.expanded = false;
    a.sizeX = a.sizeY = 3;
    return Create(scene, className, a);
}
