/*
 * Maps each plain key of the settings file to a field of TSettingValues through one table built on
 * first use, and reads or writes the keys in table order. Each table entry holds a member pointer
 * inside a variant, and std::visit picks the read or write path at compile time from the member's
 * type, so bools, ints, colours, floats and strings each get their own conversion. Reading applies
 * every entry, while writing skips entries whose use rule excludes them for the current values.
 * The four tools-panel states are handled after the table, under one section, with keys built from
 * each panel's name.
 */
#include "SettingsSchema.h"

#include "platform/IniFile.h"

#include <cmath>
#include <type_traits>

namespace {

using V = TSettingValues;
using Use = TSettingKey::Use;

// The default use is LoadSave, and the default bounds admit any int value.
TSettingKey key(const char *section, const char *name, TSettingKey::Field field, Use use = Use::LoadSave)
{
    return TSettingKey{section, name, field, use};
}

// The bounds are inclusive and apply to int and double fields only; a read value outside them
// leaves the field unchanged.
TSettingKey ranged(const char *section, const char *name, TSettingKey::Field field, double lo, double hi,
                   Use use = Use::LoadSave)
{
    TSettingKey k{section, name, field, use};
    k.minValue = lo;
    k.maxValue = hi;
    return k;
}

// Takes only bool members and always makes a LoadOnly entry, so these keys are read from the file
// but never written back.
TSettingKey exactOne(const char *section, const char *name, bool V::*field)
{
    TSettingKey k{section, name, field, Use::LoadOnly};
    k.exactOne = true;
    return k;
}

// Entry order is the order in which WriteSettingKeys writes the keys, and every LoadOnly entry
// sits after the saved ones. The short local names stand for the sections, which are spelled in
// full in the file.
std::vector<TSettingKey> makeKeys()
{
    const char *O = "OPTIONS", *C = "COLORS", *T = "OPTIONS TRAY", *U = "ONLINE UPDATE DATA",
               *R = "REMIND TIME", *VW = "OPTIONS VIEW", *P = "POSITION", *US = "USERS",
               *N = "DESKTOP NOTES";
    // Example of a range at work: FirstDayOfWeek=9 in the file falls outside 1..7, so the field
    // keeps its value, which is 1 on fresh values.
    return {
        key(O, "AutoRunEnabled", &V::AutoRunEnabled),
        key(O, "LoadLastProjectOnStartup", &V::LoadLastProjectOnStartup),
        key(O, "ShowOverlay", &V::ShowOverlay),
        key(O, "ShowBorderShadow", &V::ShowBorderShadow),
        key(O, "ShowBackground", &V::ShowBackground),
        key(O, "ShowGrid", &V::ShowGrid),
        key(O, "ColouredMaximizedContainer", &V::ColouredMaximizedContainer),
        key(O, "DefaultReminderSoundPath", &V::DefaultReminderSoundPath),

        key(C, "ColorMainWindow", &V::ColorMainWindow),
        key(C, "ColorFrameInner", &V::ColorFrameInner),
        key(C, "ColorFrameOuter", &V::ColorFrameOuter),
        key(C, "ColorListDefaultText", &V::ColorListDefaultText),
        key(C, "ColorListEventImportant", &V::ColorListEventImportant),
        key(C, "ColorListFolderSystem", &V::ColorListFolderSystem),
        key(C, "ColorListContactWOLastname", &V::ColorListContactWOLastname),
        key(C, "ColorBackground", &V::ColorBackground),
        key(C, "ColorButtons", &V::ColorButtons),
        key(C, "ColorLists", &V::ColorLists),

        key(O, "SoftScroll", &V::SoftScroll),
        key(O, "ScrollInvert", &V::ScrollInvert),
        key(O, "SoftZoom", &V::SoftZoom),
        key(O, "SoftZoomTimeline", &V::SoftZoomTimeline),
        key(O, "ZoomToCursor", &V::ZoomToCursor),
        key(O, "TimelineDashLines", &V::TimelineDashLines),
        key(O, "ShowJustCreatedObjectProperties", &V::ShowJustCreatedObjectProperties),
        key(O, "AutoSaveCurrentProject", &V::AutoSaveCurrentProject),
        key(O, "SortLastNameFirst", &V::SortLastNameFirst),
        key(O, "SortSeparateNamesAndLastnames", &V::SortSeparateNamesAndLastnames),
        key(O, "SaveLogToFile", &V::SaveLogToFile),

        key(T, "CloseToTray", &V::CloseToTray),
        key(T, "MinimizeToTray", &V::MinimizeToTray),
        key(T, "ShowTaskBarIcon", &V::ShowTaskBarIcon),
        key(T, "AlwaysShowTrayIcon", &V::AlwaysShowTrayIcon),
        key(T, "StartHidden", &V::StartHidden),
        key(T, "IdleLock", &V::IdleLock),
        ranged(T, "IdleTimeThreshold", &V::IdleTimeThreshold, 0, 2147483647.0),
        ranged(T, "PopupInSystray", &V::PopupInSystray, 0, 2),
        ranged(T, "ShowInSystray", &V::ShowInSystray, 0, 2),
        key(T, "SystrayFontName", &V::SystrayFontName),
        ranged(T, "SystrayFontSize", &V::SystrayFontSize, 0, 255),
        key(T, "SystrayFontColor", &V::SystrayFontColor),
        key(T, "SystrayFontIsBold", &V::SystrayFontIsBold),
        key(T, "SystrayHorzPosCorrection", &V::SystrayHorzPosCorrection),
        key(T, "SystrayVertPosCorrection", &V::SystrayVertPosCorrection),

        key(U, "CheckNewVersionsOnline", &V::CheckNewVersionsOnline),

        key(R, "RemindBeforeTasks", &V::RemindBeforeTasks),
        key(R, "RemindBeforeMeetings", &V::RemindBeforeMeetings),
        key(R, "RemindBeforePrompts", &V::RemindBeforePrompts),
        key(R, "RemindBeforeCalls", &V::RemindBeforeCalls),
        key(R, "RemindDaysBeforeHolidays", &V::RemindDaysBeforeHolidays),
        key(R, "RemindDaysBeforeBirthdays", &V::RemindDaysBeforeBirthdays),
        key(R, "RemindDaysBeforeEvents", &V::RemindDaysBeforeEvents),

        key(O, "SuppressSplashScreen", &V::SuppressSplashScreen),
        key(O, "AllowOnlyOneCopyOfQuorvane", &V::AllowOnlyOneCopyOfQuorvane),
        key(O, "CustomDateFormat", &V::CustomDateFormat),
        key(O, "UseCustomDateFormat", &V::UseCustomDateFormat),

        key(VW, "MenusFadeIn", &V::MenusFadeIn),
        ranged(VW, "FirstDayOfWeek", &V::FirstDayOfWeek, 1, 7),
        ranged(VW, "FirstWorkHour", &V::FirstWorkHour, 0, 23),
        ranged(VW, "LastWorkHour", &V::LastWorkHour, 0, 24),
        // A grid or scene of no cells would divide by zero in the placement code.
        ranged(VW, "SceneGridX", &V::SceneGridX, 1, 10000),
        ranged(VW, "SceneGridY", &V::SceneGridY, 1, 10000),
        ranged(VW, "SceneMaxX", &V::SceneMaxX, 1, 65500),
        ranged(VW, "SceneMaxY", &V::SceneMaxY, 1, 65500),
        ranged(VW, "TimelineGridY", &V::TimelineGridY, 1, 1000),
        ranged(VW, "IconsScale", &V::IconsScale, 0.01, 100),
        key(VW, "FontInMenus", &V::FontInMenus),
        key(VW, "FontInLists", &V::FontInLists),
        key(VW, "FontInWindows", &V::FontInWindows),

        key(P, "MainLeft", &V::MainLeft, Use::Bounds),
        key(P, "MainTop", &V::MainTop, Use::Bounds),
        ranged(P, "MainWidth", &V::MainWidth, 0, 1000000, Use::Bounds),
        ranged(P, "MainHeight", &V::MainHeight, 0, 1000000, Use::Bounds),
        key(P, "MainMaximized", &V::MainMaximized),
        ranged(P, "SplitterMainPos", &V::SplitterMainPos, 0, 1),
        ranged(P, "SceneLayout", &V::SceneLayout, 0, 3),
        key(P, "ToolsPanelWidth", &V::ToolsPanelWidth),
        key(P, "ObjectsListColumn1", &V::ObjectsListColumn1, Use::ListColumn),
        key(N, "LastNoteTextAttributes", &V::LastNoteTextAttributes),

        key(O, "DebugDraw", &V::DebugDraw, Use::LoadOnly),
        key(O, "LogFrameRate", &V::LogFrameRate, Use::LoadOnly),
        key(O, "LogWakeUps", &V::LogWakeUps, Use::LoadOnly),
        key(O, "ServerIP", &V::ServerIP, Use::LoadOnly),
        key(O, "ServerPOrt", &V::ServerPort, Use::LoadOnly),
        exactOne(US, "AutoLogin", &V::AutoLogin),
        exactOne(US, "RememberPassword", &V::RememberPassword),
        exactOne(US, "ShowHistoryInChat", &V::ShowHistoryInChat),
        key(US, "SavedLogins", &V::SavedLogins, Use::LoadOnly),
        key(U, "VersionMarker", &V::VersionMarker, Use::LoadOnly),
        key(U, "UpdateServer", &V::UpdateServer, Use::LoadOnly),
        key(U, "UpdatePage", &V::UpdatePage, Use::LoadOnly),
        key(U, "WebSite", &V::WebSite, Use::LoadOnly),
        key(U, "SupportEmail", &V::SupportEmail, Use::LoadOnly),
    };
}

// Both ends count: for FirstWorkHour, 0 and 23 pass and 24 fails; int reads convert to double
// exactly.
bool inRange(const TSettingKey &k, double v)
{
    return v >= k.minValue && v <= k.maxValue;
}

void readKey(const IniFile &ini, const TSettingKey &k, TSettingValues &values)
{
    // The section and key names are ASCII literals from the table, converted on each call.
    const QString s = QString::fromLatin1(k.section), n = QString::fromLatin1(k.key);
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(values.*member)>;
            // values is non-const here, so T is the plain member type and field writes straight
            // into the struct.
            T &field = values.*member;
            if constexpr (std::is_same_v<T, bool>) {
                // An absent key leaves the field as it was; a present key is on only for the text
                // "1", so "true" or "01" read as off.
                if (k.exactOne) {
                    if (const auto text = ini.value(s, n))
                        field = *text == QLatin1String("1");
                } else {
                    // The current value serves as the default when the key is missing.
                    field = ini.readBool(s, n, field);
                }
            } else if constexpr (std::is_same_v<T, int>) {
                const int v = ini.readInteger(s, n, field);
                // An out-of-range value is dropped rather than clamped, so the field keeps its
                // prior value.
                if (inRange(k, v))
                    field = v;
            } else if constexpr (std::is_same_v<T, quint32>) {
                // Colours go through the signed reader: the default's bits are passed as qint32
                // and the result is cast back, so a missing key gives back 0xFF759FC3 unchanged
                // after the round trip. No range check applies to colours.
                field = quint32(ini.readInteger(s, n, qint32(field)));
            } else if constexpr (std::is_same_v<T, double>) {
                const double v = ini.readFloat(s, n, field);
                if (inRange(k, v))
                    field = v;
            } else {
                field = ini.readString(s, n, field);
            }
        },
        k.field);
}

void writeKey(IniFile &ini, const TSettingKey &k, const TSettingValues &values)
{
    const QString s = QString::fromLatin1(k.section), n = QString::fromLatin1(k.key);
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(values.*member)>;
            // values is const here, so remove_cvref strips the const that the member access adds
            // before the type tests.
            const T &field = values.*member;
            // Colours are written as FormatSettingColor text and floats are rounded to
            // kSettingFloatDecimals places; each other type uses its own IniFile writer.
            if constexpr (std::is_same_v<T, bool>)
                ini.writeBool(s, n, field);
            else if constexpr (std::is_same_v<T, int>)
                ini.writeInteger(s, n, field);
            else if constexpr (std::is_same_v<T, quint32>)
                ini.writeString(s, n, FormatSettingColor(field));
            else if constexpr (std::is_same_v<T, double>)
                ini.writeFloat(s, n, field, kSettingFloatDecimals);
            else
                ini.writeString(s, n, field);
        },
        k.field);
}

bool isWritten(const TSettingKey &k, const TSettingValues &values)
{
    // Decides for each entry whether WriteSettingKeys stores it, from the entry's use and the
    // current values.
    switch (k.use) {
    case Use::LoadSave:
        return true;
    case Use::LoadOnly:
        return false;
    case Use::Bounds:
        // A maximized window keeps its last normal bounds in the file.
        return !values.MainMaximized;
    case Use::ListColumn:
        // The column width is saved only while the object list has a column, as
        // ObjectsListHasColumn records.
        return values.ObjectsListHasColumn;
    }
    // Reached only for a use value outside the enum; such an entry is not written.
    return false;
}

// The section shared by all tools-panel keys, which are not in the table.
const QString kToolsPanel = QStringLiteral("TOOLSPANEL");

} // namespace

const std::vector<TSettingKey> &SettingKeys()
{
    // Built once on the first call; later calls return the same vector, so the entry order is the
    // same for reads and writes.
    static const std::vector<TSettingKey> keys = makeKeys();
    return keys;
}

QString FormatSettingColor(quint32 color)
{
    // Eight uppercase hex digits, zero-padded, after a dollar sign: 0x77 gives "$00000077" and
    // 0xFF759FC3 gives "$FF759FC3".
    return u'$' + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

void ReadSettingKeys(const IniFile &ini, TSettingValues &values)
{
    for (const TSettingKey &k : SettingKeys())
        readKey(ini, k, values);
    // Panel keys are the panel name plus a suffix, such as PanelChat_Height; each missing key
    // keeps the panel's current value.
    for (TToolsPanelState &p : values.ToolsPanels) {
        p.visible = ini.readBool(kToolsPanel, p.name + QLatin1String("_Visible"), p.visible);
        p.expanded = ini.readBool(kToolsPanel, p.name + QLatin1String("_Expanded"), p.expanded);
        p.height = ini.readInteger(kToolsPanel, p.name + QLatin1String("_Height"), p.height);
        p.expHeight = ini.readInteger(kToolsPanel, p.name + QLatin1String("_ExpHeight"), p.expHeight);
    }
}

void WriteSettingKeys(IniFile &ini, const TSettingValues &values)
{
    // Keys are written in table order, skipping LoadOnly entries and whatever isWritten rejects
    // for these values.
    for (const TSettingKey &k : SettingKeys())
        if (isWritten(k, values))
            writeKey(ini, k, values);
    // Panel states are written whatever the values hold, unlike the table entries.
    for (const TToolsPanelState &p : values.ToolsPanels) {
        ini.writeBool(kToolsPanel, p.name + QLatin1String("_Visible"), p.visible);
        ini.writeBool(kToolsPanel, p.name + QLatin1String("_Expanded"), p.expanded);
        ini.writeInteger(kToolsPanel, p.name + QLatin1String("_Height"), p.height);
        ini.writeInteger(kToolsPanel, p.name + QLatin1String("_ExpHeight"), p.expHeight);
    }
}
