// The object tree makes a folder's rows only once the folder opens: changes
// under folders never opened, then the folders opened as a user opens them
// (a click on the arrow), show what the scene holds.
#include "tree_fixture.h"

#include <QTest>
#include <functional>

using namespace tree_test;

namespace {

// Members are public so the parameter tables' lambdas can make their changes through them.
class TreeFoldersOpened : public TreeFixture {
public:
    TObjectTreeView *view = nullptr;
    TArea *outer = nullptr, *inner = nullptr, *other = nullptr;
    TNote *deep = nullptr, *beside = nullptr;

    TNote *addNote(TContainerObject *c, const QString &name)
    {
        // Every helper passes -1, -1 for the cell.
        return note(c, -1, -1, TPlaceMode::ExactCell, name);
    }
    TArea *addFolder(TContainerObject *c, const QString &name)
    {
        TArea *f = folder(c, -1, -1, 3, 3, false);
        f->name = name;
        return f;
    }

protected:
    // Root: "alpha" holding "inner" holding a note, "beta" holding a note and
    // the recycle bin, made as a load makes them (nothing told to the tree),
    // then the tree filled and shown with every folder closed.
    void SetUp() override
    {
        TreeFixture::SetUp();
        {
            // The guard turns change notices off for this scope and back on when it ends, so the
            // tree hears of none of these objects until Refill reads the scene.
            SceneFlagGuard quiet(scene->SuppressChanges, true);
            root()->name = "root";
            scene->RecycleBin()->name = "bin";
            outer = addFolder(root(), "alpha");
            inner = addFolder(outer, "inner");
            other = addFolder(root(), "beta");
            deep = addNote(inner, "deep");
            beside = addNote(other, "beside");
        }
        trees->Refill();
        view = trees->MainView();
        view->resize(300, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    // Walks only the rows the view shows, since indexBelow skips the children of closed folders,
    // and returns the first row whose text matches, or an invalid index if none does; with
    // duplicate names the upper row wins.
    QModelIndex shownRow(const QString &name) const
    {
        for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i))
            if (i.data().toString() == name)
                return i;
        return {};
    }
    // What the tree shows from top to bottom, two blanks of indent a level.
    std::string shown() const { return rows(shownRows()); }
    // {"root", "  alpha"} becomes "root|  alpha"; a std::string lets a failed comparison print
    // both pictures.
    static std::string rows(const QStringList &r) { return r.join('|').toStdString(); }
    // Depth counts a row's ancestors, so the root object's row has none and each level adds two
    // blanks: "deep", under root, alpha and inner, gets six.
    QStringList shownRows() const
    {
        QStringList out;
        for (QModelIndex i = view->model()->index(0, 0); i.isValid(); i = view->indexBelow(i)) {
            int depth = 0;
            for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
                ++depth;
            out << QString(depth * 2, ' ') + i.data().toString();
        }
        return out;
    }
    // A click on the arrow before a shown row.
    void clickArrow(const QString &name)
    {
        // A failed assertion here ends only this helper, which is why open checks the folder's
        // state again.
        const QModelIndex i = shownRow(name);
        ASSERT_TRUE(i.isValid()) << qPrintable(name) << " is shown";
        const QRect r = view->visualRect(i);
        // Half an indentation left of the row's rectangle is the middle of the branch area where
        // the arrow is drawn.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(r.x() - view->indentation() / 2, r.center().y()));
    }
    // What is drawn where a shown row's arrow goes.
    QImage arrowOf(const QString &name) const
    {
        const QRect r = view->visualRect(shownRow(name));
        // Two rows at the same depth give equal strips only when both or neither show an arrow.
        return view->viewport()->grab(QRect(r.x() - view->indentation(), r.y(), view->indentation(), r.height())).toImage();
    }
    void open(const QStringList &names)
    {
        // Order matters: a folder's arrow can be clicked only once its parent is open and its row
        // shown.
        for (const QString &n : names) {
            clickArrow(n);
            ASSERT_TRUE(view->isExpanded(shownRow(n))) << qPrintable(n) << " opened";
        }
    }
};

// The whole tree once alpha and inner are open.
const QStringList kDeepShown = {"root", "  alpha", "    inner", "      deep", "  beta", "  bin"};

TEST_F(TreeFoldersOpened, ClosedFoldersHaveNoRowsMadeYetButShowTheirArrows)
{
    EXPECT_EQ(shown(), rows({"root", "  alpha", "  beta", "  bin"}));
    // The rows under alpha and beta are not made yet, so the tree holds fewer nodes than the scene
    // has objects.
    EXPECT_LT(main().NodeCount(), scene->ObjectCount()) << "the closed folders' rows wait";
    // alpha reports children before its rows exist, which gives it an arrow; the empty bin reports
    // none.
    EXPECT_TRUE(main().hasChildren(shownRow("alpha")));
    EXPECT_FALSE(main().hasChildren(shownRow("bin")));
    open({"alpha", "inner"});
    EXPECT_EQ(shown(), rows(kDeepShown));
}

// One row of the table: a label, a change made with the folders closed and notices on, the folders
// then opened in turn, and the rows expected after.
struct ChangeCase {
    const char *what;
    std::function<void(TreeFoldersOpened &)> change;
    QStringList open; // the folders opened afterwards, in turn
    QStringList shown;
};

class ChangesUnderClosedFolders : public TreeFoldersOpened, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangesUnderClosedFolders, ShowOnceTheFoldersOpen)
{
    const ChangeCase &c = GetParam();
    // The change runs with notices on, so the tree hears of it while the folders it touches have
    // no rows.
    c.change(*this);
    open(c.open);
    EXPECT_EQ(shown(), rows(c.shown)) << c.what;
    // Filled again from the scene, with the folders open that the user opened.
    trees->Refill();
    // The same picture after Refill shows the folders opened by clicks stay open when the rows are
    // rebuilt from the scene.
    EXPECT_EQ(shown(), rows(c.shown)) << c.what << ", refilled";
}

// The expected rows are consistent with folders listed before notes and names in alphabetical
// order: "added" comes before "deep", and "sub", a folder, comes before it too.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangesUnderClosedFolders,
    ::testing::Values(
        ChangeCase{"an object added deep inside",
                   [](TreeFoldersOpened &f) { f.addNote(f.inner, "added"); },
                   {"alpha", "inner"},
                   {"root", "  alpha", "    inner", "      added", "      deep", "  beta", "  bin"}},
        ChangeCase{"a folder with a note added inside",
                   [](TreeFoldersOpened &f) { f.addNote(f.addFolder(f.inner, "sub"), "in sub"); },
                   {"alpha", "inner", "sub"},
                   {"root", "  alpha", "    inner", "      sub", "        in sub", "      deep", "  beta",
                    "  bin"}},
        ChangeCase{"a note moved from one closed folder to another",
                   [](TreeFoldersOpened &f) { ASSERT_TRUE(f.deep->Move(TPlaceMode::ExactCell, f.other, -1, -1)); },
                   {"alpha", "beta"},
                   {"root", "  alpha", "    inner", "  beta", "    beside", "    deep", "  bin"}},
        ChangeCase{"a closed folder moved into another",
                   [](TreeFoldersOpened &f) { ASSERT_TRUE(f.inner->Move(TPlaceMode::ExactCell, f.other, -1, -1)); },
                   {"beta", "inner"},
                   {"root", "  alpha", "  beta", "    inner", "      deep", "    beside", "  bin"}},
        ChangeCase{"a note renamed, another added beside it",
                   [](TreeFoldersOpened &f) {
                       // The rename is followed by an explicit change notice for the tree.
                       f.beside->SetName("aside");
                       f.beside->Changed(TChangeKind::Modified);
                       f.addNote(f.other, "before");
                   },
                   {"beta"},
                   {"root", "  alpha", "  beta", "    aside", "    before", "  bin"}},
        ChangeCase{"a folder deleted into the recycle bin",
                   [](TreeFoldersOpened &f) { f.outer->Delete(false); },
                   {"bin", "alpha", "inner"},
                   {"root", "  beta", "  bin", "    alpha", "      inner", "        deep"}},
        ChangeCase{"a folder deleted for good",
                   [](TreeFoldersOpened &f) { f.outer->Delete(true); },
                   {"beta"},
                   {"root", "  beta", "    beside", "  bin"}}));

class LastChildLeaving : public TreeFoldersOpened, public ::testing::WithParamInterface<bool> {};

TEST_P(LastChildLeaving, TakesTheArrowOfAFolderNeverOpened)
{
    // True moves the last child out, false deletes it for good; either way the folder's arrow must
    // go.
    const bool moved = GetParam();
    // Added with notices on, so inner, never opened, now holds "deep" and "last".
    TNote *last = addNote(inner, "last");
    {
        SceneFlagGuard quiet(scene->SuppressChanges, true);
        // "empty" comes in quietly and enters with the Refill below, as a childless folder beside
        // inner for comparing arrows.
        addFolder(outer, "empty");
    }
    trees->Refill();
    open({"alpha"});
    // "inner" holds "deep" and "last", its rows not made yet.
    ASSERT_TRUE(deep->Move(TPlaceMode::ExactCell, root(), -1, -1));
    // With one child left, inner still shows an arrow, so the strips differ; this proves the
    // comparison can tell the two apart.
    ASSERT_NE(arrowOf("inner"), arrowOf("empty")) << "an arrow before the one, none before the other";
    if (moved)
        ASSERT_TRUE(last->Move(TPlaceMode::ExactCell, other, -1, -1));
    else
        last->Delete(true);
    EXPECT_FALSE(main().hasChildren(shownRow("inner")));
    EXPECT_EQ(arrowOf("inner"), arrowOf("empty")) << "no arrow is left before it";
}

INSTANTIATE_TEST_SUITE_P(MovedOutOrDeleted, LastChildLeaving, ::testing::Bool());

TEST_F(TreeFoldersOpened, AnObjectSelectedDeepInClosedFoldersIsSelectedWhenTheyOpen)
{
    // deep is selected in the scene while it has no row; the tree's Delete targets still include
    // it.
    deep->SetSelected(true);
    TTreeMenuContext menu;
    menu.source = TTreeMenuContext::MainTree;
    const std::vector<ObjectHandle> targets = trees->DeleteTargets(menu);
    ASSERT_EQ(targets.size(), 1u) << "the tree's Delete acts on it before it is shown";
    EXPECT_EQ(targets[0], deep->Handle());
    open({"alpha", "inner"});
    EXPECT_TRUE(view->selectionModel()->isSelected(shownRow("deep")));
    // Deselecting in the scene clears the view's selection too.
    deep->SetSelected(false);
    EXPECT_FALSE(view->selectionModel()->isSelected(shownRow("deep")));
}

TEST_F(TreeFoldersOpened, FoldersLeftOpenInsideAClosedOneOpenWithIt)
{
    // inner is flagged open while alpha is closed: after Refill nothing shows below alpha, and
    // opening alpha opens inner with it.
    inner->expandedOnTree = true;
    trees->Refill();
    EXPECT_EQ(shown(), rows({"root", "  alpha", "  beta", "  bin"}));
    open({"alpha"});
    EXPECT_EQ(shown(), rows(kDeepShown));
    // Clicks write the flag back: opening alpha set it, closing inner clears it.
    EXPECT_TRUE(outer->expandedOnTree) << "opened by the user";
    clickArrow("inner");
    EXPECT_FALSE(inner->expandedOnTree) << "closed by the user";
}

TEST_F(TreeFoldersOpened, SearchOpensTheFoldersOnTheWayToWhatItFinds)
{
    // "dee" matches within a name; the found row becomes current, and every folder above it opens
    // and is recorded as open. A search with no match returns false.
    EXPECT_TRUE(trees->Search("dee"));
    EXPECT_EQ(main().ObjectAt(view->currentIndex()), deep);
    EXPECT_EQ(shown(), rows(kDeepShown));
    EXPECT_TRUE(outer->expandedOnTree && inner->expandedOnTree);
    EXPECT_FALSE(trees->Search("nothing like it"));
}

TEST_F(TreeFoldersOpened, AnObjectTheTreeWasNotToldOfStaysOutOfAnOpenFolderWhenItChanges)
{
    // beta is open before the note is added quietly, so the tree holds beta's rows without it.
    open({"beta"});
    TNote *untold = nullptr;
    {
        SceneFlagGuard quiet(scene->SuppressChanges, true);
        untold = addNote(other, "untold");
    }
    // A change notice for an object the tree never heard was added does not put a row into the
    // open folder.
    untold->SetName("still untold");
    untold->Changed(TChangeKind::Modified);
    EXPECT_EQ(shown(), rows({"root", "  alpha", "  beta", "    beside", "  bin"}));
}

} // namespace
