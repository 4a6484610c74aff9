// The canvas handlers driven with plain pointer values over a small scene.
#include "hit_fixture.h"

#include "foundation/ProgramTexts.h"
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/RecordsHooks.h"
#include "scene/Tasks.h"
#include "view/canvas/CanvasInput.h"
#include "view/drawing/NoticeBox.h"
#include "view/commands/ObjectCommands.h"
#include "view/window/PanelCanvas.h"
#include "view/timeline/Timeline.h"

#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

namespace {

// The timeline's pane is read from the layout; layout must be set before the timeline uses the
// host, which SetUp does before it makes the timeline.
struct PaneHost : ITimelineHost {
    const TSceneLayout *layout = nullptr;
    int PaneLeft() const override { return layout->TimelineLeft; }
    int PaneWidth() const override { return layout->TimelineWidth(); }
};

// Dated objects snap by the scale level the records are told.
struct ScaleSettings : IRecordSettings {
    // Level 3 is the default; the timeline tests set 1 or 2 and keep the timeline's own ScaleLevel
    // in step.
    int level = 3;
    int TimelineScaleLevel() const override { return level; }
};

constexpr auto kNone = Qt::NoModifier;

// The window's questions, answered as the test says.
struct AnsweringHost : IObjectCommandsHost {
    // The answer to the command host's questions; the recycle bin test sets it to yes.
    bool yes = false;
    bool AskYesNo(const QString &, const QString &, bool) override { return yes; }
};

class CanvasInputTest : public HitFixture {
protected:
    // hotRepaints is counted by the mouse vars' callback, repaints by the input's repaint
    // callback, menus by OnContextMenu, and questions by AskYesNo.
    int hotRepaints = 0, repaints = 0, menus = 0, questions = 0;
    bool answer = true;
    QString asked;
    TMouseVars vars{[this] { ++hotRepaints; }};
    PaneHost host;
    std::unique_ptr<TTimeline> timeline;
    AnsweringHost commandsHost;
    std::unique_ptr<TObjectCommands> commands;
    std::unique_ptr<TCanvasInput> input;

    void SetUp() override
    {
        HitFixture::SetUp();
        // This must happen before the timeline is made, since the timeline reads the pane through
        // the host.
        host.layout = &layout;
        timeline = std::make_unique<TTimeline>(*scene->Hooks().clock, host);
        timeline->Events().SetScene(scene.get());
        commands = std::make_unique<TObjectCommands>(*scene, settings, commandsHost);
        // The input keeps references to the scene, layout, vars, timeline, its events and
        // commands, so TearDown frees the input first.
        input = std::make_unique<TCanvasInput>(*scene, layout, vars, *timeline, timeline->Events(), *commands,
                                               [this] { ++repaints; });
        input->OnContextMenu = [this](int, int) { ++menus; };
        // Records how many questions were asked and the last text, and returns the answer the case
        // chose.
        input->AskYesNo = [this](const QString &text, const QString &) {
            ++questions;
            asked = text;
            return answer;
        };
    }
    void TearDown() override
    {
        input.reset();
        commands.reset();
        timeline.reset();
        HitFixture::TearDown();
    }

    // The panel pixel of the body of the object at a cell of the displayed container.
    QPoint body(int col, int row) const
    {
        // The drawn origin of the displayed container's children, plus 40 pixels per cell, plus
        // (20, 15) into the cell, all scaled. For example, origin (10, 20), cell (3, 3) and scale
        // 1 give (150, 155).
        const QPointF o = DrawnChildrenOrigin(ctx(), scene->TopContainer());
        return QPoint(int((o.x() + col * 40 + 20) * scene->Scale), int((o.y() + row * 40 + 15) * scene->Scale));
    }
    void move(QPoint p, Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers m = kNone)
    {
        input->MouseMove(held, m, p.x(), p.y());
    }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = kNone)
    {
        // The pointer is moved first so that the hit test sets the hot object and part before
        // MouseDown reads them.
        move(p);
        // The pressed button is also given as the only held button.
        input->MouseDown(b, b, m, p.x(), p.y());
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = kNone)
    {
        input->MouseUp(b, Qt::NoButton, m, p.x(), p.y());
    }
    // A press, one move with the button held and the release there.
    void drag(QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton)
    {
        press(from, b);
        move(to, b);
        release(to, b);
    }
};

TEST_F(CanvasInputTest, OnePixelSelectsTwoPixelsDrag)
{
    // A 1-pixel move keeps a plain click that selects; 2 pixels start a move. Either way the note
    // ends up selected and still in column 3.
    for (int d : {1, 2}) {
        TNote *n = note(3, 3);
        scene->ClearSelection(false);
        const QPoint p = body(3, 3);
        press(p);
        move(p + QPoint(d, 0), Qt::LeftButton);
        EXPECT_EQ(vars.DragObject(), d >= 2 ? n : nullptr) << d;
        EXPECT_EQ(vars.DragMode(), d >= 2 ? dmMove : dmNone) << d;
        release(p + QPoint(d, 0));
        EXPECT_TRUE(n->Selected()) << d;
        EXPECT_EQ(n->x1(), 3) << d;
        EXPECT_EQ(vars.DragObject(), nullptr);
        // The note is deleted for good so that cell (3, 3) is free for the next round.
        n->Delete(true);
    }
}

TEST_F(CanvasInputTest, MovePlacesTheObjectInTheCellUnderIt)
{
    TNote *n = note(3, 3);
    // Two cells right and one down, grabbed off its centre.
    drag(body(3, 3) + QPoint(5, 3), body(5, 4) + QPoint(5, 3));
    EXPECT_EQ(n->x1(), 5);
    EXPECT_EQ(n->y1(), 4);
    EXPECT_EQ(n->parent(), root());
}

TEST_F(CanvasInputTest, MoveTakesTheSelectionAlong)
{
    TNote *a = note(3, 3), *b = note(4, 3);
    press(body(3, 3));
    // A direct MouseUp, the same as release.
    input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, body(3, 3).x(), body(3, 3).y());
    press(body(4, 3), Qt::LeftButton, Qt::ControlModifier);
    release(body(4, 3), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(a->Selected() && b->Selected());
    // Dragging a moves b along with it: each goes down three rows and keeps its column.
    drag(body(3, 3), body(3, 6));
    EXPECT_EQ(QPoint(a->x1(), a->y1()), QPoint(3, 6));
    EXPECT_EQ(QPoint(b->x1(), b->y1()), QPoint(4, 6));
}

TEST_F(CanvasInputTest, FourPixelsOpenTheMenuFivePan)
{
    struct Case {
        int d;
        bool pans;
    } cases[] = {{4, false}, {5, true}};
    for (const Case &c : cases) {
        menus = 0;
        scene->TargetScrollX = 0;
        const QPoint p(500, 400);
        press(p, Qt::RightButton);
        move(p + QPoint(c.d, 0), Qt::RightButton);
        EXPECT_EQ(input->FieldPanning, c.pans) << c.d;
        // A panning case goes 10 pixels further, so d 5 ends at 15 and TargetScrollX becomes -15.
        const int end = c.pans ? c.d + 10 : c.d;
        if (c.pans)
            move(p + QPoint(end, 0), Qt::RightButton);
        release(p + QPoint(end, 0), Qt::RightButton);
        EXPECT_EQ(menus, c.pans ? 0 : 1) << c.d;
        EXPECT_FALSE(input->FieldPanning);
        // The field follows the pointer all the way: dragged right, the view scrolls left.
        EXPECT_DOUBLE_EQ(scene->TargetScrollX, c.pans ? -end : 0) << c.d;
    }
}

TEST_F(CanvasInputTest, MenuGetsThePopupContext)
{
    TNote *n = note(3, 3);
    press(body(3, 3), Qt::RightButton);
    release(body(3, 3), Qt::RightButton);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(commands->PopupSource, TPopupSource::SceneObject);
    EXPECT_EQ(commands->ResolvedPopupObject(), n);
    // The popup point is kept in field coordinates: the panel x minus the field's left edge.
    EXPECT_EQ(commands->PopupPointX, body(3, 3).x() - layout.FieldLeft);
}

TEST_F(CanvasInputTest, PopupHandlerDecidesAndNothingOpensWhileDragging)
{
    std::vector<QPoint> asked;
    // With OnPopupMenu set, the panel point goes to it instead of OnContextMenu, and the popup
    // context is left as ResetPopupContext made it.
    input->OnPopupMenu = [&](int x, int y) { asked.push_back(QPoint(x, y)); };
    TNote *n = note(3, 3);
    commands->ResetPopupContext();
    press(body(3, 3), Qt::RightButton);
    release(body(3, 3), Qt::RightButton);
    EXPECT_EQ(asked, std::vector<QPoint>{body(3, 3)});
    EXPECT_EQ(menus, 0);
    EXPECT_EQ(commands->PopupSource, TPopupSource::MainMenu) << "the handler sets the context itself";
    // A right click while an object is being dragged opens nothing.
    vars.SetDragObject(n);
    // The right button comes up while the left is still held.
    input->MouseUp(Qt::RightButton, Qt::LeftButton, kNone, body(3, 3).x(), body(3, 3).y());
    EXPECT_EQ(asked.size(), 1u);
    vars.SetDragObject(nullptr);
}

TEST_F(CanvasInputTest, BandSelectsWhatItTouches)
{
    TNote *a = note(2, 2), *b = note(3, 2), *far = note(8, 8);
    far->SetSelected(true);
    // The band starts on an empty cell, (1, 1) plus 10 pixels in field coordinates.
    const QPoint from(px(1 * 40 + 10), py(1 * 40 + 10)); // an empty cell
    press(from);
    // The band reaches 30 pixels into cell (3, 2), so it touches both notes.
    move(QPoint(px(3 * 40 + 30), py(2 * 40 + 30)), Qt::LeftButton);
    EXPECT_TRUE(input->RubberBand);
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(b->Selected());
    EXPECT_FALSE(far->Selected()); // a band without Shift or Ctrl starts afresh
    // Back over the first only: the second drops out again.
    move(QPoint(px(2 * 40 + 30), py(2 * 40 + 30)), Qt::LeftButton);
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
    release(QPoint(px(2 * 40 + 30), py(2 * 40 + 30)));
    EXPECT_FALSE(input->RubberBand);
    // After release there is no band, and its start is back at -1.
    EXPECT_EQ(input->RubberStartX, -1);
}

TEST_F(CanvasInputTest, PressSelectsWithCtrlAndShift)
{
    TNote *a = note(2, 2), *b = note(3, 2);
    press(body(2, 2));
    release(body(2, 2));
    press(body(3, 2), Qt::LeftButton, Qt::ControlModifier);
    release(body(3, 2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(a->Selected() && b->Selected());
    // The same Ctrl click again takes b out of the selection.
    press(body(3, 2), Qt::LeftButton, Qt::ControlModifier); // Ctrl toggles it off again
    release(body(3, 2), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
    press(body(3, 2)); // a plain click keeps only it
    release(body(3, 2));
    EXPECT_FALSE(a->Selected());
    EXPECT_TRUE(b->Selected());
}

TEST_F(CanvasInputTest, DeleteAsksOnceAndDeletesTheSelection)
{
    struct Case {
        Qt::KeyboardModifiers mods;
        bool yes;
        bool autoRepeat;
        int questions;
        bool deleted;
    } cases[] = {
        {Qt::ShiftModifier, true, false, 1, true},
        {kNone, false, false, 1, false},
        {kNone, true, true, 0, false}, // a held key repeats: nothing more happens
    };
    for (const Case &c : cases) {
        // Three fresh notes are selected in each case. Their handles resolve to null once the
        // notes are freed, which is how deletion is checked.
        std::vector<ObjectHandle> h;
        for (int i = 0; i < 3; ++i) {
            TNote *n = note(2 + i, 5);
            n->SetSelected(true);
            h.push_back(scene->HandleOf(n));
        }
        questions = 0;
        answer = c.yes;
        // Delete is reported as taken even when the key repeats and nothing happens.
        EXPECT_TRUE(input->KeyDown(Qt::Key_Delete, c.mods, c.autoRepeat));
        EXPECT_EQ(questions, c.questions);
        // Shift chooses the permanent-delete question; a plain Delete asks about deleting the
        // selection.
        if (c.questions) {
            EXPECT_EQ(asked, c.mods & Qt::ShiftModifier ? Texts().LNG_Action_PermamentlyDeleteObjects
                                                        : Texts().LNG_Action_DeleteSelectedObjects);
        }
        for (const ObjectHandle &x : h)
            EXPECT_EQ(scene->Resolve(x) == nullptr, c.deleted);
        // Whatever the case left is freed, so the next case's three notes start alone.
        for (const ObjectHandle &x : h)
            if (TSceneObject *o = scene->Resolve(x))
                o->Delete(true);
    }
    // Without a selection Delete asks nothing; other keys are not taken.
    questions = 0;
    EXPECT_TRUE(input->KeyDown(Qt::Key_Delete, kNone, false));
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(input->KeyDown(Qt::Key_A, kNone, false));
}

TEST_F(CanvasInputTest, EnterOpensThePropertiesOfTheOneSelectedObject)
{
    struct Opened : IEditorOpener {
        std::vector<std::pair<int, bool>> seen;
        void ShowDetails(TSceneObject &o, bool isNew) override { seen.emplace_back(o.objNum(), isNew); }
    } opened;
    // The scene's editor opener is swapped for the recorder and restored at the end.
    IEditorOpener *before = scene->Hooks().editors;
    scene->Hooks().editors = &opened;
    TNote *a = note(3, 3);
    TNote *b = note(5, 3);
    EXPECT_FALSE(input->KeyDown(Qt::Key_Return, kNone, false)) << "nothing selected";
    a->SetSelected(true);
    EXPECT_TRUE(input->KeyDown(Qt::Key_Return, kNone, false));
    // An auto-repeated Enter is not taken and opens nothing more.
    EXPECT_FALSE(input->KeyDown(Qt::Key_Enter, kNone, true)) << "a held key opens once";
    EXPECT_EQ(opened.seen, (std::vector<std::pair<int, bool>>{{a->objNum(), false}}));
    b->SetSelected(true);
    // With two objects selected, Enter is not taken and no editor opens.
    EXPECT_FALSE(input->KeyDown(Qt::Key_Enter, kNone, false)) << "two selected: which one?";
    EXPECT_EQ(opened.seen.size(), 1u);
    scene->Hooks().editors = before;
}

TEST_F(CanvasInputTest, DeleteOfAFolderAndItsChildAsksOnce)
{
    // The folder and its child are both selected. The check is that one Shift+Delete asks once and
    // frees both.
    TArea *f = folder(2, 2, true);
    TNote *inner = note(0, 0, f);
    f->SetSelected(true);
    inner->SetSelected(true);
    const ObjectHandle hf = scene->HandleOf(f), hi = scene->HandleOf(inner);
    input->KeyDown(Qt::Key_Delete, Qt::ShiftModifier, false);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(scene->Resolve(hf), nullptr);
    EXPECT_EQ(scene->Resolve(hi), nullptr);
}

TEST_F(CanvasInputTest, WhatAMenuDeletesIsNoLongerUnderThePointer)
{
    // The pointer rests on a note inside an expanded folder and was pressed
    // there; then the pop-up menus delete for good what it points at.
    struct Case {
        const char *name;
        void (*remove)(TObjectCommands &, TScene &, TSceneObject *note, TSceneObject *folder);
    } cases[] = {
        {"Empty Recycle Bin", [](TObjectCommands &c, TScene &, TSceneObject *, TSceneObject *folder) {
             folder->Delete(false);
             c.EmptyRecycleBin();
         }},
        {"deleted for good", [](TObjectCommands &, TScene &, TSceneObject *, TSceneObject *folder) {
             folder->Delete(true);
         }},
    };
    // The command host answers yes to any question EmptyRecycleBin asks.
    commandsHost.yes = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TArea *f = folder(2, 2, true);
        TNote *n = note(1, 1, f);
        ASSERT_TRUE(n);
        const QPointF inside = DrawnChildrenOrigin(ctx(), f);
        // Cell (1, 1) of the folder's children, 20 and 15 pixels into it, scaled.
        const QPoint at(int((inside.x() + 40 + 20) * scene->Scale), int((inside.y() + 40 + 15) * scene->Scale));
        press(at);
        release(at);
        // The precondition: press and release have left the note hot and pressed, and the folder
        // as the hot container.
        ASSERT_EQ(vars.HotObject(), n);
        ASSERT_EQ(vars.PressedObject(), n);
        ASSERT_EQ(vars.HotContainer(), f);
        c.remove(*commands, *scene, n, f);
        // An empty handle means the note was freed, not just moved to the bin.
        ASSERT_EQ(scene->HandleOf(n), ObjectHandle()) << "freed";
        // Freeing the note and folder must clear every mouse reference to them, so nothing later
        // reaches a freed object.
        EXPECT_EQ(vars.HotObject(), nullptr);
        EXPECT_EQ(vars.PressedObject(), nullptr);
        EXPECT_EQ(vars.HotContainer(), nullptr);
        // The next press and drag, before the pointer moves on, touch nothing.
        input->MouseDown(Qt::LeftButton, Qt::LeftButton, kNone, at.x(), at.y());
        input->MouseMove(Qt::LeftButton, kNone, at.x() + 30, at.y());
        input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, at.x() + 30, at.y());
        EXPECT_EQ(vars.DragObject(), nullptr);
    }
}

TEST_F(CanvasInputTest, TheNoticeBoxIsClickedAwayWhereItIsDrawn)
{
    // An error notice stays until it is clicked. It is drawn at the bottom
    // left of the work field, or of the timeline when that is shown alone.
    struct Case {
        const char *name;
        uint8_t mode;
    } cases[] = {{"work field and timeline", TSceneLayout::ModeStacked},
                 {"work field alone", TSceneLayout::ModeField},
                 {"timeline alone", TSceneLayout::ModeTimeline}};
    TNoticeBox notice;
    input->Notice = &notice;
    input->NoticeToDismiss = &notice;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        layout.SetMode(c.mode);
        // The notice is raised to full level so that it is drawn and can be hit.
        notice.ShowGraphMessageBox(5, QStringLiteral("Error: project not loaded."), 0, true, false);
        notice.Level = TNoticeBox::kFullLevel;
        // Like the notice, the click point follows the pane: the work field when it is visible,
        // the timeline when it is shown alone.
        const QRect pane = layout.FieldVisible() ? layout.FieldRect() : layout.TimelineRect();
        // 100 pixels in from the pane's left and 50 above its bottom.
        const QPoint on(pane.left() + 100, pane.top() + pane.height() - 50);
        // 100 pixels higher than that, off the notice.
        move(on - QPoint(0, 100));
        EXPECT_NE(vars.HotPart(), mpNotice);
        move(on);
        EXPECT_EQ(vars.HotPart(), mpNotice);
        EXPECT_EQ(vars.HotObject(), nullptr);
        input->MouseDown(Qt::LeftButton, Qt::LeftButton, kNone, on.x(), on.y());
        input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, on.x(), on.y());
        EXPECT_EQ(notice.Lifetime, 0) << "the click starts its fade-out";
    }
}

TEST_F(CanvasInputTest, RepaintsOnlyWhenTheHotObjectChanges)
{
    note(3, 3);
    // A point in field coordinates (10, 10) shifted by 600 and 400 pixels on the panel, where no
    // object lies.
    move(QPoint(px(10), py(10)) + QPoint(600, 400)); // nothing there
    int before = hotRepaints;
    move(body(3, 3));
    EXPECT_GT(hotRepaints, before);
    before = hotRepaints;
    move(body(3, 3) + QPoint(1, 0));
    move(body(3, 3) + QPoint(2, 1));
    EXPECT_EQ(hotRepaints, before); // the same object under the pointer: no frame
    move(QPoint(px(10), py(10)) + QPoint(600, 400));
    EXPECT_GT(hotRepaints, before);
    before = hotRepaints;
    // Ten pixels further over empty space: no hot object changed, so there is no repaint.
    move(QPoint(px(10), py(10)) + QPoint(610, 400));
    EXPECT_EQ(hotRepaints, before);
    // No plain move asks for a repaint of its own.
    EXPECT_EQ(repaints, 0); // plain moves ask for no frame of their own
}

TEST_F(CanvasInputTest, FieldWheelStepsTheZoomBox)
{
    int box = 0;
    // The zoom box is told the new scale as a whole percent.
    input->OnZoomBox = [&](int percent) { box = percent; };
    move(QPoint(500, 400));
    // One notch (120) adds 0.05 to the scale, giving 1.05. Two notches back (-240) subtract 0.10,
    // giving 0.95, so the steps are added, not multiplied.
    EXPECT_TRUE(input->Wheel(120, 500, 400));
    EXPECT_DOUBLE_EQ(scene->TargetScale, 1.05);
    EXPECT_EQ(box, 105);
    input->Wheel(-240, 500, 400);
    EXPECT_DOUBLE_EQ(scene->TargetScale, 0.95);
    EXPECT_EQ(box, 95);
    // 60 is taken but is less than a notch, so the scale stays the same.
    EXPECT_TRUE(input->Wheel(60, 500, 400)); // less than a notch: taken, nothing changes
    EXPECT_DOUBLE_EQ(scene->TargetScale, 0.95);
    // x -1 is outside the panel, so the wheel is not taken.
    EXPECT_FALSE(input->Wheel(120, -1, 400)); // outside the panel
}

TEST_F(CanvasInputTest, ContainerGripResizes)
{
    TArea *f = folder(2, 2, true, 5, 4);
    // The grip is the frame's bottom-right corner.
    const QPoint grip(px(2 * 40 + 5 * 40 - 4), py(2 * 40 + 4 * 40 - 4));
    move(grip);
    ASSERT_EQ(vars.HotPart(), mpResize);
    press(grip);
    // 80 and 40 pixels are two columns and one row, so 5 by 4 becomes 7 by 5.
    move(grip + QPoint(80, 40), Qt::LeftButton);
    EXPECT_EQ(vars.DragMode(), dmResize);
    release(grip + QPoint(80, 40));
    EXPECT_EQ(f->sizeX, 7);
    EXPECT_EQ(f->sizeY, 5);
}

TEST_F(CanvasInputTest, DoubleClickByPart)
{
    TArea *f = folder(2, 2, false);
    move(body(2, 2));
    ASSERT_EQ(vars.HotObject(), f);
    input->DoubleClick(body(2, 2).x(), body(2, 2).y());
    EXPECT_TRUE(f->expanded); // a folder's body opens or closes its frame
    // The double click clears the hot object, so the next cases set it and the caption part by
    // hand.
    EXPECT_EQ(vars.HotObject(), nullptr);
    vars.SetHotObject(f);
    vars.SetHotPart(mpCaption);
    // With the hot object and part set by hand, the coordinates are not used for the hit test.
    input->DoubleClick(0, 0);
    EXPECT_EQ(scene->TopContainer(), f); // its caption strip enters it
    vars.SetHotObject(f);
    vars.SetHotPart(mpCaption);
    input->DoubleClick(0, 0);
    EXPECT_EQ(scene->TopContainer(), root()); // and the displayed one's goes back
}

// ---- nesting a container in itself

TEST_F(CanvasInputTest, DropIntoOwnDescendantIsRefusedWhole)
{
    // The inner folder sits inside the outer one; entering the inner one makes it the drop target.
    TArea *outer = folder(2, 2, true, 6, 6);
    TArea *inner = folder(0, 0, true, 4, 4, outer);
    TNote *n = note(9, 9);
    scene->EnterContainer(inner);
    ASSERT_EQ(scene->TopContainer(), inner);
    // Tree nodes: the note would land in the inner folder, the outer folder
    // cannot go inside itself, so neither moves.
    EXPECT_FALSE(input->DropObjects({n, outer}, layout.FieldLeft + 60, layout.FieldTop + 60));
    EXPECT_EQ(n->parent(), root());
    EXPECT_EQ(QPoint(n->x1(), n->y1()), QPoint(9, 9));
    EXPECT_EQ(outer->parent(), root());
}

TEST_F(CanvasInputTest, TreeDropPutsTheOthersBesideTheFirst)
{
    // Cell (4, 4) is taken, so the first dropped note must land near it, within a Manhattan
    // distance of 2.
    note(4, 4);
    TNote *a = note(10, 10), *b = note(11, 11);
    EXPECT_TRUE(input->DropObjects({a, b}, px(4 * 40 + 10), py(4 * 40 + 10)));
    EXPECT_NE(QPoint(a->x1(), a->y1()), QPoint(4, 4));
    EXPECT_LE(std::abs(a->x1() - 4) + std::abs(a->y1() - 4), 2);
    EXPECT_NE(QPoint(b->x1(), b->y1()), QPoint(a->x1(), a->y1()));
    // The second note goes next to the first, no more than one cell away in either direction, and
    // not on the same cell.
    EXPECT_LE(std::max(std::abs(b->x1() - a->x1()), std::abs(b->y1() - a->y1())), 1);
}

// ---- the timeline

class CanvasTimelineTest : public CanvasInputTest {
protected:
    ScaleSettings scale;
    IRecordSettings *previous = nullptr;
    // Set in SetUp; the timeline window shows from here to one day later.
    double day0 = 0; // linear day number of the window's first midnight

    void SetUp() override
    {
        CanvasInputTest::SetUp();
        previous = RecordHooks().settings;
        // The record settings used for date snapping are swapped for these and put back in
        // TearDown.
        RecordHooks().settings = &scale;
        layout.SetMode(TSceneLayout::ModeStacked);
        day0 = TimelineDays::ToLinear(46000); // a day in 2025
        // One day across the pane.
        timeline->VisStartTime = timeline->VisStartTimeTarget = day0;
        timeline->VisEndTime = timeline->VisEndTimeTarget = day0 + 1;
    }
    void TearDown() override
    {
        RecordHooks().settings = previous;
        CanvasInputTest::TearDown();
    }
    // The panel x of a time of the first day.
    int xAt(int hour, int minute) const
    {
        // Minutes since midnight over 1440, times the pane width, rounded. With a width of 720,
        // 14:20 is 860 / 1440 × 720 = 430 pixels from the pane's left.
        return layout.TimelineLeft + int(std::lround((hour * 60 + minute) / 1440.0 * layout.TimelineWidth()));
    }
    // Three 24-pixel steps below TimelineTop + 23; the tests compare the result with PointerRow of
    // this y rather than with a fixed row.
    int timelineY() const { return layout.TimelineTop + 23 + 3 * 24; }
    // The bar under the pointer, as the hit test finds it in the window list.
    void hotBar(const TEvent &ev)
    {
        // The window list holds just this bar, and the hot event points to its first entry, as a
        // hit test would.
        timeline->Events().WindowList() = {ev};
        vars.HotEvent.Set(&timeline->Events().WindowList()[0], 0);
    }
    // A task at cell (1, 1) of the root, with the timeline at an hour scale.
    TEventTask *hourScaleTask()
    {
        // Both the record settings and the timeline are put at level 2, so snapping and drawing
        // use the same scale.
        scale.level = 2;
        timeline->ScaleLevel = 2;
        TCreateArgs a;
        a.parent = root();
        a.x = 1, a.y = 1;
        return scene->Make<TEventTask>(a);
    }
};

TEST_F(CanvasTimelineTest, FieldToTimelineRoundsTheDate)
{
    // One minute in days.
    const double tt = 1.0 / 1440;
    struct Case {
        int level;
        bool holiday;
        int hour, minute;
        double expected; // days after the first midnight
    } cases[] = {
        {2, false, 14, 20, (14 * 60 + 30) * tt}, // hour scale: half hours
        {1, false, 10, 10, 10 * 60 * tt},
        {3, false, 14, 20, 1},                   // day scale: whole days
        {3, false, 10, 10, 0},
        {2, true, 14, 20, 1},                    // a holiday: whole days always
        {1, true, 10, 10, 0},
    };
    for (const Case &c : cases) {
        scale.level = c.level;
        timeline->ScaleLevel = uint8_t(c.level);
        TCreateArgs a;
        a.parent = root();
        a.x = 1, a.y = 1;
        TEventObject *e = c.holiday ? static_cast<TEventObject *>(scene->Make<TEventHoliday>(a))
                                    : scene->Make<TEventTask>(a);
        ASSERT_TRUE(e);
        ASSERT_TRUE(layout.InFieldPane(body(1, 1).x(), body(1, 1).y()));
        press(body(1, 1));
        // A 3-pixel move starts the drag while the pointer is still on the field.
        move(body(1, 1) + QPoint(3, 3), Qt::LeftButton);
        const QPoint to(xAt(c.hour, c.minute), timelineY());
        ASSERT_TRUE(layout.InTimelinePane(to.x(), to.y()));
        move(to, Qt::LeftButton);
        release(to);
        EXPECT_NEAR(TimelineDays::ToLinear(e->StartDate) - day0, c.expected, 1e-6)
            << "level " << c.level << " holiday " << c.holiday << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(e->timelineY, input->PointerRow(to.y()));
        // A drop on the timeline changes only the date and row; the field cell stays (1, 1).
        EXPECT_EQ(QPoint(e->x1(), e->y1()), QPoint(1, 1)); // it stays where it was on the field
        e->Delete(true);
    }
}

TEST_F(CanvasTimelineTest, WheelZoomPerNotch)
{
    move(QPoint(layout.TimelineLeft + 100, timelineY()));
    struct Case {
        int delta;
        double factor;
    } cases[] = {{120, 1.2}, {240, 1.44}, {-240, 1 / 1.44}, {360, 1.2 * 1.2 * 1.2}, {100, 1}};
    for (const Case &c : cases) {
        // The window is reset to 10 days in every case, so the factors do not build on each other.
        timeline->VisStartTimeTarget = day0;
        timeline->VisEndTimeTarget = day0 + 10;
        const double before = timeline->TargetDaySize();
        EXPECT_TRUE(input->Wheel(c.delta, layout.TimelineLeft + 100, timelineY()));
        EXPECT_NEAR(timeline->TargetDaySize() / before, c.factor, 1e-9) << c.delta;
    }
}

TEST_F(CanvasTimelineTest, BarMoveAndEndHandle)
{
    auto *e = hourScaleTask();
    // A task from 8:00 to 10:00 on day0, in row 2.
    e->SetStartRaw(TimelineDays::FromLinear(day0 + 8.0 / 24));
    e->SetEndRaw(TimelineDays::FromLinear(day0 + 10.0 / 24));
    e->SetTimelineY(2);
    // The bar as the layout pass would have put it.
    TEvent ev;
    ev.Obj = e;
    ev.Date = e->StartDate;
    ev.Kind = 0;
    ev.BarLeft = xAt(8, 0);
    ev.BarTop = layout.TimelineTop + 23 + 2 * 24;
    vars.SetHotObject(e);
    vars.SetHotPart(mpBar);
    hotBar(ev);
    // Grabbed 30 px into the bar and moved by three hours and one row.
    const QPoint from(ev.BarLeft + 30, ev.BarTop + 5);
    input->MouseDown(Qt::LeftButton, Qt::LeftButton, kNone, from.x(), from.y());
    const QPoint to(from.x() + xAt(3, 0) - xAt(0, 0), from.y() + 24);
    // The first 3 pixels start the bar move before the real move.
    input->MouseMove(Qt::LeftButton, kNone, from.x() + 3, from.y());
    EXPECT_EQ(vars.DragMode(), dmBarMove);
    input->MouseMove(Qt::LeftButton, kNone, to.x(), to.y());
    input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, to.x(), to.y());
    EXPECT_NEAR(TimelineDays::ToLinear(e->StartDate) - day0, 11.0 / 24, 1e-6);
    EXPECT_NEAR(TimelineDays::ToLinear(e->EndDate) - day0, 13.0 / 24, 1e-6); // the length is kept
    EXPECT_EQ(e->timelineY, 3);

    // The end handle: the end goes to the pointer date, rounded to the half hour.
    ev.Date = e->StartDate;
    vars.SetHotObject(e);
    vars.SetHotPart(mpBarEnd);
    hotBar(ev);
    // 5 pixels left of the bar's end at 13:00. Dropped at 15:10, the end rounds to 15:00 and the
    // start stays at 11:00.
    const QPoint h(xAt(13, 0) - 5, from.y());
    input->MouseDown(Qt::LeftButton, Qt::LeftButton, kNone, h.x(), h.y());
    input->MouseMove(Qt::LeftButton, kNone, h.x() + 3, h.y());
    EXPECT_EQ(vars.DragMode(), dmBarEnd);
    input->MouseMove(Qt::LeftButton, kNone, xAt(15, 10), h.y());
    input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, xAt(15, 10), h.y());
    EXPECT_NEAR(TimelineDays::ToLinear(e->EndDate) - day0, 15.0 / 24, 1e-6);
    EXPECT_NEAR(TimelineDays::ToLinear(e->StartDate) - day0, 11.0 / 24, 1e-6);
}

TEST_F(CanvasTimelineTest, ABarDragFindsItsOccurrenceAfterTheListIsRefilled)
{
    TEventTask *early = hourScaleTask(), *late = hourScaleTask();
    early->SetStartRaw(TimelineDays::FromLinear(day0 + 6.0 / 24));
    late->SetStartRaw(TimelineDays::FromLinear(day0 + 8.0 / 24));
    auto bar = [&](TEventTask *t, int hour) {
        TEvent ev;
        ev.Obj = t;
        ev.Date = t->StartDate;
        ev.BarLeft = xAt(hour, 0);
        ev.BarTop = layout.TimelineTop + 23 + 2 * 24;
        return ev;
    };
    TEventsArr &list = timeline->Events().WindowList();
    // With room reserved, clear and push_back refill the same storage, so whatever hotBar pointed
    // into now holds another task's entry.
    list.reserve(8);
    vars.SetHotObject(late);
    vars.SetHotPart(mpBar);
    hotBar(bar(late, 8));
    // A rebuild between the hit test and the drag (a deletion, the deferred
    // refresh) refills the list in place, with another entry first.
    list.clear();
    list.push_back(bar(early, 6));
    list.push_back(bar(late, 8));
    const QPoint from(xAt(8, 0) + 30, list[1].BarTop + 5);
    input->MouseDown(Qt::LeftButton, Qt::LeftButton, kNone, from.x(), from.y());
    input->MouseMove(Qt::LeftButton, kNone, from.x() + 3, from.y());
    // The drag finds the entry that holds late, at index 1, not index 0 where the hit test's entry
    // was.
    EXPECT_EQ(vars.DragEvent.In(list), &list[1]);
    // And again while it is dragged: the frames find it wherever it went.
    std::swap(list[0], list[1]);
    EXPECT_EQ(vars.DragEvent.In(list), &list[0]);
    const QPoint to(from.x() + xAt(3, 0) - xAt(0, 0), from.y());
    input->MouseMove(Qt::LeftButton, kNone, to.x(), to.y());
    input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, to.x(), to.y());
    // Only late moves, from 8:00 to 11:00; early stays at 6:00 and the drag is cleared on release.
    EXPECT_NEAR(TimelineDays::ToLinear(late->StartDate) - day0, 11.0 / 24, 1e-6);
    EXPECT_NEAR(TimelineDays::ToLinear(early->StartDate) - day0, 6.0 / 24, 1e-6);
    EXPECT_FALSE(vars.DragEvent.IsSet());
}

TEST_F(CanvasTimelineTest, ContactDroppedOnTheTimelineMakesAMeetingInside)
{
    scale.level = 2;
    timeline->ScaleLevel = 2;
    TCreateArgs a;
    a.parent = root();
    a.x = 1, a.y = 1;
    a.name = QStringLiteral("Ivan");
    auto *contact = scene->Make<TContact>(a);
    ASSERT_TRUE(contact);
    const QString name = contact->GetName();
    struct Case {
        int choice;
        int made;
    } cases[] = {{-1, 0}, {1, 1}};
    for (const Case &c : cases) {
        QList<int> offered;
        // The input offers the rows it allows; -1 picks none and makes nothing, 1 makes one
        // meeting.
        input->AskDropChoice = [&](const QList<int> &rows) {
            offered = rows;
            return c.choice;
        };
        press(body(1, 1));
        move(body(1, 1) + QPoint(3, 3), Qt::LeftButton);
        const QPoint to(xAt(14, 20), timelineY());
        move(to, Qt::LeftButton);
        release(to);
        // Rows 0 to 3 are offered.
        EXPECT_EQ(offered, QList<int>({0, 1, 2, 3}));
        const std::vector<TSceneObject *> inside = scene->ChildrenOf(contact);
        ASSERT_EQ(int(inside.size()), c.made) << c.choice;
        if (c.made) {
            auto *t = dynamic_cast<TEventTask *>(inside[0]);
            ASSERT_TRUE(t);
            EXPECT_EQ(t->taskType, TEventTask::Meeting);
            EXPECT_EQ(t->GetName(), Texts().LNG_NewMeetingNick + QStringLiteral(": ") + name);
            // 14:20 at the hour scale rounds to the half hour, 14:30, which is 14.5 / 24 of a day.
            EXPECT_NEAR(TimelineDays::ToLinear(t->StartDate) - day0, 14.5 / 24, 1e-6);
            EXPECT_EQ(t->timelineY, input->PointerRow(to.y()));
        }
    }
}

TEST_F(CanvasTimelineTest, MovingAnOccurrenceWithCompletionMarksAsksFirst)
{
    auto *t = hourScaleTask();
    // A weekly task that started 14 days before day0 at 9:00. One completion entry makes it
    // marked.
    t->SetStartRaw(TimelineDays::FromLinear(day0 - 14 + 9.0 / 24));
    t->rule.ruleType = Repetition::rtWeekly;
    t->rule.rrInterval = 1;
    t->rule.rrweekPattern = 0x7F;
    t->CompletedList.SetEntries({QStringLiteral("1")});
    ASSERT_FALSE(t->CompletedList.IsEmpty());
    for (bool yes : {false, true}) {
        const double start = t->StartDate;
        const Repetition::TRecurrenceRule rule = t->rule;
        TEvent ev;
        ev.Obj = t;
        ev.Kind = 1;
        // The occurrence on day0 at 9:00 is the one dragged.
        ev.Date = TimelineDays::FromLinear(day0 + 9.0 / 24);
        ev.BarLeft = xAt(9, 0);
        ev.BarTop = layout.TimelineTop + 23 + 24;
        vars.SetHotObject(t);
        vars.SetHotPart(mpBar);
        hotBar(ev);
        answer = yes;
        questions = 0;
        const QPoint from(ev.BarLeft + 10, ev.BarTop + 5);
        input->MouseDown(Qt::LeftButton, Qt::LeftButton, kNone, from.x(), from.y());
        input->MouseMove(Qt::LeftButton, kNone, from.x() + 3, from.y());
        // Moved by two hours. One question comes either way; No keeps the date, rule and marks,
        // and Yes clears the marks.
        const QPoint to(from.x() + xAt(2, 0) - xAt(0, 0), from.y());
        input->MouseMove(Qt::LeftButton, kNone, to.x(), to.y());
        input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, to.x(), to.y());
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(asked, Texts().LNG_Action_MoveTask);
        if (!yes) {
            EXPECT_EQ(t->StartDate, start); // No: nothing changes
            EXPECT_TRUE(t->rule == rule);
            EXPECT_FALSE(t->CompletedList.IsEmpty());
        } else {
            EXPECT_TRUE(t->CompletedList.IsEmpty());
            EXPECT_TRUE(t->StartDate != start || !(t->rule == rule)); // the rule follows the occurrence
        }
    }
}

TEST_F(CanvasTimelineTest, CheckBoxTogglesTheTask)
{
    auto *t = hourScaleTask();
    // Each click on the check box flips the task: first it becomes completed, then not.
    for (bool expected : {true, false}) {
        vars.SetHotObject(t);
        vars.SetHotPart(mpCheckBox);
        input->MouseDown(Qt::LeftButton, Qt::LeftButton, kNone, xAt(9, 0), timelineY());
        input->MouseUp(Qt::LeftButton, Qt::NoButton, kNone, xAt(9, 0), timelineY());
        EXPECT_EQ(t->eventCompleted, expected);
    }
}

// ---- the render panel forwards its input

TEST(PanelCanvasInput, ForwardsMouseWheelAndKeys)
{
    TPanelCanvas panel;
    panel.resize(300, 200);
    panel.show();
    QStringList seen;
    panel.onMouseDown = [&](Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m, int x, int y) {
        seen << QStringLiteral("down %1 %2 %3,%4 %5").arg(int(b)).arg(int(held)).arg(x).arg(y).arg(int(m));
    };
    panel.onMouseUp = [&](Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers, int x, int y) {
        seen << QStringLiteral("up %1 %2 %3,%4").arg(int(b)).arg(int(held)).arg(x).arg(y);
    };
    panel.onMouseMove = [&](Qt::MouseButtons held, Qt::KeyboardModifiers, int x, int y) {
        seen << QStringLiteral("move %1 %2,%3").arg(int(held)).arg(x).arg(y);
    };
    panel.onDoubleClick = [&](int x, int y) { seen << QStringLiteral("double %1,%2").arg(x).arg(y); };
    panel.onWheel = [&](int delta, int x, int y) {
        seen << QStringLiteral("wheel %1 %2,%3").arg(delta).arg(x).arg(y);
        return true;
    };
    panel.onKeyDown = [&](int key, Qt::KeyboardModifiers m, bool repeat) {
        seen << QStringLiteral("key %1 %2 %3").arg(key).arg(int(m)).arg(repeat);
        return true;
    };
    // Left is both the button and the held set, so the down entry reads "1 1"; Shift is passed
    // along as a number.
    QTest::mousePress(&panel, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    QTest::mouseMove(&panel, QPoint(15, 25));
    QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(15, 25));
    QTest::mouseDClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    // A vertical angle delta of 240 reaches onWheel as delta 240 at the event's position.
    QWheelEvent wheel(QPointF(50, 60), panel.mapToGlobal(QPointF(50, 60)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&panel, &wheel);
    QTest::keyClick(&panel, Qt::Key_Delete, Qt::ShiftModifier);
    // An auto-repeated Delete with no modifiers, which onKeyDown should see with repeat 1.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&panel, &repeat);

    const QString shift = QString::number(int(Qt::ShiftModifier));
    EXPECT_TRUE(seen.contains(QStringLiteral("down 1 1 10,20 ") + shift)) << seen.join(u'|').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("up 1 0 15,25")));
    EXPECT_TRUE(seen.contains(QStringLiteral("double 30,40")));
    EXPECT_TRUE(seen.contains(QStringLiteral("wheel 240 50,60")));
    // keyClick sends the Shift key itself first; only the Delete presses count here.
    EXPECT_EQ(seen.filter(QStringLiteral("key %1 ").arg(int(Qt::Key_Delete))),
              QStringList({QStringLiteral("key %1 %2 0").arg(int(Qt::Key_Delete)).arg(shift),
                           QStringLiteral("key %1 0 1").arg(int(Qt::Key_Delete))}));
    // Focus can only be checked when the window is active; otherwise the check passes.
    EXPECT_TRUE(panel.hasFocus() || !panel.isActiveWindow()); // a press takes the keys
}

} // namespace
