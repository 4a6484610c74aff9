/*
 * Holds the nodes that the tools panel's trees and lists show for scene objects, as a Qt item
 * model. In mode 0 it mirrors the scene's hierarchy, but a folder gets its child nodes only when a
 * view or a lookup asks for them (Fill, Reveal). Other modes give a flat list of the objects that
 * BelongsToMode accepts. Nodes come from 256-node chunks with a free list, and m_byNum finds a
 * node by object number. m_lastParent remembers each object's parent as last seen, so that moves
 * into or out of folders not yet filled can be followed. AddObject, RemoveObject and UpdateObject
 * keep siblings sorted by key with row signals, while Refill and FillObjects rebuild everything
 * inside a model reset.
 */
#include "view/tree/TreeModel.h"
#include "foundation/ProgramTexts.h"
#include "foundation/Utils.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/Persons.h"
#include "scene/RecordsHooks.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include <QDataStream>
#include <QFont>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>

namespace {

// Column 0 carries the name, icon, check box and drag. Column 1 carries a date in the tree or a
// time in the events lists (see headerData).
constexpr int kColumns = 2;

QColor textColor(TColor c)
{
    // Caption colours carry no alpha: the text is always opaque.
    return QColor::fromRgb(SwapRedBlue(c) | 0xFF000000u);
}

// Such objects have no tree parent, never count as a folder's child here, and their names cannot
// be edited in column 0.
bool isRootObject(const TScene *scene, const TSceneObject &o)
{
    return o.SystemKind() == TSystemFolderKind::ProjectRoot ||
           (scene && &o == scene->RootContainer());
}

} // namespace

// The main tree starts in mode 0, the hierarchy. An events list starts in mode 4, events and
// persons.
TObjectTreeModel::TObjectTreeModel(Kind kind, QObject *parent)
    : QAbstractItemModel(parent), m_kind(kind), m_mode(kind == Kind::EventsList ? 4 : 0)
{
}

TObjectTreeModel::~TObjectTreeModel() = default;

void TObjectTreeModel::SetScene(TScene *scene)
{
    // The nodes are dropped before the scene changes, inside a reset, so that no view keeps an
    // index to a node of the old scene.
    beginResetModel();
    DropAllNodes();
    m_scene = scene;
    endResetModel();
}

// Mode 0 and unknown modes answer false. Mode 0 never asks, because AddObject and Refill handle it
// apart. Mode 5 takes only persons whose birth date is nonzero.
bool TObjectTreeModel::BelongsToMode(TSceneObject &o, int mode)
{
    switch (mode) {
    case 1: return true;
    case 2: return dynamic_cast<TContact *>(&o) != nullptr;
    case 3: return dynamic_cast<TEventTask *>(&o) || dynamic_cast<TEventPrompt *>(&o);
    case 4: return dynamic_cast<TEventObject *>(&o) || dynamic_cast<TPersonObject *>(&o);
    case 5: {
        auto *p = dynamic_cast<TPersonObject *>(&o);
        return p && p->BirthDate() != 0;
    }
    case 6: return dynamic_cast<TEventFlag *>(&o) != nullptr;
    case 7: return dynamic_cast<TNote *>(&o) != nullptr;
    case 8: return dynamic_cast<TLinkObject *>(&o) != nullptr;
    default: return false;
    }
}

void TObjectTreeModel::DropAllNodes()
{
    // The chunks are released, so every node pointer and model index made before is dead. Callers
    // wrap this in begin/endResetModel.
    m_root.children.clear();
    m_byNum.clear();
    m_lastParent.clear();
    m_freeNodes.clear();
    m_chunks.clear();
    m_chunkUsed = 0;
    m_nodeCount = 0;
}

// ---------------------------------------------------------------- lookup

TTreeNode *TObjectTreeModel::ExistingNode(const TSceneObject &o) const
{
    // The number alone could find the node of an earlier object that had the same number.
    // Resolving the stored handle and comparing it with o rules that out.
    TTreeNode *node = ExistingNode(o.objNum());
    return node && m_scene->Resolve(node->obj) == &o ? node : nullptr;
}

TTreeNode *TObjectTreeModel::ExistingNode(int objNum) const
{
    // Without a scene, or for a number of 0 or below, there is no node.
    return m_scene && objNum > 0 ? m_byNum.at(objNum) : nullptr;
}

TTreeNode *TObjectTreeModel::FindNode(const TSceneObject &o)
{
    // Reveal makes the nodes down to o, and Fill then makes o's own children, so the node can be
    // expanded at once.
    TTreeNode *node = Reveal(o);
    if (node)
        Fill(node);
    return node;
}

const std::vector<TTreeNode *> &TObjectTreeModel::Children(const TTreeNode *node) const
{
    // A null node stands for the invisible top level.
    if (!node)
        return m_root.children;
    // Making the nodes changes no row anybody has seen: to the views the
    // model is the same, so a const caller may have them made.
    const_cast<TObjectTreeModel *>(this)->Fill(const_cast<TTreeNode *>(node));
    return node->children;
}

QModelIndex TObjectTreeModel::IndexOf(const TTreeNode *node, int column) const
{
    // The row comes from node->row, which Renumber keeps equal to the node's place among its
    // siblings.
    return node ? createIndex(node->row, column, const_cast<TTreeNode *>(node)) : QModelIndex();
}

QModelIndex TObjectTreeModel::IndexOf(const TSceneObject &o, int column)
{
    return IndexOf(Reveal(o), column);
}

TTreeNode *TObjectTreeModel::NodeAt(const QModelIndex &index) const
{
    // An index from another model is refused, since its internal pointer would not be a TTreeNode
    // of this model.
    return index.isValid() && index.model() == this ? static_cast<TTreeNode *>(index.internalPointer())
                                                    : nullptr;
}

TSceneObject *TObjectTreeModel::ObjectOf(const TTreeNode *node) const
{
    return node && m_scene ? m_scene->Resolve(node->obj) : nullptr;
}

TSceneObject *TObjectTreeModel::ObjectAt(const QModelIndex &index) const
{
    return ObjectOf(NodeAt(index));
}

// ---------------------------------------------------------------- order

TTreeSortKey TObjectTreeModel::KeyOf(TSceneObject &o) const
{
    // Events lists order by the check day. The main tree orders by its mode and by the setting for
    // sorting names and last names apart.
    if (m_kind == Kind::EventsList)
        return TreeOrder::EventsKey(o, m_checkDay);
    return TreeOrder::MainKey(o, m_mode, RecordHooks().settings->SortSeparateNamesAndLastnames());
}

std::vector<TTreeNode *> &TObjectTreeModel::ChildrenOf(TTreeNode *parent)
{
    return Parentish(parent)->children;
}

int TObjectTreeModel::InsertPosition(const std::vector<TTreeNode *> &siblings,
                                     const TTreeSortKey &key, const TTreeNode *skip) const
{
    // After the equal ones: a stable order keeps earlier nodes first. The node
    // being placed again is left out of the search.
    const int skipRow = skip ? skip->row : -1;
    // With a skipped row, positions at or past it read one further on. The search therefore runs
    // over the siblings as if the node were already out, which is the row MoveNode expects.
    auto at = [&](int j) { return siblings[size_t(skipRow >= 0 && j >= skipRow ? j + 1 : j)]; };
    // This is an upper-bound search. For keys [A,B,B,C] and key B: lo=0, hi=4; mid=2 gives B<B
    // false, so lo=3; mid=3 gives B<C, so hi=3; the result is 3, after both Bs.
    int lo = 0, hi = int(siblings.size()) - (skipRow >= 0 ? 1 : 0);
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (key < at(mid)->key)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void TObjectTreeModel::Renumber(std::vector<TTreeNode *> &siblings, int from)
{
    // Rows before from are unaffected by an insert or erase at from. A negative from counts as 0.
    for (int i = std::max(0, from); i < int(siblings.size()); ++i)
        siblings[size_t(i)]->row = i;
}

void TObjectTreeModel::SortAll(TTreeNode *top)
{
    // An explicit stack instead of recursion. Only nodes with children are pushed, and the stable
    // sort keeps scene order among equal keys.
    std::vector<TTreeNode *> stack{top};
    while (!stack.empty()) {
        TTreeNode *n = stack.back();
        stack.pop_back();
        std::stable_sort(n->children.begin(), n->children.end(),
                         [](const TTreeNode *a, const TTreeNode *b) { return a->key < b->key; });
        Renumber(n->children, 0);
        for (TTreeNode *c : n->children)
            if (!c->children.empty())
                stack.push_back(c);
    }
}

// ---------------------------------------------------------------- changes

TTreeNode *TObjectTreeModel::NewNode(TSceneObject &o)
{
    TTreeNode *node = nullptr;
    // A freed node is reused first. Otherwise the next slot of the current chunk is taken.
    if (!m_freeNodes.empty()) {
        node = m_freeNodes.back();
        m_freeNodes.pop_back();
    } else {
        constexpr size_t kChunk = 256;
        if (m_chunks.empty() || m_chunkUsed == kChunk) {
            // Chunks never move or shrink before DropAllNodes, so node addresses held by m_byNum,
            // parent links and model indexes stay valid.
            m_chunks.push_back(std::make_unique<TTreeNode[]>(kChunk));
            m_chunkUsed = 0;
        }
        node = &m_chunks.back()[m_chunkUsed++];
    }
    // Only from here does ExistingNode find the node.
    m_byNum.slot(o.objNum()) = node;
    node->obj = o.Handle();
    node->key = KeyOf(o);
    // List modes never give a node children, and in mode 0 an object without tree children has
    // nothing to fill. Otherwise the node waits for Fill.
    node->filled = m_mode != 0 || !HasTreeChildren(o);
    ++m_nodeCount;
    return node;
}

void TObjectTreeModel::FreeSubtree(TTreeNode *top)
{
    // The caller has already taken the top node out of its parent's children. The numbers are
    // collected first, because resetting a node clears its children.
    std::vector<TTreeNode *> stack{top};
    std::vector<int> nums;
    while (!stack.empty()) {
        TTreeNode *n = stack.back();
        stack.pop_back();
        nums.push_back(n->obj.num);
        for (TTreeNode *c : n->children)
            stack.push_back(c);
    }
    // Only numbers whose slot still holds a node are freed, so a node is never pushed onto the
    // free list twice.
    for (int num : nums)
        if (m_byNum.at(num)) {
            // Emptied now: a kept node would hold its name keys and children.
            TTreeNode *&slot = m_byNum.slot(num);
            *slot = TTreeNode{};
            m_freeNodes.push_back(slot);
            slot = nullptr;
            --m_nodeCount;
        }
}

TTreeNode *TObjectTreeModel::InsertNode(TSceneObject &o, TTreeNode *parent, bool atEnd)
{
    TTreeNode *node = NewNode(o);
    node->parent = parent;
    std::vector<TTreeNode *> &siblings = ChildrenOf(parent);
    // atEnd appends instead of placing by key. That lets UpdateObject keep a node's place.
    const int pos = atEnd ? int(siblings.size()) : InsertPosition(siblings, node->key, nullptr);
    // Only the single row is announced, and Renumber fixes the rows after it.
    beginInsertRows(IndexOf(parent), pos, pos);
    siblings.insert(siblings.begin() + pos, node);
    Renumber(siblings, pos);
    endInsertRows();
    if (parent && onParentAdded)
        onParentAdded(IndexOf(parent));
    return node;
}

TTreeNode *TObjectTreeModel::AddNodeUnder(TSceneObject &o, TTreeNode *parent, bool sorted)
{
    // The unsorted path sends no row signals. It serves resets and folders being filled, whose
    // rows no view has seen yet.
    if (sorted)
        return InsertNode(o, parent, false);
    TTreeNode *node = NewNode(o);
    node->parent = parent;
    std::vector<TTreeNode *> &siblings = ChildrenOf(parent);
    node->row = int(siblings.size());
    siblings.push_back(node);
    return node;
}

TTreeNode *TObjectTreeModel::AddObject(TSceneObject &o)
{
    // A second add of the same object, or an add with no scene, is ignored and gives null.
    if (!m_scene || ExistingNode(o))
        return nullptr;
    if (m_mode == 0) {
        SetLastParent(o, o.parent());
        return AddToTree(o);
    }
    return AddWithAncestors(o, true);
}

TTreeNode *TObjectTreeModel::AddWithAncestors(TSceneObject &o, bool sorted)
{
    // In a list mode, objects outside the mode or in the recycle bin get no node. The others go at
    // the top level.
    if (!BelongsToMode(o, m_mode) || o.InRecycleBin())
        return nullptr;
    return AddNodeUnder(o, nullptr, sorted);
}

TTreeNode *TObjectTreeModel::AddToTree(TSceneObject &o)
{
    // The ancestors without a node come first, from the top down; the chain is
    // collected without recursion, so a deep hierarchy costs no stack.
    std::vector<TSceneObject *> chain{&o};
    TTreeNode *parentNode = nullptr;
    for (TSceneObject *a = TreeParent(o); a; a = TreeParent(*a)) {
        // The climb stops at the first ancestor with a node. It also stops after kMaxObjectNumber
        // steps, so a loop in the parent links cannot run forever.
        if ((parentNode = ExistingNode(*a)) || chain.size() > size_t(SceneLimits::kMaxObjectNumber))
            break;
        chain.push_back(a);
    }
    if (parentNode && !parentNode->filled) {
        // Its folder shows children already; the node comes when it is filled.
        if (onParentAdded)
            onParentAdded(IndexOf(parentNode));
        return nullptr;
    }
    // The highest one without a node is told to the views; the rest waits in
    // its node until that is filled.
    TTreeNode *node = AddNodeUnder(*chain.back(), parentNode, true);
    // A node is returned only when o itself got one.
    if (chain.size() == 1)
        return node;
    if (onParentAdded)
        onParentAdded(IndexOf(node));
    return nullptr;
}

void TObjectTreeModel::RemoveObject(const TSceneObject &o)
{
    TTreeNode *node = ExistingNode(o);
    if (!node && m_mode == 0) {
        // The last child of a folder not filled: the folder is shown without
        // children from now on.
        TSceneObject *p = TreeParent(o);
        TTreeNode *pn = p ? ExistingNode(*p) : nullptr;
        // The node is made here, with the folder filled, so that the removal below is announced
        // and the view sees the folder lose its only row.
        if (pn && !pn->filled && !HasTreeChildren(*p, &o))
            node = Materialize(const_cast<TSceneObject &>(o), pn);
    }
    if (m_mode == 0)
        ForgetLastParent(o);
    if (!node)
        return;
    std::vector<TTreeNode *> &siblings = ChildrenOf(node->parent);
    const int row = node->row;
    // Views are told and the row is taken out before FreeSubtree resets the nodes.
    beginRemoveRows(IndexOf(node->parent), row, row);
    siblings.erase(siblings.begin() + row);
    Renumber(siblings, row);
    endRemoveRows();
    FreeSubtree(node);
}

void TObjectTreeModel::MoveNode(TTreeNode *node, TTreeNode *newParent, int newRow)
{
    TTreeNode *oldParent = node->parent;
    const int oldRow = node->row;
    const bool same = oldParent == newParent;
    if (same && newRow == oldRow)
        return;
    // newRow counts rows without the node, while beginMoveRows counts them before removal. Moving
    // A from row 0 to newRow 2 in [A,B,C] passes dest 3 and gives [B,C,A].
    const int dest = same && newRow > oldRow ? newRow + 1 : newRow;
    // beginMoveRows refuses moves Qt finds invalid, and then nothing is changed.
    if (!beginMoveRows(IndexOf(oldParent), oldRow, oldRow, IndexOf(newParent), dest))
        return;
    std::vector<TTreeNode *> &from = ChildrenOf(oldParent);
    from.erase(from.begin() + oldRow);
    std::vector<TTreeNode *> &to = ChildrenOf(newParent);
    to.insert(to.begin() + newRow, node);
    node->parent = newParent;
    if (same) {
        Renumber(to, std::min(oldRow, newRow));
    } else {
        Renumber(from, oldRow);
        Renumber(to, newRow);
    }
    endMoveRows();
}

void TObjectTreeModel::UpdateObject(TSceneObject &o, bool keepPlace)
{
    // In mode 0 the parent is recorded first. An object without a node may then get one, or appear
    // in a filled folder, through MovedWithoutNode.
    TTreeNode *node = ExistingNode(o);
    if (m_mode == 0) {
        const int lastParent = LastParent(o);
        SetLastParent(o, o.parent());
        if (!node)
            node = MovedWithoutNode(o, lastParent, keepPlace);
    }
    if (!node)
        return;
    // A list keeps no recycled objects: the update turns into a removal.
    if (m_mode != 0 && o.InRecycleBin()) {
        RemoveObject(o);
        return;
    }
    TTreeNode *parent = node->parent;
    if (m_mode == 0) {
        TSceneObject *p = o.parent();
        if (TTreeNode *pn = p ? Reveal(*p) : nullptr; pn && pn != parent) {
            // A node never goes below itself, whatever the tree holds.
            bool inside = false;
            // Walks up from the new parent. If the node itself is met, the move would put it under
            // itself and is skipped.
            for (TTreeNode *a = pn; a && !inside; a = a->parent)
                inside = a == node;
            if (!inside) {
                // The new parent is filled first so its children are complete before the node is
                // appended. The key check below then places it.
                Fill(pn);
                MoveNode(node, pn, int(pn->children.size()));
                parent = pn;
                if (onParentAdded)
                    onParentAdded(IndexOf(pn));
            }
        }
    }
    node->key = KeyOf(o);
    const std::vector<TTreeNode *> &siblings = ChildrenOf(parent);
    const int row = node->row;
    // A node still in order among its neighbours stays where it is.
    const bool inOrder = (row == 0 || !(node->key < siblings[size_t(row - 1)]->key)) &&
                         (row + 1 >= int(siblings.size()) || !(siblings[size_t(row + 1)]->key < node->key));
    // keepPlace leaves the node where it is even when out of order.
    if (!keepPlace && !inOrder)
        MoveNode(node, parent, InsertPosition(siblings, node->key, node));
    emit dataChanged(IndexOf(node, 0), IndexOf(node, kColumns - 1));
}

void TObjectTreeModel::RepaintObject(const TSceneObject &o)
{
    if (TTreeNode *node = ExistingNode(o))
        emit dataChanged(IndexOf(node, 0), IndexOf(node, kColumns - 1));
}

void TObjectTreeModel::RepaintAll()
{
    if (m_root.children.empty())
        return;
    // Every visible row repaints; the views ask again only for what they show.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void TObjectTreeModel::Clear()
{
    beginResetModel();
    DropAllNodes();
    endResetModel();
}

void TObjectTreeModel::Refill()
{
    beginResetModel();
    DropAllNodes();
    if (m_scene) {
        if (m_mode == 0)
            m_lastParent.assign(size_t(m_scene->TableLength()), kUnknownParent);
        // Numbers 1 to MaxObjNum are scanned; number 0 is never an object here.
        for (int i = 1; i <= m_scene->MaxObjNum(); ++i) {
            TSceneObject *o = m_scene->Object(i);
            if (!o || ExistingNode(*o))
                continue;
            if (m_mode != 0) {
                AddWithAncestors(*o, false);
                continue;
            }
            // The top level only: the folders are filled as they are asked for.
            SetLastParent(*o, o->parent());
            // Objects with no tree parent, the root objects included, form the top level.
            if (!TreeParent(*o))
                AddNodeUnder(*o, nullptr, false);
        }
        // One sort at the end takes the place of a sorted insert for each node.
        SortAll(&m_root);
    }
    endResetModel();
}

// Used for day lists: the given objects, with nulls and duplicates skipped, all at the top level
// whatever the mode.
void TObjectTreeModel::FillObjects(const std::vector<TSceneObject *> &objects)
{
    beginResetModel();
    DropAllNodes();
    if (m_scene) {
        for (TSceneObject *o : objects)
            if (o && !ExistingNode(*o))
                AddNodeUnder(*o, nullptr, false);
        SortAll(&m_root);
    }
    endResetModel();
}

// ---------------------------------------------------------------- folders filled on demand

TSceneObject *TObjectTreeModel::TreeParent(const TSceneObject &o) const
{
    // Root objects have no tree parent even when the scene gives them one, so they stay at the
    // top.
    return isRootObject(m_scene, o) ? nullptr : o.parent();
}

bool TObjectTreeModel::HasTreeChildren(const TSceneObject &o, const TSceneObject *except) const
{
    // except lets a caller ask as if that child were already gone, as RemoveObject does for the
    // object being removed.
    if (!m_scene || !m_scene->HasChildren(&o))
        return false;
    for (TSceneObject *c : m_scene->ChildrenOf(&o))
        if (c != except && !isRootObject(m_scene, *c))
            return true;
    return false;
}

void TObjectTreeModel::Fill(TTreeNode *n)
{
    // The invisible root is never filled here; Refill sets its children.
    if (n->filled || n == &m_root)
        return;
    // Marked before the children are added, so a second call does nothing even if the object is
    // gone.
    n->filled = true;
    TSceneObject *o = ObjectOf(n);
    if (!o)
        return;
    // In the scene's order, then sorted: as a refill of the whole tree orders them.
    for (TSceneObject *c : m_scene->ChildrenOf(o))
        if (!isRootObject(m_scene, *c) && !ExistingNode(*c)) {
            SetLastParent(*c, o);
            // No row signals: the views have not yet been given rows for this folder.
            AddNodeUnder(*c, n, false);
        }
    std::stable_sort(n->children.begin(), n->children.end(),
                     [](const TTreeNode *a, const TTreeNode *b) { return a->key < b->key; });
    Renumber(n->children, 0);
}

TTreeNode *TObjectTreeModel::Reveal(const TSceneObject &o)
{
    TTreeNode *node = ExistingNode(o);
    // List modes and a model without a scene only look up; nothing is made.
    if (node || m_mode != 0 || !m_scene)
        return node;
    // Up to the nearest node, then its folders filled on the way down.
    std::vector<const TSceneObject *> chain{&o};
    // Example: o is in F, F is in G, and G has a node. The climb gives chain=[o,F], stopping at G.
    // The way down fills G and takes F's node, then fills F and takes o's. If no ancestor has a
    // node, the result is null.
    for (const TSceneObject *a = TreeParent(o); a && !node; a = TreeParent(*a)) {
        if (!(node = ExistingNode(*a)))
            chain.push_back(a);
        if (chain.size() > size_t(SceneLimits::kMaxObjectNumber))
            return nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend() && node; ++it) {
        Fill(node);
        node = ExistingNode(**it);
    }
    return node;
}

TTreeNode *TObjectTreeModel::Materialize(TSceneObject &o, TTreeNode *under)
{
    // Filling usually makes o's node. If o is no longer among the scene's children, the node is
    // made by hand at its sorted place, without row signals.
    Fill(under);
    if (TTreeNode *node = ExistingNode(o))
        return node;
    TTreeNode *node = NewNode(o);
    node->parent = under;
    const int pos = InsertPosition(under->children, node->key, nullptr);
    under->children.insert(under->children.begin() + pos, node);
    Renumber(under->children, pos);
    return node;
}

TTreeNode *TObjectTreeModel::MovedWithoutNode(TSceneObject &o, int lastParent, bool keepPlace)
{
    TSceneObject *p = o.parent();
    // One the tree was never told of has no node to follow it.
    if (lastParent == kUnknownParent || lastParent == (p ? p->objNum() : 0))
        return nullptr;
    // Out of a folder not filled: if it was the last child there, the folder
    // gets the node it would have had, and the node then leaves it as told.
    if (TTreeNode *was = ExistingNode(lastParent); was && !was->filled)
        if (TSceneObject *wasObject = ObjectOf(was); wasObject && !HasTreeChildren(*wasObject))
            return Materialize(o, was);
    // Into a filled folder: it comes into sight there.
    TTreeNode *pn = p && !isRootObject(m_scene, o) ? ExistingNode(*p) : nullptr;
    if (pn && pn->filled)
        InsertNode(o, pn, keepPlace);
    return nullptr;
}

int TObjectTreeModel::LastParent(const TSceneObject &o) const
{
    const size_t n = size_t(o.objNum());
    // Numbers past the table answer unknown.
    return n < m_lastParent.size() ? m_lastParent[n] : kUnknownParent;
}

void TObjectTreeModel::SetLastParent(const TSceneObject &o, const TSceneObject *parent)
{
    const size_t n = size_t(o.objNum());
    if (n >= m_lastParent.size())
        m_lastParent.resize(std::max(n + 1, size_t(m_scene->TableLength())), kUnknownParent);
    m_lastParent[n] = parent ? parent->objNum() : 0;
}

void TObjectTreeModel::ForgetLastParent(const TSceneObject &o)
{
    if (const size_t n = size_t(o.objNum()); n < m_lastParent.size())
        m_lastParent[n] = kUnknownParent;
}

// ---------------------------------------------------------------- item model

QModelIndex TObjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= kColumns || row < 0)
        return {};
    // An invalid parent means the top level. Children may fill the folder on this request.
    const TTreeNode *p = parent.isValid() ? NodeAt(parent) : &m_root;
    if (!p)
        return {};
    const std::vector<TTreeNode *> &children = Children(p);
    return row < int(children.size()) ? createIndex(row, column, children[size_t(row)]) : QModelIndex();
}

QModelIndex TObjectTreeModel::parent(const QModelIndex &child) const
{
    const TTreeNode *n = NodeAt(child);
    // Parents are always given as column 0, where the children hang.
    return n && n->parent ? createIndex(n->parent->row, 0, n->parent) : QModelIndex();
}

int TObjectTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const TTreeNode *p = parent.isValid() ? NodeAt(parent) : &m_root;
    return p ? int(Children(p).size()) : 0;
}

int TObjectTreeModel::columnCount(const QModelIndex &) const { return kColumns; }

bool TObjectTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return false;
    const TTreeNode *p = parent.isValid() ? NodeAt(parent) : &m_root;
    if (!p)
        return false;
    // A filled node answers from its children. Otherwise the scene is asked, because making nodes
    // for every laid-out row would fill the whole tree.
    if (p->filled)
        return !p->children.empty();
    // Asked of every row the view lays out: no nodes are made for it.
    const TSceneObject *o = ObjectOf(p);
    return o && HasTreeChildren(*o);
}

bool TObjectTreeModel::IsBold(TSceneObject &o) const
{
    if (!o.IsContainer() || !m_scene)
        return false;
    int depth = 0;
    // Bold when o is the current container or one of its ancestors. The depth cap stops a parent
    // loop.
    for (TSceneObject *c = m_scene->CurrentContainer(); c && depth <= SceneLimits::kMaxObjectNumber;
         c = c->parent(), ++depth)
        if (c == &o)
            return true;
    return false;
}

QVariant TObjectTreeModel::data(const QModelIndex &index, int role) const
{
    TSceneObject *o = ObjectAt(index);
    if (!o)
        return {};
    const int col = index.column();
    // Events lists use their own caption mode, whatever their list mode.
    const int captionMode = m_kind == Kind::EventsList ? kEventsCaptionMode : m_mode;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return o->GetCaptionLine(col, captionMode);
    case Qt::ForegroundRole:
        return textColor(o->GetCaptionColor(col, captionMode));
    case Qt::FontRole:
        if (m_kind == Kind::MainTree && IsBold(*o)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::DecorationRole:
        if (col == 0 && iconFor)
            return iconFor(o->GetTreeIconIndex());
        return {};
    case Qt::CheckStateRole:
        if (col == 0)
            if (auto *task = dynamic_cast<TEventTask *>(o))
                return task->IsCompletedAt(m_checkDay) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant TObjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const TProgramTexts &t = Texts();
    switch (section) {
    case 0: return t.LNG_ColumnName;
    // The events lists show the time of day there, the tree a date.
    case 1: return m_kind == Kind::EventsList ? t.LNG_ColumnTime : t.LNG_ColumnDate;
    default: return {};
    }
}

bool TObjectTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TSceneObject *o = ObjectAt(index);
    if (!o)
        return false;
    if (role == Qt::CheckStateRole) {
        if (index.column() != 0 || !dynamic_cast<TEventTask *>(o) || !onCheckClicked)
            return false;
        // The model does not change the task itself; onCheckClicked does, and the row repaints
        // after.
        onCheckClicked(*o);
        RepaintObject(*o);
        return true;
    }
    if (role == Qt::EditRole) {
        if (!(flags(index) & Qt::ItemIsEditable))
            return false;
        // An empty text keeps the name; the object still reports the edit.
        const QString text = value.toString();
        if (!text.isEmpty())
            o->SetName(text);
        o->Changed(TChangeKind::Modified);
        if (onRenamed)
            onRenamed(*o);
        return true;
    }
    return false;
}

Qt::ItemFlags TObjectTreeModel::flags(const QModelIndex &index) const
{
    TSceneObject *o = ObjectAt(index);
    if (!o)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Column 1 is editable for every object. Column 0 is editable except for root objects.
    if (index.column() != 0 || !isRootObject(m_scene, *o))
        f |= Qt::ItemIsEditable;
    if (index.column() == 0 && dynamic_cast<TEventTask *>(o))
        f |= Qt::ItemIsUserCheckable;
    // Only the main tree drags, and only from column 0. Every row of it accepts drops.
    if (m_kind == Kind::MainTree) {
        if (index.column() == 0)
            f |= Qt::ItemIsDragEnabled;
        f |= Qt::ItemIsDropEnabled;
    }
    return f;
}

QStringList TObjectTreeModel::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QMimeData *TObjectTreeModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    std::vector<const TTreeNode *> seen;
    // A selection gives one index for each column, so each node is written once. Each node becomes
    // a qint32 number followed by a quint32 generation.
    for (const QModelIndex &i : indexes) {
        const TTreeNode *n = NodeAt(i);
        if (!n || std::find(seen.begin(), seen.end(), n) != seen.end())
            continue;
        seen.push_back(n);
        out << qint32(n->obj.num) << quint32(n->obj.generation);
    }
    auto *m = new QMimeData;
    m->setData(QString::fromLatin1(kMimeType), bytes);
    return m;
}

std::vector<ObjectHandle> TObjectTreeModel::HandlesFromMime(const QMimeData *data)
{
    std::vector<ObjectHandle> out;
    if (!data)
        return out;
    QByteArray bytes = data->data(QString::fromLatin1(kMimeType));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    // Pairs are read until the end of the data or a stream error; an incomplete last pair is
    // dropped.
    while (!in.atEnd()) {
        qint32 num = 0;
        quint32 gen = 0;
        in >> num >> gen;
        if (in.status() != QDataStream::Ok)
            break;
        out.push_back({num, gen});
    }
    return out;
}

bool TObjectTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                       const QModelIndex &parent) const
{
    // A drop must land on an object's row. A drop between top-level rows has an invalid parent and
    // is refused.
    return m_kind == Kind::MainTree && data && data->hasFormat(QString::fromLatin1(kMimeType)) &&
           ObjectAt(parent) != nullptr;
}

bool TObjectTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                    int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent) || !onDrop)
        return false;
    // The nodes follow their objects through the scene's notifications; the
    // view must not remove the dragged rows itself.
    onDrop(HandlesFromMime(data), ObjectAt(parent));
    return false;
}

// Only moves are offered, for both dragging and dropping.
Qt::DropActions TObjectTreeModel::supportedDropActions() const { return Qt::MoveAction; }
Qt::DropActions TObjectTreeModel::supportedDragActions() const { return Qt::MoveAction; }
