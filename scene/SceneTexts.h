#pragma once
#include "scene/Scene.h"
#include <QString>

// Texts the scene shows or gives to new objects. Names come from the language
// files through the settings hook (with their built-in defaults); the notices
// are the program's own fixed texts.
namespace SceneTexts {
QString SceneName(const ISceneSettings &s);
QString NoName(const ISceneSettings &s);
QString SupportContactName(const ISceneSettings &s);
QString SystemFolderName(const ISceneSettings &s, TScene::SystemSlot slot);

QString NoRoom();
QString TableFull();
QString InsufficientRights();
QString CannotDragSystemFolder();
} // namespace SceneTexts
