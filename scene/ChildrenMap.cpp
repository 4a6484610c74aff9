#include "scene/ChildrenMap.h"
#include <algorithm>

namespace {
int64_t area(int cols, int rows) { return int64_t(cols) * int64_t(rows); }
} // namespace

TChildrenMap::~TChildrenMap()
{
    if (m_budget)
        m_budget->used -= area(columns(), m_rows);
}

void TChildrenMap::SetBudget(TGridBudget *budget)
{
    if (m_budget)
        m_budget->used -= area(columns(), m_rows);
    m_budget = budget;
    if (m_budget)
        m_budget->used += area(columns(), m_rows);
}

bool TChildrenMap::canGrow(int cols, int rows) const
{
    if (!m_budget)
        return true;
    const int64_t grown = area(std::max(columns(), cols), std::max(m_rows, rows));
    return m_budget->used - area(columns(), m_rows) + grown <= m_budget->limit;
}

void TChildrenMap::resize(int cols, int rows)
{
    const int oldCols = columns();
    const int64_t oldArea = area(oldCols, m_rows);
    m_cells.resize(size_t(cols));
    for (auto &col : m_cells)
        col.resize(size_t(rows));
    m_rows = rows;
    m_rowBlocked.resize(size_t(rows), 0);
    m_rowObj.resize(size_t(rows), 0);
    m_colBlocked.resize(size_t(cols), 0);
    m_colObj.resize(size_t(cols), 0);
    if (cols > oldCols)
        m_firstOpen = 1; // new empty columns open every row
    if (m_budget)
        m_budget->used += area(cols, rows) - oldArea;
}

bool TChildrenMap::grow(int cols, int rows)
{
    const int c = std::max(columns(), cols);
    const int r = std::max(m_rows, rows);
    if (c == columns() && r == m_rows)
        return true;
    if (!canGrow(c, r))
        return false;
    resize(c, r);
    return true;
}

bool TChildrenMap::setColumns(int cols)
{
    cols = std::max(cols, 1);
    if (cols == columns())
        return true;
    if (cols > columns() && !canGrow(cols, m_rows))
        return false;
    // Dropped columns are empty, so the row counts stay as they are.
    resize(cols, m_rows);
    return true;
}

void TChildrenMap::count(int col, int row, const TChildCell &before, const TChildCell &after)
{
    const int db = int(after.blocked()) - int(before.blocked());
    const int dobj = int(after.Obj != nullptr) - int(before.Obj != nullptr);
    m_rowBlocked[row] += db;
    m_colBlocked[col] += db;
    m_rowObj[row] += dobj;
    m_colObj[col] += dobj;
    m_objCount += dobj;
    if (db < 0 && row < m_firstOpen)
        m_firstOpen = std::max(row, 1);
}

void TChildrenMap::setObj(int col, int row, TSceneObject *o)
{
    if (m_cells.empty())
        resize(1, m_rows);
    TChildCell &cell = m_cells[col][row];
    const TChildCell before = cell;
    cell.Obj = o;
    count(col, row, before, cell);
}

void TChildrenMap::setCover(int col, int row, TSceneObject *o)
{
    if (m_cells.empty())
        resize(1, m_rows);
    TChildCell &cell = m_cells[col][row];
    const TChildCell before = cell;
    cell.Cover = o;
    count(col, row, before, cell);
}

int TChildrenMap::firstOpenRow() const
{
    const int cols = columns();
    while (m_firstOpen < m_rows && blockedInRow(m_firstOpen) >= cols)
        ++m_firstOpen;
    return m_firstOpen;
}

int TChildrenMap::lastUsedColumn() const
{
    for (int c = int(m_colBlocked.size()) - 1; c >= 0; --c)
        if (m_colBlocked[c] > 0)
            return c;
    return -1;
}

int TChildrenMap::lastUsedRow() const
{
    for (int r = int(m_rowBlocked.size()) - 1; r >= 0; --r)
        if (m_rowBlocked[r] > 0)
            return r;
    return -1;
}
