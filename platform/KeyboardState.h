#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The keyboard layout in use and the Caps Lock state, read from the X server's
// keyboard extension. Where there is no X display (offscreen, Wayland without
// XWayland) nothing is known and nothing should be shown.
struct KeyboardStateInfo {
    bool layoutKnown = false;
    QString layout; // the X keyboard layout name of the active group: "us", "ru", ...
    bool capsKnown = false;
    bool capsLock = false;

    bool operator==(const KeyboardStateInfo &) const = default;
};

KeyboardStateInfo ReadKeyboardState();

// "EN" for the English (US) layouts, "RU" for Russian, empty for any other.
QString KeyboardLayoutTag(const QString &xkbLayout);
// The layout list of the _XKB_RULES_NAMES property (rules, model, layouts,
// variants, options, each ended by a zero byte): "us,ru" gives {"us", "ru"}.
QStringList LayoutsFromRulesNames(const QByteArray &property);
