/*
 * Accepts a name of 3 to 20 UTF-16 code units, each an ASCII letter or digit, '-', '_' or a code
 * unit from U+0410 to U+044F.
 */
#include "collab/protocol/UserNames.h"

#include <algorithm>

namespace UserNames {

bool IsValid(const QString &name)
{
    if (name.size() < 3 || name.size() > 20)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
               (u >= 0x0410 && u <= 0x044F);
    });
}

} // namespace UserNames
