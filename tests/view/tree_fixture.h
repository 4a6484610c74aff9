#pragma once
// A scene over fakes whose tree hook is the real object tree, for the tree
// and tools panel tests. Header-only.
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "scene/records_fixture.h"
#include "view/tree/ObjectTrees.h"

#include <QStringList>

namespace tree_test {

using records_test::dt;

class TreeFixture : public records_test::RecordsFixture {
protected:
    std::unique_ptr<TTrees> trees;
    int frames = 0;

    void SetUp() override
    {
        records_test::RecordsFixture::SetUp();
        trees = std::make_unique<TTrees>();
        trees->requestFrame = [this] { ++frames; };
        SceneHooks h = fakes.hooks();
        h.tree = trees.get();
        scene = std::make_unique<TScene>(h);
        trees->SetScene(scene.get());
        trees->Refill();
    }
    void TearDown() override
    {
        trees->SetScene(nullptr);
        scene.reset();
        trees.reset();
        records_test::RecordsFixture::TearDown();
    }

    TObjectTreeModel &main() { return trees->MainModel(); }

    // The names of a node's children (top level for nullptr) in display order.
    static QStringList namesUnder(const TObjectTreeModel &m, const TTreeNode *n)
    {
        QStringList out;
        for (const TTreeNode *c : n ? n->children : m.TopLevel())
            if (TSceneObject *o = m.ObjectOf(c))
                out << o->GetName();
        return out;
    }
    QStringList rootChildren() { return namesUnder(main(), main().FindNode(*root())); }
    QStringList topLevel(TObjectTreeModel &m) { return namesUnder(m, nullptr); }

    TEventTask *task(TContainerObject *parent, const QString &name, double start)
    {
        auto *t = make<TEventTask>(parent, name);
        t->StartDate = start;
        t->Changed(TChangeKind::Modified);
        return t;
    }
};

} // namespace tree_test
