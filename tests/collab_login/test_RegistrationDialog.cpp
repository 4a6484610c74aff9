// The registration dialog against a scripted server: the language list it asks
// for, the name check only for valid names, and OK only with a language and
// matching passwords.
#include "collab/collab_fixture.h"
#include "collab/login/RegistrationDialog.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace collab_test;

namespace {

class RegistrationTest : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        dialog = std::make_unique<TfrmUserRegistration>(db);
        dialog->Warn = [this](const QString &t) { warnings << t; };
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // What the client sent since the last look.
    QList<QByteArray> sent()
    {
        QTest::qWait(100);
        const QList<QByteArray> out = peer.received();
        peer.clearReceived();
        return out;
    }
    std::unique_ptr<TfrmUserRegistration> dialog;
    QStringList warnings;
};

TEST_F(RegistrationTest, ShowingAsksForTheLanguagesAndEachAnswerAddsOne)
{
    ASSERT_TRUE(waitFor([&] { return peer.received().contains("9"); }));
    dialog->AddLanguage("English");
    dialog->AddLanguage("Russian");
    QStringList items;
    for (int i = 0; i < dialog->cmbLanguages()->count(); ++i)
        items << dialog->cmbLanguages()->itemText(i);
    EXPECT_EQ(items, QStringList({"(Select One)", "English", "Russian"}));
    EXPECT_EQ(dialog->edtPass()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->edtConfirmPass()->echoMode(), QLineEdit::Password);
}

// The language list opens right under its box, whatever it holds.
TEST_F(RegistrationTest, TheLanguageListDropsBelowItsBox)
{
    for (int i = 0; i < 30; ++i)
        dialog->AddLanguage(QStringLiteral("Language %1").arg(i));
    QComboBox *box = dialog->cmbLanguages();
    for (const int current : {0, 29}) {
        SCOPED_TRACE(current);
        box->setCurrentIndex(current);
        box->showPopup();
        QWidget *list = box->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        const QRect at(box->mapToGlobal(QPoint(0, 0)), box->size());
        EXPECT_EQ(list->geometry().left(), at.left());
        EXPECT_GE(list->geometry().top(), at.bottom() - 1);
        EXPECT_LE(list->geometry().top(), at.bottom() + 4);
        box->hidePopup();
    }
}

TEST_F(RegistrationTest, OnlyAValidNameIsChecked)
{
    sent();
    struct Case {
        const char *name;
        QList<QByteArray> sent;
    };
    const Case cases[] = {
        {"ab", {}},
        {"an na", {}},
        {"an.na", {}},
        {"anna", {"7,anna"}},
        {"anna_bell-2", {"7,anna_bell-2"}},
    };
    for (const Case &c : cases) {
        dialog->edtUsername()->setText(c.name);
        dialog->btnCheckClick();
        EXPECT_EQ(sent(), c.sent) << c.name;
    }
}

TEST_F(RegistrationTest, OkWantsALanguageAndMatchingPasswordsThenSendsTheAccount)
{
    dialog->AddLanguage("English");
    dialog->edtUsername()->setText("anna");
    dialog->edtPass()->setText("pw-1");
    dialog->edtConfirmPass()->setText("pw-2");
    dialog->edtFName()->setText("Anna");
    dialog->edtLName()->setText("Bell");
    dialog->edtEmail()->setText("anna@example.org");

    dialog->ButtonOk()->click();
    EXPECT_EQ(warnings, QStringList({"Select a language."}));
    EXPECT_TRUE(dialog->isVisible());

    dialog->cmbLanguages()->setCurrentIndex(1);
    dialog->ButtonOk()->click();
    EXPECT_EQ(warnings.last(), Texts().LNG_PasswordsDoNotMatch);
    EXPECT_TRUE(dialog->isVisible());

    dialog->edtConfirmPass()->setText("pw-1");
    dialog->ButtonOk()->click();
    EXPECT_EQ(warnings.size(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->ResultCode, mrOk);

    sent();
    dialog->SendRegistration();
    EXPECT_EQ(sent(), QList<QByteArray>({"8,anna,pw-1,English,Anna,Bell,anna@example.org"}));
    EXPECT_TRUE(dialog->edtPass()->text().isEmpty()) << "the password does not stay in the window";
}

TEST_F(RegistrationTest, TheNameCheckAnswerSetsTheStatus)
{
    EXPECT_EQ(dialog->NameStatus(), 0);
    dialog->SetNameStatus(true);
    EXPECT_EQ(dialog->NameStatus(), 1);
    dialog->SetNameStatus(false);
    EXPECT_EQ(dialog->NameStatus(), 2);
}

} // namespace
