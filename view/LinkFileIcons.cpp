/*
 * Empties the renderer's 32-pixel file icon list, then requests icons for each local link's full
 * path, telling the graph which of the links are shortcuts.
 */
#include "view/LinkFileIcons.h"
#include "scene/Links.h"
#include "scene/Scene.h"
#include "view/FormGraph.h"

void RebuildLinkFileIcons(TScene &scene, TFormGraph &graph)
{
    graph.IconSets.FileIcons32.Clear();
    for (int n = 1; n <= scene.MaxObjNum(); ++n)
        if (auto *link = dynamic_cast<TLocalLink *>(scene.Object(n)))
            graph.GetIconsForPath(link->GetFullPath(), dynamic_cast<TShortCut *>(link) != nullptr);
}
