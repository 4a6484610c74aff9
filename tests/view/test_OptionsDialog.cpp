/*
 * Tests the options dialog against the fixture's settings object. Make builds a TFormOptions whose
 * hooks only record their calls in log, and Run shows it, lets a test work on its widgets and
 * closes it with a button. The tests then check the settings fields, the stored values and the
 * hook counts. Tables cover how each number field is clamped; other tests cover check boxes, OK
 * against Cancel and the header close, tray choices that take effect at once, colour bytes,
 * starting hidden and translation.
 */
#include "options_fixture.h"

#include "foundation/DesktopIntegration.h"
#include "foundation/Langs.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/InterfaceHooks.h"
#include "support/TestEnv.h"
#include "view/dialogs/DialogControls.h"
#include "view/dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// Counts each hook call; trayStates keeps every state passed to updateTrayIcon, in order, and
// lastListColor keeps only the latest colour given to applyListColors.
struct HookLog {
    QList<int> trayStates;
    int sceneValues = 0, listColors = 0, treeIcons = 0, headers = 0, forbidRendering = 0;
    uint32_t lastListColor = 0;
};

class OptionsDialogTest : public DialogSettingsTest
{
protected:
    // Each hook captures this and writes into log, so the fixture must outlive the dialog.
    // hasArgument goes to StartHidden; with true the settings stay as they are (see the start-up
    // test).
    std::unique_ptr<TFormOptions> Make(bool hasArgument = false)
    {
        TOptionsHooks h;
        h.updateTrayIcon = [this](int s) { log.trayStates << s; };
        h.applySceneValues = [this](const TProgramSettings &) { ++log.sceneValues; };
        h.applyListColors = [this](uint32_t c) { ++log.listColors; log.lastListColor = c; };
        h.repaintTreeIcons = [this] { ++log.treeIcons; };
        h.repaintListHeaders = [this] { ++log.headers; };
        h.forbidRendering = [this] { ++log.forbidRendering; };
        // As start-up does: its step first, the dialog later.
        TFormOptions::StartHidden(*settings, h, hasArgument);
        // h is moved into the dialog only after StartHidden has used it.
        return std::make_unique<TFormOptions>(*settings, std::move(h));
    }
    // Shows the dialog, lets `act` work on it and closes it with `button`.
    void Run(TFormOptions &form, const std::function<void(TFormOptions &)> &act, const char *button = "ButtonOk")
    {
        // ShowOptions runs inside ShowAndWait, so `act` only starts once the dialog is on screen.
        ShowAndWait(form, [&] { form.ShowOptions(); });
        act(form);
        Click(form, button);
        // A failed ASSERT here only returns from Run; the calling test still goes on to its own
        // checks.
        ASSERT_FALSE(form.isVisible());
    }
    HookLog log;
};

// ---- the numbers of the View page ---------------------------------------------

struct ClampCase {
    const char *field;
    const char *typed;
    // A pointer to member lets one table cover several int settings; the test reads it back with
    // settings.get()->*c.setting.
    int TSettingValues::*setting;
    int expected;
};

class OptionsClampTest : public OptionsDialogTest, public ::testing::WithParamInterface<ClampCase> {};

// Each case switches to the View page, replaces one field's text, closes with OK and reads the
// chosen setting.
TEST_P(OptionsClampTest, TakenClampedOnOkAndSaved)
{
    const ClampCase &c = GetParam();
    auto form = Make();
    Run(*form, [&](TFormOptions &f) {
        f.ViewClick();
        Retype(f, c.field, QString::fromLatin1(c.typed));
    });
    EXPECT_EQ(settings.get()->*c.setting, c.expected);
}

// Values below a field's lowest are raised (GridX 20 gives 40) and values above its highest are
// lowered (GridX 500 gives 128, TimelineY 60 gives 50). Empty or unreadable text gives a fixed
// value that differs per field: GridY 50, SceneHeight 50, SceneWidth 100, TimelineY 18. An
// overflowing width gives 100, the same as empty text, and not the upper bound of 4000.
INSTANTIATE_TEST_SUITE_P(Table, OptionsClampTest,
                         ::testing::Values(ClampCase{"edtGridX", "20", &TSettingValues::SceneGridX, 40},
                                           ClampCase{"edtGridX", "500", &TSettingValues::SceneGridX, 128},
                                           ClampCase{"edtGridX", "77", &TSettingValues::SceneGridX, 77},
                                           ClampCase{"edtGridY", "abc", &TSettingValues::SceneGridY, 50},
                                           ClampCase{"edtGridY", "$50", &TSettingValues::SceneGridY, 80},
                                           ClampCase{"edtSceneHeight", "10", &TSettingValues::SceneMaxY, 25},
                                           ClampCase{"edtSceneHeight", "", &TSettingValues::SceneMaxY, 50},
                                           ClampCase{"edtSceneWidth", "", &TSettingValues::SceneMaxX, 100},
                                           ClampCase{"edtSceneWidth", "49", &TSettingValues::SceneMaxX, 50},
                                           ClampCase{"edtSceneWidth", "99999999999", &TSettingValues::SceneMaxX, 100},
                                           ClampCase{"edtSceneWidth", "4001", &TSettingValues::SceneMaxX, 4000},
                                           ClampCase{"edtTimelineY", "60", &TSettingValues::TimelineGridY, 50},
                                           ClampCase{"edtTimelineY", "9", &TSettingValues::TimelineGridY, 10},
                                           ClampCase{"edtTimelineY", "x", &TSettingValues::TimelineGridY, 18}));

struct ScaleCase {
    const char *typed;
    double expected;
};

class OptionsIconsScaleTest : public OptionsDialogTest, public ::testing::WithParamInterface<ScaleCase> {};

// The field shows the scale as a percent of 200. For example, 120 gives 120/200 = 0.6, and 300
// gives 1.5, which is lowered to 1.0. Both 10 (0.05) and -5 are raised to 0.1, and empty text
// gives 0.5. The value is stored as QString::number of the result.
TEST_P(OptionsIconsScaleTest, PercentOfTwoHundredClamped)
{
    auto form = Make();
    Run(*form, [&](TFormOptions &f) { Retype(f, "edtIconsScale", QString::fromLatin1(GetParam().typed)); });
    EXPECT_DOUBLE_EQ(settings->IconsScale, GetParam().expected);
    EXPECT_EQ(Stored("OPTIONS VIEW", "IconsScale"), QString::number(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, OptionsIconsScaleTest,
                         ::testing::Values(ScaleCase{"300", 1.0}, ScaleCase{"10", 0.1}, ScaleCase{"", 0.5},
                                           ScaleCase{"120", 0.6}, ScaleCase{"-5", 0.1}));

// Showing the dialog fills the fields: scale 0.4 appears as "80", and FirstDayOfWeek 7 checks the
// Sunday box. The splash box shows the opposite of SuppressSplashScreen. The shared panel is
// visible first; View swaps it for the second panel. The dialog is 40 wider than that panel.
TEST_F(OptionsDialogTest, FieldsShowTheSettings)
{
    settings->IconsScale = 0.4;
    settings->SceneGridX = 64;
    settings->FirstDayOfWeek = 7;
    settings->SuppressSplashScreen = true;
    auto form = Make();
    ShowAndWait(*form, [&] { form->ShowOptions(); });
    EXPECT_EQ(Find<QLineEdit>(*form, "edtIconsScale")->text(), "80");
    EXPECT_EQ(Find<QLineEdit>(*form, "edtGridX")->text(), "64");
    EXPECT_EQ(Find<QLineEdit>(*form, "edtGridX")->maxLength(), 100);
    EXPECT_TRUE(Find<QCheckBox>(*form, "chkSundayFirstDOW")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(*form, "chkShowSplashScreen")->isChecked());
    EXPECT_TRUE(form->PanelShared()->isVisible());
    EXPECT_FALSE(form->PanelSecond()->isVisible());
    Click(*form, "View");
    EXPECT_FALSE(form->PanelShared()->isVisible());
    EXPECT_TRUE(form->PanelSecond()->isVisible());
    EXPECT_EQ(form->width(), form->PanelShared()->width() + 40);
}

// ---- check boxes ----------------------------------------------------------------

TEST_F(OptionsDialogTest, UncheckingTheSplashBoxSuppressesTheSplash)
{
    auto form = Make();
    // Clicking the splash box unchecks it, and its reversed meaning is stored as
    // SuppressSplashScreen "1".
    Run(*form, [](TFormOptions &f) { Click(f, "chkShowSplashScreen"); });
    EXPECT_TRUE(settings->SuppressSplashScreen);
    EXPECT_EQ(Stored("OPTIONS", "SuppressSplashScreen"), "1");
}

// The one box shows SoftZoomTimeline (false) and not SoftZoom (true). An OK with no change
// therefore writes false to both. The second Run reuses the same form, and clicking the box sets
// both to true.
TEST_F(OptionsDialogTest, OneSoftZoomBoxShowsTheTimelineValueAndSetsBoth)
{
    settings->SoftZoom = true;
    settings->SoftZoomTimeline = false;
    auto form = Make();
    bool shown = true;
    Run(*form, [&](TFormOptions &f) { shown = Find<QCheckBox>(f, "CheckBoxSoftZoom")->isChecked(); });
    EXPECT_FALSE(shown);
    EXPECT_FALSE(settings->SoftZoom);
    EXPECT_FALSE(settings->SoftZoomTimeline);
    EXPECT_EQ(Stored("OPTIONS", "SoftZoom"), "0");
    EXPECT_EQ(Stored("OPTIONS", "SoftZoomTimeline"), "0");

    Run(*form, [](TFormOptions &f) {
        f.ViewClick();
        Click(f, "CheckBoxSoftZoom");
    });
    EXPECT_TRUE(settings->SoftZoom);
    EXPECT_TRUE(settings->SoftZoomTimeline);
}

// Only 1 or 7 are ever written. An OK with the box unchecked turns the stored 3 into 1.
TEST_F(OptionsDialogTest, SundayBoxGivesSevenElseOne)
{
    settings->FirstDayOfWeek = 3;
    auto form = Make();
    Run(*form, [](TFormOptions &) {});
    EXPECT_EQ(settings->FirstDayOfWeek, 1);
    Run(*form, [](TFormOptions &f) {
        f.ViewClick();
        Click(f, "chkSundayFirstDOW");
    });
    EXPECT_EQ(settings->FirstDayOfWeek, 7);
}

// ---- what OK, Cancel and the header button take over ---------------------------

TEST_F(OptionsDialogTest, CancelAndTheHeaderButtonTakeNothing)
{
    // Cancel throws away both the ticked box and the retyped grid value.
    settings->StartHidden = false;
    settings->SceneGridX = 60;
    auto form = Make();
    Run(*form, [](TFormOptions &f) {
        Click(f, "CheckBoxStartHidden");
        Retype(f, "edtGridX", "100");
    }, "ButtonCancel");
    EXPECT_FALSE(settings->StartHidden);
    EXPECT_EQ(settings->SceneGridX, 60);

    // An OK of an earlier showing does not make the header's close an OK.
    Run(*form, [](TFormOptions &) {});
    Run(*form, [](TFormOptions &f) { Click(f, "CheckBoxStartHidden"); }, "SkinButtonClose");
    EXPECT_FALSE(settings->StartHidden);
    EXPECT_EQ(log.sceneValues, 1);
}

// One OK calls each apply hook once; applyListColors gets the unchanged ColorLists value.
TEST_F(OptionsDialogTest, OkAppliesEverywhereAndSaves)
{
    settings->AutoRunEnabled = false;
    settings->ColorLists = 0x00C8DAE8;
    auto form = Make();
    Run(*form, [](TFormOptions &f) {
        Click(f, "CheckBoxAutorun");
        Retype(f, "edtGridY", "90");
    });
    EXPECT_EQ(log.sceneValues, 1);
    EXPECT_EQ(log.listColors, 1);
    EXPECT_EQ(log.lastListColor, 0x00C8DAE8u);
    EXPECT_EQ(log.treeIcons, 1);
    EXPECT_EQ(log.headers, 1);
    EXPECT_TRUE(settings->AutoRunEnabled);
    EXPECT_TRUE(QFile::exists(Desktop::AutostartFilePath()));
    EXPECT_EQ(Stored("OPTIONS VIEW", "SceneGridY"), "90");
    EXPECT_EQ(Stored("OPTIONS", "AutoRunEnabled"), "1");

    // Unticking autorun on a later OK deletes the autostart file that the first OK created.
    Run(*form, [](TFormOptions &f) { Click(f, "CheckBoxAutorun"); });
    EXPECT_FALSE(QFile::exists(Desktop::AutostartFilePath()));
}

// ---- the tray-icon choices are taken at once -----------------------------------

TEST_F(OptionsDialogTest, DayOfMonthRedrawsTheTrayAtOnceAndSurvivesCancel)
{
    // Value 1 shows the week-day text. trayStates is cleared so that only calls made by the menu
    // choice are counted.
    settings->ShowInSystray = 1;
    settings->PopupInSystray = 1;
    auto form = Make();
    ShowAndWait(*form, [&] { form->ShowOptions(); });
    EXPECT_EQ(Find<TButtonEdit>(*form, "cmbShowOnIcon")->Text(), Texts().LNG_OPTIONS_TRAYICON_SHOWON_WeekDay);
    log.trayStates.clear();

    // The menu choice is written to the settings at once (2) and calls updateTrayIcon once, with
    // 0. Focus then moves to OK.
    ChooseFromMenu(*form, "cmbShowOnIcon", "PopupMenuShowOnIcon", "itmShowMonthDay");
    EXPECT_EQ(settings->ShowInSystray, 2);
    EXPECT_EQ(log.trayStates, QList<int>{0});
    EXPECT_EQ(Find<TButtonEdit>(*form, "cmbShowOnIcon")->Text(), Texts().LNG_OPTIONS_TRAYICON_SHOWON_MonthDay);
    EXPECT_EQ(form->focusWidget(), form->ButtonOk());

    ChooseFromMenu(*form, "cmbPopupOnIcon", "PopupMenuPopupOnIcon", "itmPopupTasks");
    EXPECT_EQ(settings->PopupInSystray, 2);
    EXPECT_EQ(Find<TButtonEdit>(*form, "cmbPopupOnIcon")->Text(), Texts().LNG_OPTIONS_TRAYICON_POPUPON_Tasks);

    // Cancel does not undo the tray choices, because they were written when chosen.
    Click(*form, "ButtonCancel");
    EXPECT_EQ(settings->ShowInSystray, 2);
    EXPECT_EQ(settings->PopupInSystray, 2);
}

TEST_F(OptionsDialogTest, UnknownTrayValuesShowNothing)
{
    // Out-of-range tray values are reset to 0 when the dialog is shown, and the field shows the
    // "nothing" text.
    settings->ShowInSystray = 5;
    settings->PopupInSystray = -1;
    auto form = Make();
    ShowAndWait(*form, [&] { form->ShowOptions(); });
    EXPECT_EQ(settings->ShowInSystray, 0);
    EXPECT_EQ(settings->PopupInSystray, 0);
    EXPECT_EQ(Find<TButtonEdit>(*form, "cmbShowOnIcon")->Text(), Texts().LNG_OPTIONS_TRAYICON_SHOWON_Nothing);
}

// ---- colours ---------------------------------------------------------------------

TEST_F(OptionsDialogTest, PickedBackgroundKeepsItsAlphaByte)
{
    // Colours keep red in the low byte and alpha in the top byte. 0xAA557EAF is offered as (0xAF,
    // 0x7E, 0x55), and picking (0x12, 0x34, 0x56) stores 0xAA563412 with the alpha byte AA kept.
    // The picker's static AskColor is replaced so that no dialog opens.
    settings->ColorBackground = 0xAA557EAF;
    settings->ColorLists = 0x00C8DAE8;
    QColor offered;
    TColorPicker::AskColor = [&](const QColor &initial, QWidget *) -> std::optional<QColor> {
        offered = initial;
        return QColor(0x12, 0x34, 0x56);
    };
    auto form = Make();
    Run(*form, [](TFormOptions &f) {
        f.ViewClick();
        Click(f, "cmbColorSceneBack_more_notranslate");
        auto *lists = Find<TColorPicker>(f, "cmbColorListsBack");
        // A standard colour picked from the list (red, $000000FF).
        lists->Combo()->setCurrentIndex(9);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand to make the
        // picker take the choice.
        emit lists->Combo()->activated(9);
        EXPECT_EQ(lists->MoreColor(), 0x0000FFu);
    });
    // AskColor is a static shared by all tests; it is cleared so that later tests get the real
    // picker back.
    TColorPicker::AskColor = nullptr;
    EXPECT_EQ(offered, QColor(0xAF, 0x7E, 0x55));
    EXPECT_EQ(settings->ColorBackground, 0xAA563412u);
    EXPECT_EQ(settings->ColorLists, 0x000000FFu);
    EXPECT_EQ(log.lastListColor, 0x000000FFu);
}

// ---- start-up -------------------------------------------------------------------

TEST_F(OptionsDialogTest, StartingHiddenForbidsRenderingUnlessAProjectIsNamed)
{
    // With a project argument, Minimized stays false and rendering is not forbidden. Without one,
    // StartHidden sets Minimized and calls forbidRendering once. FormOptions() must return the
    // newest dialog.
    settings->StartHidden = true;
    settings->Minimized = false;
    auto withArgument = Make(true);
    EXPECT_FALSE(settings->Minimized);
    EXPECT_EQ(log.forbidRendering, 0);
    withArgument.reset();
    auto hidden = Make(false);
    EXPECT_TRUE(settings->Minimized);
    EXPECT_EQ(log.forbidRendering, 1);
    EXPECT_EQ(FormOptions(), hidden.get());
}

// ---- translation ------------------------------------------------------------------

TEST_F(OptionsDialogTest, TranslatedFromTheLanguageFiles)
{
    // The language is loaded from the source tree's data folder before the dialog is made, so the
    // dialog is built with the Russian texts.
    InstallInterfaceHooks(nullptr);
    ASSERT_TRUE(Langs().LoadLanguage(TestEnv::sourceDir() + "/data/Langs/Russian/", "Russian"));
    auto form = Make();
    ShowAndWait(*form, [&] { form->ShowOptions(); });
    const QString startHidden = Find<QCheckBox>(*form, "CheckBoxStartHidden")->text();
    const QString label = Find<QLabel>(*form, "LabelShowOnIcon")->text();
    const QString caption = form->windowTitle();
    const QString item = Find<TButtonEdit>(*form, "cmbPopupOnIcon")->Text();
    // The texts are read first, then the language and the static hooks are reset before the
    // comparisons, so later tests start with the default texts.
    form->hide();
    Langs().Reset();
    TFormSkinned::TranslateHook = nullptr;
    TFormSkinned::FontsHook = nullptr;
    EXPECT_EQ(startHidden, u"Запускать скрытой");
    EXPECT_EQ(caption, u"Настройки");
    EXPECT_EQ(label, u"Показывать на значке:");
    EXPECT_EQ(item, u"Показать календарь");
}

} // namespace

namespace {

// The test is skipped unless DialogsScreenshot returns a path; it saves one picture of each page.
TEST_F(OptionsDialogTest, Screenshot)
{
    const QString general = DialogsScreenshot("options_general.png");
    if (general.isEmpty())
        GTEST_SKIP() << "set QV_DIALOGS_SCREENSHOTS to write the pictures";
    auto form = Make();
    ShowAndWait(*form, [&] { form->ShowOptions(); });
    EXPECT_TRUE(form->grab().save(general));
    form->ViewClick();
    EXPECT_TRUE(form->grab().save(DialogsScreenshot("options_view.png")));
}

} // namespace
