#pragma once
// A scene over the scene tests' fakes whose editor hook is the real opener,
// with the program's editor classes, for every test program of tests/editors.
#include "editors/DetailEditor.h"
#include "editors/DetailOpener.h"
#include "foundation/ui/SkinButtons.h"
#include "scene/scene_fixture.h"

#include <QApplication>
#include <QTest>

namespace editors_test {

class EditorsFixture : public ::testing::Test {
protected:
    scene_test::Fakes fakes;
    TDetailOpener opener;
    std::unique_ptr<TScene> scene;

    void SetUp() override
    {
        RegisterProgramEditors(opener);
        SceneHooks h = fakes.hooks();
        h.editors = &opener;
        scene = std::make_unique<TScene>(h);
    }
    void TearDown() override
    {
        scene.reset();
        QApplication::processEvents(); // the editors' deferred deletes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TContainerObject *root() const { return scene->RootContainer(); }

    TArea *folder(const QString &name = QStringLiteral("folder"), TContainerObject *parent = nullptr, int x = -1,
                  int y = -1)
    {
        TCreateArgs a;
        a.x = x;
        a.y = y;
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        a.parent = parent ? parent : root();
        return scene->Make<TArea>(a);
    }

    TNote *note(const QString &name = QStringLiteral("note"))
    {
        TCreateArgs a;
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        a.parent = root();
        return scene->Make<TNote>(a);
    }

    // The object as another user's in a server project, with this user's level.
    void sharedWithLevel(TSceneObject &o, int level)
    {
        scene->ServerProjectId = 7;
        o.owner = 99; // nobody is logged in: the object is someone else's
        o.self_access = level;
    }

    // Opens the object's editor as a double-click does.
    template <class T = TfrmDetail> T *open(TSceneObject &o, bool isNew = false)
    {
        o.ShowDetails(isNew);
        return dynamic_cast<T *>(opener.FindOpenEditor(o));
    }

    static void flush()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void pressKey(QWidget *w, Qt::Key key) { QTest::keyClick(w, key); }
};

} // namespace editors_test
