#pragma once
#include "scene/ObjectHandle.h"
#include "view/tree/NodesByNumber.h"
#include "view/tree/TreeOrder.h"
#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <vector>

class TScene;
class TSceneObject;

// One node of a tree or list: one scene object, kept as a handle.
struct TTreeNode {
    ObjectHandle obj;
    TTreeNode *parent = nullptr; // nullptr: a top-level node
    std::vector<TTreeNode *> children; // in display order, once filled
    int row = 0;                       // index in the parent's children
    // False while the object's children have no nodes yet (mode 0 makes them
    // when they are first asked for); an object without children is filled.
    bool filled = true;
    TTreeSortKey key;
};

// The model behind the object tree (VSTree), the events list (VSTreeEvents) and
// the today window's list: each node carries one scene object, an object has at
// most one node. Nodes are added, moved and removed one at a time as the scene
// reports its changes, each at its place in the order; only Refill and FillDay
// rebuild the whole model.
//
// In mode 0 a folder's nodes are made the first time anything asks for its
// rows (the view opening it, a lookup of an object inside): a full project's
// tens of thousands of nodes would cost megabytes for folders nobody opens.
// Until then the folder's children are nodes in waiting, made from the scene
// as they are then; a change under such a folder that the views must see (its
// first child or its last) fills it first, so the views are told as before.
class TObjectTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { MainTree, EventsList };
    static constexpr const char *kMimeType = "application/x-quorvane-tree-nodes";
    // The list mode whose caption lines the events lists show.
    static constexpr int kEventsCaptionMode = 9;

    explicit TObjectTreeModel(Kind kind, QObject *parent = nullptr);
    ~TObjectTreeModel() override;

    void SetScene(TScene *scene);
    TScene *Scene() const { return m_scene; }
    Kind ListKind() const { return m_kind; }

    // The list mode (TTrees.SetMode stores it; Refill fills by it).
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    // The day the check boxes stand for: 0 = today; the today window's list
    // uses the day it shows.
    double CheckDay() const { return m_checkDay; }
    void SetCheckDay(double day) { m_checkDay = day; }

    // Whether the object belongs to a flat list mode (1 to 8).
    static bool BelongsToMode(TSceneObject &o, int mode);

    // The object's node, with the nodes on its way and its own children made;
    // nullptr when it has none in the tree.
    TTreeNode *FindNode(const TSceneObject &o);
    QModelIndex IndexOf(const TTreeNode *node, int column = 0) const;
    // The object's index, its node made when missing (as FindNode).
    QModelIndex IndexOf(const TSceneObject &o, int column = 0);
    TTreeNode *NodeAt(const QModelIndex &index) const;
    TSceneObject *ObjectAt(const QModelIndex &index) const;
    TSceneObject *ObjectOf(const TTreeNode *node) const;
    // The nodes made so far.
    int NodeCount() const { return m_nodeCount; }
    const std::vector<TTreeNode *> &TopLevel() const { return m_root.children; }
    // The node's children in display order, made when not yet.
    const std::vector<TTreeNode *> &Children(const TTreeNode *node) const;

    // Adds the object's node at its place (in mode 0 under its parent's node,
    // which is added first when missing). nullptr when the object has a node
    // already, does not belong to the mode or waits in a folder not filled.
    TTreeNode *AddObject(TSceneObject &o);
    void RemoveObject(const TSceneObject &o);
    // Follows a change of the object: a list drops an object gone into the
    // recycle bin; in mode 0 the node follows its object to its new parent;
    // the node takes its new place among its siblings unless keepPlace.
    void UpdateObject(TSceneObject &o, bool keepPlace);
    void RepaintObject(const TSceneObject &o);
    // The column captions come from the language: the headers draw them again.
    void HeaderTextsChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }
    void RepaintAll();
    // Every object of the scene's table, in table order, then sorted.
    void Refill();
    // The objects of a day list, in list order (one node per object), then sorted.
    void FillObjects(const std::vector<TSceneObject *> &objects);
    void Clear();

    // A container got a child node, or came with children waiting in its node
    // (mode 0): the view expands or collapses it as its tree-expanded flag says.
    std::function<void(const QModelIndex &parent)> onParentAdded;
    // The check box of a task was clicked.
    std::function<void(TSceneObject &task)> onCheckClicked;
    // A node was renamed in place.
    std::function<void(TSceneObject &o)> onRenamed;
    // Nodes were dropped on a node: the dragged objects and the target.
    std::function<bool(const std::vector<ObjectHandle> &dragged, TSceneObject *target)> onDrop;
    // The tree icon of an index (GetTreeIconIndex); none by default.
    std::function<QVariant(int iconIndex)> iconFor;

    // ---- QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The column names of the language in use (never the section numbers).
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    static std::vector<ObjectHandle> HandlesFromMime(const QMimeData *data);

private:
    TTreeSortKey KeyOf(TSceneObject &o) const;
    void DropAllNodes(); // inside a model reset
    TTreeNode *ExistingNode(const TSceneObject &o) const;
    TTreeNode *ExistingNode(int objNum) const;
    std::vector<TTreeNode *> &ChildrenOf(TTreeNode *parent);
    TTreeNode *Parentish(TTreeNode *n) { return n ? n : &m_root; }
    int InsertPosition(const std::vector<TTreeNode *> &siblings, const TTreeSortKey &key,
                       const TTreeNode *skip) const;
    static void Renumber(std::vector<TTreeNode *> &siblings, int from);
    TTreeNode *NewNode(TSceneObject &o);
    void FreeSubtree(TTreeNode *n);
    // A new node told to the views: at the end, or at its place in the order.
    TTreeNode *InsertNode(TSceneObject &o, TTreeNode *parent, bool atEnd);
    TTreeNode *AddNodeUnder(TSceneObject &o, TTreeNode *parent, bool sorted);
    TTreeNode *AddWithAncestors(TSceneObject &o, bool sorted);
    TTreeNode *AddToTree(TSceneObject &o);
    void SortAll(TTreeNode *n);
    void MoveNode(TTreeNode *n, TTreeNode *newParent, int newRow);
    bool IsBold(TSceneObject &o) const;

    // ---- mode 0: folders filled when first asked for
    // The parent whose node holds the object's (nullptr: the top level).
    TSceneObject *TreeParent(const TSceneObject &o) const;
    // Whether the object has children in the tree, but for `except`.
    bool HasTreeChildren(const TSceneObject &o, const TSceneObject *except = nullptr) const;
    // Makes the node's children, quietly: nobody has seen its rows yet.
    void Fill(TTreeNode *n);
    TTreeNode *Reveal(const TSceneObject &o);
    // The object's node under `under` as if it had been there all along: a
    // folder not filled, whose last child leaves it now.
    TTreeNode *Materialize(TSceneObject &o, TTreeNode *under);
    // An object without a node changed its parent: it comes into sight in a
    // filled folder. The node that is to leave a folder with a signal, if any.
    TTreeNode *MovedWithoutNode(TSceneObject &o, int lastParent, bool keepPlace);
    int LastParent(const TSceneObject &o) const;
    void SetLastParent(const TSceneObject &o, const TSceneObject *parent);
    void ForgetLastParent(const TSceneObject &o);

    Kind m_kind;
    TScene *m_scene = nullptr;
    int m_mode = 0;
    double m_checkDay = 0;
    TTreeNode m_root; // the invisible root; its children are the top level
    TNodesByNumber m_byNum; // the nodes live in m_chunks
    // Nodes are carved from blocks of many: a full project's tens of thousands
    // of nodes cost a few allocations instead of one each. Freed nodes wait in
    // m_freeNodes for the next one added.
    std::vector<std::unique_ptr<TTreeNode[]>> m_chunks;
    size_t m_chunkUsed = 0; // nodes handed out of the last block
    std::vector<TTreeNode *> m_freeNodes;
    int m_nodeCount = 0;
    // Mode 0: the number of each object's parent as the tree last heard of it
    // (0: none), so that a folder not filled learns when its last child left.
    static constexpr int kUnknownParent = -1; // an object the tree was not told of
    std::vector<int> m_lastParent;
};
