#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class TSceneObject;

// The cells every grid of a scene may hold together. A grid costs its full
// width times height whatever it holds, so a single far cell of a file or a
// record would otherwise cost gigabytes; the grids attached to a budget never
// grow past it (the placement then takes a cell within it).
struct TGridBudget {
    int64_t used = 0;
    int64_t limit = std::numeric_limits<int64_t>::max();
};

// One cell of a children grid.
struct TChildCell {
    TSceneObject *Obj = nullptr;   // the object placed in this cell
    TSceneObject *Cover = nullptr; // the expanded container whose frame covers it
    bool blocked() const { return Obj || Cover; }
};

// The children grid of an object, indexed [column][row]; every column has the
// same number of rows. The grid keeps per-row and per-column occupancy counts so
// that the placement can skip full rows and find the used extent without
// scanning every cell. Cells are changed only through setObj/setCover, which
// keep the counts. The references are the scene's own bookkeeping: they are
// cleared by RemoveFromGrid before an object goes.
class TChildrenMap {
public:
    // A grid starts as one empty cell, held without any storage: most objects
    // never have children, and a project holds tens of thousands of them.
    // Everything beyond that cell lives in a block of its own made on the
    // first change, so a leaf's grid costs two pointers.
    TChildrenMap() = default;
    ~TChildrenMap();
    TChildrenMap(const TChildrenMap &) = delete;
    TChildrenMap &operator=(const TChildrenMap &) = delete;

    // Counts this grid's cells against the budget from now on (nullptr: none).
    void SetBudget(TGridBudget *budget);
    // Whether growing to at least this size stays within the budget.
    bool canGrow(int cols, int rows) const;

    int columns() const { return m_grid ? m_grid->cols : 1; }
    int rows() const { return m_grid ? m_grid->rows : 1; }
    bool contains(int col, int row) const
    {
        return col >= 0 && row >= 0 && col < columns() && row < rows();
    }
    const TChildCell &at(int col, int row) const { return m_grid ? m_grid->cell(col, row) : kEmptyCell; }

    void setObj(int col, int row, TSceneObject *o);
    void setCover(int col, int row, TSceneObject *o);

    // Grows to at least the given size; never shrinks. False, and nothing
    // changed, when the budget does not allow it.
    bool grow(int cols, int rows);
    // Sets the column count (rows kept); dropped columns must be empty. More
    // columns than the budget allows leave the grid as it is (false).
    bool setColumns(int cols);

    // Cells with an Obj or a Cover, per row and per column.
    int blockedInRow(int row) const { return m_grid ? m_grid->rowBlocked[row] : 0; }
    int objectsInRow(int row) const { return m_grid ? m_grid->rowObj[row] : 0; }
    int blockedInColumn(int col) const { return m_grid ? m_grid->colBlocked[col] : 0; }
    int objectsInColumn(int col) const { return m_grid ? m_grid->colObj[col] : 0; }
    bool rowFull(int row) const { return blockedInRow(row) >= columns(); }
    // No row from 1 up to (not including) this one has a free (neither Obj nor
    // Cover) cell. Row 0 is never placed in, so it is not counted.
    int firstOpenRow() const;
    // Highest column / row with an Obj or a Cover; -1 for an empty grid.
    int lastUsedColumn() const;
    int lastUsedRow() const;
    int objectCount() const { return m_grid ? m_grid->objCount : 0; }

private:
    static constexpr TChildCell kEmptyCell{};
    struct Grid {
        // Column after column, rowCapacity cells each (rows of them used): one
        // block per grid rather than one per column.
        std::vector<TChildCell> cells;
        int cols = 0, rows = 0, rowCapacity = 0;
        std::vector<int> rowBlocked, rowObj, colBlocked, colObj;
        int objCount = 0;
        int firstOpen = 1;

        TChildCell &cell(int col, int row) { return cells[size_t(col) * size_t(rowCapacity) + size_t(row)]; }
        const TChildCell &cell(int col, int row) const
        {
            return cells[size_t(col) * size_t(rowCapacity) + size_t(row)];
        }
    };
    void resize(int cols, int rows);
    void resizeCells(Grid &g, int cols, int rows);
    void count(int col, int row, const TChildCell &before, const TChildCell &after);

    std::unique_ptr<Grid> m_grid; // null: the first, empty cell only
    TGridBudget *m_budget = nullptr;
};
