#pragma once
#include <QString>
#include <QtGlobal>

#include <array>
#include <variant>
#include <vector>

class IniFile;

// State of one collapsible panel of the main window's tools panel, kept in
// [TOOLSPANEL] as <Name>_Visible, <Name>_Expanded, <Name>_Height, <Name>_ExpHeight.
struct TToolsPanelState {
    QString name;
    bool visible = true;
    bool expanded = true;
    int height = 200;
    int expHeight = 200; // height when expanded
};

// Every preference Settings.ini holds for the settings object, with its default.
// Colours are $AABBGGRR values.
struct TSettingValues {
    // [OPTIONS]
    bool AutoRunEnabled = false;
    bool LoadLastProjectOnStartup = true;
    bool ShowOverlay = true;
    bool ShowBorderShadow = true;
    bool ShowBackground = true;
    bool ShowGrid = false;
    bool ColouredMaximizedContainer = true;
    QString DefaultReminderSoundPath;
    bool SoftScroll = true;
    int ScrollInvert = 1;
    bool SoftZoom = true;
    bool SoftZoomTimeline = true;
    bool ZoomToCursor = true;
    bool TimelineDashLines = true;
    bool ShowJustCreatedObjectProperties = true;
    bool AutoSaveCurrentProject = true;
    bool SortLastNameFirst = true;
    bool SortSeparateNamesAndLastnames = false;
    bool SaveLogToFile = true;
    bool SuppressSplashScreen = false;
    bool AllowOnlyOneCopyOfQuorvane = true;
    QString CustomDateFormat = QStringLiteral("dd.MM.yyyy");
    bool UseCustomDateFormat = false;
    bool DebugDraw = false;     // read only, never written
    bool LogFrameRate = false;  // read only, never written: frames drawn per second go to the log
    bool LogWakeUps = false;    // read only, never written: timer events and repaints of the idle program go to the log
    QString AutoLoginUname;     // held decoded; stored as base64 of its UTF-8 bytes
    QString AutoLoginPassword;  // held in memory only; stored through the keyring
    QString ServerIP = QStringLiteral("127.0.0.1"); // read once, never written
    QString ServerPort = QStringLiteral("28100");   // key "ServerPOrt"; read once, never written

    // [COLORS]
    quint32 ColorMainWindow = 0xFF759FC3;
    quint32 ColorFrameInner = 0xFF668BB5;
    quint32 ColorFrameOuter = 0xFF415889;
    quint32 ColorListDefaultText = 0x00000000;
    quint32 ColorListEventImportant = 0x000000B3;
    quint32 ColorListFolderSystem = 0x00000077;
    quint32 ColorListContactWOLastname = 0x0050575D;
    quint32 ColorBackground = 0x00557EAF;
    quint32 ColorButtons = 0x003737B0;
    quint32 ColorLists = 0x00C8DAE8;

    // [OPTIONS TRAY]
    bool CloseToTray = false;
    bool MinimizeToTray = true;
    bool ShowTaskBarIcon = true;
    bool AlwaysShowTrayIcon = true;
    bool StartHidden = false;
    bool IdleLock = true;
    int IdleTimeThreshold = 180; // seconds; 0: lock on minimize instead
    int PopupInSystray = 1;      // 0 nothing, 1 calendar, 2 today's tasks
    int ShowInSystray = 1;       // 0 nothing, 1 day of week, 2 day of month
    QString SystrayFontName = QStringLiteral("Small Fonts");
    int SystrayFontSize = 7;
    quint32 SystrayFontColor = 0x009696CE;
    bool SystrayFontIsBold = false;
    int SystrayHorzPosCorrection = -1;
    int SystrayVertPosCorrection = 0;

    // [ONLINE UPDATE DATA]
    bool CheckNewVersionsOnline = true;
    QString VersionMarker; // sent with every update check as it stands
    // The update server's base address (before "/check.php") and the page the
    // announcement names for downloading; read only, never written.
    QString UpdateServer = QStringLiteral("https://quorvane.example");
    QString UpdatePage = QStringLiteral("https://quorvane.example");
    // The program's web site (the Help menu's page) and the support mail
    // address the Help menu writes to; read only, never written.
    QString WebSite = QStringLiteral("https://quorvane.example");
    QString SupportEmail = QStringLiteral("support@quorvane.example");

    // [REMIND TIME]
    int RemindBeforeTasks = 60;
    int RemindBeforeMeetings = 60;
    int RemindBeforePrompts = 0;
    int RemindBeforeCalls = 0;
    int RemindDaysBeforeHolidays = 0;
    int RemindDaysBeforeBirthdays = 3;
    int RemindDaysBeforeEvents = 1;

    // [OPTIONS VIEW]
    bool MenusFadeIn = true;
    int FirstDayOfWeek = 1; // 1 Monday .. 7 Sunday
    int FirstWorkHour = 9;
    int LastWorkHour = 19;
    int SceneGridX = 50;
    int SceneGridY = 50;
    int SceneMaxX = 100;
    int SceneMaxY = 50;
    int TimelineGridY = 18;
    double IconsScale = 0.4;
    QString FontInMenus = QStringLiteral("Tahoma");
    QString FontInLists = QStringLiteral("Tahoma");
    QString FontInWindows = QStringLiteral("Tahoma");

    // [POSITION]
    int MainLeft = 40;
    int MainTop = 40;
    int MainWidth = 600;
    int MainHeight = 400;
    bool MainMaximized = true;
    int ToolsPanelWidth = 220; // applied only when above 20
    int ObjectsListColumn1 = 210;
    int SceneLayout = 3; // 0 hidden, 1 full screen, 2 right, 3 bottom
    double SplitterMainPos = 0.6;

    // [TOOLSPANEL]
    std::array<TToolsPanelState, 4> ToolsPanels = {{
        {QStringLiteral("PanelPrograms")},
        {QStringLiteral("PanelObjectsTree")},
        {QStringLiteral("PanelTodayEvents")},
        {QStringLiteral("PanelChat")},
    }};

    // [USERS] (read at creation; the login dialog owns the rest of the section)
    bool AutoLogin = false;        // exactly "1" is on
    bool RememberPassword = false; // exactly "1" is on
    bool ShowHistoryInChat = false; // exactly "1" is on; written by the settings object
    QString SavedLogins;

    // [FILES] LastOpenedProject, resolved to a full path
    QString LastOpenedProject;

    // [DESKTOP NOTES] the text attributes last chosen in a desktop note, which
    // the next new note starts with; empty until one is chosen. The editors
    // write and read the text.
    QString LastNoteTextAttributes;

    // Fixed values, never stored.
    quint32 LastNoteColor = 0x0080FFFF;
    int NameFieldsMode = 0;
    int PaneShadowStyle = 1;
    int PaneShadowColor = 85;
    bool StartScrolledContainers = false;

    // Not stored: whether the object list has a column whose width is kept.
    bool ObjectsListHasColumn = true;
};

// One plain key of the settings file and the field it fills.
struct TSettingKey {
    enum class Use {
        LoadSave,
        LoadOnly,
        Bounds,         // [POSITION] window bounds: not written while the window is maximized
        ListColumn,     // written only while the object list has a column
    };
    using Field = std::variant<bool TSettingValues::*, int TSettingValues::*,
                               quint32 TSettingValues::*, double TSettingValues::*,
                               QString TSettingValues::*>;

    const char *section;
    const char *key;
    Field field;
    Use use = Use::LoadSave;
    // Accepted range of integers and floats; a value outside it gives the default.
    double minValue = -2147483648.0;
    double maxValue = 2147483647.0;
    bool exactOne = false; // Boolean read as on only when the text is exactly "1"
};

// The plain keys in the order SaveSettings writes them; LoadOnly keys last.
const std::vector<TSettingKey> &SettingKeys();

// Floats are written rounded to three decimals.
constexpr int kSettingFloatDecimals = 3;

// Reads every plain key and the tools-panel keys from the file into values.
void ReadSettingKeys(const IniFile &ini, TSettingValues &values);
// Writes every plain key that is saved, in order, and the tools-panel keys.
void WriteSettingKeys(IniFile &ini, const TSettingValues &values);

QString FormatSettingColor(quint32 color);
