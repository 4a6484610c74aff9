#pragma once
#include <QString>

class TScene;
class IProjectFileHost;

// Reads a project of the older binary format ("MapD") into the cleared scene.
bool LoadLegacy(TScene &scene, IProjectFileHost &host, const QString &fileName, bool atStartup);
