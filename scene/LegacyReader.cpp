#include "scene/LegacyReader.h"

bool LoadLegacy(TScene &, IProjectFileHost &, const QString &, bool) { return false; }
