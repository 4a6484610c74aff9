// The graphics-runtime prompt: its texts from the language's Internal.ini (or
// the built-in ones), and what each button does, with the page opener and the
// process end replaced so nothing is opened or ended.
#include "options_fixture.h"

#include "foundation/ProgramFolders.h"
#include "view/dialogs/GraphicsPrompt.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// Fixture that swaps the prompt's page opener and process end for recorders. The `opened` and
// `ended` lists collect what a button would have opened or ended, so the tests can check them
// afterwards.
class GraphicsPromptTest : public DialogSettingsTest
{
protected:
    void SetUp() override
    {
        DialogSettingsTest::SetUp();
        // OpenPage and EndProcess are static hooks. Each lambda captures `this`, so every prompt
        // built during the test reports into this fixture's lists.
        TfrmDirectX9Prompt::OpenPage = [this](const QUrl &page) { opened << page; };
        TfrmDirectX9Prompt::EndProcess = [this](int code) { ended << code; };
    }
    void TearDown() override
    {
        // The hooks are static and outlive the fixture. Clearing them here stops a later test from
        // calling lambdas that point at a destroyed fixture.
        TfrmDirectX9Prompt::OpenPage = nullptr;
        TfrmDirectX9Prompt::EndProcess = nullptr;
        // Removes the folder UseRussian writes, so the next test starts with no language folder
        // and sees the built-in texts.
        QDir(DataFolder() + "Langs/Russian").removeRecursively();
        DialogSettingsTest::TearDown();
    }

    // Creates any missing parent folders before writing. A failed open is a fatal assertion that
    // returns only from this helper, not from the calling test.
    static void WriteFile(const QString &path, const QString &text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Switches the CurrentLanguage setting to Russian and writes that language's Internal.ini
    // texts. It also writes a Service.ini whose WebMainPage value "ru" becomes the page segment of
    // the download address.
    void UseRussian()
    {
        ASSERT_TRUE(WriteSettingString("OPTIONS", "CurrentLanguage", "Russian"));
        const QString folder = DataFolder() + "Langs/Russian/";
        WriteFile(folder + "Internal.ini",
                  "[Buttons]\r\nBTN_Download=Скачать\r\nBTN_Exit=Выход\r\nBTN_Continue=Продолжить\r\n"
                  "[Messages]\r\nMSG_DONT_SHOW_WINDOW=Больше не показывать\r\n"
                  "MSG_DIRECTX_VERSION=Нужна новая графика.\r\n");
        WriteFile(folder + "Service.ini", "[SERVICE INFORMATION]\r\nWebMainPage=ru\r\n");
    }

    void ShowPrompt(TfrmDirectX9Prompt &prompt)
    {
        // Waiting until the window is exposed makes isVisible and the simulated mouse clicks act
        // on a shown window.
        prompt.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
    }

    QList<QUrl> opened;
    QList<int> ended;
};

TEST_F(GraphicsPromptTest, ShowsTheBuiltInTextsWithoutALanguageFolder)
{
    TfrmDirectX9Prompt prompt;
    EXPECT_EQ(prompt.Language(), "English");
    ShowPrompt(prompt);
    EXPECT_EQ(prompt.LabelMsg()->text(), "Version 9.0 (or higher) of DirectX is required to run.");
    EXPECT_TRUE(prompt.LabelMsg()->wordWrap());
    EXPECT_EQ(prompt.CheckboxDontCheckDirectX()->text(), "Don't show again");
    EXPECT_FALSE(prompt.CheckboxDontCheckDirectX()->isChecked());
    EXPECT_EQ(prompt.ButtonYes()->text(), "Download_");
    EXPECT_EQ(prompt.ButtonNo()->text(), "Exit_");
    EXPECT_EQ(prompt.ButtonCancelWide()->text(), "Continue_");
    EXPECT_TRUE(prompt.ButtonYes()->isVisible());
    EXPECT_TRUE(prompt.ButtonNo()->isVisible());
    EXPECT_TRUE(prompt.ButtonCancelWide()->isVisible());
    // Only the three prompt buttons are shown; Ok and Cancel stay hidden.
    EXPECT_FALSE(prompt.ButtonOk()->isVisible());
    EXPECT_FALSE(prompt.ButtonCancel()->isVisible());
}

TEST_F(GraphicsPromptTest, ShowsTheTextsOfTheCurrentLanguage)
{
    UseRussian();
    TfrmDirectX9Prompt prompt;
    EXPECT_EQ(prompt.Language(), "Russian");
    ShowPrompt(prompt);
    EXPECT_EQ(prompt.LabelMsg()->text(), "Нужна новая графика.");
    EXPECT_EQ(prompt.CheckboxDontCheckDirectX()->text(), "Больше не показывать");
    EXPECT_EQ(prompt.ButtonYes()->text(), "Скачать");
    EXPECT_EQ(prompt.ButtonNo()->text(), "Выход");
    EXPECT_EQ(prompt.ButtonCancelWide()->text(), "Продолжить");
}

TEST_F(GraphicsPromptTest, DownloadOpensTheLanguagesPageAndEnds)
{
    UseRussian();
    TfrmDirectX9Prompt prompt;
    ShowPrompt(prompt);
    QTest::mouseClick(prompt.ButtonYes(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    // The address is kMakerSite + "/locales/" + WebMainPage + "/download.shtml#getdirectx". With
    // WebMainPage=ru this gives "/locales/ru/download.shtml#getdirectx".
    EXPECT_EQ(opened[0], QUrl(QString(TfrmDirectX9Prompt::kMakerSite) + "/locales/ru/download.shtml#getdirectx"));
    EXPECT_EQ(ended, QList<int>{1});
    EXPECT_EQ(prompt.ResultCode, mrYes);
    EXPECT_FALSE(prompt.isVisible());
}

TEST_F(GraphicsPromptTest, ExitEndsWithoutOpeningAnything)
{
    TfrmDirectX9Prompt prompt;
    ShowPrompt(prompt);
    QTest::mouseClick(prompt.ButtonNo(), Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ended, QList<int>{1});
    EXPECT_EQ(prompt.ResultCode, mrNo);
}

TEST_F(GraphicsPromptTest, ContinueGoesOnAndStoresTheChoiceOnlyWhenTicked)
{
    // Both tick states run in one fixture, so `opened` and `ended` are shared across the two
    // passes. They stay empty because Continue neither opens a page nor ends the process. The
    // unticked pass also runs first, so nothing is stored before the ticked pass.
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "not ticked");
        TfrmDirectX9Prompt prompt;
        ShowPrompt(prompt);
        prompt.CheckboxDontCheckDirectX()->setChecked(ticked);
        QTest::mouseClick(prompt.ButtonCancelWide(), Qt::LeftButton);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_FALSE(prompt.isVisible());
        // An unticked box leaves DontCheckDirectX unwritten, which reads back as an empty string.
        EXPECT_EQ(Stored("OPTIONS", "DontCheckDirectX"), ticked ? "1" : "");
    }
}

} // namespace
