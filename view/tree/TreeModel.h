#pragma once
#include "scene/ObjectHandle.h"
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
    std::vector<TTreeNode *> children; // in display order
    int row = 0;                       // index in the parent's children
    TTreeSortKey key;
};

// The model behind the object tree (VSTree), the events list (VSTreeEvents) and
// the today window's list: each node carries one scene object, an object has at
// most one node. Nodes are added, moved and removed one at a time as the scene
// reports its changes, each at its place in the order; only Refill and FillDay
// rebuild the whole model.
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

    TTreeNode *FindNode(const TSceneObject &o) const;
    QModelIndex IndexOf(const TTreeNode *node, int column = 0) const;
    QModelIndex IndexOf(const TSceneObject &o, int column = 0) const;
    TTreeNode *NodeAt(const QModelIndex &index) const;
    TSceneObject *ObjectAt(const QModelIndex &index) const;
    TSceneObject *ObjectOf(const TTreeNode *node) const;
    int NodeCount() const { return m_nodeCount; }
    const std::vector<TTreeNode *> &TopLevel() const { return m_root.children; }

    // Adds the object's node at its place (in mode 0 under its parent's node,
    // which is added first when missing). nullptr when the object has a node
    // already or does not belong to the mode.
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

    // Containers whose node was just added under a parent (mode 0): the view
    // expands or collapses the parent as its tree-expanded flag says.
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
    std::vector<TTreeNode *> &ChildrenOf(TTreeNode *parent);
    TTreeNode *Parentish(TTreeNode *n) { return n ? n : &m_root; }
    int InsertPosition(const std::vector<TTreeNode *> &siblings, const TTreeSortKey &key,
                       const TTreeNode *skip) const;
    static void Renumber(std::vector<TTreeNode *> &siblings, int from);
    TTreeNode *NewNode(TSceneObject &o);
    void FreeSubtree(TTreeNode *n);
    TTreeNode *AddNodeUnder(TSceneObject &o, TTreeNode *parent, bool sorted);
    TTreeNode *AddWithAncestors(TSceneObject &o, bool sorted);
    void SortAll(TTreeNode *n);
    void MoveNode(TTreeNode *n, TTreeNode *newParent, int newRow);
    bool IsBold(TSceneObject &o) const;

    Kind m_kind;
    TScene *m_scene = nullptr;
    int m_mode = 0;
    double m_checkDay = 0;
    TTreeNode m_root; // the invisible root; its children are the top level
    std::vector<TTreeNode *> m_byNum; // by object number; the nodes live in m_chunks
    // Nodes are carved from blocks of many: a full project's tens of thousands
    // of nodes cost a few allocations instead of one each. Freed nodes wait in
    // m_freeNodes for the next one added.
    std::vector<std::unique_ptr<TTreeNode[]>> m_chunks;
    size_t m_chunkUsed = 0; // nodes handed out of the last block
    std::vector<TTreeNode *> m_freeNodes;
    int m_nodeCount = 0;
};
