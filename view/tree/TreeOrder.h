#pragma once
#include <QString>
#include <compare>

class TSceneObject;

// The order of the object tree and of the events lists, as sort keys.
//
// Each node computes its key once (when it is added or its object changes), so
// a sort compares plain values instead of asking every object for its next
// date on every comparison. Keys are compared lexicographically, which makes
// the order a strict weak order by construction; sorts are stable, so nodes
// whose keys are equal keep the order they were added in.
struct TTreeSortKey {
    int systemRank = 0; // the higher first; the recycle bin lowest of all
    int kindRank = 0;   // the lower first; folders before every other kind
    int group = 0;      // within a kind: open tasks / male persons first
    double date = 0;    // the next date; the birthday (month x 100 + day) in birthday mode
    double date2 = 0;   // birthday mode: the birth date, so the one born earlier comes first
    QString name1;      // case-folded names, compared over their whole length
    QString name2;

    std::weak_ordering operator<=>(const TTreeSortKey &o) const;
    bool operator==(const TTreeSortKey &o) const { return (*this <=> o) == 0; }
};

namespace TreeOrder {

// A name as the order compares it: case-folded, an empty name as one blank.
QString NameKey(const QString &name);

// The key of an object in the main tree in a list mode; separateNames is
// [OPTIONS] SortSeparateNamesAndLastnames.
TTreeSortKey MainKey(TSceneObject &o, int listMode, bool separateNames);

// The key of an object in an events list whose check boxes stand for the day
// (0 = today). Objects that are not events (birthdays of persons) come first,
// then the open entries by next date, kind and name, and the tasks completed
// for the day last, by next date.
TTreeSortKey EventsKey(TSceneObject &o, double day);

} // namespace TreeOrder
