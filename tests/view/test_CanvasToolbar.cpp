// The buttons on the header strips: where they are, what each one makes and
// where, the zoom and scale boxes, and clicks that reach them through the panel.
#include "hit_fixture.h"

#include "foundation/ProgramTexts.h"
#include "scene/Persons.h"
#include "scene/Tasks.h"
#include "view/canvas/CanvasInput.h"
#include "view/canvas/CanvasToolbar.h"
#include "view/drawing/ChromePainter.h"
#include "view/commands/ObjectCommands.h"
#include "view/window/PanelCanvas.h"
#include "view/timeline/Timeline.h"

#include <QTest>
#include <cmath>

namespace {

using B = TLayoutButton;

struct PaneHost : ITimelineHost {
    const TSceneLayout *layout = nullptr;
    int PaneLeft() const override { return layout->TimelineLeft; }
    int PaneWidth() const override { return layout->TimelineWidth(); }
};

struct CountingHost : IObjectCommandsHost {
    int repaints = 0;
    void RequestRepaint() override { ++repaints; }
};

class CanvasToolbarTest : public HitFixture {
protected:
    PaneHost host;
    CountingHost commandsHost;
    std::unique_ptr<TTimeline> timeline;
    std::unique_ptr<TObjectCommands> commands;
    std::unique_ptr<TCanvasToolbar> bar;
    int repaints = 0;

    void SetUp() override
    {
        HitFixture::SetUp();
        settings.ShowJustCreatedObjectProperties = false;
        // Stacked mode shows both header strips, so every button has a visible rectangle for the
        // tests that click or hover without setting a mode.
        layout.SetMode(TSceneLayout::ModeStacked);
        // PaneHost reads the layout on every call, so the pointer must be set before the timeline
        // below is built and may ask for the pane.
        host.layout = &layout;
        timeline = std::make_unique<TTimeline>(*scene->Hooks().clock, host);
        commands = std::make_unique<TObjectCommands>(*scene, settings, commandsHost);
        // The bar is built last because it takes the scene, layout, timeline and commands made
        // above; its callback counts into repaints.
        bar = std::make_unique<TCanvasToolbar>(*scene, layout, *timeline, *commands, [this] { ++repaints; });
    }
    void TearDown() override
    {
        // Torn down in reverse order of SetUp: the bar refers to the commands and the timeline,
        // and the commands refer to the scene, so each goes before what it uses.
        bar.reset();
        commands.reset();
        timeline.reset();
        HitFixture::TearDown();
    }
    // Centre of a button's rectangle as last placed; for a hidden button this is wherever the
    // rectangle was left.
    QPoint centre(B b) const { return bar->Rect(b).center(); }
    // The object a click on a creation button made; nullptr: none.
    TSceneObject *click(B b)
    {
        // Indexed by object number from 1 to MaxObjNum, so slot 0 is never used.
        std::vector<bool> had(size_t(scene->MaxObjNum()) + 1);
        for (int i = 1; i <= scene->MaxObjNum(); ++i)
            had[size_t(i)] = scene->Object(i) != nullptr;
        bar->Click(b);
        TSceneObject *made = nullptr;
        for (int i = 1; i <= scene->MaxObjNum(); ++i)
            if (TSceneObject *o = scene->Object(i); o && (size_t(i) >= had.size() || !had[size_t(i)]))
                made = made ? nullptr : o; // more than one: not what a button does
        return made;
    }
};

TEST_F(CanvasToolbarTest, ButtonsShowOnTheStripsOfTheShownPanes)
{
    struct Case {
        uint8_t mode;
        bool field, timeline;
    } cases[] = {
        {TSceneLayout::ModeField, true, false},
        {TSceneLayout::ModeTimeline, false, true},
        {TSceneLayout::ModeSideBySide, true, true},
        {TSceneLayout::ModeStacked, true, true},
    };
    for (const Case &c : cases) {
        layout.SetMode(c.mode);
        bar->Place();
        for (int i = 0; i < int(B::Count); ++i) {
            const B b = B(i);
            // The field strip's buttons come first in the enum, up to and including SceneScale;
            // every later one up to Count belongs to the timeline strip.
            const bool fieldButton = i <= int(B::SceneScale);
            const bool shown = fieldButton ? c.field : c.timeline;
            EXPECT_EQ(bar->Placement().visible[i], shown) << int(c.mode) << " " << i;
            // A hidden button takes no press, wherever its rectangle was left
            // (a shown one of the other strip may lie there now).
            const B hit = bar->HitTest(centre(b).x(), centre(b).y()).button;
            // A shown button must answer at its own centre; a hidden one must not, though another
            // button may.
            EXPECT_TRUE(shown ? hit == b : hit != b) << int(c.mode) << " " << i;
            if (!shown)
                continue;
            // On its own strip: above the pane it belongs to.
            const int paneTop = fieldButton ? layout.FieldTop : layout.TimelineTop;
            const int headerTop = paneTop - (fieldButton ? layout.FieldHeaderHeight : layout.TimelineHeaderHeight);
            EXPECT_LE(bar->Rect(b).top(), paneTop) << int(c.mode) << " " << i;
            // The top may start one pixel above the strip's top edge, hence the -1, and never
            // below the pane's top.
            EXPECT_GE(bar->Rect(b).top(), headerTop - 1) << int(c.mode) << " " << i;
        }
    }
    // Nothing answers while the splitter is being dragged.
    layout.SplitterDragging = true;
    // B::Count is the hit result for "no button".
    EXPECT_EQ(bar->HitTest(centre(B::Scene1).x(), centre(B::Scene1).y()).button, B::Count);
}

TEST_F(CanvasToolbarTest, ScaleBoxArrowsAreTheUpperAndLowerHalvesOfTheRightEnd)
{
    for (B b : {B::SceneScale, B::TimelineScale}) {
        const QRect r = bar->Rect(b);
        // Both boxes are 129 pixels wide.
        EXPECT_EQ(r.width(), 129);
        // The rightmost column at the top row is the up arrow (+1); two pixels in from the right
        // at the bottom row is the down arrow (-1); a point near the left end is the text (0).
        EXPECT_EQ(bar->HitTest(r.right(), r.top()), (TCanvasToolbar::THit{b, 1}));
        EXPECT_EQ(bar->HitTest(r.right() - 2, r.bottom()), (TCanvasToolbar::THit{b, -1}));
        EXPECT_EQ(bar->HitTest(r.left() + 5, r.top() + 3), (TCanvasToolbar::THit{b, 0}));
    }
}

TEST_F(CanvasToolbarTest, EachButtonCreatesInItsFolderByContainerAndSelection)
{
    TContainerObject *rootK = root();
    TContainerObject *tasks = scene->TasksFolder();
    TContainerObject *contacts = scene->ContactsFolder();
    TContainerObject *notes = scene->NotesFolder();
    TContainerObject *reminders = scene->RemindersFolder();
    TContainerObject *bin = scene->RecycleBin();
    TArea *plain = folder(12, 0, true);
    TCreateArgs a;
    a.x = 12;
    a.y = 6;
    a.parent = rootK;
    // A contact at the root, used as the selected object in the table's cases.
    TContact *contact = scene->Make<TContact>(a);
    // Every pointer is used in the table; a null one would make a case compare against nullptr.
    ASSERT_TRUE(tasks && contacts && notes && reminders && bin && plain && contact);

    // The container made current (nullptr: the root) and the one selected object.
    struct Case {
        const char *what;
        TContainerObject *current;
        TSceneObject *selected;
        B button;
        // Reading the table: with a contact selected, task, meeting, call and reminder buttons
        // create inside the contact, while a note still goes to the notes folder; contacts always
        // go to the contacts folder; a reminder with the recycle bin current goes to the reminders
        // folder; a folder is made in the current container or in a selected folder.
        TContainerObject *expected;
    } cases[] = {
        {"task, root current", rootK, nullptr, B::Scene5, tasks},
        {"task, a contact selected", rootK, contact, B::Scene5, contact},
        {"meeting, a contact selected", rootK, contact, B::Scene6, contact},
        {"call, a contact selected", rootK, contact, B::Scene7, contact},
        {"reminder, a contact selected", rootK, contact, B::Scene4, contact},
        {"note, a contact selected", rootK, contact, B::Scene3, notes},
        {"contact, tasks folder current", tasks, nullptr, B::Scene2, contacts},
        {"task, tasks folder current", tasks, nullptr, B::Scene5, tasks},
        {"note, own folder current", plain, nullptr, B::Scene3, plain},
        {"task, own folder current", plain, nullptr, B::Scene5, plain},
        {"reminder, recycle bin current", bin, nullptr, B::Scene4, reminders},
        {"contact, root current", rootK, nullptr, B::Scene2, contacts},
        {"folder, root current", rootK, nullptr, B::Scene1, rootK},
        {"folder, tasks folder current", tasks, nullptr, B::Scene1, tasks},
        {"folder, own folder selected", rootK, plain, B::Scene1, plain},
    };
    for (const Case &c : cases) {
        // Each case starts from no selection, so a contact selected in an earlier case cannot
        // steer this one.
        scene->ClearSelection(false);
        scene->SetCurrentContainer(c.current);
        if (c.selected)
            c.selected->SetSelected(true);
        // nullptr here means the click made no object or made more than one, which the assertion
        // below stops on.
        TSceneObject *o = click(c.button);
        ASSERT_NE(o, nullptr) << c.what;
        EXPECT_EQ(o->parent(), c.expected) << c.what;
        const TCreateKind kind = TCanvasToolbar::CreateKindOf(c.button);
        if (kind == TCreateKind::Container)
            EXPECT_EQ(o->BlinkFrames, 60) << c.what;
        if (kind == TCreateKind::Contact)
            EXPECT_FALSE(o->AsContainer()->expanded) << c.what;
        // The task's type follows the button: Scene5 a board task, Scene6 a meeting, otherwise a
        // call.
        if (auto *t = dynamic_cast<TEventTask *>(o))
            EXPECT_EQ(t->taskType, c.button == B::Scene5 ? TEventTask::Board
                                   : c.button == B::Scene6 ? TEventTask::Meeting
                                                           : TEventTask::Call)
                << c.what;
    }
}

TEST_F(CanvasToolbarTest, ZoomBoxKeepsMultiplesOfFiveAndItsLimits)
{
    int resets = 0;
    // Counts how often the zoom box asks for the pointer to be reset.
    bar->ResetPointer = [&] { ++resets; };
    struct Case {
        int value;
        double target;
    } cases[] = {{37, 0.35}, {115, 1.15}, {100, 1.0}, {20, 0.2}, {199, 1.95}};
    for (const Case &c : cases) {
        bar->SetZoomPercent(c.value);
        EXPECT_DOUBLE_EQ(scene->TargetScale, c.target) << c.value;
        // The box reads back the target scale times 100, rounded to the nearest integer.
        EXPECT_EQ(bar->ZoomPercent(), int(std::lround(c.target * 100))) << c.value;
    }
    // One reset per SetZoomPercent call: five cases, five resets.
    EXPECT_EQ(resets, int(std::size(cases)));

    // The arrows step by 10 within 20..200.
    bar->SetZoomPercent(100);
    // Up arrow from 100: one step of 10 gives 110 and a target of 1.1.
    bar->Click(B::SceneScale, 1);
    EXPECT_EQ(bar->ZoomPercent(), 110);
    EXPECT_DOUBLE_EQ(scene->TargetScale, 1.1);
    bar->SetZoomPercent(195);
    bar->Click(B::SceneScale, 1);
    bar->Click(B::SceneScale, 1);
    // From 195, two up steps end at 200, not 215.
    EXPECT_EQ(bar->ZoomPercent(), 200);
    bar->SetZoomPercent(25);
    bar->Click(B::SceneScale, -1);
    // From 25, one down step stops at 20 rather than 15.
    EXPECT_EQ(bar->ZoomPercent(), 20);
    // A click on the box's text changes nothing.
    bar->Click(B::SceneScale, 0);
    EXPECT_EQ(bar->ZoomPercent(), 20);

    // Shown from the wheel: the box follows without zooming again.
    scene->TargetScale = 0.5;
    // ShowZoomPercent only updates the shown value; the target scale set just above stays at 0.5.
    bar->ShowZoomPercent(115);
    EXPECT_EQ(bar->ZoomPercent(), 115);
    EXPECT_DOUBLE_EQ(scene->TargetScale, 0.5);
}

TEST_F(CanvasToolbarTest, ExpandButtonsToggleBackToTheLayoutBefore)
{
    struct Case {
        uint8_t start;
        B button;
        uint8_t alone, back;
    } cases[] = {
        {TSceneLayout::ModeStacked, B::SceneExpand, TSceneLayout::ModeField, TSceneLayout::ModeStacked},
        {TSceneLayout::ModeSideBySide, B::SceneExpand, TSceneLayout::ModeField, TSceneLayout::ModeSideBySide},
        {TSceneLayout::ModeStacked, B::TimelineExpand, TSceneLayout::ModeTimeline, TSceneLayout::ModeStacked},
        {TSceneLayout::ModeSideBySide, B::TimelineExpand, TSceneLayout::ModeTimeline, TSceneLayout::ModeSideBySide},
    };
    for (const Case &c : cases) {
        // A layout of its own per case, so the fixture's layout is not changed here.
        TSceneLayout l(c.start, 0.6);
        l.SetDisplaySize(QSize(1000, 800));
        const bool field = c.button == B::SceneExpand;
        TCanvasToolbar::ToggleExpand(l, field);
        // The first toggle shows that button's pane alone.
        EXPECT_EQ(l.Mode, c.alone);
        TCanvasToolbar::ToggleExpand(l, field);
        // The second toggle restores the mode the layout had before, stacked or side by side.
        EXPECT_EQ(l.Mode, c.back);
    }
    // Alone from the start, with nothing before: back to the stacked layout.
    for (uint8_t alone : {uint8_t(TSceneLayout::ModeField), uint8_t(TSceneLayout::ModeTimeline)}) {
        TSceneLayout l(alone, 0.6);
        TCanvasToolbar::ToggleExpand(l, alone == TSceneLayout::ModeField);
        // With no earlier mode to return to, the pane shown alone toggles back to stacked.
        EXPECT_EQ(l.Mode, TSceneLayout::ModeStacked);
    }
    // From the other pane alone the timeline's button shows the timeline alone.
    TSceneLayout l(TSceneLayout::ModeField, 0.6);
    TCanvasToolbar::ToggleExpand(l, false);
    // The timeline button from field-alone shows the timeline alone, and toggling it again returns
    // to field-alone, the mode before it.
    EXPECT_EQ(l.Mode, TSceneLayout::ModeTimeline);
    TCanvasToolbar::ToggleExpand(l, false);
    EXPECT_EQ(l.Mode, TSceneLayout::ModeField);
}

TEST_F(CanvasToolbarTest, TimelineScaleArrowsNarrowAndWidenAroundTheCentre)
{
    // A window start 100 past the current target start, so the test sets its own window.
    const double start = timeline->VisStartTimeTarget + 100;
    // A window 36 wide centred on start + 18.
    timeline->SetTargetWindow(false, start, start + 36);
    const double centre = start + 18;
    bar->Click(B::TimelineScale, 1);
    // The up arrow narrows 36 to 20 and keeps the centre.
    EXPECT_NEAR(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, 20, 1e-9);
    EXPECT_NEAR((timeline->VisEndTimeTarget + timeline->VisStartTimeTarget) / 2, centre, 1e-9);
    bar->Click(B::TimelineScale, -1);
    // The down arrow widens 20 back to 36, still around the same centre.
    EXPECT_NEAR(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, 36, 1e-9);
    EXPECT_NEAR((timeline->VisEndTimeTarget + timeline->VisStartTimeTarget) / 2, centre, 1e-9);
    // The text of the box changes nothing.
    bar->Click(B::TimelineScale, 0);
    EXPECT_NEAR(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, 36, 1e-9);
}

TEST_F(CanvasToolbarTest, PeriodButtonsMoveTheTimeline)
{
    timeline->SetTargetWindow(false, 1000, 1400);
    bar->Click(B::TimelineShowWeek);
    // The week button gives a window 7.4 wide whatever the 400-wide window before it.
    EXPECT_NEAR(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, 7.4, 1e-9);
    timeline->SetTargetWindow(false, 1000, 1400);
    bar->Click(B::TimelineShowToday);
    // The today button gives a window narrower than 7.
    EXPECT_LT(timeline->VisEndTimeTarget - timeline->VisStartTimeTarget, 7);
}

TEST_F(CanvasToolbarTest, DrawsEveryShownButtonAfterTheHeaderStrips)
{
    // This test draws, so it needs the recording graph from the fixture.
    startGraph();
    canvas().SetSize(layout.DisplaySize());
    // A scale name the test font can write.
    const TProgramTexts saved = Texts();
    Texts().LNG_TimelineScales[2] = QStringLiteral("Days");
    // Scale level 2 selects LNG_TimelineScales[2], the text the scale box is checked for below.
    timeline->ScaleLevel = 2;
    TChromePainter chrome(*graph, layout, &mouse, scene.get());
    // The chrome painter calls back into the bar to draw the buttons while it draws the pane
    // frames.
    chrome.DrawHeaderButtons = [this](TFrame &f) { bar->Draw(f); };
    chrome.SetScaleBoxes(bar->Placement());
    TFrame f = frame();
    chrome.DrawPaneFrames(f);
    const QStringList lines = canvas().Lines();
    // Every button's face is a gradient over its rectangle less one pixel.
    for (int i = 0; i < int(B::Count); ++i) {
        const B b = B(i);
        // The two boxes have no gradient face; they are checked below by their text and the zoom
        // box's frame.
        if (b == B::SceneScale || b == B::TimelineScale)
            continue;
        const QRect face = bar->Rect(b).adjusted(1, 1, -1, -1);
        const QString rect = QStringLiteral("%1,%2,%3,%4").arg(face.x()).arg(face.y()).arg(face.width()).arg(face.height());
        // Exactly one gradient fill per button, matched by the face's x, y, width and height in
        // the recorded drawing lines.
        EXPECT_EQ(canvas().Lines(QStringLiteral("FillRect4")).filter(rect).size(), 1) << i;
    }
    // The zoom box shows its value, the scale box the timeline's scale name.
    EXPECT_EQ(lines.filter(QStringLiteral("\"100%\"")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("\"Days\"")).size(), 1);
    Texts() = saved;
    // The buttons lie on the strips: drawn after the strips' gradients, before
    // the frames around the scale boxes.
    const QRect zoom = bar->Rect(B::SceneScale).adjusted(-1, -1, 1, 1);
    const QString zoomFrame =
        QStringLiteral("FrameRect %1,%2,%3,%4").arg(zoom.x()).arg(zoom.y()).arg(zoom.width()).arg(zoom.height());
    int lastStrip = -1, firstButton = -1, frameAt = -1;
    const QRect field = bar->Rect(B::Scene1).adjusted(1, 1, -1, -1);
    for (int i = 0; i < lines.size(); ++i) {
        // The last gradient starting at the field strip's top-left corner marks the end of the
        // strips.
        if (lines[i].startsWith(QStringLiteral("FillRect4")) &&
            lines[i].contains(QStringLiteral("%1,%2,").arg(layout.FieldLeft).arg(layout.FieldTop - layout.FieldHeaderHeight)))
            lastStrip = i;
        // The first line with Scene1's face marks where the buttons start.
        if (firstButton < 0 && lines[i].contains(QStringLiteral("%1,%2,%3,%4").arg(field.x()).arg(field.y()).arg(field.width()).arg(field.height())))
            firstButton = i;
        if (lines[i].startsWith(zoomFrame))
            frameAt = i;
    }
    EXPECT_GE(lastStrip, 0);
    // The buttons come after the last strip gradient and before the zoom box's frame, so the frame
    // is not covered by them.
    EXPECT_GT(firstButton, lastStrip);
    EXPECT_GT(frameAt, firstButton);
}

TEST_F(CanvasToolbarTest, HoverLightsTheButtonUnderThePointer)
{
    // Hover returns true when the hot button changes: entering Scene3 makes it hot.
    EXPECT_TRUE(bar->Hover(centre(B::Scene3).x(), centre(B::Scene3).y()));
    EXPECT_EQ(bar->HotButton(), B::Scene3);
    // One pixel right of the centre is still Scene3, so nothing changes and Hover returns false.
    EXPECT_FALSE(bar->Hover(centre(B::Scene3).x() + 1, centre(B::Scene3).y()));
    // At (500, 400) no button is hot: the hot button changes to Count and Hover returns true.
    EXPECT_TRUE(bar->Hover(500, 400));
    EXPECT_EQ(bar->HotButton(), B::Count);
}

// The real panel widget with the window's wiring: a click on a button's
// rectangle runs the button and goes no further into the canvas.
class CanvasToolbarPanelTest : public CanvasToolbarTest {
protected:
    // Shared by the input and the chrome painter; the test also reads the pressed object from it.
    TMouseVars vars;
    std::unique_ptr<TCanvasInput> input;
    std::unique_ptr<TChromePainter> chrome;
    std::unique_ptr<QObject> owner;
    std::unique_ptr<TPanelCanvas> panel;
    // The bar returned by InstallCanvasToolbar; held here only as a raw pointer, not owned by the
    // test.
    TCanvasToolbar *installed = nullptr;
    int windowRepaints = 0;

    void SetUp() override
    {
        CanvasToolbarTest::SetUp();
        startGraph();
        input = std::make_unique<TCanvasInput>(*scene, layout, vars, *timeline, timeline->Events(), *commands,
                                               [] {});
        chrome = std::make_unique<TChromePainter>(*graph, layout, &vars, scene.get());
        owner = std::make_unique<QObject>();
        installed = InstallCanvasToolbar(*owner, *scene, layout, *timeline, *commands, *input, *chrome,
                                         [this] { ++windowRepaints; });
        panel = std::make_unique<TPanelCanvas>();
        panel->resize(1000, 800);
        // Mouse events on the panel go to the input, which reaches the installed bar.
        panel->ForwardInput(*input);
        panel->show();
        // The clicks and moves below need the widget to be shown on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        // The panel goes first because it forwards into the input, and the owner before the chrome
        // and input passed to the installer.
        panel.reset();
        owner.reset();
        chrome.reset();
        input.reset();
        CanvasToolbarTest::TearDown();
    }
};

TEST_F(CanvasToolbarPanelTest, ClickOnAButtonRunsIt)
{
    scene->SetCurrentContainer(root());
    TContainerObject *tasks = scene->TasksFolder();
    const int before = scene->ObjectCount();
    // With the root current, the task button creates in the tasks folder, as in the table test.
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, installed->Rect(B::Scene5).center());
    ASSERT_EQ(scene->ObjectCount(), before + 1);
    int inTasks = 0;
    for (int i = 1; i <= scene->MaxObjNum(); ++i)
        if (TSceneObject *o = scene->Object(i); o && o->parent() == tasks)
            ++inTasks;
    // Exactly one object in the tasks folder: the one just made.
    EXPECT_EQ(inTasks, 1);
    // The press went no further: no band, nothing pressed on the field.
    EXPECT_FALSE(input->RubberBand);
    EXPECT_EQ(vars.PressedObject(), nullptr);

    // The expand button re-lays the panel, and the buttons follow the layout.
    const QRect timelineBefore = installed->Rect(B::TimelineExpand);
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, installed->Rect(B::SceneExpand).center());
    EXPECT_EQ(layout.Mode, TSceneLayout::ModeField);
    // In field-alone mode the timeline strip is hidden, so its button is not visible.
    EXPECT_FALSE(installed->Placement().visible[int(B::TimelineExpand)]);
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, installed->Rect(B::SceneExpand).center());
    EXPECT_EQ(layout.Mode, TSceneLayout::ModeStacked);
    // Back in stacked mode, the button returns to the very rectangle it had before.
    EXPECT_EQ(installed->Rect(B::TimelineExpand), timelineBefore);

    // The zoom box's up arrow zooms in by one step.
    const QRect zoom = installed->Rect(B::SceneScale);
    // Two pixels in from the right and two down from the top falls in the upper half of the right
    // end, the up arrow: one step of 10 percent, a target of 1.1.
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(zoom.right() - 2, zoom.top() + 2));
    EXPECT_DOUBLE_EQ(scene->TargetScale, 1.1);
    EXPECT_EQ(installed->ZoomPercent(), 110);
}

TEST_F(CanvasToolbarPanelTest, WheelZoomShowsInTheBoxAndHoverRepaints)
{
    scene->TargetScale = 1;
    const QPoint inField(500, 200);
    QTest::mouseMove(panel.get(), inField);
    // The input is also told of the pointer directly, so the wheel below acts at this field point.
    input->MouseMove(Qt::NoButton, Qt::NoModifier, inField.x(), inField.y());
    // A wheel delta of 240 here raises the target from 1 to 1.1, and the box shows 110 without
    // SetZoomPercent being called.
    input->Wheel(240, inField.x(), inField.y());
    EXPECT_DOUBLE_EQ(scene->TargetScale, 1.1);
    EXPECT_EQ(installed->ZoomPercent(), 110);

    const int before = windowRepaints;
    const QPoint onNote = installed->Rect(B::Scene3).center();
    // Moving onto the note button makes it hot and calls the window's repaint callback at least
    // once.
    QTest::mouseMove(panel.get(), onNote);
    EXPECT_EQ(installed->HotButton(), B::Scene3);
    EXPECT_GT(windowRepaints, before);
}

} // namespace
