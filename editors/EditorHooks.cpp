/*
 * Holds the process-wide rights-dialog callback, empty until set.
 */
#include "editors/EditorHooks.h"

std::function<void(TSceneObject &)> &ObjectRightsDialog()
{
    static std::function<void(TSceneObject &)> dialog;
    return dialog;
}
