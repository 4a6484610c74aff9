#pragma once
#include <QIcon>
#include <QObject>
#include <QString>

class QAction;
class QMenu;

// The main window's Language menu: one item per installed language, captioned
// with the language's name and showing its flag; the menu's own item shows the
// flag of the current language. Choosing an item loads that language.
class TLanguageMenu : public QObject
{
    Q_OBJECT
public:
    // languageMenu: the menu the items go into (the main window's NLanguage).
    explicit TLanguageMenu(QMenu *languageMenu, QObject *parent = nullptr);

    // Lists the language folders into the menu, replacing the items it made before.
    void BuildLanguageMenu();
    // Loads the language the settings name and marks it; with the start-up log
    // lines ("Loading Language.", "Language: Added to menu.").
    bool StartUp(const QString &wantedLanguage);
    // Gives the menu's own item the flag of the current language (no flag when
    // the current language has no item).
    void MarkCurrentLanguage();
    // Loads a listed language as choosing it in the menu does.
    bool ChooseLanguage(const QString &name);

    QAction *ActionFor(const QString &name) const;
    QList<QAction *> LanguageActions() const { return m_actions; }

    // A flag image with its transparent colour (the bottom-left pixel) masked out.
    static QIcon LoadFlag(const QString &bmpFile);

signals:
    // After the user switched the language: the caller stores the name as
    // [OPTIONS] CurrentLanguage and refreshes what draws language texts itself.
    void languageChanged(const QString &name);

private:
    void AddLanguageMenuItem(const QString &folder, const QString &name, const QString &flagFile);

    QMenu *m_menu;
    QList<QAction *> m_actions;
};
