#pragma once
// A logged-in client against a scripted server for the tests of the project
// and rights dialogs: what the client sent, and the prompts answered here.
#include "collab/collab_fixture.h"
#include "collab/projects/DialogPrompts.h"
#include "collab/projects/ProjectWindows.h"

#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/SceneObject.h"

#include <QTest>

namespace projects_test {

using collab_test::waitFor;

// The server's answers reach the open dialogs as in the program.
struct DialogWindows : collab_test::Windows {
    void SetProjectDetails(const QString &name, const QString &description, double created, int level,
                           int defaultLevel, bool isPublic) override
    {
        ProjectWindows::SetProjectDetails(name, description, created, level, defaultLevel, isPublic);
    }
    void SetCreatedProjectId(int id) override { ProjectWindows::SetCreatedProjectId(id); }
    void AddProjectUserRow(int level, const QString &name, int userId, int rightsId) override
    {
        ProjectWindows::AddProjectUserRow(level, name, userId, rightsId);
    }
    void SetFoundUserId(int id) override { ProjectWindows::SetFoundUserId(id); }
    void AddObjectRightRow(const QString &name, int level, int userId) override
    {
        ProjectWindows::AddObjectRightRow(name, level, userId);
    }
    void SetObjectGrantLevel(int level) override { ProjectWindows::SetObjectGrantLevel(level); }
};

class ProjectsFixture : public collab_test::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        if (HasFatalFailure())
            return;
        db.windows = &dialogs;
        feed(msg("1,5,anna")); // logged in as anna, user 5
        waitFor([] { return false; }, 20);
        peer.clearReceived();
    }
    // What the client sent since the last look, each message without its byte 0.
    QList<QByteArray> sent(int atLeast = 0)
    {
        if (atLeast > 0)
            waitFor([&] { return peer.received().size() >= atLeast; }, 3000);
        QTest::qWait(50);
        const QList<QByteArray> out = peer.received();
        peer.clearReceived();
        return out;
    }
    // The prompts of a dialog: warnings are kept, questions answered `answer`.
    TDialogPrompts prompts()
    {
        TDialogPrompts p;
        p.Warn = [this](const QString &t, double) { warnings << t; };
        p.Ask = [this](const QString &q) {
            questions << q;
            return answer;
        };
        return p;
    }
    // An object of the class at the top of the scene, each in a cell of its
    // own, with server id 300 + its number among them.
    TSceneObject &makeObject(const char *cls)
    {
        TCreateArgs a;
        a.x = 2 + 3 * made++;
        a.y = 2;
        a.name = QString::fromLatin1(cls);
        a.mode = TPlaceMode::ExactCell;
        a.parent = scene->RootContainer();
        TSceneObject *o = ObjectFactory::Instance().Create(*scene, QString::fromLatin1(cls), a);
        EXPECT_NE(o, nullptr);
        o->ServerId = 300 + made;
        return *o;
    }
    int made = 0;
    DialogWindows dialogs;
    QStringList warnings;
    QStringList questions;
    bool answer = true;
};

} // namespace projects_test
