#include "records_fixture.h"
#include "scene/Links.h"
#include "scene/ObjectFactory.h"

#include <pugixml.hpp>

namespace {

// The disk as the fixture has it, with its existence questions counted.
struct CountingFiles : records_test::LoggingFiles {
    mutable int asked = 0;
    bool fileExists(const QString &p) const override
    {
        ++asked;
        return LoggingFiles::fileExists(p);
    }
    bool dirExists(const QString &p) const override
    {
        ++asked;
        return LoggingFiles::dirExists(p);
    }
};

class LinkTargetState : public records_test::RecordsFixture {
protected:
    CountingFiles counting;

    void SetUp() override
    {
        RecordsFixture::SetUp();
        RecordHooks().files = &counting;
    }

    // Reads the link from an element as a project load does.
    template <class T> T *loaded(const char *path)
    {
        T *link = make<T>(root(), "x");
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child(link->ClassName());
        e.append_attribute("path") = path;
        counting.asked = 0;
        link->LoadFromXML(e);
        return link;
    }
};

// A load never asks the disk; the first look at the link's state does, once,
// and a missing target still shows as missing.
TEST_F(LinkTargetState, ALoadedLinkAsksTheDiskWhenItsStateIsFirstWanted)
{
    const QString files = useFilesFolder();
    writeFile(files + "there.txt");
    QDir().mkpath(files + "folder");
    const QString outside = writeFile(temp.path() + "/elsewhere/a.doc");
    const QByteArray outsidePath = outside.toUtf8();
    struct Case {
        TLocalLink *link;
        bool exists;
    };
    const Case cases[] = {
        {loaded<TFile>("there.txt"), true},
        {loaded<TFile>("missing.txt"), false},
        {loaded<TDirectory>("folder"), true},
        {loaded<TDirectory>("gone"), false},
        {loaded<TShortCut>(outsidePath.constData()), true},
        {loaded<TShortCut>("/nowhere/at/all.doc"), false},
    };
    EXPECT_EQ(counting.asked, 0) << "reading the links asked the disk";
    for (const Case &c : cases) {
        EXPECT_FALSE(c.link->TargetExists.Known()) << c.link->ClassName();
        counting.asked = 0;
        EXPECT_EQ(bool(c.link->TargetExists), c.exists) << c.link->ClassName() << " " << c.link->path.toStdString();
        EXPECT_GT(counting.asked, 0);
        counting.asked = 0;
        EXPECT_EQ(bool(c.link->TargetExists), c.exists);
        EXPECT_EQ(counting.asked, 0) << "the answer is kept";
    }
}

// A state set by a change holds, and a load of the same link forgets it: the
// file may have gone meanwhile.
TEST_F(LinkTargetState, ALoadForgetsTheStateAChangeSet)
{
    const QString files = useFilesFolder();
    writeFile(files + "report.txt");
    TFile *link = loaded<TFile>("report.txt");
    ASSERT_TRUE(link->TargetExists);
    QFile::remove(files + "report.txt");
    EXPECT_TRUE(link->TargetExists) << "nothing changed the link yet";
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("TFile");
    e.append_attribute("path") = "report.txt";
    link->LoadFromXML(e);
    EXPECT_FALSE(link->TargetExists);
    link->TargetExists = true;
    EXPECT_TRUE(link->TargetExists.Known());
    EXPECT_TRUE(link->TargetExists) << "a state set holds";
}

// A project load makes each link by its class before reading it: making one
// asks the disk nothing either, and a link made for a path still tells at
// once whether its target is there.
TEST_F(LinkTargetState, MakingALinkLeavesTheDiskToTheFirstLook)
{
    const QString files = useFilesFolder();
    writeFile(files + "made.txt");
    counting.asked = 0;
    for (const char *cls : {"TFile", "TDirectory", "TShortCut"}) {
        TSceneObject *o = ObjectFactory::Instance().CreateForElement(*scene, QString::fromLatin1(cls), root(), -1, 2, 2);
        ASSERT_NE(o, nullptr) << cls;
        EXPECT_FALSE(static_cast<TLocalLink *>(o)->TargetExists.Known()) << cls;
    }
    EXPECT_EQ(counting.asked, 0) << "making the links asked the disk";

    TFile *file = make<TFile>(root(), "x");
    file->SetPath(files + "made.txt");
    EXPECT_TRUE(file->TargetExists);
    file->SetPath(files + "absent.txt");
    EXPECT_FALSE(file->TargetExists) << "a new path is asked about again";
}

} // namespace
