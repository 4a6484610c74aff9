#pragma once
// The option and lock dialog tests: a settings object over a throw-away
// settings file (no keyring, no desktop files), the skin and log folders of
// the dialog tests, and helpers that drive the dialogs by QTest input.
#include "foundation/fake_settings.h"
#include "foundation/ui/dialogs_fixture.h"

#include "foundation/ProgramSettings.h"
#include "foundation/ui/FormSkinned.h"
#include "foundation/ui/SkinButtons.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

class DialogSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TProgramSettingsOptions o;
        o.settingsFile = ProgramFolders().settingsFolder + "Settings.ini";
        QDir().mkpath(QFileInfo(o.settingsFile).path());
        o.keyring = &keyring;
        o.clock = &clock;
        o.idleSource = &idle;
        o.desktopIntegration = false;
        o.loadIconSets = false;
        settings = std::make_unique<TProgramSettings>(o);
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isModal())
                w->hide();
    }

    QString SettingsText() const
    {
        QFile f(settings->SettingsFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString Stored(const char *section, const char *key) const
    {
        return IniFile(settings->SettingsFile()).readString(section, key);
    }

    DialogsSkinFolder skin;
    FakeKeyring keyring;
    FakeClock clock;
    FakeIdleSource idle;
    std::unique_ptr<TProgramSettings> settings;
};

// Shows a modeless window and waits until it is up.
inline void ShowAndWait(QWidget &w, const std::function<void()> &show)
{
    show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

template <class T = QWidget>
T *Find(QWidget &w, const char *name)
{
    T *child = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline void Click(QWidget &w, const char *name)
{
    QWidget *target = Find(w, name);
    // A check box takes clicks on its box and its text only, at its left.
    if (qobject_cast<QCheckBox *>(target))
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(9, target->height() / 2));
    else
        QTest::mouseClick(target, Qt::LeftButton);
}

// Replaces a field's text by typing.
inline void Retype(QWidget &w, const char *name, const QString &text)
{
    auto *edit = Find<QLineEdit>(w, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Opens a button edit's menu with its button and clicks the item.
inline void ChooseFromMenu(QWidget &w, const char *buttonEdit, const char *menuName, const char *item)
{
    QTest::mouseClick(Find<QToolButton>(w, (QByteArray(buttonEdit) + "_button_notranslate").constData()),
                      Qt::LeftButton);
    auto *menu = Find<QMenu>(w, menuName);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    QAction *action = menu->findChild<QAction *>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
}
