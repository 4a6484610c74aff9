#pragma once
#include <QString>

class TdmDB;

// The server's answers for the project and rights dialogs, handed to the one
// that is open (a dialog that is not open ignores them), and the dialogs the
// main window opens. The program's collaboration windows forward to these.
namespace ProjectWindows {

// The project list after a login; one already open is refreshed instead.
void ShowProjectList(TdmDB &db, int userId, bool upload);
void AddProjectRow(int projectId, const QString &name, double created, int level, const QString &users);
void SetProjectDetails(const QString &name, const QString &description, double created, int level,
                       int defaultLevel, bool isPublic);
void SetCreatedProjectId(int projectId);
void AddProjectUserRow(int level, const QString &userName, int userId, int rightsId);
void SetFoundUserId(int userId);
void AddObjectRightRow(const QString &userName, int level, int userId);
void SetObjectGrantLevel(int level);

// The properties of a new server project (New while one is open).
void NewServerProject(TdmDB &db);
// The properties of the open server project, with the user's level on it as
// the opening stored it; nothing while no server project is open.
void OpenProjectProperties(TdmDB &db);
// Puts the object rights dialog behind the editors' Access button.
void InstallObjectRightsDialog(TdmDB &db);

} // namespace ProjectWindows
