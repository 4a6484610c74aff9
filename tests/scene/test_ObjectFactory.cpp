// The factory's look-up of a class by the bytes of an element's name, as the
// project reader asks for every element it meets.
#include "scene_fixture.h"
#include <string>
#include <string_view>

using namespace scene_test;

namespace {

class ObjectFactoryTest : public SceneFixture {};

// Every class the factory knows is found by its name's bytes, and what its
// maker makes is of that class.
TEST_F(ObjectFactoryTest, EveryClassIsFoundByTheBytesOfItsName)
{
    const ObjectFactory &f = ObjectFactory::Instance();
    const QStringList names = f.ClassNames();
    ASSERT_GE(names.size(), 11);
    for (const QString &cls : names) {
        const std::string bytes = cls.toStdString();
        const ObjectFactory::Maker *maker = f.MakerOf(bytes);
        ASSERT_TRUE(maker) << bytes;
        EXPECT_STREQ((*maker)(*scene)->ClassName(), bytes.c_str());
        TSceneObject *made = f.CreateForElement(*scene, *maker, root(), -1, 2, 2);
        ASSERT_TRUE(made) << bytes;
        EXPECT_STREQ(made->ClassName(), bytes.c_str());
        EXPECT_EQ(made->parent(), root());
    }
}

// Names that are nearly a class's are no class's, just as the look-up by a
// string says.
TEST_F(ObjectFactoryTest, NamesNearlyAClassesAreNoClasses)
{
    const ObjectFactory &f = ObjectFactory::Instance();
    const std::string_view nearMisses[] = {
        "", "T", "TNot", "TNotes", "tnote", "TNOTE", "TNote ", " TNote", std::string_view("TNote\0", 6),
        "TArex", "XArea", "TEventTas", "TEventTaskk", "TEventtask", "TContactX", "TFil", "TFiles",
        "TDirector", "TShortcut", "TSceneObject", "TContainerObject", "scene", "TNoté"};
    for (std::string_view name : nearMisses) {
        EXPECT_FALSE(f.MakerOf(name)) << name;
        EXPECT_FALSE(f.Knows(QString::fromUtf8(name.data(), qsizetype(name.size())))) << name;
    }
}

// A prefix of the bytes that ends where a name ends is the class: an element
// name is given by its size, not read up to a zero byte.
TEST_F(ObjectFactoryTest, ANameIsReadToItsSizeOnly)
{
    const ObjectFactory &f = ObjectFactory::Instance();
    const std::string_view tag = "TNote objNum=\"1\"";
    EXPECT_TRUE(f.MakerOf(tag.substr(0, 5)));
    EXPECT_FALSE(f.MakerOf(tag.substr(0, 6)));
    EXPECT_EQ(f.MakerOf("TArea"), f.MakerOf(std::string("TArea")));
    EXPECT_NE(f.MakerOf("TArea"), f.MakerOf("TNote"));
}

} // namespace
