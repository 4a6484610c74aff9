#pragma once

// Field 0 of every message. The same number means different things in the two
// directions, so each direction has its own names.
namespace Msg {

// What the client sends.
enum ClientCode : int {
    CDeleteNotDone = 0,    // 6: the user declined or may not delete a project
    CLogin = 1,            // user name, password, empty text
    CObject = 4,           // operation, object record
    CListProjects = 5,     //
    CProjectDetails = 6,   // project id
    CCheckUserName = 7,    // user name
    CRegister = 8,         // name, password, language, first, last, e-mail
    CListLanguages = 9,    //
    CCreateProject = 10,   // name, description, default level, public
    CUpdateProject = 11,   // id, name, description, default level, public
    CDeleteProject = 12,   // project id
    CListProjectUsers = 13, // project id
    CGrantProject = 14,    // project id, user id, level
    CRemoveProjectUser = 15, // project id, user id
    CFindUser = 16,        // user name
    CChangeProjectLevel = 21, // rights record id, level
    COpenProject = 24,     // project id
    CSceneSettings = 25,   // scene settings record
    CChat = 26,            // project id, nick ":" text
    CNewObjectId = 27,     //
    CWhoIsOnline = 29,     // project id
    CSetObjectRight = 38,  // object id, user id, level (-1 removes)
    CListObjectRights = 39, // object id
    CUserObjectLevel = 40, // object id, user id
};

// What the server sends.
enum ServerCode : int {
    SNotice = 0,           // text
    SLogin = 1,            // user id (-1 refused), user name
    SLoggedOut = 2,        //
    SUserDisconnected = 3, // user name
    SObject = 4,           // operation, object record
    SProjectRow = 5,       // id, name, date created, level, users
    SProjectDetails = 6,   // name, description, created, level, default level, public
    SNameTaken = 7,        // non-zero: taken
    SRegistered = 8,       // non-zero: success
    SLanguage = 9,         // language name
    SProjectCreated = 10,  // project id
    SProjectUserRow = 13,  // level, user name, user id, rights record id
    SUserFound = 16,       // user id
    SOpenProject = 24,     // phase, then by phase
    SSettingsSaved = 25,   //
    SChat = 26,            // chat line
    SObjectId = 27,        // object id
    SUserOnline = 29,      // user name
    SUserOnline2 = 30,     // user name
    SUserConnected = 31,   // user name
    SProjectClosing = 35,  //
    SShutdown = 37,        //
    SObjectRight = 38,     // object id, level, name of the user who changed it
    SObjectRightRow = 39,  // user name, level, user id
    SObjectLevel = 40,     // level
};

// Operations of message 4.
enum ObjectOp : int { OpInsert = 0, OpUpdate = 1, OpDelete = 2 };

// Phases of message 24 from the server.
enum OpenPhase : int { PhaseSettings = 1, PhaseCount = 2, PhaseDone = 3 };

} // namespace Msg
