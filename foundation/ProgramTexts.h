#pragma once
#include <QString>
#include <array>
#include <functional>
#include <vector>

class IniFile;

// Every text the program builds in code (names of new objects, questions,
// notices, day and month names, timeline captions, network messages). Each field
// is named after its key in a language's "Internal.ini" and starts with the
// built-in text the program shows when no language replaces it. The indexed
// families hold one text per key: DaysOfWeek[0] is the key "DaysOfWeek1",
// LNG_Days[0] the key "LNG_Days0" (the keys of the LNG_ families count from 0).
//
// Texts from language files are data, never a format: fill values into them
// with FillMarker() (or QString concatenation), never with printf-style calls.
struct TProgramTexts {
    // [NewObjects]
    QString LNG_SceneName = QStringLiteral("Проект");
    QString LNG_NoName = QStringLiteral("Безымянный");
    QString LNG_NewProjectNick = QStringLiteral("Проект");
    QString LNG_NewContactNick;
    QString LNG_NewPromptNick = QStringLiteral("Памятка");
    QString LNG_NewTaskNick = QStringLiteral("Задача");
    QString LNG_NewCallNick = QStringLiteral("Позвонить");
    QString LNG_NewMeetingNick = QStringLiteral("Встреча c");
    QString LNG_NewEventNick = QStringLiteral("Событие");
    QString LNG_NewHolidayNick = QStringLiteral("Праздник");
    QString LNG_NewMemoNick = QStringLiteral("Заметка");
    QString LNG_SysTrash = QStringLiteral("Корзина");
    QString LNG_SysContacts = QStringLiteral("Люди");
    QString LNG_SysNotes = QStringLiteral("Заметки");
    QString LNG_SysTasks = QStringLiteral("Задачи");
    QString LNG_SysNewProject = QStringLiteral("Новый проект");
    QString LNG_SysSubPrompts = QStringLiteral("Напоминания");
    QString LNG_SysSubEvents = QStringLiteral("События");
    QString LNG_SysSubHolidays = QStringLiteral("Праздники");
    QString LNG_SysSupport = QStringLiteral("Quorvane support");
    QString LNG_SysNewBusiness = QStringLiteral("Работа");
    QString LNG_SysNewHome = QStringLiteral("Дом");

    // [Windows]
    QString LNG_ProjectSaveDialogTitle = QStringLiteral("Сохранить проект как...");
    QString LNG_ProjectOpenDialogTitle = QStringLiteral("Загрузить проект");
    QString LNG_PasswordEmptyQuery = QStringLiteral("Снять пароль с проекта?");
    QString LNG_PasswordEmptyQueryCaption;
    QString LNG_DeleteQuery = QStringLiteral("Удалить?");
    QString LNG_EmptyTrash = QStringLiteral("Вынести мусор?");
    QString LNG_ChangeBirthdateQuery = QStringLiteral("Изменить дату рождения?");
    QString LNG_SaveProjectCaption;
    QString LNG_SaveProjectQuery = QStringLiteral("Сохранить текущий проект?");
    // Save As onto a name whose files folder exists already; "/F" is that folder.
    QString LNG_ReplaceFilesFolderQuery = QStringLiteral("Папка /F уже существует. Заменить её файлами проекта?");
    // Followed by the error text.
    QString LNG_GraphInitError = QStringLiteral("Error initializing graphics: ");

    // [TimeLine]
    QString LNG_Century = QStringLiteral("век");
    // Sunday first.
    std::array<QString, 7> DaysOfWeek{
        QStringLiteral("ВС"), QStringLiteral("ПН"), QStringLiteral("ВТ"), QStringLiteral("СР"),
        QStringLiteral("ЧТ"), QStringLiteral("ПТ"), QStringLiteral("СБ")};
    std::array<QString, 7> DaysOfWeekFull{
        QStringLiteral("Воскресение"), QStringLiteral("Понедельник"), QStringLiteral("Вторник"),
        QStringLiteral("Среда"), QStringLiteral("Четверг"), QStringLiteral("Пятница"),
        QStringLiteral("Суббота")};
    // January first.
    std::array<QString, 12> Months{
        QStringLiteral("Я"), QStringLiteral("Ф"), QStringLiteral("М"), QStringLiteral("А"),
        QStringLiteral("М"), QStringLiteral("И"), QStringLiteral("И"), QStringLiteral("А"),
        QStringLiteral("С"), QStringLiteral("О"), QStringLiteral("Н"), QStringLiteral("Д")};
    std::array<QString, 12> MonthsFull{
        QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
        QStringLiteral("Апрель"), QStringLiteral("Май"), QStringLiteral("Июнь"),
        QStringLiteral("Июль"), QStringLiteral("Август"), QStringLiteral("Сентябрь"),
        QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};
    // Short decade names; the first decade of a century has none.
    std::array<QString, 10> DecadeNames{
        QString(), QStringLiteral("10-е"), QStringLiteral("20-е"), QStringLiteral("30-е"),
        QStringLiteral("40-е"), QStringLiteral("50-е"), QStringLiteral("60-е"),
        QStringLiteral("70-е"), QStringLiteral("80-е"), QStringLiteral("90-е")};
    std::array<QString, 10> DecadeNamesFull{
        QStringLiteral("Первое десятилетие"), QStringLiteral("Второе десятилетие"),
        QStringLiteral("Двадцатые годы"), QStringLiteral("Тридцатые годы"),
        QStringLiteral("Сороковые годы"), QStringLiteral("Пятидесятые годы"),
        QStringLiteral("Шестидесятые годы"), QStringLiteral("Семидесятые годы"),
        QStringLiteral("Восьмидесятые годы"), QStringLiteral("Девяностые годы")};
    // Month names as they follow a day number in a date caption.
    std::array<QString, 12> MonthsInCaption{
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
        QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    // Yesterday, today, tomorrow, the day after tomorrow.
    std::array<QString, 4> LNG_Days{
        QStringLiteral("Вчера"), QStringLiteral("Сегодня"), QStringLiteral("Завтра"),
        QStringLiteral("Послезавтра")};
    // Timeline scale names by level, hours up to centuries (the last two alike).
    std::array<QString, 9> LNG_TimelineScales{
        QString(), QStringLiteral("Часы"), QStringLiteral("Дни"), QStringLiteral("Недели"),
        QStringLiteral("Месяцы"), QStringLiteral("Годы"), QStringLiteral("Десятилетия"),
        QStringLiteral("Века"), QStringLiteral("Века")};

    // [PopupMenus]
    QString LNG_ExpandContainer = QStringLiteral("Развернуть контейнер");
    QString LNG_CloseContainer = QStringLiteral("Свернуть контейнер");
    QString LNG_AtOnce = QStringLiteral("сразу");
    QString LNG_30Seconds = QStringLiteral("30 секунд");
    QString LNG_1Minute = QStringLiteral("1 минуту");
    QString LNG_3Minutes = QStringLiteral("3 минуты");
    QString LNG_5Minutes = QStringLiteral("5 минут");
    QString LNG_15Minutes = QStringLiteral("15 минут");
    QString LNG_30Minutes = QStringLiteral("30 минут");
    QString LNG_Seconds = QStringLiteral("секунд");
    QString LNG_Lock = QStringLiteral("Блокировать Quorvane");
    QString LNG_Unlock = QStringLiteral("Разблокировать Quorvane");

    // [Buttons]
    QString LNG_CalendarCancel = QStringLiteral("Отмена");
    QString LNG_CalendarClose = QStringLiteral("Закрыть");

    // [Labels]
    QString LNG_CapslockOn = QStringLiteral("CapsLock");
    QString LNG_CapslockOff;
    QString LNG_CapslockOnShort = QStringLiteral("CapsLock");
    QString LNG_CapslockOffShort;
    QString LNG_Remind_Now = QStringLiteral("Сейчас");
    QString LNG_Remind_15Minutes = QStringLiteral("Через 15 минут");
    QString LNG_Remind_30Minutes = QStringLiteral("Через 30 минут");
    QString LNG_Remind_1Hour = QStringLiteral("Через час");
    QString LNG_Remind_15Hour = QStringLiteral("Через полтора часа");
    QString LNG_Remind_2Hours = QStringLiteral("Через два часа");
    QString LNG_Remind_Other = QStringLiteral("Скоро");
    QString LNG_Remind_Missed = QStringLiteral("Пропущено");
    QString LNG_Prefix = QStringLiteral("Prefix");
    QString LNG_MiddleName = QStringLiteral("Middle Name");
    QString LNG_Properties_Completed = QStringLiteral("Completed");
    QString LNG_Weeks = QStringLiteral("week(s)");
    QString LNG_Hours = QStringLiteral("hours");
    QString LNG_Minutes = QStringLiteral("minutes");
    QString LNG_Days_str = QStringLiteral("days");
    // The same words for a count of one.
    QString LNG_Week = QStringLiteral("week");
    QString LNG_Hour = QStringLiteral("hour");
    QString LNG_Minute = QStringLiteral("minute");
    QString LNG_Day_str = QStringLiteral("day");
    QString LNG_Default_Sound = QStringLiteral("Default sound");
    // Column headers of the object tree and the events lists.
    QString LNG_ColumnName = QStringLiteral("Название");
    QString LNG_ColumnDate = QStringLiteral("Дата");
    QString LNG_ColumnTime = QStringLiteral("Время");
    // The first entry of the editors' colour boxes.
    QString LNG_ColorAutomatic = QStringLiteral("Авто");

    // [OnlineUpdate]
    // Also the name of the task that announces a new version.
    QString LNG_NewVersionOnline = QStringLiteral("New Version of Quorvane available");
    // Followed by the update site's host name.
    QString LNG_CantConnect = QStringLiteral("Can't connect to the ");
    QString LNG_ConnectionOk = QStringLiteral("Connection Ok. No new versions of Quorvane.");

    // [Messages]
    QString LNG_Saved = QStringLiteral("Saved.");
    QString LNG_NoSpace = QStringLiteral("Cannot create object: insufficient space in this area.");
    QString LNG_CantDrag = QStringLiteral("Нельзя переместить объект сюда.");
    QString LNG_CantOpenFile = QStringLiteral("Cannot open this type of file.");
    QString LNG_OpenFileFailed = QStringLiteral("The file could not be opened.");
    QString LNG_FileNotFound = QStringLiteral("File not found.");
    QString LNG_FileSearching = QStringLiteral("Searching...");
    QString LNG_EnterFirstOrLastName = QStringLiteral("Please, enter First or Last name!");
    QString LNG_DirectoryNotFound = QStringLiteral("Directory not found.");
    QString LNG_FileNotFoundSearch = QStringLiteral("File not found. Search?");
    // "/F" stands for the file name.
    QString LNG_ProjectNotFound = QStringLiteral("Project /F not found!");
    QString LNG_WasSaveError = QStringLiteral("Ошибка: проект не сохранён.");
    QString LNG_WasSaveErrorWhileExit =
        QStringLiteral("Ошибка: проект не сохранён. Продолжить выход из программы?");
    QString LNG_WasSaveErrorLastTime = QStringLiteral(
        "При последнем сохранении проекта возникла ошибка. Попытаться восстановить проект?");
    QString LNG_WasSaveErrorLastTimeCaption;
    QString LNG_WasLoadError = QStringLiteral("Error: project not loaded.");
    QString LNG_Warning_SaveProject = QStringLiteral("Пожалуйста, сохраните проект!");
    // The import's notices: "/N" stands for a number; the reading error follows
    // the nothing-imported text.
    QString LNG_ImportedCount = QStringLiteral("Импортировано: /N");
    QString LNG_ImportedNoRoom = QStringLiteral(", не импортировано (нет места): /N");
    QString LNG_NothingImported = QStringLiteral("Ничего не импортировано.");
    QString LNG_KeyringUnavailable =
        QStringLiteral("Нет хранилища паролей рабочего стола: пароли не будут запоминаться.");
    QString LNG_Action_DeleteSelectedObjects = QStringLiteral("Удалить выбранные объекты?");
    QString LNG_Action_RestoreFromTrash = QStringLiteral("Восстановить из корины выбранные елементы?");
    QString LNG_Question_CopyOrMoveFileFolder =
        QStringLiteral("Создать ярлык, скопировать или переместить в проект?");
    QString LNG_Action_PermamentlyDeleteObjects =
        QStringLiteral("Полностью удалить выбранные объекты?");
    QString LNG_DeleteFileFromDisk = QStringLiteral("Delete file from the disk?");
    // A link's target about to be opened is a program; its full path follows.
    QString LNG_Question_RunProgram = QStringLiteral("This file is a program. Run it?");
    // Why a link's target stayed where it was.
    QString LNG_FolderIsReadOnly = QStringLiteral("The folder is read-only. Nothing was changed.");
    QString LNG_FileNameTaken = QStringLiteral("The folder already holds a file of this name. Nothing was changed.");
    QString LNG_FileNotMoved = QStringLiteral("The file could not be moved. Nothing was changed.");
    QString LNG_FileNotCopied = QStringLiteral("The file could not be copied.");
    QString LNG_FileNotTrashed = QStringLiteral("The file could not be moved to the trash. Nothing was changed.");
    QString LNG_CantShowFolder = QStringLiteral("The folder could not be shown.");
    QString LNG_Action_MoveTask = QStringLiteral("Marks about completed tasks will be lost. Continue?");
    QString LNG_EXPIRATION_ACTION_Label = QStringLiteral("On Expiration");
    QString LNG_EXPIRATION_ACTION_Leave = QStringLiteral("Leave unchanged");
    QString LNG_EXPIRATION_ACTION_Reschedule = QStringLiteral("Reschedule for the next date");
    QString LNG_EXPIRATION_ACTION_Slide = QStringLiteral("Slide to the current time");
    QString LNG_REMINDER_PRESS_HERE = QStringLiteral("press here for details on the web");
    QString LNG_OPTIONS_TRAYICON_SHOWON_Label = QStringLiteral("Show in icon:");
    QString LNG_OPTIONS_TRAYICON_SHOWON_Nothing = QStringLiteral("Nothing");
    QString LNG_OPTIONS_TRAYICON_SHOWON_WeekDay = QStringLiteral("Day of Week");
    QString LNG_OPTIONS_TRAYICON_SHOWON_MonthDay = QStringLiteral("Day of Month");
    QString LNG_OPTIONS_TRAYICON_POPUPON_Label = QStringLiteral("Do while move on icon:");
    QString LNG_OPTIONS_TRAYICON_POPUPON_Nothing = QStringLiteral("Nothing");
    QString LNG_OPTIONS_TRAYICON_POPUPON_Calendar = QStringLiteral("Show Calendar");
    QString LNG_OPTIONS_TRAYICON_POPUPON_Tasks = QStringLiteral("Show Today Tasks");
    // The property editors: no right to read or to change the object, and an
    // object whose properties window is not there yet.
    QString LNG_InsufficientRights = QStringLiteral("Недостаточно прав!");
    QString LNG_NoPropertiesWindow = QStringLiteral("Свойства этого объекта пока нельзя открыть.");
    // The event editors' validation texts.
    QString LNG_NameNeeded = QStringLiteral("Name/Description needed!");
    QString LNG_NoStartTime = QStringLiteral("No Start Time!");
    QString LNG_RuleIntervalNeeded = QStringLiteral("Repeat every: a number from 1 needed!");
    QString LNG_RuleWeekdayNeeded = QStringLiteral("Weekly: choose a weekday!");
    QString LNG_RuleMonthNeeded = QStringLiteral("Monthly: choose a month!");
    QString LNG_RuleDateNeeded = QStringLiteral("Yearly: a date needed!");
    // A typed date whose day, month and year form no date (31 April).
    QString LNG_DateIsNoDate = QStringLiteral("This date does not exist!");

    // [Network]
    QString LNG_PasswordsDoNotMatch = QStringLiteral("Passwords do not match!");
    // "/U" stands for the user name.
    QString LNG_UserNameNotAvailable = QStringLiteral("Username /U NOT available.");
    QString LNG_UserNameAvailable = QStringLiteral("Username /U available.");
    QString LNG_Error = QStringLiteral("Error");
    QString LNG_CheckYourUserName = QStringLiteral("Please check your user name!");
    QString LNG_LoggedOut = QStringLiteral("Logged out.");
    QString LNG_ServerConnected = QStringLiteral("Connected with server.");
    QString LNG_ServerDisconnected = QStringLiteral("Disconnected from server.");
    QString LNG_ServerOffline = QStringLiteral("offline");
    QString LNG_ServerLoadTimeout = QStringLiteral(
        "The server did not finish sending the project. What arrived stays open as a local project.");
    QString LNG_RegistrationFailed =
        QStringLiteral("Registration failed! Please check all information entered and try again!");
    QString LNG_RegisteredOk =
        QStringLiteral("You have succefully registered! Welcome. Please login now.");
    QString LNG_ProjectLoadedOk = QStringLiteral("Project loaded succesfully!");
    QString LNG_CommunicationError = QStringLiteral("Error in communication!");
    QString LNG_CantDeleteSelf = QStringLiteral("Cannot delete self!");
    QString LNG_eeGeneral = QStringLiteral("The socket received a general error message.");
    QString LNG_eeSend = QStringLiteral("An error occurred when trying to write to the socket connection.");
    QString LNG_eeReceive =
        QStringLiteral("An error occurred when trying to read from the socket connection.");
    QString LNG_eeConnect =
        QStringLiteral("An error occurred when trying to connect to the server.");
    QString LNG_eeDisconnect =
        QStringLiteral("An error occurred when trying to close the socket connection.");
    QString LNG_eeAccept =
        QStringLiteral("A problem occurred when trying to accept a client connection request.");
    QString LNG_MSG_NETWORK_LOGGED_IN = QStringLiteral("Logged in.");
    QString LNG_MSG_NETWORK_LOGGED_OUT = QStringLiteral("Logged out.");
    QString LNG_CONNECT_connecting = QStringLiteral("Connecting...");
    QString LNG_CONNECT_failed = QStringLiteral("Could not connect.");
    QString LNG_CONNECT_authorization = QStringLiteral("Authorization...");
    QString LNG_CONNECT_Username = QStringLiteral("Username:");
    QString LNG_CONNECT_Password = QStringLiteral("Password:");
    QString LNG_CONNECT_AutoConnect = QStringLiteral("Auto connect next time");
    QString LNG_CONNECT_RememberLastPassword = QStringLiteral("Remember last password");
    QString LNG_CONNECT_RegisterNewUser = QStringLiteral("Register New User");
    QString LNG_CHAT_HINTS_InsertSmiley = QStringLiteral("Insert Smiley");
    QString LNG_CHAT_HINTS_ClearLog = QStringLiteral("Clear Log");
    QString LNG_CHAT_HINTS_ShowBigWnd = QStringLiteral("Show big window");
    QString LNG_CHAT_SaveAs = QStringLiteral("Save as...");
    QString LNG_CHAT_Clear = QStringLiteral("Clear");
    QString LNG_CHAT_Smiley = QStringLiteral("Smiley");
    QString LNG_CHAT_Find = QStringLiteral("Find");
    QString LNG_CHAT_SaveDialogTitle = QStringLiteral("Save log as...");
    QString LNG_CHAT_ShowHistory = QStringLiteral("Show history");
    QString LNG_CHAT_UsersOnline = QStringLiteral("Users online");
};

// The program's texts as the current language left them.
TProgramTexts &Texts();

// One key of "Internal.ini" and the text it sets.
struct TProgramTextKey {
    QString section;
    QString key;
    std::function<QString &(TProgramTexts &)> text;
};

// Every key of the table, section by section, in the order of the file.
const std::vector<TProgramTextKey> &ProgramTextKeys();
// The text a key sets in `texts`; nullptr when no text has that key.
QString *FindProgramText(TProgramTexts &texts, const QString &section, const QString &key);

// One value of "Internal.ini" applied to its text: a missing key counts as "0",
// leading blanks go, "-" empties the text, "0" keeps it, anything else replaces it.
void ApplyInternalValue(QString &text, const QString *value);
// Reads every key of the table from a language's "Internal.ini" by those rules.
void ReadInternalTexts(const IniFile &internalIni, TProgramTexts &texts);

// Fills a value into a text at the first occurrence of a marker such as "/F" or
// "/U" (found without regard to case). The value is inserted as it stands and
// never read as a pattern, so a language file cannot make it run anything.
QString FillMarker(const QString &text, const QString &marker, const QString &value);

// Removes leading blanks (spaces and tabs), as the language files' values are read.
QString TrimLeadingBlanks(const QString &value);
