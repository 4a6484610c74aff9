// The chat over a scripted server: lines reach the pane, the big window and
// the history file; what the user types goes out as message 26 and shows as an
// own line; the big window fills from the pane or the history and saves its
// page; links open only through the program's opener, and only web and mail.
#include "collab/chat/Chat.h"
#include "collab/chat/ChatBrowser.h"
#include "collab/chat/ChatInput.h"
#include "collab/chat/ChatLines.h"
#include "collab/chat/ChatPane.h"
#include "collab/chat/FormChatWindow.h"
#include "collab/chat/SmileyMenu.h"
#include "collab/collab_fixture.h"
#include "foundation/DateFormats.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace collab_test;

namespace {

// The chat's clock is pinned to this value, so every expected date and time string is derived from
// it with DateToStr and TimeToStr.
constexpr double kNow = 46373.5213541667; // 17 December 2026, 12:30:45

// Builds a TChat on the ClientFixture's db after the base SetUp has run. Its data folder and
// history file live in a temporary folder, and its clock and show-history setting are served from
// this fixture.
class ChatTest : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        TChat::TPlace place;
        place.dataFolder = dir.path() + "/Data/";
        place.historyFile = dir.path() + "/Chat.log";
        // The setting is kept in the fixture's showHistory, so a test can preset it before the
        // window opens or read what the window's checkbox stored.
        place.showHistory = [this] { return showHistory; };
        place.storeShowHistory = [this](bool on) { showHistory = on; };
        place.now = [] { return kNow; };
        chat = std::make_unique<TChat>(db, std::move(place));
    }
    QByteArray historyBytes() const
    {
        QFile f(dir.path() + "/Chat.log");
        // A missing history file gives an empty array, so a test can compare the file before and
        // after an action without it existing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    TChatBrowser &pane() const { return *chat->Pane().ChatBrowser(); }
    TFormChatWindow &window() const { return chat->Window(); }
    void showWindowAndWait()
    {
        // ShowBigWindow starts a 500 ms timer; the window's contents are checked only after that
        // timer has stopped.
        chat->ShowBigWindow();
        ASSERT_TRUE(window().TimerAfterShow()->isActive());
        EXPECT_EQ(window().TimerAfterShow()->interval(), 500);
        ASSERT_TRUE(waitFor([&] { return !window().TimerAfterShow()->isActive(); }));
    }

    // The dispatcher's chat calls reach the chat as the program's windows hand them on.
    struct ChatWindows : Windows {
        TChat *chat = nullptr;
        void AddChatMessage(const QString &t, bool own) override { chat->AddChatMessage(t, own); }
        void ChatUserOnline(const QString &name, bool online) override { chat->UserOnline(name, online); }
    };
    // Every test that calls this sets db.windows back to the fixture's windows before it ends.
    void routeToChat()
    {
        chatWindows.chat = chat.get();
        db.windows = &chatWindows;
    }
    QStringList listedUsers() const
    {
        QStringList names;
        for (int i = 0; i < window().lstUsers()->count(); ++i)
            names << window().lstUsers()->item(i)->text();
        return names;
    }
    QAction *smiley(TSmileyMenu *menu, const char *picture) const
    {
        // Smiley actions are found by their object name, built from the picture's name.
        return menu->findChild<QAction *>(QStringLiteral("itmSmiley_%1_notranslate").arg(picture));
    }

    // Members are destroyed in reverse order, so chatWindows and then chat go before dir removes
    // the folder holding the history file.
    QTemporaryDir dir;
    bool showHistory = false;
    std::unique_ptr<TChat> chat;
    ChatWindows chatWindows;
};

TEST_F(ChatTest, EveryLineGoesToThePaneAndOneHistoryLineEachWithDateAndTime)
{
    // The pane shows each line with its time only; the history file gets date and time, each line
    // ending with CR LF.
    chat->AddChatMessage("anna:hi", false);
    chat->AddChatMessage("User bob connected!", false);
    const QString date = DateToStr(kNow), time = TimeToStr(kNow);
    const QString root = dir.path() + "/Data/";
    using namespace ChatLines;
    EXPECT_EQ(pane().BodyHtml(), PaneLine(Split("anna:hi", false), time, root) +
                                     PaneLine(Split("User bob connected!", false), time, root));
    const QByteArray expected = HistoryLine(Split("anna:hi", false), date, time, root).toUtf8() + "\r\n" +
                                HistoryLine(Split("User bob connected!", false), date, time, root).toUtf8() + "\r\n";
    EXPECT_EQ(historyBytes(), expected);
    EXPECT_TRUE(historyBytes().contains(("[" + date + " " + time + "] anna: ").toUtf8()));
    EXPECT_TRUE(pane().toPlainText().contains("Service Message: User bob connected!"));
    // The browser shows the colours the lines name.
    QTextCursor nick = pane().document()->find("anna");
    // Another user's nick is drawn in FF0000 and a service line in B200B2, as the lines' font
    // colours name them.
    ASSERT_FALSE(nick.isNull());
    EXPECT_EQ(nick.charFormat().foreground().color(), QColor(0xFF, 0, 0));
    EXPECT_EQ(pane().document()->find("Service Message").charFormat().foreground().color(), QColor(0xB2, 0, 0xB2));

    // The file only grows.
    chat->AddChatMessage("anna:again", false);
    EXPECT_TRUE(historyBytes().startsWith(expected));
    // One more line makes three CR LF in all; the earlier bytes stay untouched.
    EXPECT_EQ(historyBytes().count("\r\n"), 3);
}

TEST_F(ChatTest, ReceivedLinesAndServiceLinesComeThroughTheDispatcher)
{
    struct ChatWindows : Windows {
        TChat *chat = nullptr;
        void AddChatMessage(const QString &t, bool own) override { chat->AddChatMessage(t, own); }
    } chatWindows;
    // A local forwarder is used here, so db.windows is put back right after the feed, before the
    // struct goes out of scope.
    chatWindows.chat = chat.get();
    db.windows = &chatWindows;
    // Two frames are fed and both must be handled. The chat text's markup shows escaped, and
    // 31,eve becomes a purple service line.
    feed(msg("26,\"anna:hi <b>there</b>\"") + msg("31,eve"), 2);
    db.windows = &windows;
    EXPECT_TRUE(pane().BodyHtml().contains("color=FF0000 style=\"font-size:8pt;\">[" + TimeToStr(kNow) +
                                           "] anna: </font></b>"));
    EXPECT_TRUE(pane().BodyHtml().contains("hi &lt;b&gt;there&lt;/b&gt;"));
    EXPECT_TRUE(pane().BodyHtml().contains("color=B200B2"));
    EXPECT_TRUE(pane().toPlainText().contains("User eve connected!"));
}

TEST_F(ChatTest, EnterInThePaneSendsTheLineAndShowsItAsOwn)
{
    // The open project is 7 and the login is anna, so the line goes out as 26,7 with the anna:
    // prefix. It is quoted because it holds a comma and a space, and the own line is drawn in
    // 0000FF.
    openProject();
    peer.clearReceived();
    QLineEdit *input = chat->Pane().edtChatMessage();
    input->setText("hello, all");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !peer.received().isEmpty(); }));
    EXPECT_EQ(peer.received().first(), "26,7,\"anna:hello, all\"");
    EXPECT_TRUE(pane().BodyHtml().contains("color=0000FF"));
    EXPECT_TRUE(pane().toPlainText().contains("anna: hello, all"));

    // An empty input sends nothing.
    peer.clearReceived();
    QTest::keyClick(input, Qt::Key_Return);
    // The absence of a message cannot be waited for, so the test pauses 50 ms and then checks
    // nothing arrived.
    QTest::qWait(50);
    EXPECT_TRUE(peer.received().isEmpty());
}

TEST_F(ChatTest, TheRichEditOfThePaneSendsOnEnterAndBreaksTheLineOnShiftEnter)
{
    openProject();
    peer.clearReceived();
    TChatInput *input = chat->Pane().edtMessage();
    EXPECT_EQ(input->objectName(), "edtMessage");
    QTest::keyClicks(input, "one");
    // Shift+Return leaves a line break that is sent and shown as <br>, while keypad Enter sends.
    // The typed <i> is shown as text.
    QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(input, "two <i>");
    QTest::keyClick(input, Qt::Key_Enter);
    EXPECT_TRUE(input->toPlainText().isEmpty()) << "Enter is consumed, no line break stays";
    ASSERT_TRUE(waitFor([&] { return !peer.received().isEmpty(); }));
    EXPECT_TRUE(peer.received().first().startsWith("26,7,\"anna:one")) << peer.received().first().constData();
    EXPECT_TRUE(pane().BodyHtml().contains("one<br>two &lt;i&gt;</font><br>"));
    EXPECT_TRUE(pane().BodyHtml().contains("color=0000FF"));

    // Pasted markup comes in as its characters.
    EXPECT_FALSE(input->acceptRichText());
}

TEST_F(ChatTest, TheSmileyButtonsPutTheChosenCodeIntoTheInputLastUsed)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Data/Images/Smiles"));
    ASSERT_TRUE(picture.save(dir.path() + "/Data/Images/Smiles/biggrin.png"));
    chat->Pane().SetImageRoot(dir.path() + "/Data/");
    TSmileyMenu *menu = chat->Pane().SmileyMenu();
    // The menu has six smileys. biggrin's picture is loaded from Images/Smiles below the image
    // root, and each action's text is its code, ">:<" for mad.
    ASSERT_EQ(menu->actions().size(), 6);
    EXPECT_FALSE(smiley(menu, "biggrin")->icon().pixmap(16).isNull());
    EXPECT_EQ(smiley(menu, "mad")->text(), ">:<");

    chat->Pane().show();
    chat->Pane().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chat->Pane()));
    QTest::mouseClick(chat->Pane().btnSmile(), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    const struct {
        QWidget *input;
        std::function<QString()> typed;
    } inputs[] = {
        {chat->Pane().edtChatMessage(), [&] { return chat->Pane().edtChatMessage()->text(); }},
        {chat->Pane().edtMessage(), [&] { return chat->Pane().edtMessage()->toPlainText(); }},
    };
    // For each input in turn, the chosen code is inserted after the typed text of the input that
    // last had focus, and that input keeps the focus.
    for (const auto &c : inputs) {
        SCOPED_TRACE(c.input->objectName().toStdString());
        c.input->setFocus();
        QTest::keyClicks(c.input, "so ");
        smiley(menu, "biggrin")->trigger();
        EXPECT_EQ(c.typed(), "so :D");
        EXPECT_TRUE(c.input->hasFocus());
    }
    // Sent, the code shows as its picture.
    QTest::keyClick(chat->Pane().edtMessage(), Qt::Key_Return);
    // Once sent, the code is drawn as its picture from the smiley folder.
    EXPECT_TRUE(pane().BodyHtml().contains("Images/Smiles/biggrin.png"));

    // The big window's button fills the big window's input.
    showWindowAndWait();
    // The big window has its own smiley menu, which writes into its own input.
    ASSERT_TRUE(window().btnSmiley());
    smiley(window().SmileyMenu(), "wink")->trigger();
    EXPECT_EQ(window().edtMessage()->toPlainText(), ";)");
    window().close();
}

TEST_F(ChatTest, ClearChatEmptiesThePaneAndTheBigWindowButNotTheHistory)
{
    chat->AddChatMessage("anna:kept in the file", false);
    showWindowAndWait();
    chat->AddChatMessage("anna:second", false);
    ASSERT_FALSE(window().ChatBrowser()->BodyHtml().isEmpty());
    const QByteArray history = historyBytes();

    // Clearing from the popup menu empties the bodies of both the pane and the big window and
    // resets the pane's body tag, but leaves the history file byte for byte.
    chat->Pane().PopupMenuChat()->findChild<QAction *>("itmClearChat")->trigger();
    EXPECT_TRUE(pane().BodyHtml().isEmpty());
    EXPECT_TRUE(pane().BodyOuterHtml().startsWith(chat->Pane().BodyTag(4)));
    EXPECT_TRUE(window().ChatBrowser()->BodyHtml().isEmpty());
    EXPECT_TRUE(window().ChatBrowser()->toPlainText().isEmpty());
    EXPECT_EQ(historyBytes(), history);
    window().close();
}

TEST_F(ChatTest, TheUsersListFollowsWhoTheServerSaysIsOnline)
{
    routeToChat();
    openProject();
    showWindowAndWait();
    EXPECT_TRUE(listedUsers().isEmpty());
    EXPECT_EQ(window().lbl_users()->text(), "Users online: 0");

    // The list is sorted without regard to case, so Carl comes between bob and eve, and bob
    // appears once. The 31 message also writes eve's connect line into the pane.
    feed(msg("29,bob") + msg("31,eve") + msg("30,bob") + msg("29,Carl"), 4);
    EXPECT_EQ(listedUsers(), QStringList({"bob", "Carl", "eve"})) << "sorted, each once";
    EXPECT_EQ(window().lbl_users()->text(), "Users online: 3");
    EXPECT_TRUE(pane().toPlainText().contains("User eve connected!"));

    // After 3,bob only two names remain, and the label counts them.
    feed(msg("3,bob"));
    EXPECT_EQ(listedUsers(), QStringList({"Carl", "eve"}));
    EXPECT_EQ(window().lbl_users()->text(), "Users online: 2");

    // "Refresh Users" starts the list again from the answers.
    peer.clearReceived();
    // Refresh empties the list at once and sends 29 with the open project, 7. The list then
    // rebuilds from the answers, here just eve.
    chat->Pane().PopupMenuChat()->findChild<QAction *>("itmGetUsers")->trigger();
    EXPECT_TRUE(listedUsers().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !peer.received().isEmpty(); }));
    EXPECT_EQ(peer.received().first(), "29,7");
    feed(msg("29,eve"));
    EXPECT_EQ(listedUsers(), QStringList({"eve"}));

    // A name is shown as it is written.
    feed(msg("31,<b>x</b>"));
    // The name is listed as raw text, not rendered as markup.
    EXPECT_EQ(listedUsers().first(), "<b>x</b>");

    // The project closed by the server: nobody is online in it any more.
    feed(msg("35"));
    // Message 35 empties both the list and UsersOnline.
    EXPECT_TRUE(listedUsers().isEmpty());
    EXPECT_EQ(chat->UsersOnline(), QStringList());
    window().close();
    db.windows = &windows;
}

TEST_F(ChatTest, TheUsersAreForgottenWhenTheServerIsLost)
{
    routeToChat();
    openProject();
    feed(msg("29,bob"));
    EXPECT_EQ(chat->UsersOnline(), QStringList({"bob"}));
    // Losing the connection forgets the users, both in UsersOnline and in the list widget.
    peer.close();
    ASSERT_TRUE(waitFor([&] { return !db.Connected; }));
    EXPECT_TRUE(chat->UsersOnline().isEmpty());
    EXPECT_EQ(window().lstUsers()->count(), 0);
    db.windows = &windows;
}

TEST_F(ChatTest, RefreshUsersAsksWhoIsOnlineInTheOpenProject)
{
    openProject();
    peer.clearReceived();
    chat->Pane().PopupMenuChat()->findChild<QAction *>("itmGetUsers")->trigger();
    ASSERT_TRUE(waitFor([&] { return !peer.received().isEmpty(); }));
    EXPECT_EQ(peer.received().first(), "29,7");
}

TEST_F(ChatTest, ALineTypedWhileNotConnectedIsRefusedAndStillShown)
{
    db.Disconnect();
    ASSERT_TRUE(waitFor([&] { return !db.Connected; }));
    // Sending while disconnected shows the notice, yet the typed line still appears in the pane.
    chat->Send("anyone?");
    EXPECT_EQ(notices.shown.last(), "Not Connected!");
    EXPECT_TRUE(pane().toPlainText().contains("anyone?"));
}

TEST_F(ChatTest, TheBigWindowCopiesThePaneOrShowsTheWholeHistory)
{
    chat->AddChatMessage("anna:first", false);
    // Clearing only the pane means the big window, which copies the pane, lacks first.
    chat->Pane().btnClearLogClick(); // the pane forgets, the history keeps
    chat->AddChatMessage("anna:second", false);
    showWindowAndWait();
    EXPECT_EQ(window().ChatBrowser()->BodyHtml(), pane().BodyHtml());
    EXPECT_FALSE(window().ChatBrowser()->toPlainText().contains("first"));

    // Ticking the checkbox stores the setting through storeShowHistory and refills the page from
    // the history file, which still has first; the page then ends with </font><br><br>.
    window().chkShowHistory()->click();
    EXPECT_TRUE(showHistory);
    EXPECT_TRUE(window().ChatBrowser()->toPlainText().contains("first"));
    EXPECT_TRUE(window().ChatBrowser()->BodyHtml().endsWith("</font><br><br>"));

    // Shown, it takes new lines as they come.
    chat->AddChatMessage("anna:third", false);
    EXPECT_TRUE(window().ChatBrowser()->toPlainText().contains("third"));

    // Enter sends; Shift+Enter breaks the line.
    QTextEdit *input = window().edtMessage();
    // The big window's input follows the pane's rule: Shift+Return breaks the line and Return
    // sends. The sent line shows in the pane as one<br>two.
    input->setFocus();
    QTest::keyClicks(input, "one");
    QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(input, "two");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->toPlainText().isEmpty());
    EXPECT_TRUE(pane().BodyHtml().contains("one<br>two</font><br>"));
    window().close();
}

TEST_F(ChatTest, AMissingHistoryIsSaidOnThePage)
{
    // With showHistory on and no log file in the fresh folder, the page holds only the not-found
    // message.
    showHistory = true;
    showWindowAndWait();
    EXPECT_EQ(window().ChatBrowser()->toPlainText(), QString::fromUtf8("Файл лога не найден."));
    window().close();
}

TEST_F(ChatTest, SavingWritesHtmlOrPlainTextByTheExtension)
{
    chat->AddChatMessage("anna:hi <there>", false);
    showWindowAndWait();
    const QString html = dir.path() + "/log.html", txt = dir.path() + "/log.txt", other = dir.path() + "/log.dat";
    // askSaveFileName stands in for the dialog; the other two files are written through SaveLogTo
    // directly.
    window().askSaveFileName = [&] { return html; };
    window().btnSaveAsClick();
    for (const QString &name : {txt, other})
        EXPECT_TRUE(window().SaveLogTo(name));
    QFile h(html), t(txt), o(other);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly) && t.open(QIODevice::ReadOnly) && o.open(QIODevice::ReadOnly));
    // .html wraps the body's outer HTML in <HTML> lines. .txt holds the plain text, with <there>
    // kept literal and CR LF line ends. Any other extension leaves an empty file.
    EXPECT_EQ(h.readAll(), "<HTML>\r\n" + window().ChatBrowser()->BodyOuterHtml().toUtf8() + "\r\n</HTML>\r\n");
    EXPECT_EQ(t.readAll(), ("[" + TimeToStr(kNow) + "] anna: hi <there>\r\n\r\n").toUtf8());
    EXPECT_EQ(o.size(), 0);

    // A missing folder makes SaveLogTo return false and puts the error text at the top of the
    // page.
    EXPECT_FALSE(window().SaveLogTo(dir.path() + "/no/such/folder/log.txt"));
    EXPECT_TRUE(window().ChatBrowser()->toPlainText().startsWith(QString::fromUtf8("Ошибка сохранения лога.")));
    window().close();
}

TEST_F(ChatTest, TheSaveDialogsTypeSetsTheExtension)
{
    // The dialog offers HTML and text filters, with html as the default suffix.
    std::unique_ptr<QFileDialog> dialog(window().MakeSaveLogDialog());
    EXPECT_EQ(dialog->nameFilters(), QStringList({"HTML files (*.html)", "Text files (*.txt)"}));
    EXPECT_EQ(dialog->defaultSuffix(), "html");
    QLineEdit *name = dialog->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_TRUE(name);
    name->setText("my log.html");
    // Choosing filter 1 switches the suffix to txt and rewrites the extension in the typed name; a
    // name without an extension is left alone.
    TFormChatWindow::SaveLogDialogTypeChange(*dialog, 1);
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    EXPECT_EQ(name->text(), "my log.txt");
    name->setText("plain");
    TFormChatWindow::SaveLogDialogTypeChange(*dialog, 0);
    EXPECT_EQ(dialog->defaultSuffix(), "html");
    EXPECT_EQ(name->text(), "plain") << "a name without an extension keeps it so";
}

TEST_F(ChatTest, LinksOpenOnlyThroughTheOpenerAndOnlyForWebAndMail)
{
    QList<QUrl> opened;
    // The stub records each URL it gets. openLinks and openExternalLinks are off, so the browser
    // itself follows nothing; of the five clicks only http and mailto reach the opener.
    pane().openUrl = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    EXPECT_FALSE(pane().openLinks());
    EXPECT_FALSE(pane().openExternalLinks());
    for (const char *u : {"http://example.com/", "file:///etc/passwd", "mailto:a@b.c", "javascript:x", "ftp://h/x"})
        emit pane().anchorClicked(QUrl(QString::fromLatin1(u)));
    EXPECT_EQ(opened, QList<QUrl>({QUrl("http://example.com/"), QUrl("mailto:a@b.c")}));
    EXPECT_TRUE(pane().BodyHtml().isEmpty()) << "a click never navigates the page";
}

TEST(ChatBrowserImages, OnlyTheSmileysBelowTheImageRootAreLoaded)
{
    // Probe only makes the protected loadResource callable from the test.
    struct Probe : TChatBrowser {
        using TChatBrowser::loadResource;
    } browser;
    QTemporaryDir dir;
    const QString smileys = dir.path() + "/Data/Images/Smiles/";
    ASSERT_TRUE(QDir().mkpath(smileys));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(smileys + "smile.png"));
    ASSERT_TRUE(image.save(dir.path() + "/secret.png"));
    browser.imageRoot = dir.path() + "/Data/";
    // An image loads only from a local file below imageRoot. A path that climbs out with ../, a
    // remote URL, or a style-sheet request for an allowed file all fail.
    auto loads = [&](const QUrl &url) { return browser.loadResource(QTextDocument::ImageResource, url).isValid(); };
    EXPECT_TRUE(loads(QUrl::fromLocalFile(smileys + "smile.png")));
    EXPECT_FALSE(loads(QUrl::fromLocalFile(dir.path() + "/secret.png")));
    EXPECT_FALSE(loads(QUrl::fromLocalFile(smileys + "../../../secret.png")));
    EXPECT_FALSE(loads(QUrl("http://example.com/smile.png")));
    EXPECT_FALSE(browser.loadResource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(smileys + "smile.png"))
                     .isValid());
}

} // namespace

namespace {

// A member's flood once froze every other member's program: one line of
// megabytes went whole into the pane, and each of thousands of short lines
// was appended to a page that kept every line before it.
TEST_F(ChatTest, AFloodIsCutAndThePaneKeepsTheLastLinesWhileTheHistoryKeepsAll)
{
    // One line of 1 MiB is followed by 3000 short ones, and all 3001 frames must be handled.
    routeToChat();
    const QString huge = QString(1 << 20, QLatin1Char('x'));
    QByteArray burst = Wire::Frame({26, "eve:" + huge});
    constexpr int kLines = 3000;
    for (int i = 0; i < kLines; ++i)
        burst += Wire::Frame({26, QStringLiteral("eve:line %1").arg(i)});
    feed(burst, kLines + 1);
    db.windows = &windows;

    const QString body = pane().BodyHtml();
    EXPECT_LE(pane().LineCount(), TChatBrowser::kMaxLines);
    EXPECT_TRUE(body.contains(QStringLiteral("line %1<").arg(kLines - 1))) << "the newest line is shown";
    EXPECT_FALSE(body.contains(QStringLiteral(">line 0<"))) << "the oldest went";
    EXPECT_LT(body.size(), 1 << 20);
    EXPECT_TRUE(pane().toPlainText().contains(QStringLiteral("line %1").arg(kLines - 1)));

    const QByteArray history = historyBytes();
    // The history keeps all 3001 lines, but the long one only in cut form, so the file stays under
    // 1 MiB.
    EXPECT_EQ(history.count("\r\n"), kLines + 1) << "the history keeps every line";
    EXPECT_TRUE(history.contains("line 0<"));
    const qsizetype cut = history.indexOf("characters cut]");
    ASSERT_GE(cut, 0) << "the long line is cut with a mark";
    EXPECT_LT(history.size(), 1 << 20) << "and not stored whole";
    // Split keeps kMaxMessageChars characters and appends the cut mark with N = 1,048,576 −
    // kMaxMessageChars, which gives the expected length.
    EXPECT_EQ(ChatLines::Split("eve:" + huge, false).message.size(),
              ChatLines::kMaxMessageChars + QStringLiteral(" [… %1 characters cut]").arg(huge.size() - ChatLines::kMaxMessageChars).size());
}

} // namespace
