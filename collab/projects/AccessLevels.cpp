/*
 * Maps access levels 0 to 3 to long and short names through two tables indexed by the level, with
 * IsLevel guarding every index.
 */
#include "collab/projects/AccessLevels.h"

#include <array>

namespace AccessLevels {

namespace {
const std::array<const char *, 4> kNames = {"None", "Read-Only", "Full", "Admin"};
const std::array<const char *, 4> kShortNames = {"N/A", "R/O", "Full", "Admin"};
} // namespace

bool IsLevel(int level) { return level >= kNone && level <= kAdmin; }

QString LevelName(int level) { return IsLevel(level) ? QString::fromLatin1(kNames[size_t(level)]) : QString(); }

QString ShortLevelName(int level)
{
    return IsLevel(level) ? QString::fromLatin1(kShortNames[size_t(level)]) : QString();
}

int LevelFromName(const QString &name)
{
    // Only exact, case-sensitive long names match: "Full" gives 2, while "R/O" or "full" give 0,
    // the same as "None".
    for (int level = kNone; level <= kAdmin; ++level)
        if (name == QLatin1String(kNames[size_t(level)]))
            return level;
    return kNone;
}

} // namespace AccessLevels
