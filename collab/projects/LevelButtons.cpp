/*
 * Reads and sets an access level on up to four optional radio buttons; a missing button counts as
 * unchecked, and when several are checked the highest level wins.
 */
#include "collab/projects/LevelButtons.h"

#include "collab/projects/AccessLevels.h"

#include <QRadioButton>

namespace {
bool on(const QRadioButton *b) { return b && b->isChecked(); }
} // namespace

int TLevelButtons::Checked() const
{
    if (on(admin))
        return AccessLevels::kAdmin;
    if (on(full))
        return AccessLevels::kFull;
    if (on(readOnly))
        return AccessLevels::kReadOnly;
    return AccessLevels::kNone;
}

void TLevelButtons::Check(int level) const
{
    // Every present button is cleared first, so a level without a button leaves all of them off.
    QRadioButton *const all[] = {none, readOnly, full, admin}; // by level
    for (QRadioButton *b : all) {
        if (!b)
            continue;
        b->setAutoExclusive(false); // the checked one of a group cannot be unchecked otherwise
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    if (AccessLevels::IsLevel(level) && all[level])
        all[level]->setChecked(true);
}
