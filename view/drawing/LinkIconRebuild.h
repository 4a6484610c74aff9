#pragma once
#include <QImage>

class TFormGraph;
class TScene;
class TTreeIcons;
struct TIconSets;

// The icons of local links (files, folders and shortcuts) are made from their
// paths, never stored: after a link is attached and after the tree icons are
// loaded again, every link gets them anew.
namespace LinkIcons {

// Tree icon numbers from here on name the small file icons of the links'
// targets (TIconSets::TreeFileIcons, in the order they were fetched), so the
// icon folders' numbering never shifts when links come and go.
constexpr int kTreeFileIconBase = 1 << 20;

// Empties the renderer's file icon lists, then for every local link of the
// scene: the work-field icon of its kind from its path, and the desktop's small
// icon of an existing target as its tree icon (a missing target keeps the
// tree's default icon). Returns the number of links.
int Rebuild(TScene &scene, TFormGraph &graph);

// The image of a tree icon number: one of the icon folders' or a link's file
// icon. Null for a number that names neither.
const QImage &TreeIconImage(const TTreeIcons &icons, const TIconSets &sets, int index);

} // namespace LinkIcons
