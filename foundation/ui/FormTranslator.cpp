#include "FormTranslator.h"

#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"
#include "platform/IniFile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>

// Tool tips take rich text when it looks like markup; a language's text is
// always shown as it is written.
QString PlainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

namespace {

const QString kNone = QStringLiteral("*NONE*");
const QString kGeneral = QStringLiteral("General");
const QString kNoTranslate = QStringLiteral("_notranslat");

std::optional<QString> readText(const IniFile &ini, const QString &section, const QString &key)
{
    std::optional<QString> v = ini.value(section, key);
    if (!v || *v == kNone)
        return std::nullopt;
    return TrimLeadingBlanks(*v);
}

bool skipName(const QString &name)
{
    return name.isEmpty() || name.contains(kNoTranslate);
}

bool isMenuWidget(const QObject *o)
{
    return qobject_cast<const QMenu *>(o) || qobject_cast<const QMenuBar *>(o);
}

// A window of its own: a top-level widget (menus and tool tips aside) or a
// widget marked as an embedded window.
bool isWindowLike(const QObject *o)
{
    const auto *w = qobject_cast<const QWidget *>(o);
    if (!w || isMenuWidget(w))
        return false;
    return w->isWindow() || w->property("qvForm").toBool();
}

QString sectionOf(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (isWindowLike(p))
            return p->objectName();
    }
    return {};
}

void translateOne(const QString &section, QWidget *w, const IniFile &forms)
{
    const QString name = w->objectName();
    if (skipName(name))
        return;
    const bool window = isWindowLike(w);
    TTranslatedTexts t = LookupFormTexts(forms, section, name, window);
    // A group box's title may also stand with the other texts of its window.
    if (!t.caption && !window && qobject_cast<QGroupBox *>(w))
        t.caption = LookupFormTexts(forms, sectionOf(w), name, false).caption;
    if (window) {
        if (t.caption)
            w->setWindowTitle(*t.caption);
    } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
        if (t.caption)
            box->setTitle(*t.caption);
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        if (t.caption) {
            label->setTextFormat(Qt::PlainText);
            label->setText(*t.caption);
        }
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (t.caption)
            button->setText(*t.caption);
        if (t.hint)
            button->setToolTip(PlainToolTip(*t.hint));
    }
}

bool isTranslatedControl(const QObject *o)
{
    return qobject_cast<const QLabel *>(o) || qobject_cast<const QAbstractButton *>(o);
}

void walkForms(QObject *component, const IniFile &forms)
{
    for (QObject *child : component->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || isMenuWidget(w))
            continue;
        if (isWindowLike(w) || qobject_cast<QGroupBox *>(w))
            translateOne(w->objectName(), w, forms);
        else if (isTranslatedControl(w))
            translateOne(sectionOf(w), w, forms);
        // Qt keeps controls inside plain container widgets (pages, scroll areas),
        // so the walk goes through every child, not only panels.
        walkForms(w, forms);
    }
}

void translateMenuItem(const QString &section, QAction *a, const IniFile &menus)
{
    QString name = a->objectName();
    if (name.isEmpty() && a->menu())
        name = a->menu()->objectName();
    if (skipName(name) || section.isEmpty() || a->isSeparator() || a->text() == u"-")
        return;
    const TTranslatedTexts t = LookupMenuTexts(menus, section, name);
    if (t.caption)
        a->setText(*t.caption);
    if (t.hint)
        a->setToolTip(PlainToolTip(*t.hint));
}

void walkMenu(QWidget *menu, const QString &section, const IniFile &menus, QSet<QWidget *> &seen);
QList<QWidget *> rootMenus(const QList<QObject *> &components);

void translateMenus(const QList<QObject *> &components, const IniFile &menus)
{
    QSet<QWidget *> seen;
    for (QWidget *root : rootMenus(components)) {
        // A menu without a name has no section, so nothing under it is translated;
        // its sub-menus (Qt's menu bar keeps overflowing items in such a menu) are
        // left for the named menu they belong to.
        if (!root->objectName().isEmpty())
            walkMenu(root, root->objectName(), menus, seen);
    }
}

void walkMenu(QWidget *menu, const QString &section, const IniFile &menus, QSet<QWidget *> &seen)
{
    if (seen.contains(menu))
        return;
    seen.insert(menu);
    for (QAction *a : menu->actions()) {
        translateMenuItem(section, a, menus);
        if (a->menu())
            walkMenu(a->menu(), section, menus, seen);
    }
}

// Menus and menu bars at and below a component that are not some other menu's
// sub-menu: each is the section of all items under it.
QList<QWidget *> rootMenus(const QList<QObject *> &components)
{
    QList<QWidget *> all;
    for (QObject *component : components) {
        if (isMenuWidget(component))
            all << static_cast<QWidget *>(component);
        for (QMenu *m : component->findChildren<QMenu *>())
            all << m;
        for (QMenuBar *b : component->findChildren<QMenuBar *>())
            all << b;
    }
    QSet<QWidget *> subMenus;
    for (QWidget *m : std::as_const(all)) {
        for (QAction *a : m->actions()) {
            if (a->menu())
                subMenus.insert(a->menu());
        }
    }
    QList<QWidget *> roots;
    for (QWidget *m : std::as_const(all)) {
        if (!subMenus.contains(m) && !roots.contains(m))
            roots << m;
    }
    return roots;
}

enum class FontGroup { None, Windows, Menus, Lists };

FontGroup fontGroupOf(const QWidget *w)
{
    if (isMenuWidget(w))
        return FontGroup::Menus;
    if (qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
        return FontGroup::None;
    if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QLineEdit *>(w))
        return FontGroup::Lists;
    if (isWindowLike(w) || qobject_cast<const QGroupBox *>(w) || isTranslatedControl(w))
        return FontGroup::Windows;
    return FontGroup::None;
}

// Qt hands a widget's font down to every child that has none of its own; the
// other groups (and the text editors) keep theirs when a window's font changes.
void keepOtherGroupsFonts(QWidget *window)
{
    for (QWidget *d : window->findChildren<QWidget *>()) {
        if (!d->testAttribute(Qt::WA_SetFont) && fontGroupOf(d) != FontGroup::Windows) {
            QFont own = d->font();
            own.setResolveMask(QFont::AllPropertiesResolved);
            d->setFont(own);
        }
    }
}

void applyFont(QWidget *w, int charset, bool applyCharset, const QString &fontName)
{
    if (!fontName.isEmpty() && w->font().family() != fontName) {
        if (isWindowLike(w))
            keepOtherGroupsFonts(w);
        QFont f = w->font();
        f.setFamily(fontName);
        w->setFont(f);
    }
    // Skinned buttons draw their hovered caption with a font of their own.
    if (auto *skin = qobject_cast<TSkinButtonBase *>(w); skin && !fontName.isEmpty())
        skin->FontHot.setFamily(fontName);
    if (applyCharset)
        w->setProperty("qvCharset", charset);
}

QList<QWidget *> widgetsAtAndBelow(QObject *component)
{
    QList<QWidget *> out;
    if (auto *w = qobject_cast<QWidget *>(component))
        out << w;
    out << component->findChildren<QWidget *>();
    return out;
}

std::optional<TInterfaceOptions> &interfaceOptions()
{
    static std::optional<TInterfaceOptions> options;
    return options;
}

// The widget side of loading a language.
class TApplicationLanguage : public ILanguageInterface
{
public:
    void TranslateAllForms() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            TranslateForm(w);
    }
    void TranslateAllMenus() override
    {
        QList<QObject *> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        // All at once, so a pop-up that is also a menu bar's sub-menu keeps the
        // menu bar's section.
        translateMenus(windows, Langs().MenusIni());
    }
    void ApplyLanguageFont(int charset, const QString &fontName) override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            ApplyFontToComponents(w, charset, true, true, true, true, fontName);
    }
    // Qt's own way to tell widgets that texts changed: each window passes the
    // event to all its children, whose changeEvent sets their texts again.
    void LanguageLoaded() override
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            QEvent changed(QEvent::LanguageChange);
            QCoreApplication::sendEvent(w, &changed);
        }
    }
};

} // namespace

TTranslatedTexts LookupFormTexts(const IniFile &forms, const QString &section, const QString &name,
                                 bool isWindow)
{
    const QString sec = section.isEmpty() ? kGeneral : section;
    const QString captionKey = isWindow ? name + QStringLiteral("_caption") : name;
    const QString hintKey = name + QStringLiteral("_Hint");
    TTranslatedTexts t{readText(forms, sec, captionKey), readText(forms, sec, hintKey)};
    const qsizetype cut = sec.indexOf(u'_');
    if (!t.caption && cut >= 0) {
        const QString reduced = sec.left(cut);
        t.caption = readText(forms, reduced, captionKey);
        if (!t.hint)
            t.hint = readText(forms, reduced, hintKey);
    }
    if (!t.caption)
        t.caption = readText(forms, kGeneral, captionKey);
    if (!t.hint)
        t.hint = readText(forms, kGeneral, hintKey);
    if (t.caption && *t.caption == u"-")
        t.caption = QString();
    if (t.hint && *t.hint == u"-")
        t.hint = QString();
    return t;
}

TTranslatedTexts LookupMenuTexts(const IniFile &menus, const QString &section, const QString &name)
{
    TTranslatedTexts t;
    if (section.isEmpty() || skipName(name))
        return t;
    const QString hintKey = name + QStringLiteral("_Hint");
    t.caption = readText(menus, section, name);
    if (!t.caption)
        t.caption = readText(menus, kGeneral, name);
    t.hint = readText(menus, section, hintKey);
    if (!t.hint)
        t.hint = readText(menus, kGeneral, hintKey);
    if (t.caption && *t.caption == u"-")
        t.caption.reset();
    if (t.hint && *t.hint == u"-")
        t.hint.reset();
    return t;
}

void TranslateComponentTree(QObject *component, const IniFile &forms)
{
    if (!component)
        return;
    if (auto *w = qobject_cast<QWidget *>(component)) {
        if (isWindowLike(w) || qobject_cast<QGroupBox *>(w))
            translateOne(w->objectName(), w, forms);
        else if (isTranslatedControl(w))
            translateOne(sectionOf(w), w, forms);
    }
    walkForms(component, forms);
}

void TranslateMenuTree(QObject *component, const IniFile &menus)
{
    if (component)
        translateMenus({component}, menus);
}

bool TranslateForm(QObject *component, const QString &languageFolder)
{
    const auto forms = ReadLanguageFile(languageFolder, QStringLiteral("Forms.ini"));
    if (!forms)
        return false;
    TranslateComponentTree(component, *forms);
    return true;
}

bool TranslateMenus(QObject *component, const QString &languageFolder)
{
    const auto menus = ReadLanguageFile(languageFolder, QStringLiteral("Menus.ini"));
    if (!menus)
        return false;
    TranslateMenuTree(component, *menus);
    return true;
}

void TranslateForm(QWidget *form)
{
    if (Langs().HasLanguage())
        TranslateComponentTree(form, Langs().FormsIni());
}

void TranslateMenu(QWidget *menu)
{
    if (Langs().HasLanguage())
        TranslateMenuTree(menu, Langs().MenusIni());
}

void TranslateWindow(QWidget *window)
{
    TranslateForm(window);
    TranslateMenu(window);
}

void ApplyFontToComponents(QObject *component, int charset, bool lists, bool windows, bool menus,
                           bool applyCharset, const QString &fontName)
{
    if (!component)
        return;
    for (QWidget *w : widgetsAtAndBelow(component)) {
        const FontGroup g = fontGroupOf(w);
        if ((g == FontGroup::Windows && windows) || (g == FontGroup::Menus && menus)
            || (g == FontGroup::Lists && lists))
            applyFont(w, charset, applyCharset, fontName);
    }
}

void ApplyMenuAnimation(QObject *component, bool on)
{
    (void)component; // Qt switches menu effects for the whole application
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, on);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, on);
}

namespace {

// Menus are made all the time (object menus, context menus, the lists' and the
// tray's menus), many after the options were put on the windows: each takes
// the language's font and the menu font when it is first polished, before it
// shows.
class TMenuFonts : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && qobject_cast<QMenu *>(watched)) {
            auto *menu = static_cast<QMenu *>(watched);
            ApplyCurrentLanguageFont(menu);
            ApplyCurrentInterfaceOptions(menu);
        }
        return false;
    }
};

void watchNewMenus()
{
    static TMenuFonts *watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new TMenuFonts;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace

void SetInterfaceOptions(const TInterfaceOptions &options)
{
    interfaceOptions() = options;
    watchNewMenus();
}

void ApplyInterfaceOptions(QWidget *window, const TInterfaceOptions &o)
{
    ApplyMenuAnimation(window, o.menusFadeIn);
    ApplyFontToComponents(window, 1, false, false, true, false, o.fontInMenus);
    ApplyFontToComponents(window, 1, false, true, false, false, o.fontInWindows);
    ApplyFontToComponents(window, 1, true, false, false, false, o.fontInLists);
}

void ApplyCurrentInterfaceOptions(QWidget *window)
{
    if (window && interfaceOptions())
        ApplyInterfaceOptions(window, *interfaceOptions());
}

void ApplyCurrentLanguageFont(QWidget *window)
{
    if (window && Langs().HasLanguage())
        ApplyFontToComponents(window, Langs().CurrentCharset(), true, true, true, true, Langs().FontName());
}

void PrepareWindowOnShow(QWidget *window)
{
    if (!window)
        return;
    ApplyCurrentLanguageFont(window);
    ApplyCurrentInterfaceOptions(window);
    TranslateWindow(window);
}

void TranslateApplication()
{
    if (!Langs().HasLanguage())
        return;
    TApplicationLanguage all;
    all.TranslateAllForms();
    all.TranslateAllMenus();
}

void InstallFormTranslator()
{
    static TApplicationLanguage applicationLanguage;
    Langs().SetInterface(&applicationLanguage);
}
