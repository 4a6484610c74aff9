// Random moves keep the scene whole: every object reachable from the root and
// every grid cell consistent with the objects that claim it.
#include "scene_fixture.h"
#include <random>
#include <set>

using namespace scene_test;

namespace {

// Checks every invariant of the object tree and the grids; returns the first
// broken one, empty when all hold.
QString brokenInvariant(TScene &s)
{
    // The first pass visits each object number up to MaxObjNum, skipping empty slots and the root,
    // and checks that each object sits in its parent's child list and grid.
    TContainerObject *root = s.RootContainer();
    for (int n = 1; n <= s.MaxObjNum(); ++n) {
        TSceneObject *o = s.Object(n);
        if (!o || o == root)
            continue;
        // Reachable from the root, without a cycle.
        const TSceneObject *a = o;
        // The depth cap of 1000 ends the walk on a parent cycle; the walk then stops short of the
        // root and the object is reported as unreachable.
        int depth = 0;
        while (a && a != root && depth < 1000) {
            a = a->parent();
            ++depth;
        }
        if (a != root)
            return QStringLiteral("object %1 is not reachable from the root").arg(n);
        if (!o->Placed())
            return QStringLiteral("object %1 is not placed").arg(n);
        TContainerObject *p = o->parent();
        const auto kids = s.ChildrenOf(p);
        if (std::find(kids.begin(), kids.end(), o) == kids.end())
            return QStringLiteral("object %1 is missing from its parent's children").arg(n);
        // The parent's grid must hold the object in the cell given by its own x1 and y1, not
        // merely somewhere in the grid.
        if (!p->Children.contains(o->x1(), o->y1()) || p->Children.at(o->x1(), o->y1()).Obj != o)
            return QStringLiteral("object %1 is not in its own cell").arg(n);
    }
    // The second pass starts from the grids: every occupied cell must point back to a child whose
    // parent and coordinates match it, and row 0 may hold no object.
    for (int n = 1; n <= s.MaxObjNum(); ++n) {
        TSceneObject *c = s.Object(n);
        if (!c)
            continue;
        const TChildrenMap &g = c->Children;
        int objs = 0;
        for (int x = 0; x < g.columns(); ++x)
            for (int y = 0; y < g.rows(); ++y) {
                const TChildCell &cell = g.at(x, y);
                if (TSceneObject *o = cell.Obj) {
                    ++objs;
                    if (o->parent() != c || o->x1() != x || o->y1() != y || y == 0)
                        return QStringLiteral("cell %1,%2 of %3 names a wrong object").arg(x).arg(y).arg(n);
                }
                // A cover must be an expanded container child whose frame contains the cell; a
                // child at 2,3 with sizeX 4 and sizeY 2 may cover only columns 2 to 5 of rows 3
                // and 4.
                if (TSceneObject *k = cell.Cover) {
                    const TContainerObject *kc = k->AsContainer();
                    if (!kc || !kc->expanded || k->parent() != c || x < k->x1() ||
                        x >= k->x1() + kc->sizeX || y < k->y1() || y >= k->y1() + kc->sizeY)
                        return QStringLiteral("cell %1,%2 of %3 has a wrong cover").arg(x).arg(y).arg(n);
                }
            }
        // The number of objects found by scanning the cells must match both the grid's own count
        // and the container's ChildCount.
        if (objs != g.objectCount())
            return QStringLiteral("object count of %1's grid is off").arg(n);
        if (TContainerObject *k = c->AsContainer()) {
            if (k->ChildCount != objs)
                return QStringLiteral("ChildCount of %1 is %2, cells hold %3").arg(n).arg(k->ChildCount).arg(objs);
            // Columns need maxScrollX at least one past the last used column, while rows need
            // maxScrollY only to reach the last used row; last used column 7 requires maxScrollX
            // of at least 8.
            if (k->maxScrollX < g.lastUsedColumn() + 1 || k->maxScrollY < g.lastUsedRow())
                return QStringLiteral("used extent of %1 is too small").arg(n);
            // An expanded child covers its whole frame.
            for (TSceneObject *o : s.ChildrenOf(k))
                if (const TContainerObject *e = o->AsContainer(); e && e->expanded)
                    for (int x = o->x1(); x < o->x1() + e->sizeX; ++x)
                        for (int y = o->y1(); y < o->y1() + e->sizeY; ++y)
                            if (!g.contains(x, y) || g.at(x, y).Cover != o)
                                return QStringLiteral("frame of %1 is not covered").arg(o->objNum());
        }
    }
    // An empty string means every check passed.
    return QString();
}

} // namespace

// Each parameter is an RNG seed, so each instance replays its own fixed sequence.
class RandomMovesTest : public SceneFixture, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomMovesTest, KeepEveryObjectReachableAndEveryCellConsistent)
{
    std::mt19937 rng(GetParam());
    // pick(n) returns a value from 0 to n-1.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    scene->CreateDefaultFolders();
    std::vector<ObjectHandle> objects, containers;
    containers.push_back(root()->Handle());
    // Sixty creations: about one in three is a folder with coordinates 0 to 11 and sizes 2 to 5,
    // the rest are notes with coordinates -1 to 10; only creations that succeed are recorded.
    for (int i = 0; i < 60; ++i) {
        auto *parent = static_cast<TContainerObject *>(scene->Resolve(containers[size_t(pick(int(containers.size())))]));
        TSceneObject *o = nullptr;
        if (pick(3) == 0) {
            o = folder(parent, pick(12), pick(12), 2 + pick(4), 2 + pick(4), pick(2) == 0,
                       pick(2) ? TPlaceMode::ExactCell : TPlaceMode::NearestCell);
            if (o)
                containers.push_back(o->Handle());
        } else {
            o = note(parent, pick(12) - 1, pick(12) - 1,
                     pick(2) ? TPlaceMode::ExactCell : TPlaceMode::NearestCell);
        }
        if (o)
            objects.push_back(o->Handle());
    }
    // The root's container children, including those from CreateDefaultFolders, also become move
    // targets.
    for (TSceneObject *c : scene->ChildrenOf(root()))
        if (c->IsContainer())
            containers.push_back(c->Handle());
    ASSERT_EQ(brokenInvariant(*scene), QString());

    int moved = 0, refused = 0, intoBin = 0;
    for (int step = 0; step < 400; ++step) {
        // Objects are held as handles and resolved on every step because deletion can invalidate
        // them; a handle that no longer resolves skips the step.
        TSceneObject *o = scene->Resolve(objects[size_t(pick(int(objects.size())))]);
        auto *target = static_cast<TContainerObject *>(
            scene->Resolve(containers[size_t(pick(int(containers.size())))]));
        if (!o || !target)
            continue;
        // Actions 0 to 5 move, 6 toggles expansion, 7 resizes, 8 deletes and 9 undoes, so moves
        // make up six of every ten steps.
        const int what = pick(10);
        if (what < 6) {
            // The mode is drawn from the first three TPlaceMode values, and the target cell ranges
            // from -1 to 12.
            const TPlaceMode mode = TPlaceMode(pick(3));
            (o->Move(mode, target, pick(14) - 1, pick(14) - 1) ? moved : refused)++;
        } else if (what == 6) {
            if (TContainerObject *k = o->AsContainer())
                k->expanded ? k->Collapse() : k->Expand();
        } else if (what == 7) {
            if (TContainerObject *k = o->AsContainer())
                k->Resize(k->AbsoluteX(true) / 50.0 + 1 + pick(5), k->AbsoluteY(true) / 50.0 + 1 + pick(5));
        } else if (what == 8) {
            // The handle is taken before Delete so the object can be looked up again afterwards to
            // see whether it went to the recycle bin.
            const ObjectHandle h = o->Handle();
            o->Delete(false); // a second time deletes it for good
            if (TSceneObject *still = scene->Resolve(h))
                intoBin += still->InRecycleBin();
        } else if (!scene->UndoList.isEmpty()) {
            scene->PerformUndo();
        }
        const QString broken = brokenInvariant(*scene);
        // Invariants are checked after every step so that a failure names the step and action that
        // broke them.
        ASSERT_EQ(broken, QString()) << "after step " << step << " (action " << what << ")";
    }
    // The walk did exercise both outcomes.
    EXPECT_GT(moved, 50);
    EXPECT_GT(refused, 0);
    EXPECT_GT(intoBin, 0);
}

// Five seeds give five independent random walks.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomMovesTest, ::testing::Values(1u, 2u, 3u, 17u, 4242u));
