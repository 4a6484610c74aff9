#include "scene/ChildrenMap.h"
#include <algorithm>

namespace {

int64_t area(int cols, int rows) { return int64_t(cols) * int64_t(rows); }

// A grid grows a row or a column at a time as its objects are placed (a
// load places every folder's children one by one), so its cells grow by half
// again each time room runs out instead of to the exact size: copying a
// folder's grid for every new row or column was a twentieth of a load. Only
// folders have a grid, so the room left over costs little.
size_t grown(size_t needed, size_t had)
{
    return std::max(needed, had + had / 2);
}

// The small per-row and per-column lists grow a step at a time as a grid's
// children are placed one by one (a load does so for every folder): room is
// made for several steps at once, so they are not allocated again each time.
template <class Vector, class... Fill> void resizeWithRoom(Vector &v, size_t size, const Fill &...fill)
{
    if (v.capacity() < size)
        v.reserve(std::max({size, 2 * v.capacity(), size_t(8)}));
    v.resize(size, fill...);
}
} // namespace

TChildrenMap::~TChildrenMap()
{
    if (m_budget)
        m_budget->used -= area(columns(), rows());
}

void TChildrenMap::SetBudget(TGridBudget *budget)
{
    if (m_budget)
        m_budget->used -= area(columns(), rows());
    m_budget = budget;
    if (m_budget)
        m_budget->used += area(columns(), rows());
}

bool TChildrenMap::canGrow(int cols, int rows) const
{
    if (!m_budget)
        return true;
    const int64_t grown = area(std::max(columns(), cols), std::max(this->rows(), rows));
    return m_budget->used - area(columns(), this->rows()) + grown <= m_budget->limit;
}

void TChildrenMap::resize(int cols, int rows)
{
    const int oldCols = columns();
    const int64_t oldArea = area(oldCols, this->rows());
    if (!m_grid)
        m_grid = std::make_unique<Grid>();
    Grid &g = *m_grid;
    resizeCells(g, cols, rows);
    resizeWithRoom(g.rowBlocked, size_t(rows), 0);
    resizeWithRoom(g.rowObj, size_t(rows), 0);
    resizeWithRoom(g.colBlocked, size_t(cols), 0);
    resizeWithRoom(g.colObj, size_t(cols), 0);
    if (cols > oldCols)
        g.firstOpen = 1; // new empty columns open every row
    if (m_budget)
        m_budget->used += area(cols, rows) - oldArea;
}

void TChildrenMap::resizeCells(Grid &g, int cols, int rows)
{
    const size_t width = size_t(cols);
    if (rows > g.rowCapacity) {
        // Taller columns: every column moves to its new place.
        const int capacity = int(grown(width * size_t(rows), width * size_t(g.rowCapacity)) / width);
        std::vector<TChildCell> cells(width * size_t(capacity));
        for (int c = 0; c < std::min(g.cols, cols); ++c)
            std::copy_n(&g.cell(c, 0), g.rows, &cells[size_t(c) * size_t(capacity)]);
        g.cells = std::move(cells);
        g.rowCapacity = capacity;
    } else {
        // Columns come and go at the end.
        const size_t needed = width * size_t(g.rowCapacity);
        if (needed > g.cells.capacity())
            g.cells.reserve(grown(needed, g.cells.capacity()));
        g.cells.resize(needed);
    }
    g.cols = cols;
    g.rows = rows;
}

bool TChildrenMap::grow(int cols, int rows)
{
    const int c = std::max(columns(), cols);
    const int r = std::max(this->rows(), rows);
    if (c == columns() && r == this->rows())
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
    if (cols > columns() && !canGrow(cols, rows()))
        return false;
    // Dropped columns are empty, so the row counts stay as they are.
    resize(cols, rows());
    return true;
}

void TChildrenMap::count(int col, int row, const TChildCell &before, const TChildCell &after)
{
    Grid &g = *m_grid;
    const int db = int(after.blocked()) - int(before.blocked());
    const int dobj = int(after.Obj != nullptr) - int(before.Obj != nullptr);
    g.rowBlocked[row] += db;
    g.colBlocked[col] += db;
    g.rowObj[row] += dobj;
    g.colObj[col] += dobj;
    g.objCount += dobj;
    if (db < 0 && row < g.firstOpen)
        g.firstOpen = std::max(row, 1);
}

void TChildrenMap::setObj(int col, int row, TSceneObject *o)
{
    if (!m_grid)
        resize(1, rows());
    TChildCell &cell = m_grid->cell(col, row);
    const TChildCell before = cell;
    cell.Obj = o;
    count(col, row, before, cell);
}

void TChildrenMap::setCover(int col, int row, TSceneObject *o)
{
    if (!m_grid)
        resize(1, rows());
    TChildCell &cell = m_grid->cell(col, row);
    const TChildCell before = cell;
    cell.Cover = o;
    count(col, row, before, cell);
}

int TChildrenMap::firstOpenRow() const
{
    if (!m_grid)
        return 1;
    Grid &g = *m_grid;
    const int cols = columns();
    while (g.firstOpen < g.rows && g.rowBlocked[g.firstOpen] >= cols)
        ++g.firstOpen;
    return g.firstOpen;
}

int TChildrenMap::lastUsedColumn() const
{
    if (!m_grid)
        return -1;
    for (int c = int(m_grid->colBlocked.size()) - 1; c >= 0; --c)
        if (m_grid->colBlocked[c] > 0)
            return c;
    return -1;
}

int TChildrenMap::lastUsedRow() const
{
    if (!m_grid)
        return -1;
    for (int r = int(m_grid->rowBlocked.size()) - 1; r >= 0; --r)
        if (m_grid->rowBlocked[r] > 0)
            return r;
    return -1;
}
