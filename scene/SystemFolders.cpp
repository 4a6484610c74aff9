// Scene operations that make objects of the record classes: the support contact
// of a new project's people folder and the task announcing a newer version.
#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/SceneTexts.h"
#include "scene/SystemFolders.h"
#include "scene/Tasks.h"

namespace {

// The product's support endpoints, shown in the support contact.
const char *const kSupportEmail = "support@quorvane.example";
const char *const kSupportSite = "https://quorvane.example";

void makeSupportContact(TScene &s, TContainerObject &people)
{
    TContact *c = nullptr;
    {
        SceneFlagGuard quiet(s.SuppressChanges, true);
        TCreateArgs a;
        a.x = 0;
        a.y = 1;
        a.name = SceneTexts::SupportContactName(*s.Hooks().settings);
        a.mode = TPlaceMode::NearestCell;
        a.parent = &people;
        a.expanded = false;
        a.sizeX = 5;
        a.sizeY = 4;
        c = s.Make<TContact>(a);
        if (!c)
            return;
        c->SetMale(false);
        c->iconHat = 1;
        c->iconHead = 1;
        c->PColor = 0xFF0000FF;
        c->contacts = CommaText::encode({QStringLiteral("i") + QLatin1String(kSupportEmail),
                                         QStringLiteral("m") + QLatin1String(kSupportSite)});
    }
    c->Changed(TChangeKind::Created);
}

void addUpdateNotice(TScene &s, const QString &version, const QString &message)
{
    const QString text = s.Hooks().settings->Text(
        "LNG_NewVersionOnline", QStringLiteral("New Version of Quorvane available"));
    TSceneObject *tasks = s.FindBySystemKind(TSystemFolderKind::Tasks);
    TContainerObject *folder = tasks && tasks->AsContainer() ? tasks->AsContainer() : s.RootContainer();
    QString memo = message;
    memo.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));

    TEventTask *task = nullptr;
    for (int n = 1; n <= s.MaxObjNum() && !task; ++n)
        if (auto *t = dynamic_cast<TEventTask *>(s.Object(n)))
            if (t->name.contains(text) && !t->InRecycleBin())
                task = t;
    const QString title = text + ' ' + version;
    if (!task) {
        TCreateArgs a; // any free cell
        a.name = title;
        a.mode = TPlaceMode::ExactCell;
        a.parent = folder;
        task = s.Make<TEventTask>(a);
        if (!task)
            return;
    }
    task->name = title;
    task->EventImportant = true;
    task->SetStartRaw(s.Hooks().clock->Now());
    task->SetMemoText(memo);
    task->ActionOnExpiration = TEventTask::MoveToNow;
    task->rule.ruleType = Repetition::rtNone;
    task->SetCompletedFlag(false);
    task->autoShowMemos = true;
    task->Changed(TChangeKind::Modified);
    s.Hooks().editors->PopupReminder(*task, 1);
    // Shown now: the reminder scan must not show it again.
    task->RemindedEarlier = task->RemindedOnStart = task->RemindedOnEnd = true;
}

} // namespace

void RegisterSystemFolderHooks(SceneClassHooks &h)
{
    h.makeSupportContact = makeSupportContact;
    h.addUpdateNotice = addUpdateNotice;
}
