#pragma once
#include "foundation/Langs.h"

#include <QString>
#include <optional>

class IniFile;
class QObject;
class QWidget;

// Translates windows and menus from a language's "Forms.ini" and "Menus.ini".
// A component's objectName is its name. A control takes its texts from the
// section of its window (the nearest enclosing top-level widget, or a widget
// marked with the property "qvForm" = true, for windows embedded in others); a
// window and a collapsible panel (QGroupBox) from the section of their own name
// (a group box's title, when that has none, from its window's section too);
// a menu item from the section of its root menu (the menu bar or pop-up menu).
// Translated kinds: windows (title), group boxes (title), labels (text, shown
// as plain text), buttons of every kind: push, check, radio, skinned (text and
// tool tip).
// Components whose name contains "_notranslat" keep their texts. Texts from
// language files are set as plain text.
//
//   Forms.ini  [<window>] <control>=caption, <control>_Hint=tool tip,
//              <window>_caption=window title; sections "<A>_<B>" fall back to
//              "<A>", then to [General]; "-" gives an empty text.
//   Menus.ini  [<menu>] <item>=caption, <item>_Hint=tool tip, then [General];
//              "-" leaves the item as it is.

// A text of a language file as a tool tip: shown as written, never as markup.
QString PlainToolTip(const QString &text);

// What a lookup found; nothing where the files leave the text unchanged.
struct TTranslatedTexts {
    std::optional<QString> caption;
    std::optional<QString> hint;
};

TTranslatedTexts LookupFormTexts(const IniFile &forms, const QString &section, const QString &name,
                                 bool isWindow);
TTranslatedTexts LookupMenuTexts(const IniFile &menus, const QString &section, const QString &name);

// The walks themselves over a component and everything below it.
void TranslateComponentTree(QObject *component, const IniFile &forms);
void TranslateMenuTree(QObject *component, const IniFile &menus);

// From the files of a language folder; false (nothing done) when the folder has
// no such file.
bool TranslateForm(QObject *component, const QString &languageFolder);
bool TranslateMenus(QObject *component, const QString &languageFolder);

// Against the current language (nothing before a language loaded). A window
// translates itself with TranslateWindow() each time it is shown.
void TranslateForm(QWidget *form);
void TranslateMenu(QWidget *menu); // a QMenu or QMenuBar and its sub-menus
void TranslateWindow(QWidget *window); // its texts and its menus

// Font groups: windows (windows, group boxes, labels, buttons), menus (menus and
// menu bars), lists (item views and line edits); text editors keep their fonts.
// An empty font name changes no font; the character set is recorded in the
// property "qvCharset" (Qt fonts cover every script, so nothing else changes).
void ApplyFontToComponents(QObject *component, int charset, bool lists, bool windows, bool menus,
                           bool applyCharset, const QString &fontName);
// Menu animation on or off for the application's menus.
void ApplyMenuAnimation(QObject *component, bool on);

// The user's font and animation choices, as the settings give them.
struct TInterfaceOptions {
    QString fontInMenus = QStringLiteral("Tahoma");
    QString fontInWindows = QStringLiteral("Tahoma");
    QString fontInLists = QStringLiteral("Tahoma");
    bool menusFadeIn = true;
};
// Set once the settings are read, and again when the options change; until then
// windows shown keep their fonts.
void SetInterfaceOptions(const TInterfaceOptions &options);
void ApplyInterfaceOptions(QWidget *window, const TInterfaceOptions &options);
// The options last set, on one window; nothing before SetInterfaceOptions().
void ApplyCurrentInterfaceOptions(QWidget *window);

// The current language's font and character set on one window, as a language
// load gives them to the windows that exist; nothing before a language loaded.
// Windows made after the load take them when they show.
void ApplyCurrentLanguageFont(QWidget *window);

// What every window does when shown: the language's font, the menu animation and
// the three font calls (when the options were set), then its translation from
// the current language.
void PrepareWindowOnShow(QWidget *window);

// Every window and menu of the application from the current language.
void TranslateApplication();

// Connects Langs() to the application's windows, so that loading a language
// translates every window and menu and applies the language's font.
void InstallFormTranslator();
