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

constexpr int kColumns = 2;

QColor textColor(TColor c)
{
    // Caption colours carry no alpha: the text is always opaque.
    return QColor::fromRgb(SwapRedBlue(c) | 0xFF000000u);
}

bool isRootObject(const TScene *scene, const TSceneObject &o)
{
    return o.SystemKind() == TSystemFolderKind::ProjectRoot ||
           (scene && &o == scene->RootContainer());
}

} // namespace

TObjectTreeModel::TObjectTreeModel(Kind kind, QObject *parent)
    : QAbstractItemModel(parent), m_kind(kind), m_mode(kind == Kind::EventsList ? 4 : 0)
{
}

TObjectTreeModel::~TObjectTreeModel() = default;

void TObjectTreeModel::SetScene(TScene *scene)
{
    beginResetModel();
    DropAllNodes();
    m_scene = scene;
    endResetModel();
}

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
    m_root.children.clear();
    m_byNum.clear();
    m_freeNodes.clear();
    m_chunks.clear();
    m_chunkUsed = 0;
    m_nodeCount = 0;
}

// ---------------------------------------------------------------- lookup

TTreeNode *TObjectTreeModel::FindNode(const TSceneObject &o) const
{
    const size_t n = size_t(o.objNum());
    if (n >= m_byNum.size() || !m_byNum[n])
        return nullptr;
    TTreeNode *node = m_byNum[n];
    return m_scene && m_scene->Resolve(node->obj) == &o ? node : nullptr;
}

QModelIndex TObjectTreeModel::IndexOf(const TTreeNode *node, int column) const
{
    return node ? createIndex(node->row, column, const_cast<TTreeNode *>(node)) : QModelIndex();
}

QModelIndex TObjectTreeModel::IndexOf(const TSceneObject &o, int column) const
{
    return IndexOf(FindNode(o), column);
}

TTreeNode *TObjectTreeModel::NodeAt(const QModelIndex &index) const
{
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
    auto at = [&](int j) { return siblings[size_t(skipRow >= 0 && j >= skipRow ? j + 1 : j)]; };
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
    for (int i = std::max(0, from); i < int(siblings.size()); ++i)
        siblings[size_t(i)]->row = i;
}

void TObjectTreeModel::SortAll(TTreeNode *top)
{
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
    const size_t n = size_t(o.objNum());
    if (n >= m_byNum.size())
        m_byNum.resize(std::max(n + 1, size_t(m_scene->TableLength())), nullptr);
    TTreeNode *node = nullptr;
    if (!m_freeNodes.empty()) {
        node = m_freeNodes.back();
        m_freeNodes.pop_back();
    } else {
        constexpr size_t kChunk = 256;
        if (m_chunks.empty() || m_chunkUsed == kChunk) {
            m_chunks.push_back(std::make_unique<TTreeNode[]>(kChunk));
            m_chunkUsed = 0;
        }
        node = &m_chunks.back()[m_chunkUsed++];
    }
    m_byNum[n] = node;
    node->obj = o.Handle();
    node->key = KeyOf(o);
    ++m_nodeCount;
    return node;
}

void TObjectTreeModel::FreeSubtree(TTreeNode *top)
{
    std::vector<TTreeNode *> stack{top};
    std::vector<int> nums;
    while (!stack.empty()) {
        TTreeNode *n = stack.back();
        stack.pop_back();
        nums.push_back(n->obj.num);
        for (TTreeNode *c : n->children)
            stack.push_back(c);
    }
    for (int num : nums)
        if (size_t(num) < m_byNum.size() && m_byNum[size_t(num)]) {
            // Emptied now: a kept node would hold its name keys and children.
            TTreeNode *&slot = m_byNum[size_t(num)];
            *slot = TTreeNode{};
            m_freeNodes.push_back(slot);
            slot = nullptr;
            --m_nodeCount;
        }
}

TTreeNode *TObjectTreeModel::AddNodeUnder(TSceneObject &o, TTreeNode *parent, bool sorted)
{
    TTreeNode *node = NewNode(o);
    node->parent = parent;
    std::vector<TTreeNode *> &siblings = ChildrenOf(parent);
    const int pos = sorted ? InsertPosition(siblings, node->key, nullptr) : int(siblings.size());
    if (sorted)
        beginInsertRows(IndexOf(parent), pos, pos);
    siblings.insert(siblings.begin() + pos, node);
    Renumber(siblings, pos);
    if (sorted) {
        endInsertRows();
        if (parent && onParentAdded)
            onParentAdded(IndexOf(parent));
    }
    return node;
}

TTreeNode *TObjectTreeModel::AddObject(TSceneObject &o)
{
    if (!m_scene || FindNode(o))
        return nullptr;
    return AddWithAncestors(o, true);
}

TTreeNode *TObjectTreeModel::AddWithAncestors(TSceneObject &o, bool sorted)
{
    if (m_mode != 0) {
        if (!BelongsToMode(o, m_mode) || o.InRecycleBin())
            return nullptr;
        return AddNodeUnder(o, nullptr, sorted);
    }
    // The ancestors without a node come first, from the top down; the chain is
    // collected without recursion, so a deep hierarchy costs no stack.
    std::vector<TSceneObject *> chain{&o};
    TTreeNode *parentNode = nullptr;
    for (TSceneObject *a = &o; !isRootObject(m_scene, *a) && a->parent();) {
        a = a->parent();
        if ((parentNode = FindNode(*a)) || chain.size() > size_t(SceneLimits::kMaxObjectNumber))
            break;
        chain.push_back(a);
    }
    TTreeNode *node = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        parentNode = node = AddNodeUnder(**it, parentNode, sorted);
    return node;
}

void TObjectTreeModel::RemoveObject(const TSceneObject &o)
{
    TTreeNode *node = FindNode(o);
    if (!node)
        return;
    std::vector<TTreeNode *> &siblings = ChildrenOf(node->parent);
    const int row = node->row;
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
    const int dest = same && newRow > oldRow ? newRow + 1 : newRow;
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
    TTreeNode *node = FindNode(o);
    if (!node)
        return;
    if (m_mode != 0 && o.InRecycleBin()) {
        RemoveObject(o);
        return;
    }
    TTreeNode *parent = node->parent;
    if (m_mode == 0) {
        TSceneObject *p = o.parent();
        if (TTreeNode *pn = p ? FindNode(*p) : nullptr; pn && pn != parent) {
            // A node never goes below itself, whatever the tree holds.
            bool inside = false;
            for (TTreeNode *a = pn; a && !inside; a = a->parent)
                inside = a == node;
            if (!inside) {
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
    if (!keepPlace && !inOrder)
        MoveNode(node, parent, InsertPosition(siblings, node->key, node));
    emit dataChanged(IndexOf(node, 0), IndexOf(node, kColumns - 1));
}

void TObjectTreeModel::RepaintObject(const TSceneObject &o)
{
    if (TTreeNode *node = FindNode(o))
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
        m_byNum.resize(size_t(m_scene->TableLength()));
        for (int i = 1; i <= m_scene->MaxObjNum(); ++i)
            if (TSceneObject *o = m_scene->Object(i); o && !FindNode(*o))
                AddWithAncestors(*o, false);
        SortAll(&m_root);
    }
    endResetModel();
}

void TObjectTreeModel::FillObjects(const std::vector<TSceneObject *> &objects)
{
    beginResetModel();
    DropAllNodes();
    if (m_scene) {
        for (TSceneObject *o : objects)
            if (o && !FindNode(*o))
                AddNodeUnder(*o, nullptr, false);
        SortAll(&m_root);
    }
    endResetModel();
}

// ---------------------------------------------------------------- item model

QModelIndex TObjectTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= kColumns || row < 0)
        return {};
    const TTreeNode *p = parent.isValid() ? NodeAt(parent) : &m_root;
    if (!p || row >= int(p->children.size()))
        return {};
    return createIndex(row, column, p->children[size_t(row)]);
}

QModelIndex TObjectTreeModel::parent(const QModelIndex &child) const
{
    const TTreeNode *n = NodeAt(child);
    return n && n->parent ? createIndex(n->parent->row, 0, n->parent) : QModelIndex();
}

int TObjectTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const TTreeNode *p = parent.isValid() ? NodeAt(parent) : &m_root;
    return p ? int(p->children.size()) : 0;
}

int TObjectTreeModel::columnCount(const QModelIndex &) const { return kColumns; }

bool TObjectTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

bool TObjectTreeModel::IsBold(TSceneObject &o) const
{
    if (!o.IsContainer() || !m_scene)
        return false;
    int depth = 0;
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
    if (index.column() != 0 || !isRootObject(m_scene, *o))
        f |= Qt::ItemIsEditable;
    if (index.column() == 0 && dynamic_cast<TEventTask *>(o))
        f |= Qt::ItemIsUserCheckable;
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

Qt::DropActions TObjectTreeModel::supportedDropActions() const { return Qt::MoveAction; }
Qt::DropActions TObjectTreeModel::supportedDragActions() const { return Qt::MoveAction; }
