/*
 * Fills a menu with one action per language Langs() lists, each keyed by the name stored in its
 * data. Choosing an action loads that name through Langs(); on success the menu's own item takes
 * the action's icon and languageChanged is emitted. StartUp builds the items before it loads,
 * because MarkCurrentLanguage looks for the current language's item among them.
 */
#include "LanguageMenu.h"

#include "foundation/Langs.h"
#include "foundation/ProgramLog.h"

#include <QAction>
#include <QBitmap>
#include <QImage>
#include <QMenu>
#include <QPixmap>

TLanguageMenu::TLanguageMenu(QMenu *languageMenu, QObject *parent)
    : QObject(parent), m_menu(languageMenu)
{
}

void TLanguageMenu::BuildLanguageMenu()
{
    // These are freed through deleteLater, so a rebuild started from one of these actions' own
    // triggered handler does not delete that action mid-call.
    for (QAction *a : std::as_const(m_actions)) {
        m_menu->removeAction(a);
        a->deleteLater();
    }
    m_actions.clear();
    for (const TLanguageEntry &e : Langs().ListLanguages())
        AddLanguageMenuItem(e.folder, e.name, e.flagFile);
}

void TLanguageMenu::AddLanguageMenuItem(const QString &folder, const QString &name, const QString &flagFile)
{
    (void)folder; // the item finds its folder again by name when chosen
    // No objectName: the translator leaves the language names as they are.
    auto *a = new QAction(name, m_menu);
    // ActionFor matches on this name; if two languages share a name, it finds the first.
    a->setData(name);
    if (!flagFile.isEmpty())
        a->setIcon(LoadFlag(flagFile));
    connect(a, &QAction::triggered, this, [this, name] {
        // A failed load emits nothing and leaves the mark as it was.
        if (ChooseLanguage(name))
            emit languageChanged(name);
    });
    m_menu->addAction(a);
    m_actions << a;
}

bool TLanguageMenu::StartUp(const QString &wantedLanguage)
{
    ProgramLog().Add(QStringLiteral("Loading Language."));
    BuildLanguageMenu();
    ProgramLog().Add(QStringLiteral("Language: Added to menu."));
    const bool ok = Langs().LoadCurrentLanguage(wantedLanguage);
    MarkCurrentLanguage();
    return ok;
}

void TLanguageMenu::MarkCurrentLanguage()
{
    // Before any language loads, and when no item carries the current name, the menu's icon stays
    // as it was.
    if (!Langs().HasLanguage())
        return;
    if (QAction *a = ActionFor(Langs().CurrentLanguageName()))
        m_menu->menuAction()->setIcon(a->icon());
}

bool TLanguageMenu::ChooseLanguage(const QString &name)
{
    if (!Langs().LoadLanguageByName(name))
        return false;
    MarkCurrentLanguage();
    return true;
}

QAction *TLanguageMenu::ActionFor(const QString &name) const
{
    for (QAction *a : m_actions) {
        if (a->data().toString() == name)
            return a;
    }
    return nullptr;
}

QIcon TLanguageMenu::LoadFlag(const QString &bmpFile)
{
    const QImage image(bmpFile);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
    return QIcon(pixmap);
}
