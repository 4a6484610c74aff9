#include "view/drawing/LinkIconRebuild.h"
#include "scene/Links.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/drawing/IconSets.h"
#include "view/drawing/TreeIcons.h"

int LinkIcons::Rebuild(TScene &scene, TFormGraph &graph)
{
    TIconSets &sets = graph.IconSets;
    sets.FileIcons32.Clear();
    sets.TreeFileIcons.clear();
    int links = 0;
    for (int n = 1; n <= scene.MaxObjNum(); ++n) {
        auto *link = dynamic_cast<TLocalLink *>(scene.Object(n));
        if (!link)
            continue;
        ++links;
        // The work field draws the icon of the link's kind: a number of the
        // icon archive, which the file icon list's numbers must never replace.
        link->RefreshIconFromPath();
        if (graph.GetIconsForPath(link->GetFullPath(), dynamic_cast<TShortCut *>(link) != nullptr) >= 0 &&
            !sets.TreeFileIcons.empty())
            link->TreeIconIndex = kTreeFileIconBase + int(sets.TreeFileIcons.size()) - 1;
    }
    return links;
}

const QImage &LinkIcons::TreeIconImage(const TTreeIcons &icons, const TIconSets &sets, int index)
{
    static const QImage none;
    if (index < kTreeFileIconBase)
        return icons.Image(index);
    const size_t i = size_t(index - kTreeFileIconBase);
    return i < sets.TreeFileIcons.size() ? sets.TreeFileIcons[i] : none;
}
