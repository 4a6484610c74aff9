// The tools panel: the sections' layout and border drags, the hide/show bar,
// the panel items of the View menu and the debug menu's shortcut.
#include "tree_fixture.h"
#include "foundation/ProgramSettings.h"
#include "foundation/langs_fixture.h"
#include "foundation/ui/LanguageMenu.h"
#include "view/window/PanelMenus.h"
#include "view/window/ToolsPanel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tree_test;

namespace {

// Each test gets a shown 1000×700 main window holding a tools area built on the fixture's values,
// with a repaint callback that only counts its calls. The View menu is named NViewMenu before
// InstallToolsArea runs, and the panel's menu items are later found by object name among the
// window's children.
class ToolsPanel : public TreeFixture {
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        window = std::make_unique<QMainWindow>();
        QMenu *view = window->menuBar()->addMenu("View");
        view->setObjectName("NViewMenu");
        window->setCentralWidget(new QWidget);
        // The window's tools area has its own trees; the fixture's scene is not needed.
        area = InstallToolsArea(*window, values, nullptr, [this] { ++repaints; });
        window->resize(1000, 700);
        window->show();
        // The layout assertions need the panel laid out at its shown size, so the test stops here
        // if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window, and the tools area with it, goes first, in reverse of SetUp, before the
        // fixture's own state is torn down.
        window.reset();
        TreeFixture::TearDown();
    }

    // Sends one synthetic event straight to the widget at x = 20 and the given y, in the widget's
    // own coordinates. A move names no changed button but carries the held buttons, as Qt reports
    // moves; presses and releases name the left button as the one that changed.
    void sendMouse(QWidget *w, QEvent::Type type, int y, Qt::MouseButtons buttons)
    {
        const QPointF p(20, y);
        QMouseEvent e(type, p, w->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    TSettingValues values;
    std::unique_ptr<QMainWindow> window;
    TToolsArea *area = nullptr;
    // Counts calls of the repaint callback; the debug items test expects exactly one after the
    // debug-info switch.
    int repaints = 0;
};

} // namespace

TEST_F(ToolsPanel, SectionsFillThePanelAndTheirBorderStopsAt120Pixels)
{
    TToolsPanel *panel = area->Panel();
    TToolsSection *upper = panel->PanelObjectsTree, *lower = panel->PanelTodayEvents;
    ASSERT_TRUE(upper->isVisible() && lower->isVisible());
    EXPECT_FALSE(panel->PanelChat->isVisible());
    // The last section ends kSpacing pixels above the panel's last row: for a panel 600 high and a
    // spacing of 4, its bottom() is 594.
    EXPECT_EQ(lower->geometry().bottom() + 1, panel->height() - 1 - TToolsPanel::kSpacing) << "the sections fill the panel but for the band below the last";
    // Three pixels below the upper section's last row lies in the gap between the two sections,
    // where a press starts a border drag rather than reaching a section.
    const int border = upper->geometry().bottom() + 3;
    sendMouse(panel, QEvent::MouseButtonPress, border, Qt::LeftButton);
    // The moves below mean nothing if no drag started, hence the hard assertion on the tag the
    // press leaves.
    ASSERT_EQ(panel->DragTag, 0 | (1 << 8));
    // The drag trades height between these two sections only, so their sum is kept and the limits
    // below are stated against it.
    const int both = upper->height() + lower->height();
    // Dragging near the panel's bottom would shrink the lower section past its minimum; it stops
    // at kMinSectionHeight and the upper one takes the rest.
    sendMouse(panel, QEvent::MouseMove, panel->height() - 20, Qt::LeftButton);
    EXPECT_EQ(lower->height(), TToolsPanel::kMinSectionHeight);
    EXPECT_EQ(upper->height(), both - TToolsPanel::kMinSectionHeight);
    sendMouse(panel, QEvent::MouseMove, 5, Qt::LeftButton);
    EXPECT_EQ(upper->height(), TToolsPanel::kMinSectionHeight);
    EXPECT_EQ(lower->height(), both - TToolsPanel::kMinSectionHeight);
    sendMouse(panel, QEvent::MouseButtonRelease, 5, Qt::NoButton);
    // The release ends the drag and resets the tag to -1.
    EXPECT_EQ(panel->DragTag, -1);
}

TEST_F(ToolsPanel, CollapsingASectionGivesItsRoomToTheOthers)
{
    TToolsPanel *panel = area->Panel();
    TToolsSection *objects = panel->PanelObjectsTree, *events = panel->PanelTodayEvents;
    // Clicking the caption collapses the section to its caption; it stays at the bottom of the
    // panel while the section above grows past half the panel's height.
    QTest::mouseClick(events->Caption(), Qt::LeftButton);
    EXPECT_FALSE(events->Expanded());
    EXPECT_EQ(events->height(), TToolsSection::kCaptionHeight);
    EXPECT_EQ(events->geometry().bottom() + 1, panel->height() - 1 - TToolsPanel::kSpacing);
    EXPECT_GT(objects->height(), panel->height() / 2);
    QTest::mouseClick(events->Caption(), Qt::LeftButton);
    EXPECT_TRUE(events->Expanded());
    // Expanded again, it gets at least the minimum section height back and still reaches the
    // panel's bottom band.
    EXPECT_GE(events->height(), TToolsPanel::kMinSectionHeight);
    EXPECT_EQ(events->geometry().bottom() + 1, panel->height() - 1 - TToolsPanel::kSpacing);
}

TEST_F(ToolsPanel, HidingAndShowingWithTheBarRestoresTheWidths)
{
    // A known panel width and a known first column width are set; both must come back after the
    // switcher bar hides and shows the panel.
    area->SetPanelWidth(300);
    QHeaderView *header = area->Panel()->Trees().MainView()->header();
    header->resizeSection(0, 200);
    const int width = area->PanelWidth();
    QTest::mouseClick(area->Switcher(), Qt::LeftButton);
    EXPECT_TRUE(area->PanelHidden());
    header->resizeSection(0, 130); // whatever the hidden tree did to it
    QTest::mouseClick(area->Switcher(), Qt::LeftButton);
    EXPECT_EQ(area->PanelWidth(), width);
    EXPECT_EQ(header->sectionSize(0), 200);
}

TEST_F(ToolsPanel, PanelItemsOfTheViewMenuHideAndShowTheirSections)
{
    // The tasks item starts checked because its section is shown.
    auto *item = window->findChild<QAction *>("NPanelTasks");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(area->Panel()->PanelTodayEvents->isVisible());
    // With the events section hidden, the objects tree alone reaches the panel's bottom band.
    EXPECT_EQ(area->Panel()->PanelObjectsTree->geometry().bottom() + 1, area->Panel()->height() - 1 - TToolsPanel::kSpacing);
    item->trigger();
    EXPECT_TRUE(area->Panel()->PanelTodayEvents->isVisible());
    // The chat item exists but is not visible, as the chat section is hidden in the first test.
    EXPECT_FALSE(window->findChild<QAction *>("NPanelChat")->isVisible());
}

TEST_F(ToolsPanel, CtrlShiftDTwiceHidesTheDebugMenuAgain)
{
    // The debug menu exists from the start, but its menu action stays hidden until the shortcut
    // shows it.
    QAction *debug = window->menuBar()->findChild<QMenu *>("NDebugMenu")->menuAction();
    EXPECT_FALSE(debug->isVisible());
    // The shortcut reaches the window only once it is active, so keys are sent after activation.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(debug->isVisible());
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(debug->isVisible());
}

TEST_F(ToolsPanel, DebugItemsToggleTheirSwitches)
{
    // DebugDraw is set false first so the trigger has a known value to flip.
    values.DebugDraw = false;
    window->findChild<QAction *>("NDebugInfo")->trigger();
    EXPECT_TRUE(values.DebugDraw);
    EXPECT_EQ(repaints, 1);
    const bool coloured = values.ColouredMaximizedContainer;
    // The back-colour item flips its switch from whatever it was, so the expectation compares
    // against the value read before.
    window->findChild<QAction *>("NDebugBackColor")->trigger();
    EXPECT_NE(values.ColouredMaximizedContainer, coloured);
    EXPECT_EQ(repaints, 1) << "the back colour switch asks for no repaint";
    const int width = area->PanelWidth();
    // The hide item works as the switcher bar does: a second trigger shows the panel again at the
    // width it had.
    window->findChild<QAction *>("NDebugPanelHide")->trigger();
    EXPECT_TRUE(area->PanelHidden());
    window->findChild<QAction *>("NDebugPanelHide")->trigger();
    EXPECT_EQ(area->PanelWidth(), width);
}

TEST(PanelMenusLanguage, ASwitchIsStoredAndAnIncompleteFolderChangesNothing)
{
    // The current language is process-wide state, reset here and again at the end so no other test
    // sees this test's switch.
    LangsFixture::resetLanguageState();
    LangsFixture::TempData data;
    QTemporaryDir settingsDir;
    ProgramFolderValues v;
    v.programFolder = data.data();
    v.dataFolder = data.data();
    // Settings go to a temporary folder, so the stored choice read back below comes from this test
    // alone. The trailing slash is there because paths are joined by appending file names, as with
    // Internal.ini below.
    v.settingsFolder = settingsDir.path() + "/";
    SetProgramFolders(v);
    data.addLanguage("Alpha");
    data.addLanguage("Beta");
    data.addLanguage("Gamma");

    QMainWindow window;
    window.menuBar()->addMenu("View")->setObjectName("NViewMenu");
    QMenu *languageItem = window.menuBar()->addMenu("Language");
    auto *languages = new TLanguageMenu(languageItem, &window);
    TSettingValues values;
    window.setCentralWidget(new QWidget);
    int applied = 0;
    InstallToolsArea(window, values, languages, [] {});
    // The hook counts each language application, so a refused switch can be told apart from an
    // applied one.
    window.findChild<TPanelMenus *>()->languageApplied = [&] { ++applied; };
    // The menu must start up on a language before its items can switch.
    ASSERT_TRUE(languages->StartUp("Alpha"));

    // A good switch stores the name under OPTIONS/CurrentLanguage, makes it current and calls the
    // hook once.
    languages->ActionFor("Beta")->trigger();
    EXPECT_EQ(ReadSettingString("OPTIONS", "CurrentLanguage"), "Beta");
    EXPECT_EQ(Langs().CurrentLanguageName(), "Beta");
    EXPECT_EQ(applied, 1);

    // Gamma loses a file after the menu listed it.
    QFile::remove(data.folder("Gamma") + "Internal.ini");
    // A language whose folder lost Internal.ini is refused: the stored name, the current language
    // and the hook count stay as they were.
    languages->ActionFor("Gamma")->trigger();
    EXPECT_EQ(ReadSettingString("OPTIONS", "CurrentLanguage"), "Beta");
    EXPECT_EQ(Langs().CurrentLanguageName(), "Beta");
    EXPECT_EQ(applied, 1);
    LangsFixture::resetLanguageState();
}
