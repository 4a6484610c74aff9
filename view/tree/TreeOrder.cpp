#include "view/tree/TreeOrder.h"
#include "foundation/DayCount.h"
#include "scene/Events.h"
#include "scene/Persons.h"
#include "scene/RecordsHooks.h"
#include "scene/SceneObject.h"
#include "scene/Tasks.h"

namespace {

template <class T> std::weak_ordering cmp(const T &a, const T &b)
{
    if (a < b)
        return std::weak_ordering::less;
    if (b < a)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

std::weak_ordering cmpText(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? std::weak_ordering::less
                 : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

// The tasks folder counts as 10, between the reminders folder (9) and the
// notes folder (18); the recycle bin comes after everything.
int systemRank(int kind)
{
    if (kind == TSystemFolderKind::RecycleBin)
        return -1;
    if (kind == TSystemFolderKind::Tasks)
        return 10;
    return kind;
}

} // namespace

std::weak_ordering TTreeSortKey::operator<=>(const TTreeSortKey &o) const
{
    // Higher system rank first.
    if (auto c = cmp(o.systemRank, systemRank); c != 0)
        return c;
    if (auto c = cmp(kindRank, o.kindRank); c != 0)
        return c;
    if (auto c = cmp(group, o.group); c != 0)
        return c;
    if (auto c = cmp(date, o.date); c != 0)
        return c;
    if (auto c = cmp(date2, o.date2); c != 0)
        return c;
    if (auto c = cmpText(name1, o.name1); c != 0)
        return c;
    return cmpText(name2, o.name2);
}

namespace TreeOrder {

QString NameKey(const QString &name)
{
    return name.isEmpty() ? QStringLiteral(" ") : name.toCaseFolded();
}

TTreeSortKey MainKey(TSceneObject &o, int listMode, bool separateNames)
{
    TTreeSortKey k;
    k.systemRank = systemRank(o.SystemKind());
    const TObjectKind kind = o.Kind();
    k.kindRank = kind == TObjectKind::Folder ? -1 : int(kind);
    if (auto *task = dynamic_cast<TEventTask *>(&o)) {
        k.group = task->eventCompleted ? 1 : 0;
        k.date = task->NextDate(0);
    } else if (auto *ev = dynamic_cast<TEventObject *>(&o)) {
        k.date = ev->NextDate(0);
    } else if (auto *p = dynamic_cast<TPersonObject *>(&o)) {
        if (listMode == 5) {
            const double birth = p->BirthDate();
            const DayCount::CivilDate c = DayCount::decodeDate(birth);
            k.date = c.month * 100 + c.day;
            k.date2 = DayCount::datePart(birth);
        } else {
            k.group = p->sex ? 0 : 1;
            if (!separateNames) {
                k.name1 = NameKey(p->GetName());
            } else if (!p->lastname.isEmpty()) {
                k.name1 = NameKey(p->lastname);
            } else {
                // Without a last name the person sorts with a blank one, among
                // the others without, by first name.
                k.name1 = NameKey(QString());
                k.name2 = NameKey(p->firstname);
            }
        }
    } else {
        k.name1 = NameKey(o.GetName());
    }
    return k;
}

TTreeSortKey EventsKey(TSceneObject &o, double day)
{
    // The events lists order by group first, then by date, kind and name: the
    // group goes into the field compared first (the higher first), the kind
    // into the one compared after the date.
    enum { NotEvent = 2, Open = 1, DoneForTheDay = 0 };
    TTreeSortKey k;
    auto *ev = dynamic_cast<TEventObject *>(&o);
    if (!ev) {
        k.systemRank = NotEvent;
        k.date2 = int(o.Kind());
        k.name1 = NameKey(o.GetName());
        return k;
    }
    k.date = ev->NextDate(0);
    if (auto *task = dynamic_cast<TEventTask *>(ev); task && task->IsCompletedAt(day)) {
        k.systemRank = DoneForTheDay;
        return k;
    }
    k.systemRank = Open;
    k.date2 = int(o.Kind());
    k.name1 = NameKey(o.GetName());
    return k;
}

} // namespace TreeOrder
