/*
 * Builds the single object factory on first use, with every scene class registered, and turns
 * class names into scene objects. Each registration stores the name twice: as a QString for
 * lookups by class name, and as UTF-8 bytes so MakerOf can compare element names without building
 * a string. Creation has two phases. Make builds the object, then the scene's AddObject places it
 * and may refuse, which gives nullptr.
 */
#include "scene/ObjectFactory.h"
#include "scene/Containers.h"
#include "scene/Notes.h"
#include "scene/RecordClasses.h"
#include "scene/Scene.h"
#include "scene/SystemFolders.h"

#include <cstring>

// Each call gives a new callable that builds a T bound to the scene it is handed.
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
    // A function-local static, initialised once on the first call; the system-folder hooks are
    // filled in before any caller sees it.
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

// A name already registered keeps its place and its stored UTF-8 form and only gets the new maker,
// so the last registration of a name wins.
void ObjectFactory::Register(const QString &className, Maker m)
{
    for (auto &entry : m_makers)
        if (entry.name == className) {
            entry.maker = std::move(m);
            return;
        }
    m_makers.push_back({className, className.toStdString(), std::move(m)});
}

const ObjectFactory::Entry *ObjectFactory::entryOf(const QString &className) const
{
    for (const auto &entry : m_makers)
        if (entry.name == className)
            return &entry;
    return nullptr;
}

bool ObjectFactory::Knows(const QString &className) const { return entryOf(className) != nullptr; }

const ObjectFactory::Maker *ObjectFactory::MakerOf(std::string_view elementName) const
{
    // A dozen names: compared by size first, mostly one comparison of bytes.
    for (const auto &entry : m_makers)
        if (entry.utf8.size() == elementName.size() &&
            std::memcmp(entry.utf8.data(), elementName.data(), elementName.size()) == 0)
            return &entry.maker;
    return nullptr;
}

QStringList ObjectFactory::ClassNames() const
{
    QStringList out;
    for (const auto &entry : m_makers)
        out << entry.name;
    return out;
}

std::unique_ptr<TSceneObject> ObjectFactory::Make(const QString &className, TScene &scene) const
{
    const Entry *entry = entryOf(className);
    return entry ? entry->maker(scene) : nullptr;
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
    const Entry *entry = entryOf(className);
    return entry ? CreateForElement(scene, entry->maker, parent, objNum, x, y) : nullptr;
}

// A null parent puts the object in the scene's root container, and the object is asked for at
// exactly the given cell.
TSceneObject *ObjectFactory::CreateForElement(TScene &scene, const Maker &maker,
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
    return scene.AddObject(maker(scene), a);
}
