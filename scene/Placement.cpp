// The grid placement engine of the scene: placing objects at requested or
// exact cells, taking them out, used extents and free-cell searches.
#include "scene/Containers.h"
#include "scene/Scene.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramLog.h"
#include <algorithm>
#include <cmath>

namespace {
// Yields the container only while it is expanded; a null object, a non-container and a collapsed
// container all give null, so callers treat them alike as one-cell objects.
TContainerObject *expandedContainer(TSceneObject *o)
{
    TContainerObject *k = o ? o->AsContainer() : nullptr;
    return k && k->expanded ? k : nullptr;
}

void collapseIfExpanded(TSceneObject *o)
{
    if (TContainerObject *k = expandedContainer(o))
        k->expanded = false;
}

// "Anywhere": the object goes collapsed into the first free cell of c; false
// when the grid has none (never row 0 by default).
bool takeAnyFreeCell(TScene &scene, TSceneObject *o, TContainerObject *c, int &col, int &row)
{
    // Collapsing first means the cell found below only has to hold the object itself; the expanded
    // frame is given up rather than checked against its neighbours.
    collapseIfExpanded(o);
    // Passing -1, -1 selects the search's "anywhere" mode, which starts at column 0, row 1 and
    // avoids cells beside expanded frames.
    const auto cell = scene.FindFreeCell(c, -1, -1, false);
    if (!cell)
        return false;
    col = cell->x();
    row = cell->y();
    return true;
}

// A container cannot go into itself or into one of its descendants: that would
// cut the subtree off the root.
bool mayHold(TSceneObject *c, TSceneObject *o)
{
    return c && o && c->IsContainer() && !TScene::IsSelfOrDescendant(c, o);
}

// Truncates toward zero, so -0.7 becomes 0 rather than -1. NaN and infinities fail the comparison
// and map to ±1e9 (NaN to +1e9), which the range checks then refuse.
int truncInt(double v)
{
    // Far outside any grid either way: refused by the range checks.
    if (!(std::abs(v) < 1e9))
        return v < 0 ? -1000000000 : 1000000000;
    return int(std::trunc(v));
}

bool beyondGrid(int col, int row)
{
    return col > SceneLimits::kMaxCellIndex || row > SceneLimits::kMaxCellIndex;
}
} // namespace

// The indexes are clamped to the last allowed cell and turned into counts by adding one, so
// GrowGrid(c, 4, 7) asks for 5 columns and 8 rows. Callers read false as the grid budget refusing
// that size.
bool TScene::GrowGrid(TSceneObject *o, int col, int row)
{
    return o && o->Children.grow(std::min(col, SceneLimits::kMaxCellIndex) + 1,
                                 std::min(row, SceneLimits::kMaxCellIndex) + 1);
}

void TScene::NoteBeyondBudget(const TContainerObject *c, int col, int row)
{
    // Calls 1 to 20 each log their cell, the 21st logs the closing note once, and later calls
    // return at the first check, so the counter stops at 21 and cannot overflow.
    constexpr int kNotes = 20; // a damaged file could ask for it for every object
    if (m_beyondBudgetNotes > kNotes)
        return;
    if (++m_beyondBudgetNotes > kNotes) {
        ProgramLog().Add(QStringLiteral("Further cells beyond the grid budget are not logged"));
        return;
    }
    ProgramLog().Add(QStringLiteral("Cell %1, %2 of object %3 lies beyond the grid budget; "
                                    "the object takes a free cell instead")
                         .arg(col)
                         .arg(row)
                         .arg(c->objNum()));
}

// Only widens the used area. Columns are kept as a count but rows as the last used row index: cell
// (3, 5) makes maxScrollX at least 4 and maxScrollY at least 5.
void TScene::ExtendUsedArea(TSceneObject *c, int col, int row)
{
    TContainerObject *k = c ? c->AsContainer() : nullptr;
    if (!k)
        return;
    k->maxScrollX = std::max(k->maxScrollX, col + 1);
    k->maxScrollY = std::max(k->maxScrollY, row);
}

// Rebuilds the used area from the grid, keeping at least one column; removals need it because
// ExtendUsedArea can only widen.
void TScene::RecomputeUsedExtent(TSceneObject *c)
{
    TContainerObject *k = c ? c->AsContainer() : nullptr;
    if (!k)
        return;
    const int lastCol = k->Children.lastUsedColumn();
    const int lastRow = k->Children.lastUsedRow();
    k->maxScrollX = std::max(1, lastCol + 1);
    k->maxScrollY = std::max(0, lastRow);
    // When the whole used area fits in the container's size its scroll is reset, so nothing stays
    // scrolled out of view; the top container keeps its scroll.
    if (k != TopContainer()) {
        if (k->sizeX >= k->maxScrollX)
            k->scrollX = 0;
        if (k->sizeY - 1 >= k->maxScrollY)
            k->scrollY = 0;
    }
}

// True means a w by h frame cannot go at (col, row). Only frame cells of expanded containers
// count, not cells holding ordinary objects, and cells the grid has not grown to yet are empty.
bool TScene::RectHasCover(TSceneObject *c, int col, int row, int w, int h) const
{
    if (beyondGrid(col + w - 1, row + h - 1))
        return true; // a frame past the last cell does not fit either
    const TChildrenMap &g = c->Children;
    if (!g.canGrow(col + w, row + h))
        return true; // nor one the grid budget cannot hold
    const int c1 = std::min(col + w, g.columns());
    const int r1 = std::min(row + h, g.rows());
    for (int x = std::max(col, 0); x < c1; ++x)
        for (int y = std::max(row, 0); y < r1; ++y)
            if (g.at(x, y).Cover)
                return true;
    return false;
}

// Unlike RectHasCover this counts ordinary objects too, and frame cells only when allowCovered is
// false. Cells beyond the current grid count as free, so a rectangle may stick out past the grid.
bool TScene::RectFree(TSceneObject *c, int col, int row, int w, int h, bool allowCovered) const
{
    if (!c)
        return false;
    const TChildrenMap &g = c->Children;
    const int c1 = std::min(col + w, g.columns());
    const int r1 = std::min(row + h, g.rows());
    for (int x = std::max(col, 0); x < c1; ++x)
        for (int y = std::max(row, 0); y < r1; ++y) {
            const TChildCell &cell = g.at(x, y);
            if (cell.Obj || (cell.Cover && !allowCovered))
                return false;
        }
    return true;
}

// Puts o into cell (col, row) of c; an expanded o also covers its frame.
void TScene::Occupy(TSceneObject *o, TContainerObject *c, int col, int row, int coverW, int coverH)
{
    TChildrenMap &g = c->Children;
    // Every frame cell, the anchor included, is marked as covered by o: a 3 by 2 frame at (4, 5)
    // covers columns 4 to 6 and rows 5 to 6.
    if (coverW > 0 && coverH > 0) {
        g.grow(col + coverW, row + coverH);
        ExtendUsedArea(c, col + coverW - 1, row + coverH - 1);
        for (int x = col; x < col + coverW; ++x)
            for (int y = row; y < row + coverH; ++y)
                g.setCover(x, y, o);
    }
    g.grow(col + 1, row + 1);
    ExtendUsedArea(c, col, row);
    g.setObj(col, row, o);
    o->SetParent(c);
    o->SetX(col);
    o->SetY(row);
    o->m_placed = true;
    // The frame size is stored so RemoveFromGrid can clear exactly the cover cells this call set.
    o->m_coverW = coverW;
    o->m_coverH = coverH;
    if (c->ChildCount < SceneLimits::kMaxChildCount)
        c->SetChildCount(c->ChildCount + 1);
}

// Cell placement of a request: an expanded container that would overlap another
// frame is refused.
bool TScene::PlaceByRequest(TSceneObject *o, TContainerObject *c, int col, int row)
{
    // A refused frame leaves the grid and o untouched, so the caller's false means nothing was
    // placed.
    if (TContainerObject *k = expandedContainer(o)) {
        if (RectHasCover(c, col, row, k->sizeX, k->sizeY))
            return false;
        Occupy(o, c, col, row, k->sizeX, k->sizeY);
        return true;
    }
    Occupy(o, c, col, row, 0, 0);
    return true;
}

// Cell placement at an exact cell: an expanded container that does not fit is
// placed collapsed instead.
void TScene::PlaceExact(TSceneObject *o, TContainerObject *c, int col, int row)
{
    if (TContainerObject *k = expandedContainer(o)) {
        // Unlike PlaceByRequest, a conflict collapses o for good and it takes the single cell
        // instead, so this never fails.
        if (RectHasCover(c, col, row, k->sizeX, k->sizeY))
            k->expanded = false;
        else {
            Occupy(o, c, col, row, k->sizeX, k->sizeY);
            return;
        }
    }
    Occupy(o, c, col, row, 0, 0);
}

// NearestCell takes x, y as cells of cObj; ViewPixels as cells of its visible area, so the
// container's scroll, divided by GridX and GridY, is added; ExactCell rounds with
// DayCount::roundEven and hands over to PlaceAtCell without collapsing. Positions on a container
// descend into it.
bool TScene::PlaceObject(TSceneObject *o, TSceneObject *cObj, double x, double y, TPlaceMode mode)
{
    if (!o || !mayHold(cObj, o) || o->Placed())
        return false;
    TContainerObject *c = cObj->AsContainer();
    int col = 0, row = 0;
    switch (mode) {
    case TPlaceMode::NearestCell:
        col = truncInt(x);
        row = truncInt(y);
        break;
    case TPlaceMode::ViewPixels:
        col = truncInt(x + c->scrollX / GridX);
        row = truncInt(y + c->scrollY / GridY);
        break;
    case TPlaceMode::ExactCell:
        return PlaceAtCell(o, c, int(DayCount::roundEven(x)), int(DayCount::roundEven(y)), false);
    case TPlaceMode::NotPlaced:
        return false;
    }
    // Only both coordinates at -1 mean "anywhere"; a single -1 is refused by the negative check
    // below.
    if (col == -1 && row == -1 && !takeAnyFreeCell(*this, o, c, col, row))
        return false;
    // A drop on row 0 goes to row 1 through PlaceAtCell, which takes the nearest free cell when an
    // object holds that one and never descends into a container.
    if (row == 0)
        return PlaceAtCell(o, c, col, 1, false);
    if (col < 0 || row < 0 || beyondGrid(col, row))
        return false;
    // When the budget refuses the cell, the failure is logged and o goes collapsed to the first
    // free cell instead.
    if (!GrowGrid(c, col, row)) {
        NoteBeyondBudget(c, col, row);
        if (!takeAnyFreeCell(*this, o, c, col, row))
            return false;
    }
    const TChildCell &cell = c->Children.at(col, row);
    // The frame owner takes precedence, so any cell inside an expanded frame, its anchor included,
    // counts as a drop on that container.
    TSceneObject *occupant = cell.Cover ? cell.Cover : cell.Obj;
    if (!occupant)
        return PlaceByRequest(o, c, col, row);
    TContainerObject *k = occupant->AsContainer();
    // An ordinary object in the way sends o, collapsed, to the nearest free cell around the
    // requested one.
    if (!k) {
        auto free = FindFreeCell(c, col, row, false);
        if (!free)
            return false;
        collapseIfExpanded(o);
        return PlaceByRequest(o, c, free->x(), free->y());
    }
    // A collapsed container takes o into its first free cell.
    if (!k->expanded)
        return PlaceObject(o, k, -1, -1, TPlaceMode::NearestCell);
    // A drop on the frame of an expanded folder lands in its grid, at the cell
    // under the drop point in the folder's own scroll.
    if (row == k->y1())
        y += 0.5;
    // NearestCell coordinates are already cells of c, so only the folder's origin is taken off;
    // view coordinates first get c's scroll added.
    if (mode == TPlaceMode::NearestCell)
        return PlaceObject(o, k, x - k->x1(), y - k->y1(), TPlaceMode::ViewPixels);
    return PlaceObject(o, k, x + c->scrollX / GridX - k->x1(), y + c->scrollY / GridY - k->y1(),
                       TPlaceMode::ViewPixels);
}

// -2 in either coordinate means the cell o last held, -1 in both the first free cell. A taken
// anchor sends o to the nearest free cell and a frame that does not fit is collapsed by
// PlaceExact, so once the checks pass the call always succeeds.
bool TScene::PlaceAtCell(TSceneObject *o, TSceneObject *cObj, int col, int row, bool collapseFirst)
{
    if (!o || !mayHold(cObj, o) || o->Placed())
        return false;
    TContainerObject *c = cObj->AsContainer();
    if (collapseFirst)
        collapseIfExpanded(o);
    if (col == -2 || row == -2) {
        col = o->x1();
        row = o->y1();
    }
    if (col == -1 && row == -1 && !takeAnyFreeCell(*this, o, c, col, row))
        return false;
    if (row == 0)
        row = 1;
    if (col < 0 || row < 0 || beyondGrid(col, row))
        return false;
    if (!GrowGrid(c, col, row)) {
        NoteBeyondBudget(c, col, row);
        if (!takeAnyFreeCell(*this, o, c, col, row))
            return false;
    }
    if (c->Children.at(col, row).Obj) {
        auto free = FindFreeCell(c, col, row, false);
        if (!free)
            return false;
        col = free->x();
        row = free->y();
    }
    PlaceExact(o, c, col, row);
    return true;
}

// Keeps o's parent and x1, y1, so a later PlaceAtCell with -2 can put it back in the same cell.
void TScene::RemoveFromGrid(TSceneObject *o)
{
    if (!o)
        return;
    TContainerObject *p = o->parent();
    if (!p || p->objNum() <= 0 || p->objNum() >= TableLength() || !o->Placed())
        return;
    TChildrenMap &g = p->Children;
    // Cells are cleared only where they still point at o, over the frame size recorded by Occupy.
    if (g.contains(o->x1(), o->y1()) && g.at(o->x1(), o->y1()).Obj == o)
        g.setObj(o->x1(), o->y1(), nullptr);
    for (int x = o->x1(); x < o->x1() + o->m_coverW; ++x)
        for (int y = o->y1(); y < o->y1() + o->m_coverH; ++y)
            if (g.contains(x, y) && g.at(x, y).Cover == o)
                g.setCover(x, y, nullptr);
    if (p->ChildCount > 0)
        p->SetChildCount(p->ChildCount - 1);
    int w = 0, h = 0;
    if (const TContainerObject *k = o->AsContainer()) {
        w = k->sizeX;
        h = k->sizeY;
    }
    // The extent is rebuilt only when o reached the last used column or row: with maxScrollX 8,
    // column 7 triggers it, column 5 without a frame does not.
    if (o->x1() + w >= p->maxScrollX - 1 || o->y1() + h >= p->maxScrollY - 1)
        RecomputeUsedExtent(p);
    // Clearing the placed flag is what lets PlaceObject and PlaceAtCell accept o again.
    o->m_placed = false;
    o->m_coverW = o->m_coverH = 0;
}

// One search for the nearest free cell from the scan start.
std::optional<QPoint> TScene::NearestCell(TContainerObject *c, int sc, int sr, int scanCol,
                                          int scanRow, bool allowCovered, bool anywhere) const
{
    // Scans rows downward and columns rightward from the scan start, keeping the free cell with
    // the smallest weighted distance; ties keep the first found.
    const TChildrenMap &g = c->Children;
    const int cols = g.columns(), rows = g.rows();
    std::optional<QPoint> answer;
    int best = 100000;
    auto covered = [&](int x, int y) {
        return y >= 1 && g.contains(x, y) && g.at(x, y).Cover != nullptr;
    };
    // Rows above the first open one hold no candidate and, without an answer,
    // cannot end the search: skipping them changes nothing but the cost.
    int row = scanRow;
    if (!allowCovered)
        row = std::max(row, g.firstOpenRow());
    for (; row < rows; ++row) {
        const bool hopeless = allowCovered ? g.objectsInRow(row) >= cols : g.rowFull(row);
        if (!hopeless) {
            for (int col = scanCol; col < cols; ++col) {
                const TChildCell &cell = g.at(col, row);
                if (cell.Obj || (cell.Cover && !allowCovered))
                    continue;
                // In anywhere mode a cell with any of its eight neighbours inside a frame is
                // skipped, leaving a gap around expanded containers.
                if (anywhere) {
                    bool near = false;
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        for (int dy = -1; dy <= 1 && !near; ++dy)
                            if ((dx || dy) && covered(col + dx, row + dy))
                                near = true;
                    if (near)
                        continue;
                }
                // Steps left or up count double: from (5, 5), cell (6, 5) scores 1 but (4, 5)
                // scores 2.
                double dc = col - sc, dr = row - sr;
                if (dc < 0)
                    dc = -2 * dc;
                if (dr < 0)
                    dr = -2 * dr;
                const int dist = int(std::nearbyint(std::sqrt(dc * dc + dr * dr)));
                if (dist < best) {
                    best = dist;
                    answer = QPoint(col, row);
                }
            }
        }
        // In anywhere mode the first row with an answer ends the search. Otherwise an answer at
        // (9, 5) from (5, 5) stops the scan after row 10, the first row more than 4 rows past the
        // start.
        if (answer && (anywhere || std::abs(answer->x() - sc) < row - sr))
            break;
    }
    return answer;
}

// Starts are clamped to row 1 and column 0 or more, and the scan begins two columns left and two
// rows above, so from (5, 7) cells left of column 3 or above row 5 are never candidates.
std::optional<QPoint> TScene::FindFreeCell(TContainerObject *c, int sc, int sr, bool allowCovered)
{
    if (!c)
        return std::nullopt;
    const bool anywhere = sc == -1 || sr == -1;
    if (anywhere) {
        sc = 0;
        sr = 1;
    }
    sr = std::max(sr, 1);
    sc = std::max(sc, 0);
    TChildrenMap &g = c->Children;
    int scanCol = std::max(0, sc - 2);
    const int scanRow = std::max(1, sr - 2);
    // An empty first column stays empty when objects lie elsewhere.
    if (anywhere && c->ChildCount > 0 && scanCol == 0) {
        // An object at (0, 0) is left out of the count, so column 0 is skipped when nothing else
        // lies in it.
        const int rowZero = g.rows() > 0 && g.at(0, 0).Obj ? 1 : 0;
        if (g.objectsInColumn(0) - rowZero == 0)
            scanCol = 1;
    }
    // Normalise the width to sizeX - 1 columns, dropping empty ones at the right.
    const int width = std::max(1, c->sizeX - 1);
    if (g.columns() < width)
        g.setColumns(width);
    else
        while (g.columns() > width && g.blockedInColumn(g.columns() - 1) == 0)
            g.setColumns(g.columns() - 1);
    // The first attempt searches the grid as it is; each later one adds a row and grows the
    // columns to sizeX - 1, or further when the start column lies beyond them, stopping once the
    // grid no longer grows.
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt > 0) {
            int gc = g.columns();
            if (gc > c->sizeX - 2)
                gc = c->sizeX - 2;
            if (gc <= 0)
                gc = 1;
            if (gc < sc + 1)
                gc = sc + 1;
            const int gr = std::max(g.rows(), sr + 1);
            const int cols0 = g.columns(), rows0 = g.rows();
            GrowGrid(c, gc, gr);
            if (g.columns() == cols0 && g.rows() == rows0)
                break; // the grid has reached its last cell
        }
        if (auto cell = NearestCell(c, sc, sr, scanCol, scanRow, allowCovered, anywhere))
            return cell;
    }
    return std::nullopt;
}

// Looks right of and below the start for the w by h rectangle nearest by the larger of its row and
// column offsets; ties keep the first found.
std::optional<QPoint> TScene::SearchFreeRect(TSceneObject *c, int sc, int sr, int w, int h,
                                             bool allowCovered) const
{
    const TChildrenMap &g = c->Children;
    std::optional<QPoint> answer;
    int best = 100000;
    for (int r = sr; r < g.rows(); ++r) {
        for (int col = sc; col < g.columns(); ++col) {
            if (!RectFree(c, col, r, w, h, allowCovered))
                continue;
            const int dist = std::max(r - sr, col - sc);
            if (dist < best) {
                best = dist;
                answer = QPoint(col, r);
            }
        }
        // Stops once the rows scanned past the start exceed the answer's column offset.
        if (answer && r - sr > answer->x() - sc)
            break;
    }
    return answer;
}

QPoint TScene::FindFreeRect(TContainerObject *c, int sc, int sr, int w, int h, bool allowCovered,
                            bool withMargin)
{
    if (!c)
        return QPoint(-1, -1);
    sc = std::max(sc, 0);
    sr = std::max(sr, 0);
    // The margin asks for one free cell on each side: a 3 by 2 frame looks for 5 by 4, and a hit
    // at (4, 6) returns (5, 7). Unlike FindFreeCell, row 0 can be a candidate.
    if (withMargin) {
        w += 2;
        h += 2;
    }
    auto found = SearchFreeRect(c, sc, sr, w, h, allowCovered);
    if (!found) {
        TChildrenMap &g = c->Children;
        // On failure the grid grows once by a column and a row, to at least sc + 2 by sr + 2, and
        // the search runs again; (-1, -1) means nothing was found.
        g.grow(std::max(g.columns() + 1, sc + 2), std::max(g.rows() + 1, sr + 2));
        found = SearchFreeRect(c, sc, sr, w, h, allowCovered);
    }
    if (!found)
        return QPoint(-1, -1);
    QPoint p = *found;
    if (withMargin)
        p += QPoint(1, 1);
    return p;
}
