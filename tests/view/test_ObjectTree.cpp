// The object tree and the events lists: order, modes, check boxes, renaming,
// drops and the incremental updates that follow the scene.
#include "tree_fixture.h"

#include "foundation/Utils.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <random>

using namespace tree_test;

namespace {

// Adds to the tree fixture a helper that reads the kinds of the main tree's top-level nodes.
class ObjectTree : public TreeFixture {
protected:
    // Returns SystemKind of each child of the root's node, in the node's own child order, so a
    // test can compare the tree's order against a table.
    std::vector<int> systemKindsUnderRoot()
    {
        std::vector<int> out;
        for (const TTreeNode *c : main().FindNode(*root())->children)
            out.push_back(main().ObjectOf(c)->SystemKind());
        return out;
    }
};

} // namespace

// Objects made while changes are suppressed are unknown to the tree, so AddNode on the innermost
// one has to build its whole chain of ancestors: root, Contacts folder, inner folder, note.
TEST_F(ObjectTree, MissingAncestorsAreAddedFirst)
{
    TNote *n = nullptr;
    TArea *f = nullptr;
    {
        // Made without notifications, then reported child first.
        SceneFlagGuard quiet(scene->SuppressChanges, true);
        // The folder sits inside the Contacts folder, so the chain the tree must rebuild is three
        // levels deep.
        f = folder(scene->ContactsFolder(), 1, 1, 3, 3, false);
        f->name = "inner";
        n = note(f, 1, 1);
    }
    // Clearing the tree makes the note's report the only one, so every ancestor node must come
    // from AddNode itself.
    trees->Clear();
    trees->AddNode(*n);
    TTreeNode *nn = main().FindNode(*n);
    ASSERT_NE(nn, nullptr);
    ASSERT_NE(nn->parent, nullptr);
    EXPECT_EQ(main().ObjectOf(nn->parent), f);
    ASSERT_NE(nn->parent->parent, nullptr);
    EXPECT_EQ(main().ObjectOf(nn->parent->parent), scene->ContactsFolder());
    EXPECT_EQ(main().ObjectOf(nn->parent->parent->parent), root());
    EXPECT_EQ(nn->parent->parent->parent->parent, nullptr);
    // Reported again: no second node.
    trees->AddNode(*f);
    // Root, Contacts folder, inner folder and note make four; a duplicate node for f would make
    // five.
    EXPECT_EQ(main().NodeCount(), 4);
}

TEST_F(ObjectTree, SystemFoldersInOrderWithTheRecycleBinLast)
{
    TArea *plain = folder(root(), 20, 20, 3, 3, false);
    note(root(), 25, 25);
    scene->CreateDefaultFolders();
    scene->HolidaysFolder();
    // System folders come in kind order, and the Holidays folder, made after the defaults, still
    // comes before the plain folder and the note; the recycle bin comes after everything.
    const std::vector<int> expected = {
        TSystemFolderKind::Contacts, TSystemFolderKind::Notes,    TSystemFolderKind::Tasks,
        TSystemFolderKind::Reminders, TSystemFolderKind::Events, TSystemFolderKind::Holidays,
        0 /* the plain folder */,     0 /* the note */,          TSystemFolderKind::RecycleBin,
    };
    // The first pass checks the order built from adds one by one, and the second checks it after
    // Refill rebuilds the tree.
    for (int pass = 0; pass < 2; ++pass) {
        // Added one by one as they were made, then refilled: the same order.
        EXPECT_EQ(systemKindsUnderRoot(), expected) << "pass " << pass;
        const TTreeNode *rn = main().FindNode(*root());
        // Index 6 is the first slot after the six system folders ahead of it, so the plain folder
        // must come before the note.
        EXPECT_EQ(main().ObjectOf(rn->children[6]), plain) << "folders before other objects";
        trees->Refill();
    }
}

// One row of the mode table: the mode given to SetMode and the names expected at the top level.
struct ModeCase {
    int mode;
    QStringList names; // sorted
};

class ListModes : public ObjectTree, public ::testing::WithParamInterface<ModeCase> {};

// The scene holds one object of each kind both outside and inside the recycle bin; no mode may
// list a binned one.
TEST_P(ListModes, ListTheirKindOutsideTheRecycleBin)
{
    scene->CreateDefaultFolders();
    auto *c = make<TContact>(root(), "contact");
    c->birthdate = dt(1980, 3, 3);
    make<TContact>(scene->RecycleBin(), "binned contact");
    make<TIndividuality>(root(), "historic");
    task(root(), "task", dt(2026, 3, 10));
    make<TEventPrompt>(root(), "reminder");
    make<TEventFlag>(root(), "flag");
    note(root(), 30, 30, TPlaceMode::ExactCell, "a note");
    note(scene->RecycleBin(), 1, 1, TPlaceMode::ExactCell, "binned note");
    trees->SetMode(GetParam().mode);
    // The default folders also put contacts into the Contacts folder, so their names are removed
    // rather than counted, and the table names only the objects made here.
    QStringList got = topLevel(main());
    // The default folders bring the support contact along.
    for (TSceneObject *o : scene->ChildrenOf(scene->ContactsFolder()))
        got.removeAll(o->GetName());
    // Both lists are sorted, so only membership is tested, not the order the model gives.
    got.sort();
    QStringList want = GetParam().names;
    want.sort();
    EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Table, ListModes,
                         ::testing::Values(ModeCase{2, {"contact"}},
                                           ModeCase{3, {"task", "reminder"}},
                                           ModeCase{4, {"contact", "historic", "task", "reminder", "flag"}},
                                           ModeCase{5, {"contact"}}, ModeCase{6, {"flag"}},
                                           ModeCase{7, {"a note"}}, ModeCase{8, {}}));

// In mode 7 the note has a node, and moving it to the recycle bin must remove that node. A count
// of 0 shows that no folder nodes remain in this mode either.
TEST_F(ObjectTree, ListModeDropsAnObjectGoneIntoTheRecycleBin)
{
    scene->CreateDefaultFolders();
    TNote *n = note(root(), 30, 30, TPlaceMode::ExactCell, "doomed");
    trees->SetMode(7);
    ASSERT_NE(main().FindNode(*n), nullptr);
    n->Delete(false);
    EXPECT_EQ(main().FindNode(*n), nullptr);
    EXPECT_EQ(main().NodeCount(), 0);
}

// The names equal to "anna" ignoring case must keep the order they were made in. "Annabel" then
// follows them as the longer name, and "Annb" comes last. Both insertion orders are tried, each
// against its own fresh fixture.
TEST_F(ObjectTree, NamesThatBeginAlikeSortShorterFirstAndEqualNamesKeepTheirOrder)
{
    // Comparing over the shorter length made "Anna" and "Annabel" equal while
    // "Annabel" < "Annb": no strict weak order. The whole name decides now.
    for (bool annabelFirst : {true, false}) {
        // Each pass starts from its own SetUp and ends with TearDown, so the second order does not
        // see the first order's notes.
        SetUp();
        const QStringList order = annabelFirst ? QStringList{"Annabel", "Anna", "anna", "ANNA", "Annb"}
                                               : QStringList{"Annb", "ANNA", "Anna", "anna", "Annabel"};
        for (const QString &n : order)
            note(root(), -1, -1, TPlaceMode::ExactCell, n);
        // Collects the three case variants in the order they were made, which is the order a
        // stable sort must keep.
        QStringList equalOnes;
        for (const QString &n : order)
            if (n.compare("anna", Qt::CaseInsensitive) == 0)
                equalOnes << n;
        EXPECT_EQ(rootChildren(), (QStringList{equalOnes[0], equalOnes[1], equalOnes[2], "Annabel", "Annb"}))
            << annabelFirst;
        trees->Refill();
        EXPECT_EQ(rootChildren(), (QStringList{equalOnes[0], equalOnes[1], equalOnes[2], "Annabel", "Annb"}))
            << "refilled, " << annabelFirst;
        TearDown();
    }
    // Sets the fixture up once more, so the framework's own TearDown after the body finds a set-up
    // fixture.
    SetUp();
}

TEST_F(ObjectTree, ComparatorsAreStrictWeakOrders)
{
    // A fixed seed gives the same 36 objects on every run, so any failure can be reproduced.
    std::mt19937 rng(17);
    // Includes the empty name, case variants and shared prefixes, the inputs on which a
    // prefix-based comparison lost its order.
    const QStringList names = {"", "a", "A", "ab", "Ab", "abc", "b", "B", "ba", "Anna", "Annabel"};
    std::vector<TSceneObject *> objects;
    for (int i = 0; i < 36; ++i) {
        const QString n = names[int(rng() % names.size())];
        // Six kinds of object, with random names, completion, sex, last names and birthdates drawn
        // from small ranges so that ties are frequent.
        switch (rng() % 6) {
        case 0: objects.push_back(note(root(), -1, -1, TPlaceMode::ExactCell, n)); break;
        case 1: objects.push_back(folder(root(), -1, -1, 1, 1, false)); objects.back()->name = n; break;
        case 2: {
            auto *t = task(root(), n, dt(2026, 3, 9 + int(rng() % 3)));
            t->eventCompleted = rng() % 2;
            objects.push_back(t);
            break;
        }
        case 3: {
            auto *c = make<TContact>(root(), n);
            c->sex = rng() % 2;
            c->lastname = names[int(rng() % names.size())];
            c->birthdate = dt(1950 + int(rng() % 3), 1 + int(rng() % 2), 1 + int(rng() % 2));
            objects.push_back(c);
            break;
        }
        case 4: objects.push_back(make<TEventPrompt>(root(), n)); break;
        default: objects.push_back(make<TEventFlag>(root(), n)); break;
        }
    }
    // Checks every pair and triple of keys (36 × 36 × 36 = 46656 triples) for irreflexivity,
    // asymmetry, transitivity, and transitivity of incomparability, the conditions std::sort
    // needs.
    auto check = [&](const char *what, auto keyOf) {
        std::vector<TTreeSortKey> k;
        for (TSceneObject *o : objects)
            k.push_back(keyOf(*o));
        const size_t n = k.size();
        for (size_t a = 0; a < n; ++a) {
            EXPECT_FALSE(k[a] < k[a]) << what;
            for (size_t b = 0; b < n; ++b) {
                if (k[a] < k[b])
                    EXPECT_FALSE(k[b] < k[a]) << what;
                for (size_t c = 0; c < n; ++c) {
                    if (k[a] < k[b] && k[b] < k[c])
                        EXPECT_TRUE(k[a] < k[c]) << what;
                    const bool ab = !(k[a] < k[b]) && !(k[b] < k[a]);
                    const bool bc = !(k[b] < k[c]) && !(k[c] < k[b]);
                    const bool ac = !(k[a] < k[c]) && !(k[c] < k[a]);
                    if (ab && bc)
                        EXPECT_TRUE(ac) << what << " incomparability is transitive";
                }
            }
        }
    };
    // The main key is checked for modes 0 and 5, each with separate false and true, giving four
    // comparators; the events key is checked once more.
    for (int mode : {0, 5})
        for (bool separate : {false, true})
            check("main", [&](TSceneObject &o) { return TreeOrder::MainKey(o, mode, separate); });
    check("events", [&](TSceneObject &o) { return TreeOrder::EventsKey(o, 0); });
}

// One ordering case: the two names in the order expected, with the birthdate of each.
struct BirthdayCase {
    QString first, second; // expected order
    double firstBorn, secondBorn;
};

class BirthdayOrder : public ObjectTree, public ::testing::WithParamInterface<BirthdayCase> {};

// The first case puts a 1980 birthday in March ahead of a 1950 one in April, so the day of the
// year decides first. The second case has the same day, so the earlier year comes first.
TEST_P(BirthdayOrder, EarlierInTheYearFirstThenBornEarlier)
{
    const BirthdayCase &p = GetParam();
    // Made in the opposite order, so the insertion order does not decide.
    auto *b = make<TContact>(root(), p.second);
    b->birthdate = p.secondBorn;
    auto *a = make<TContact>(root(), p.first);
    a->birthdate = p.firstBorn;
    trees->SetMode(5);
    EXPECT_EQ(topLevel(main()), (QStringList{p.first, p.second}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BirthdayOrder,
    ::testing::Values(BirthdayCase{"March 1980", "April 1950", dt(1980, 3, 3), dt(1950, 4, 12)},
                      BirthdayCase{"born 1950", "born 1980", dt(1950, 3, 3), dt(1980, 3, 3)}));

TEST_F(ObjectTree, TaskCompletedTodaySortsLastInTheEventsList)
{
    auto *done = task(root(), "done", dt(2026, 3, 9, 8));
    done->eventCompleted = true;
    task(root(), "late", dt(2026, 3, 9, 20));
    make<TEventPrompt>(root(), "reminder")->StartDate = dt(2026, 3, 9, 10);
    make<TContact>(root(), "birthday person");
    // Gathers every object that belongs to mode 4 by walking object numbers 1 to MaxObjNum,
    // skipping empty numbers.
    std::vector<TSceneObject *> day;
    for (int i = 1; i <= scene->MaxObjNum(); ++i)
        if (TSceneObject *o = scene->Object(i); o && TObjectTreeModel::BelongsToMode(*o, 4))
            day.push_back(o);
    // The stub replaces the day query, so FillDay sees exactly these objects whatever the day
    // argument is.
    trees->collectDay = [&](double, int *count) {
        *count = int(day.size());
        return day;
    };
    // The birthday contact, which has no time, comes first. The reminder at 10 and the open task
    // at 20 follow, and the task completed at 8 comes last despite its early hour.
    EXPECT_EQ(trees->FillDay(trees->EventsModel(), 0), 4);
    EXPECT_EQ(topLevel(trees->EventsModel()),
              (QStringList{"birthday person", "reminder", "late", "done"}));
}

TEST_F(ObjectTree, CheckBoxOfTheTodayWindowTogglesItsShownDayAndLetsRemindersComeAgain)
{
    // A daily task at 9 with all three reminded flags set, so the test can see the click clear
    // them.
    auto *t = task(root(), "daily", dt(2026, 3, 1, 9));
    t->rule.ruleType = Repetition::rtDaily;
    t->rule.rrrTime = DayCount::encodeTime(9, 0);
    t->RemindedEarlier = t->RemindedOnStart = t->RemindedOnEnd = true;
    const double tomorrow = dt(2026, 3, 10);

    // A separate events list for a given day, registered with AddDayList and checking against
    // tomorrow rather than today.
    TObjectTreeModel todayModel(TObjectTreeModel::Kind::EventsList);
    TObjectTreeView todayList(&todayModel);
    trees->AddDayList(&todayList);
    todayModel.SetCheckDay(tomorrow);
    todayModel.FillObjects({t});
    todayList.resize(300, 200);
    todayList.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&todayList));

    const QModelIndex i = todayModel.IndexOf(*t);
    // Builds the item's style option as the view would, so the style reports where the check box
    // is drawn and the click lands on it.
    QStyleOptionViewItem opt;
    opt.initFrom(&todayList);
    opt.rect = todayList.visualRect(i);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = todayList.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &todayList);
    QTest::mouseClick(todayList.viewport(), Qt::LeftButton, {}, box.center());

    // The click completes only the occurrence of the list's day; the occurrence for today stays
    // open.
    EXPECT_TRUE(t->IsCompletedAt(tomorrow));
    EXPECT_FALSE(t->IsCompletedAt(0)) << "today stays open";
    EXPECT_FALSE(t->RemindedEarlier || t->RemindedOnStart || t->RemindedOnEnd);
    // The toggling guard must be released once the click has been handled.
    EXPECT_FALSE(trees->TogglingTaskCheck());
    EXPECT_EQ(todayModel.data(i, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_GT(frames, 0);
    // Unregisters the list while it still exists; it is destroyed at the end of this scope.
    trees->RemoveDayList(&todayList);
}

TEST_F(ObjectTree, RenameInPlaceWithAnEmptyTextKeepsTheName)
{
    TObjectTreeView *view = trees->MainView();
    TNote *n = note(root(), 2, 2, TPlaceMode::ExactCell, "keep me");
    view->resize(300, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const int modifiedBefore = fakes.project.modifiedTrue;
    // The first pass types nothing, which must keep the old name; the second pass types a new one.
    for (const auto &[typed, expected] : {std::pair<QString, QString>{"", "keep me"}, {"renamed", "renamed"}}) {
        const QModelIndex i = main().IndexOf(*n);
        view->setCurrentIndex(i);
        view->edit(i);
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // Delivers pending events, including deferred deletes, so the closed editor is gone before
        // the next pass searches for a QLineEdit.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(n->name, expected);
    }
    // The empty edit counts as a modification too, so two edits raise the counter by at least two.
    EXPECT_GE(fakes.project.modifiedTrue, modifiedBefore + 2) << "both edits report a modification";
    // The project root's name is not edited in the first column.
    EXPECT_FALSE(main().flags(main().IndexOf(*root())) & Qt::ItemIsEditable);
}

TEST_F(ObjectTree, DropsOntoOwnDescendantOrNonContainerChangeNothing)
{
    TArea *outer = folder(root(), 1, 1, 6, 6, true);
    TArea *inner = folder(outer, 1, 1, 3, 3, false);
    TNote *loose = note(root(), 10, 10);
    TNote *other = note(root(), 12, 12);
    // Builds mime data from the dragged rows and drops it as a move onto the target item, with row
    // and column -1 meaning the item itself.
    auto drop = [&](std::vector<TSceneObject *> dragged, TSceneObject *target) {
        QModelIndexList idx;
        for (TSceneObject *o : dragged)
            idx << main().IndexOf(*o);
        std::unique_ptr<QMimeData> mime(main().mimeData(idx));
        main().dropMimeData(mime.get(), Qt::MoveAction, -1, -1, main().IndexOf(*target));
    };
    // The outer folder cannot go into its own descendant, so the whole drop is refused, including
    // the loose note.
    drop({loose, outer}, inner);
    EXPECT_EQ(loose->parent(), root()) << "nothing of a refused drop is applied";
    EXPECT_EQ(outer->parent(), root());
    EXPECT_EQ(main().ObjectOf(main().FindNode(*loose)->parent), root());
    // A note cannot take children, so the drop onto one is refused.
    drop({loose, other}, other);
    EXPECT_EQ(loose->parent(), root()) << "a note is no container";
    // A valid drop moves both objects and their tree nodes.
    drop({loose, other}, inner);
    EXPECT_EQ(loose->parent(), inner);
    EXPECT_EQ(other->parent(), inner);
    EXPECT_EQ(main().ObjectOf(main().FindNode(*loose)->parent), inner) << "the nodes followed";
}

TEST_F(ObjectTree, OneChangeUpdatesOneNodeWithoutARebuild)
{
    note(root(), 1, 1, TPlaceMode::ExactCell, "b");
    TNote *n = note(root(), 2, 2, TPlaceMode::ExactCell, "c");
    QSignalSpy resets(&main(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&main(), &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&main(), &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&main(), &QAbstractItemModel::dataChanged);
    // A new object adds exactly one inserted row.
    note(root(), 3, 3, TPlaceMode::ExactCell, "d");
    EXPECT_EQ(inserted.count(), 1);
    // Renaming "c" to "a" has to move its row to the front: one move and a data change, with no
    // model reset.
    n->SetName("a");
    n->Changed(TChangeKind::Modified);
    EXPECT_EQ(rootChildren(), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(ObjectTree, NodeFollowsItsObjectToAnotherParent)
{
    TArea *f = folder(root(), 1, 1, 5, 5, true);
    TNote *n = note(root(), 10, 10);
    // -1, -1 lets Move choose the cell; the node must then sit under f.
    ASSERT_TRUE(n->Move(TPlaceMode::ExactCell, f, -1, -1));
    EXPECT_EQ(main().ObjectOf(main().FindNode(*n)->parent), f);
}

TEST_F(ObjectTree, DeleteFromTheEventsListMenuDeletesTheClickedNode)
{
    scene->CreateDefaultFolders();
    TNote *selected = note(root(), 20, 20, TPlaceMode::ExactCell, "selected in the tree");
    auto *clicked = task(root(), "clicked", dt(2026, 3, 9, 15));
    // The events list holds only the clicked task.
    trees->collectDay = [&](double, int *count) {
        *count = 1;
        return std::vector<TSceneObject *>{clicked};
    };
    trees->FillDay(trees->EventsModel(), 0);
    TObjectTreeView *mainView = trees->MainView();
    TObjectTreeView *events = trees->EventsView();
    // A different object is selected in the main tree, so the test can tell that the delete acts
    // on the clicked row and not on the selection.
    mainView->selectionModel()->select(main().IndexOf(*selected),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    TTreeMenuContext opened;
    // Captures the context instead of opening a real menu.
    trees->onContextMenu = [&](const TTreeMenuContext &c) { opened = c; };
    events->resize(300, 200);
    events->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(events));
    // Clicks column 1 of the task's row in the events list.
    const QRect r = events->visualRect(trees->EventsModel().IndexOf(*clicked, 1));
    QTest::mouseClick(events->viewport(), Qt::RightButton, {}, r.center());
    ASSERT_EQ(opened.source, TTreeMenuContext::EventsList);
    // One object is deleted: the clicked task goes to the recycle bin, and the selected note is
    // left alone.
    EXPECT_EQ(trees->DeleteFromMenu(opened), 1);
    EXPECT_TRUE(clicked->InRecycleBin());
    EXPECT_FALSE(selected->InRecycleBin());
    // The menu's object is a handle: once it is gone for good, nothing happens.
    scene->EmptyRecycleBin();
    // Once the bin is emptied, the handle in the context finds no object and nothing is deleted.
    EXPECT_EQ(trees->DeleteFromMenu(opened), 0);
}

TEST_F(ObjectTree, SearchFindsTheFirstNameBeginningWithTheText)
{
    note(root(), 1, 1, TPlaceMode::ExactCell, "Shopping");
    TNote *target = note(root(), 2, 2, TPlaceMode::ExactCell, "Travel plans");
    // The match ignores case and needs only a prefix of the name.
    EXPECT_TRUE(trees->Search("tRAV"));
    EXPECT_EQ(main().ObjectAt(trees->MainView()->currentIndex()), target);
    EXPECT_FALSE(trees->Search("Travel plans and more")) << "a shorter name does not match";
}

TEST_F(ObjectTree, HeaderIsFilledWithTheListColourAndLitOnTopAndLeft)
{
    TObjectTreeView *view = trees->MainView();
    auto *header = qobject_cast<TTreeHeader *>(view->header());
    ASSERT_NE(header, nullptr);
    const uint32_t lists = 0x00C8DAE8;
    header->SetListColor(lists);
    view->resize(300, 200);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const QImage image = header->grab().toImage();
    // The last pixel column of the first section, so the right-edge shade can be read at it.
    const int right = header->sectionSize(0) - 1;
    auto colourAt = [&](int x, int y) { return FromQColor(image.pixelColor(x, y)) & 0x00FFFFFFu; };
    // Alpha is masked off. Inside the section the fill is the list colour scaled by 0.95, the top
    // row is scaled by 1.4, and the right edge is scaled by 0.85.
    EXPECT_EQ(colourAt(right - 3, 3), AdjustColor(lists, 0.95, 1) & 0x00FFFFFFu);
    EXPECT_EQ(colourAt(right - 3, 0), AdjustColor(lists, 1.4, 1) & 0x00FFFFFFu);
    EXPECT_EQ(colourAt(right, 3), AdjustColor(lists, 0.85, 1) & 0x00FFFFFFu);
}

TEST_F(ObjectTree, NodesOfDeletedObjectsAreReusedCleanForNewOnes)
{
    TArea *f = folder(root(), 1, 1, 6, 6, false);
    f->name = "doomed";
    std::vector<TNote *> inside;
    for (int i = 0; i < 5; ++i)
        inside.push_back(note(f, 1 + i % 3, 1 + i / 3));
    const int before = main().NodeCount();
    f->Delete(true);
    // Deleting the folder removes its own node and the nodes of its five notes.
    EXPECT_EQ(main().NodeCount(), before - 6);
    // The new objects take the freed nodes: none keeps a child, a name or a
    // parent of the node it was before.
    TArea *g = folder(root(), 20, 20, 6, 6, false);
    g->name = "fresh";
    TNote *a = note(g, 1, 1, TPlaceMode::ExactCell, "new note");
    TTreeNode *gn = main().FindNode(*g);
    TTreeNode *an = main().FindNode(*a);
    ASSERT_NE(gn, nullptr);
    ASSERT_NE(an, nullptr);
    // A reused node must not carry children from before: the new folder has only its new note.
    ASSERT_EQ(gn->children.size(), 1u);
    EXPECT_EQ(gn->children[0], an);
    EXPECT_EQ(an->parent, gn);
    EXPECT_TRUE(an->children.empty());
    EXPECT_EQ(main().ObjectOf(an), a);
    EXPECT_EQ(main().data(main().IndexOf(*a), Qt::DisplayRole).toString(), "new note");
    // Only the new folder and its note were added to the count left after the delete.
    EXPECT_EQ(main().NodeCount(), before - 6 + 2);
}
