#pragma once
#include "scene/SceneTypes.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TScene;
class TSceneObject;
class TContainerObject;

// Makes scene objects by their class (element) name: "TArea", "TNote", ... The
// element names of the project file are the class names. Unknown names make
// nothing. Every class registers itself in RegisterSceneClasses().
class ObjectFactory {
public:
    using Maker = std::function<std::unique_ptr<TSceneObject>(TScene &)>;

    static ObjectFactory &Instance(); // with every class registered

    void Register(const QString &className, Maker maker);
    bool Knows(const QString &className) const;
    // The maker of the class an element of this (UTF-8) name stands for;
    // nullptr when the name is no class's. Matches exactly what Knows
    // matches, without a string made for the name.
    const Maker *MakerOf(std::string_view elementName) const;
    QStringList ClassNames() const;
    // First phase only: the object, not yet in the scene; nullptr when unknown.
    std::unique_ptr<TSceneObject> Make(const QString &className, TScene &scene) const;
    // Both phases: nullptr when the name is unknown or the scene refused it.
    TSceneObject *Create(TScene &scene, const QString &className, const TCreateArgs &args) const;
    // What the project reader makes for a child element: the class in the
    // parent, with the stored number and cell, no name, exact-cell placement,
    // collapsed 3 x 3 (LoadFromXML then sets the stored values).
    TSceneObject *CreateForElement(TScene &scene, const QString &className,
                                   TContainerObject *parent, int objNum, int x, int y) const;
    // The same with the maker MakerOf found.
    TSceneObject *CreateForElement(TScene &scene, const Maker &maker, TContainerObject *parent,
                                   int objNum, int x, int y) const;

private:
    struct Entry {
        QString name;
        std::string utf8; // the name as element names are read
        Maker maker;
    };
    ObjectFactory() = default;
    const Entry *entryOf(const QString &className) const;
    std::vector<Entry> m_makers;
};

// Registers every scene class with the factory (once). Each area adds its lines here.
void RegisterSceneClasses(ObjectFactory &f);

// Operations of the scene that need classes built outside the scene's core
// (contacts, tasks); their areas set them in RegisterSceneClasses.
struct SceneClassHooks {
    // Makes the support contact inside the people folder (CreateDefaultFolders).
    std::function<void(TScene &, TContainerObject &people)> makeSupportContact;
    // Makes or reuses the "new version" task and pops up its reminder.
    std::function<void(TScene &, const QString &version, const QString &message)> addUpdateNotice;
};
SceneClassHooks &ClassHooks();
