/*
 * Routes the server's answers to whichever project or rights dialog is open, found through each
 * class's Current(), and opens the dialogs the main window asks for. An answer whose level
 * AccessLevels::IsLevel rejects is dropped before it reaches a dialog, and so is an answer for
 * which no dialog is open.
 */
#include "collab/projects/ProjectWindows.h"

#include "collab/projects/AccessLevels.h"
#include "collab/projects/GrantObjAccess.h"
#include "collab/projects/GrantUserAccess.h"
#include "collab/projects/ObjectRights.h"
#include "collab/projects/ServerProjectDetails.h"
#include "collab/projects/ServerProjectsForm.h"
#include "collab/DataModule.h"
#include "editors/EditorHooks.h"
#include "scene/Scene.h"

namespace ProjectWindows {

void ShowProjectList(TdmDB &db, int userId, bool upload)
{
    // A list that is already open is refreshed rather than shown a second time.
    if (TfrmServerProjects *open = TfrmServerProjects::Current()) {
        open->RefreshProjects();
        return;
    }
    TfrmServerProjects::ShowServerProjects(db, userId, upload);
}

void AddProjectRow(int projectId, const QString &name, double created, int level, const QString &users)
{
    if (TfrmServerProjects *f = TfrmServerProjects::Current())
        f->AddProjectRow(projectId, name, created, level, users);
}

void SetProjectDetails(const QString &name, const QString &description, double created, int level,
                       int defaultLevel, bool isPublic)
{
    if (!AccessLevels::IsLevel(level))
        return;
    if (TdetailServerProjects *d = TdetailServerProjects::Current())
        d->SetProjectDetails(name, description, created, level, defaultLevel, isPublic);
}

void SetCreatedProjectId(int projectId)
{
    if (TdetailServerProjects *d = TdetailServerProjects::Current())
        d->SetCreatedProjectId(projectId);
}

void AddProjectUserRow(int level, const QString &userName, int userId, int rightsId)
{
    if (!AccessLevels::IsLevel(level))
        return;
    if (TdetailServerProjects *d = TdetailServerProjects::Current())
        d->AddProjectUserRow(level, userName, userId, rightsId);
}

void SetFoundUserId(int userId)
{
    // Both grant dialogs send the same lookup, so the id goes to each of them that is open.
    if (TfrmGrantUserAccess *g = TfrmGrantUserAccess::Current())
        g->SetFoundUserId(userId);
    if (TfrmGrantObjAccessForUser *g = TfrmGrantObjAccessForUser::Current())
        g->SetFoundUserId(userId);
}

void AddObjectRightRow(const QString &userName, int level, int userId)
{
    if (!AccessLevels::IsLevel(level))
        return;
    if (TfrmObjectRights *r = TfrmObjectRights::Current())
        r->AddObjectRightRow(userName, level, userId);
}

void SetObjectGrantLevel(int level)
{
    if (TfrmGrantObjAccessForUser *g = TfrmGrantObjAccessForUser::Current())
        g->SetChosenLevel(level);
}

void NewServerProject(TdmDB &db)
{
    // -1 marks a project that has no server id yet; its creator starts as Admin.
    TdetailServerProjects::ShowServerProjectDetails(db, -1, AccessLevels::kAdmin, true);
}

void OpenProjectProperties(TdmDB &db)
{
    const TScene *s = db.Scene();
    // A ServerProjectId of 0 means the scene is not a server project.
    if (!s || s->ServerProjectId == 0)
        return;
    TdetailServerProjects::ShowServerProjectDetails(db, int(s->ServerProjectId), s->ServerProject, false);
}

void InstallObjectRightsDialog(TdmDB &db)
{
    // The lambda captures db by reference, so db must outlive the installed dialog hook.
    ObjectRightsDialog() = [&db](TSceneObject &object) { TfrmObjectRights::ShowObjectRights(db, object); };
}

} // namespace ProjectWindows
