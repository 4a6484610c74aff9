/*
 * Holds the program's one text table and the key table that links each "Internal.ini" section and
 * key to a field of TProgramTexts, built once on first use in the order the header lists the
 * fields. Each key entry carries an accessor that returns a reference into whichever TProgramTexts
 * it is given, so FindProgramText and ReadInternalTexts work on Texts() or on any other copy
 * alike. ReadInternalTexts passes every key's value through ApplyInternalValue, which decides
 * whether the built-in text stays, is emptied or is replaced. FillMarker then puts one value into
 * a finished text at its first marker.
 */
#include "ProgramTexts.h"

#include "platform/IniFile.h"

TProgramTexts &Texts()
{
    // A function-local static: built with the header's built-in texts on the first call and kept
    // until the program exits, so every caller shares and changes the same object.
    static TProgramTexts texts;
    return texts;
}

namespace {

// Both lambdas capture `section` by reference, so each entry takes the section assigned most
// recently above it; moving a TEXT line across a section assignment moves its key to that section.
std::vector<TProgramTextKey> buildKeys()
{
    std::vector<TProgramTextKey> keys;
    QString section;
    // The entry keeps a pointer to member, not a reference, so it binds to a field name and can be
    // applied to any TProgramTexts object.
    auto single = [&](const char *key, QString TProgramTexts::*field) {
        keys.push_back({section, QString::fromLatin1(key),
                        [field](TProgramTexts &t) -> QString & { return t.*field; }});
    };
    // One key per member of a family: prefix + number, counting from `first`.
    auto family = [&](const QString &prefix, int first, auto member) {
        using Array = std::remove_reference_t<decltype(TProgramTexts{}.*member)>;
        // The key count comes from the array type, so resizing a family in the header changes its
        // keys here too; DaysOfWeek (7) with first 1 gives "DaysOfWeek1" to "DaysOfWeek7", and
        // "DaysOfWeek1" reaches DaysOfWeek[0].
        for (int i = 0; i < int(std::tuple_size_v<Array>); ++i) {
            // `i` is captured by value so each entry keeps its own index after the loop moves on.
            keys.push_back({section, prefix + QString::number(first + i),
                            [member, i](TProgramTexts &t) -> QString & { return (t.*member)[i]; }});
        }
    };
// The macro turns the member name into the key string, so a field's key is exactly its name;
// renaming a field renames its key in every language file.
#define TEXT(name) single(#name, &TProgramTexts::name)

    section = QStringLiteral("NewObjects");
    TEXT(LNG_SceneName);
    TEXT(LNG_NoName);
    TEXT(LNG_NewProjectNick);
    TEXT(LNG_NewContactNick);
    TEXT(LNG_NewPromptNick);
    TEXT(LNG_NewTaskNick);
    TEXT(LNG_NewCallNick);
    TEXT(LNG_NewMeetingNick);
    TEXT(LNG_NewEventNick);
    TEXT(LNG_NewHolidayNick);
    TEXT(LNG_NewMemoNick);
    TEXT(LNG_SysTrash);
    TEXT(LNG_SysContacts);
    TEXT(LNG_SysNotes);
    TEXT(LNG_SysTasks);
    TEXT(LNG_SysNewProject);
    TEXT(LNG_SysSubPrompts);
    TEXT(LNG_SysSubEvents);
    TEXT(LNG_SysSubHolidays);
    TEXT(LNG_SysSupport);
    TEXT(LNG_SysNewBusiness);
    TEXT(LNG_SysNewHome);

    section = QStringLiteral("Windows");
    TEXT(LNG_ProjectSaveDialogTitle);
    TEXT(LNG_ProjectOpenDialogTitle);
    TEXT(LNG_PasswordEmptyQuery);
    TEXT(LNG_PasswordEmptyQueryCaption);
    TEXT(LNG_DeleteQuery);
    TEXT(LNG_EmptyTrash);
    TEXT(LNG_ChangeBirthdateQuery);
    TEXT(LNG_SaveProjectCaption);
    TEXT(LNG_SaveProjectQuery);
    TEXT(LNG_ReplaceFilesFolderQuery);
    TEXT(LNG_GraphInitError);

    section = QStringLiteral("TimeLine");
    TEXT(LNG_Century);
    // These families count their keys from 1; the two LNG_ families below count from 0, so
    // LNG_Days gives "LNG_Days0" to "LNG_Days3".
    family(QStringLiteral("DaysOfWeek"), 1, &TProgramTexts::DaysOfWeek);
    family(QStringLiteral("DaysOfWeekFull"), 1, &TProgramTexts::DaysOfWeekFull);
    family(QStringLiteral("Months"), 1, &TProgramTexts::Months);
    family(QStringLiteral("MonthsFull"), 1, &TProgramTexts::MonthsFull);
    family(QStringLiteral("DecadeNames"), 1, &TProgramTexts::DecadeNames);
    family(QStringLiteral("DecadeNamesFull"), 1, &TProgramTexts::DecadeNamesFull);
    family(QStringLiteral("MonthsInCaption"), 1, &TProgramTexts::MonthsInCaption);
    family(QStringLiteral("LNG_Days"), 0, &TProgramTexts::LNG_Days);
    family(QStringLiteral("LNG_TimelineScales"), 0, &TProgramTexts::LNG_TimelineScales);

    section = QStringLiteral("PopupMenus");
    TEXT(LNG_ExpandContainer);
    TEXT(LNG_CloseContainer);
    TEXT(LNG_AtOnce);
    TEXT(LNG_30Seconds);
    TEXT(LNG_1Minute);
    TEXT(LNG_3Minutes);
    TEXT(LNG_5Minutes);
    TEXT(LNG_15Minutes);
    TEXT(LNG_30Minutes);
    TEXT(LNG_Seconds);
    TEXT(LNG_Lock);
    TEXT(LNG_Unlock);

    section = QStringLiteral("Buttons");
    TEXT(LNG_CalendarCancel);
    TEXT(LNG_CalendarClose);

    section = QStringLiteral("Labels");
    TEXT(LNG_CapslockOn);
    TEXT(LNG_CapslockOff);
    TEXT(LNG_CapslockOnShort);
    TEXT(LNG_CapslockOffShort);
    TEXT(LNG_Remind_Now);
    TEXT(LNG_Remind_15Minutes);
    TEXT(LNG_Remind_30Minutes);
    TEXT(LNG_Remind_1Hour);
    TEXT(LNG_Remind_15Hour);
    TEXT(LNG_Remind_2Hours);
    TEXT(LNG_Remind_Other);
    TEXT(LNG_Remind_Missed);
    TEXT(LNG_Prefix);
    TEXT(LNG_MiddleName);
    TEXT(LNG_Properties_Completed);
    TEXT(LNG_Weeks);
    TEXT(LNG_Hours);
    TEXT(LNG_Minutes);
    TEXT(LNG_Days_str);
    TEXT(LNG_Week);
    TEXT(LNG_Hour);
    TEXT(LNG_Minute);
    TEXT(LNG_Day_str);
    TEXT(LNG_Default_Sound);
    TEXT(LNG_ColumnName);
    TEXT(LNG_ColumnDate);
    TEXT(LNG_ColumnTime);
    TEXT(LNG_ColorAutomatic);

    section = QStringLiteral("OnlineUpdate");
    TEXT(LNG_NewVersionOnline);
    TEXT(LNG_CantConnect);
    TEXT(LNG_ConnectionOk);

    section = QStringLiteral("Messages");
    TEXT(LNG_Saved);
    TEXT(LNG_NoSpace);
    TEXT(LNG_CantDrag);
    TEXT(LNG_CantOpenFile);
    TEXT(LNG_OpenFileFailed);
    TEXT(LNG_FileNotFound);
    TEXT(LNG_FileSearching);
    TEXT(LNG_EnterFirstOrLastName);
    TEXT(LNG_DirectoryNotFound);
    TEXT(LNG_FileNotFoundSearch);
    TEXT(LNG_ProjectNotFound);
    TEXT(LNG_WasSaveError);
    TEXT(LNG_WasSaveErrorWhileExit);
    TEXT(LNG_WasSaveErrorLastTime);
    TEXT(LNG_WasSaveErrorLastTimeCaption);
    TEXT(LNG_WasLoadError);
    TEXT(LNG_Warning_SaveProject);
    TEXT(LNG_ImportedCount);
    TEXT(LNG_ImportedNoRoom);
    TEXT(LNG_NothingImported);
    TEXT(LNG_KeyringUnavailable);
    TEXT(LNG_Action_DeleteSelectedObjects);
    TEXT(LNG_Action_RestoreFromTrash);
    TEXT(LNG_Question_CopyOrMoveFileFolder);
    TEXT(LNG_Action_PermamentlyDeleteObjects);
    TEXT(LNG_DeleteFileFromDisk);
    TEXT(LNG_Question_RunProgram);
    TEXT(LNG_FolderIsReadOnly);
    TEXT(LNG_FileNameTaken);
    TEXT(LNG_FileNotMoved);
    TEXT(LNG_FileNotCopied);
    TEXT(LNG_FileNotTrashed);
    TEXT(LNG_CantShowFolder);
    TEXT(LNG_Action_MoveTask);
    TEXT(LNG_EXPIRATION_ACTION_Label);
    TEXT(LNG_EXPIRATION_ACTION_Leave);
    TEXT(LNG_EXPIRATION_ACTION_Reschedule);
    TEXT(LNG_EXPIRATION_ACTION_Slide);
    TEXT(LNG_REMINDER_PRESS_HERE);
    TEXT(LNG_OPTIONS_TRAYICON_SHOWON_Label);
    TEXT(LNG_OPTIONS_TRAYICON_SHOWON_Nothing);
    TEXT(LNG_OPTIONS_TRAYICON_SHOWON_WeekDay);
    TEXT(LNG_OPTIONS_TRAYICON_SHOWON_MonthDay);
    TEXT(LNG_OPTIONS_TRAYICON_POPUPON_Label);
    TEXT(LNG_OPTIONS_TRAYICON_POPUPON_Nothing);
    TEXT(LNG_OPTIONS_TRAYICON_POPUPON_Calendar);
    TEXT(LNG_OPTIONS_TRAYICON_POPUPON_Tasks);
    TEXT(LNG_InsufficientRights);
    TEXT(LNG_NoPropertiesWindow);
    TEXT(LNG_NameNeeded);
    TEXT(LNG_NoStartTime);
    TEXT(LNG_RuleIntervalNeeded);
    TEXT(LNG_RuleWeekdayNeeded);
    TEXT(LNG_RuleMonthNeeded);
    TEXT(LNG_RuleDateNeeded);
    TEXT(LNG_DateIsNoDate);

    section = QStringLiteral("Network");
    TEXT(LNG_PasswordsDoNotMatch);
    TEXT(LNG_UserNameNotAvailable);
    TEXT(LNG_UserNameAvailable);
    TEXT(LNG_Error);
    TEXT(LNG_CheckYourUserName);
    TEXT(LNG_LoggedOut);
    TEXT(LNG_ServerConnected);
    TEXT(LNG_ServerDisconnected);
    TEXT(LNG_ServerOffline);
    TEXT(LNG_ServerLoadTimeout);
    TEXT(LNG_RegistrationFailed);
    TEXT(LNG_RegisteredOk);
    TEXT(LNG_ProjectLoadedOk);
    TEXT(LNG_CommunicationError);
    TEXT(LNG_CantDeleteSelf);
    TEXT(LNG_eeGeneral);
    TEXT(LNG_eeSend);
    TEXT(LNG_eeReceive);
    TEXT(LNG_eeConnect);
    TEXT(LNG_eeDisconnect);
    TEXT(LNG_eeAccept);
    TEXT(LNG_MSG_NETWORK_LOGGED_IN);
    TEXT(LNG_MSG_NETWORK_LOGGED_OUT);
    TEXT(LNG_CONNECT_connecting);
    TEXT(LNG_CONNECT_failed);
    TEXT(LNG_CONNECT_authorization);
    TEXT(LNG_CONNECT_Username);
    TEXT(LNG_CONNECT_Password);
    TEXT(LNG_CONNECT_AutoConnect);
    TEXT(LNG_CONNECT_RememberLastPassword);
    TEXT(LNG_CONNECT_RegisterNewUser);
    TEXT(LNG_CHAT_HINTS_InsertSmiley);
    TEXT(LNG_CHAT_HINTS_ClearLog);
    TEXT(LNG_CHAT_HINTS_ShowBigWnd);
    TEXT(LNG_CHAT_SaveAs);
    TEXT(LNG_CHAT_Clear);
    TEXT(LNG_CHAT_Smiley);
    TEXT(LNG_CHAT_Find);
    TEXT(LNG_CHAT_SaveDialogTitle);
    TEXT(LNG_CHAT_ShowHistory);
    TEXT(LNG_CHAT_UsersOnline);
#undef TEXT
    return keys;
}

} // namespace

const std::vector<TProgramTextKey> &ProgramTextKeys()
{
    // Built once on the first call and then only read; every lookup and every read of a language
    // file walks this same vector.
    static const std::vector<TProgramTextKey> keys = buildKeys();
    return keys;
}

QString *FindProgramText(TProgramTexts &texts, const QString &section, const QString &key)
{
    // A linear scan where the first match wins, comparing section and key without regard to case:
    // "timeline" and "daysofweek1" find DaysOfWeek[0]. The returned pointer is valid only while
    // `texts` lives.
    for (const TProgramTextKey &k : ProgramTextKeys()) {
        if (k.section.compare(section, Qt::CaseInsensitive) == 0
            && k.key.compare(key, Qt::CaseInsensitive) == 0)
            return &k.text(texts);
    }
    return nullptr;
}

QString TrimLeadingBlanks(const QString &value)
{
    qsizetype i = 0;
    // Only spaces and tabs at the start go; trailing blanks stay, so "\t Hello " becomes "Hello ".
    while (i < value.size() && (value.at(i) == u' ' || value.at(i) == u'\t'))
        ++i;
    return value.mid(i);
}

void ApplyInternalValue(QString &text, const QString *value)
{
    // A missing key is turned into "0", so it keeps the built-in text exactly as an explicit "0"
    // does.
    const QString v = value ? TrimLeadingBlanks(*value) : QStringLiteral("0");
    // The test runs after trimming, so " 0" also keeps the text, while "00" replaces it.
    if (v == u"0")
        return;
    // "-" is the only way to empty a text on purpose; an empty value also ends with an empty text,
    // since it matches neither "0" nor "-" and replaces the text.
    if (v == u"-")
        text.clear();
    else
        text = v;
}

void ReadInternalTexts(const IniFile &internalIni, TProgramTexts &texts)
{
    for (const TProgramTextKey &k : ProgramTextKeys()) {
        // IniFile::value gives an optional; an absent key is passed on as nullptr.
        const std::optional<QString> value = internalIni.value(k.section, k.key);
        // The pointer refers to the optional declared just above, which lives until the end of
        // this loop pass, so it stays valid for the whole call.
        ApplyInternalValue(k.text(texts), value ? &*value : nullptr);
    }
}

QString FillMarker(const QString &text, const QString &marker, const QString &value)
{
    // Without this check an empty marker would match at position 0 and insert the value in front
    // of the text.
    if (marker.isEmpty())
        return text;
    // Only the first occurrence is filled: "Project /F not found!" with marker "/f" and value
    // "a.qrv" gives "Project a.qrv not found!", and a second "/F" would stay as it is.
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    QString out = text;
    // Works on a copy at a fixed position and length, so the value goes in as plain characters and
    // a marker inside the value is never filled.
    out.replace(at, marker.size(), value);
    return out;
}
