/*
 * Draws scene objects on the render window's canvas. Draw places an object by its grid cell and
 * the zoom. The object then calls back into the painter, through DrawAt, DrawCaption and its own
 * DrawIcon, so its type chooses between the scene, folder, person and link icon methods. Captions
 * are wrapped into one or two lines and may spread over free neighbouring cells, which CaptionRoom
 * and CaptionShift measure. Selection shows as a caption box at normal zoom or a dashed cell frame
 * when small. Containers go through ContainerPainter. Drawing targets the frame given by SetFrame,
 * or a fallback frame when none is set.
 */
#include "view/drawing/ObjectPainter.h"

#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "platform/kit/ICanvas.h"
#include "platform/kit/RecordingCanvas.h"
#include "scene/Containers.h"
#include "scene/Links.h"
#include "scene/PersonFace.h"
#include "scene/Persons.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"
#include "view/drawing/ContainerPainter.h"
#include "view/drawing/DashedLines.h"
#include "view/drawing/FormGraph.h"
#include "view/canvas/MouseVars.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr kit::Color kWhite = 0xFFFFFFFF;
constexpr kit::Color kCaptionColor = 0xDDFFFFFF;
// Added over the icon in a second, additive pass to brighten it under the pointer.
constexpr kit::Color kIconHighlight = 0x39FFFFFE;
constexpr kit::Color kBlinkGreen = 0xFF00FF00;
constexpr int kMissingTargetSign = 9; // in Icons
// Icon number n means image n / 16 and pattern n % 16, so 37 is image 2, pattern 5.
constexpr int kIconPatterns = 16;     // file icons and face parts: 16 to an image
constexpr int kCaptionCellsBeside = 1; // free cells a caption may take on each side

// Alpha scaled unless the factor is exactly 1.
kit::Color faded(kit::Color c, double alpha) { return alpha == 1.0 ? c : ScaleAlpha(c, alpha); }

int rnd(double v) { return int(std::nearbyint(v)); }

} // namespace

TObjectPainter::TObjectPainter(TFormGraph &graph, TMouseVars *mouse, TScene *scene)
    : m_graph(graph), m_mouse(mouse), m_scene(scene)
{
}

TFrame *TObjectPainter::SetFrame(TFrame *frame)
{
    TFrame *old = m_frame;
    m_frame = frame;
    // The old frame is returned so the caller can put it back.
    return old;
}

TFrame &TObjectPainter::frame()
{
    if (m_frame)
        return *m_frame;
    // Before the renderer has started there is no target: drawing goes nowhere.
    static kit::RecordingCanvas nowhere;
    // The fallback canvas is cleared on every call so its recordings do not pile up; the fallback
    // frame is rebuilt each time with the current zoom.
    nowhere.Clear();
    m_own.emplace(TFrame{m_graph, m_graph.DeviceOk ? m_graph.Canvas() : nowhere, zoom(), 0});
    return *m_own;
}

// Without a scene, the zoom is 1 and the grid is 50 by 50.
double TObjectPainter::zoom() const { return m_scene ? m_scene->Scale : 1.0; }
int TObjectPainter::gridX() const { return m_scene ? m_scene->GridX : 50; }
int TObjectPainter::gridY() const { return m_scene ? m_scene->GridY : 50; }

const kit::BitmapFont *TObjectPainter::captionFont() const
{
    return m_graph.Fonts.Font(m_graph.CaptionFont());
}

CaptionWrap::Measure TObjectPainter::measure() const
{
    const kit::BitmapFont *f = captionFont();
    // Without a font, every text measures 0 wide.
    return [f](const QString &s) { return f ? f->TextWidth(s) : 0.0; };
}

bool TObjectPainter::Highlighted(const TSceneObject &o) const
{
    if (!m_mouse || m_mouse->HotObject() != &o)
        return false;
    const int part = m_mouse->HotPart();
    // Only the body and bar parts count, so a pointer on any other part of the hot object does not
    // highlight it.
    return part == mpBody || part == mpBar || part == mpBarEnd || part == mpBarGrip;
}

// ---------------------------------------------------------------- cell and position

void TObjectPainter::Draw(TSceneObject &o, int x, int y, double alpha)
{
    const double z = zoom();
    // Pixel position = (offset + cell * grid) * zoom; column 3 with grid 50 at zoom 0.8 gives 120.
    o.DrawAt(*this, Highlighted(o), (x + o.x1() * gridX()) * z, (y + o.y1() * gridY()) * z, alpha);
    const int num = o.objNum();
    // Marks the object as drawn this frame, if its number fits the table.
    if (num >= 0 && size_t(num) < m_graph.DrawnThisFrame.size())
        m_graph.DrawnThisFrame[size_t(num)] = 1;
}

void TObjectPainter::DrawAt(TSceneObject &o, bool highlight, double x, double y, double alpha)
{
    const double z = zoom();
    if (o.BlinkFrames > 0) {
        const int count = o.BlinkFrames;
        // The ring stays fully green while more than 14 frames remain, then fades by count / 15
        // over the last 14.
        const kit::Color g = count > 14 ? kBlinkGreen : ScaleAlpha(kBlinkGreen, count / 15.0);
        const QPointF centre(x + gridX() * z / 2, y + gridY() * z / 2.3);
        const double radius = rnd(gridX() * z / 1.5);
        canvas().FillCircle(centre, radius, ScaleAlpha(g, 0.3));
        canvas().Ring(QPointF(rnd(centre.x()), rnd(centre.y())), radius, g);
        o.BlinkFrames = count - 1;
        // Each drawn frame uses up one blink frame and asks for another repaint, so the blink runs
        // to its end.
        m_graph.RepaintRequested = true;
    }
    double captionAlpha = alpha, iconAlpha = alpha;
    // Completed tasks are dimmed: the caption to 65%, the icon to 50%.
    if (auto *task = dynamic_cast<TEventTask *>(&o); task && task->IsCompleted(false, 0)) {
        captionAlpha = alpha * 0.65;
        iconAlpha = alpha * 0.5;
    }
    // The caption is drawn first, so the icon lies on top of it.
    o.DrawCaption(*this, rnd(x), rnd(y), captionAlpha, highlight);
    o.DrawIcon(*this, highlight, x, y, iconAlpha);
}

// ---------------------------------------------------------------- icons

void TObjectPainter::DrawIcon(TSceneObject &o, bool highlight, double x, double y, double alpha)
{
    drawSceneIcon(o.SceneIconIndex, highlight, x, y, alpha);
}

void TObjectPainter::drawSceneIcon(int index, bool highlight, double x, double y, double alpha)
{
    const kit::ImageList &icons = m_graph.IconSets.SceneIcons.images;
    // An invalid index, including the -1 of a failed IndexOf, draws nothing.
    if (!icons.Image(index))
        return;
    const double z = zoom();
    const double s = m_graph.Settings().IconsScale;
    // gridX() / 2 is integer division (45 gives 22); the picture is anchored at the cell centre
    // minus 62 and 102 scaled pixels.
    const QPointF at(x + z * (gridX() / 2) - 62 * z * s, y + z * (gridY() / 2) - 102 * z * s);
    canvas().DrawImage(icons, index, at, s * z, 0, faded(kWhite, alpha), kit::BlendMode::Tinted);
    if (highlight)
        canvas().DrawImage(icons, index, at, s * z, 0, kIconHighlight, kit::BlendMode::Additive);
}

void TObjectPainter::DrawFolderIcon(TArea &o, bool highlight, double x, double y, double alpha)
{
    // An area with its own icon name draws like any other object.
    if (!o.iconName.isEmpty()) {
        DrawIcon(o, highlight, x, y, alpha);
        return;
    }
    // No icon of its own: the default folder while collapsed, none while the
    // frame shows.
    if (o.expanded)
        return;
    // If no "FolderDefault" icon is loaded, IndexOf gives -1 and nothing is drawn.
    drawSceneIcon(m_graph.IconSets.SceneIcons.IndexOf(QStringLiteral("FolderDefault")), highlight, x,
                  y, alpha);
}

void TObjectPainter::DrawPersonIcon(TPersonObject &o, bool highlight, double x, double y,
                                    double alpha)
{
    const double z = zoom();
    const QPointF at(x + z * (gridX() / 2.0 - 22), y + z * (gridY() / 2.0 - 26));
    const kit::ImageList &faces = m_graph.IcoFaces;
    for (const PersonFace::Step &st : PersonFace::Compose(o.FaceParts(), o.sex, o.PColor, alpha, highlight))
        canvas().DrawImage(faces, st.part / kIconPatterns, at, z, st.part % kIconPatterns, st.color,
                           st.additive ? kit::BlendMode::Additive : kit::BlendMode::Tinted);
}

void TObjectPainter::DrawLinkIcon(TLinkObject &o, bool highlight, double x, double y, double alpha)
{
    auto *local = dynamic_cast<TLocalLink *>(&o);
    if (!local)
        return;
    const double z = zoom();
    // The file icon of the link's kind: 16 to an image of the icon archive.
    const kit::ImageList &icons = m_graph.Icons;
    const int n = o.SceneIconIndex;
    // A negative number, a missing image or a pattern beyond the image's count draws no kind icon.
    const kit::KitImage *im = n >= 0 ? icons.Image(n / kIconPatterns) : nullptr;
    if (im && n % kIconPatterns < im->PatternCount()) {
        const QPointF at(x + z * (gridX() / 2.0 - 15), y + z * (gridY() / 2.0 - 28));
        const int index = n / kIconPatterns, pattern = n % kIconPatterns;
        canvas().DrawImage(icons, index, at, z, pattern, faded(kWhite, alpha), kit::BlendMode::Tinted);
        if (highlight)
            canvas().DrawImage(icons, index, at, z, pattern, kIconHighlight, kit::BlendMode::Additive);
    }
    // The missing-target sign is drawn even without a kind icon, above the cell's top left, at
    // full opacity.
    if (!local->TargetExists)
        canvas().DrawImage(icons, kMissingTargetSign, QPointF(x, y - 10 * z), z, 0, kWhite,
                           kit::BlendMode::Tinted);
}

// ---------------------------------------------------------------- captions

TCaptionLines TObjectPainter::WrapCaption(const QString &text, int width)
{
    const kit::BitmapFont *f = captionFont();
    // -1 stands for "no font".
    return m_captions.Wrap(text, width, f ? f->Number() : -1, measure());
}

TCaptionLines TObjectPainter::WrapCaptionWide(const QString &text, int width1, int width2)
{
    const kit::BitmapFont *f = captionFont();
    return m_captions.WrapWide(text, width1, width2, f ? f->Number() : -1, measure());
}

void TObjectPainter::DrawCaption(TSceneObject &o, int x, int y, double alpha, bool highlight)
{
    const QString name = o.GetName();
    if (name.isEmpty())
        return;
    const double z = zoom();
    const kit::Color color = faded(kCaptionColor, alpha);
    int xc = rnd((CaptionOffsetX + gridX() / 2) * z + x);
    const int yc = rnd((CaptionOffsetY + gridY() / 2) * z + y);
    // At zoom 0.5 or below no caption text is drawn; a selection shows only as a frame.
    const bool large = z > 0.5;
    const bool wide = highlight && large;
    // At small zoom no text is drawn, so nothing needs splitting.
    TCaptionLines lines;
    // The caption is centred on its cell and may take the free cells on both
    // sides: it is cut only where the next object begins.
    const TCaptionRoom beside = CaptionRoom(o);
    // With one free cell on each side, a caption may use 3 cells: grid 50 at zoom 1 gives 148
    // pixels of room.
    const double cells = 1 + std::max(2 * beside.beside, beside.edgeRight);
    const int room = rnd((cells * gridX() - 2) * z);
    if (wide) {
        // The second line's width is at least two cells.
        lines = WrapCaptionWide(name, room, rnd(std::max(2.0, cells) * gridX() * z));
        xc += CaptionShift(lines, beside);
        // The whole caption of the object under the pointer, even where it
        // reaches out of its container (never out of the pane).
        if (m_pane.isEmpty())
            canvas().SetClipping(false);
        else
            canvas().SetClipRect(m_pane);
        // The hovered caption always gets a box, drawn as unselected.
        DrawCaptionBox(o, lines.line1, lines.line2, xc, yc, false, alpha);
    } else if (large) {
        lines = WrapCaption(name, room);
        xc += CaptionShift(lines, beside);
    }
    if (o.Selected()) {
        if (large)
            DrawCaptionBox(o, lines.line1, lines.line2, xc, yc, true, alpha);
        else
            DrawSelectionFrame(o, xc, yc);
    }
    if (large) {
        DrawCaptionText(lines.line1, xc, yc - 1, true, color);
        if (!lines.line2.isEmpty()) {
            // One line's height below the first: the two lines never touch.
            const kit::BitmapFont *f = captionFont();
            // The second line sits one "A" height below the first.
            const int h = f ? rnd(f->TextHeight(QStringLiteral("A"))) : 0;
            DrawCaptionText(lines.line2, xc, yc - 1 + h, true, color);
        }
    }
    if (wide)
        canvas().RestoreClip();
}

TObjectPainter::TCaptionRoom TObjectPainter::CaptionRoom(const TSceneObject &o) const
{
    const TContainerObject *parent = o.parent();
    if (!parent)
        return {};
    const TChildrenMap &grid = parent->Children;
    const int col = o.x1(), row = o.y1();
    // The room on one side: the free cells there, of which a run that ends at
    // another object is shared with that object's caption, half each. Left
    // of the first column is the container's edge.
    bool atEdge = false;
    auto side = [&](int step) {
        int free = 0;
        // Each side is scanned for up to 2 * kCaptionCellsBeside cells; only the left can run
        // below column 0, since no right bound is checked.
        for (int c = col + step; free < 2 * kCaptionCellsBeside; c += step, ++free) {
            if (c < 0) {
                atEdge = true;
                return double(free);
            }
            if (grid.contains(c, row) && grid.at(c, row).blocked())
                return free / 2.0;
        }
        return double(free);
    };
    const double left = side(-1), right = side(1);
    TCaptionRoom room;
    room.beside = std::min({left, right, double(kCaptionCellsBeside)});
    if (atEdge)
        room.edgeRight = std::min(right, 2.0 * kCaptionCellsBeside - left);
    return room;
}

int TObjectPainter::CaptionShift(const TCaptionLines &lines, const TCaptionRoom &room) const
{
    const kit::BitmapFont *f = captionFont();
    // A shift is only needed when the right side has more room than the centred span uses, which
    // happens at the left edge.
    if (!f || room.edgeRight <= 2 * room.beside)
        return 0;
    const double z = zoom();
    const double wide = std::max(f->TextWidth(lines.line1), f->TextWidth(lines.line2));
    const double centred = ((1 + 2 * room.beside) * gridX() - 2) * z;
    // Only as far as the caption needs: a short one stays under its icon.
    const double most = (room.edgeRight - 2 * room.beside) * gridX() * z / 2;
    // The caption moves right by half its overflow, capped. With edgeRight 2, beside 0, grid 50
    // and zoom 1: centred is 48, the cap is 50, and a 120-pixel caption moves 36.
    return rnd(std::clamp((wide - centred) / 2, 0.0, most));
}

void TObjectPainter::DrawCaptionText(const QString &text, double x, double y, bool centred,
                                     uint32_t color)
{
    const kit::BitmapFont *f = captionFont();
    if (!f || text.isEmpty())
        return;
    if (centred) {
        x = x - rnd(f->TextWidth(text)) / 2;
        // A trailing period moves the text 2 pixels right.
        if (text.endsWith(u'.'))
            x += 2;
    }
    canvas().DrawText(*f, QPointF(x, y), text, color);
}

void TObjectPainter::DrawCaptionBox(const TSceneObject &o, const QString &line1,
                                    const QString &line2, int x, int y, bool selected, double alpha)
{
    const kit::BitmapFont *f = captionFont();
    const TContainerObject *parent = o.parent();
    if (!f || !parent)
        return;
    const uint32_t p = parent->color;
    const int w = std::max(rnd(f->TextWidth(line1)), rnd(f->TextWidth(line2)));
    const int a = rnd(f->TextHeight(QStringLiteral("A")));
    // One line gives a box of height a + 6; two lines give 2a + 6.
    const int h = line2.isEmpty() ? a + 6 : 2 * a + 6;
    // Fill and edge colours come from the parent's colour; a selected box uses a different fill
    // factor than a hovered one.
    const kit::Color fill = faded(AdjustColor(p, selected ? 0.56 : 0.7, 2.4), alpha);
    const kit::Color edge = faded(AdjustColor(p, 0.3, 1.7), alpha);
    const kit::Color bevel1 = faded(0x60FFFFFF, alpha), bevel2 = faded(0x30FFFFFF, alpha);
    const int left = x - w / 2;
    const QRectF box(left - 5, y - 3, w + 10, h);
    canvas().FillRect(box, fill);
    canvas().FrameRect(box, edge);
    // Two light lines along the left and top edges give the box a bevel.
    canvas().Line(QPointF(left - 4, y - 2), QPointF(left - 4, y - 4 + h), bevel1, bevel2);
    canvas().Line(QPointF(left - 4, y - 2), QPointF(left + w + 4, y - 2), bevel1, bevel2);
}

void TObjectPainter::DrawSelectionFrame(const TSceneObject &o, int x, int y)
{
    const TContainerObject *parent = o.parent();
    if (!parent)
        return;
    const double z = zoom();
    const int gx = gridX(), gy = gridY();
    const kit::Color fill = AdjustColor(parent->color, 0.5, 1.3);
    const kit::Color dash = AdjustColor(parent->color, 0.3, 2);
    // The frame covers the cell around the caption centre, scaled by the zoom.
    const int left = rnd(x - gx / 2.0 * z), top = rnd(y - z * (gy + 2) / 2.0);
    const int right = rnd(x + z * gx / 2.0) + 1, bottom = rnd(y + z * (gy / 2.0 - 2)) + 1;
    canvas().FillRect(QRectF(QPointF(left, top), QPointF(right, bottom)), fill);
    const TChildrenMap &grid = parent->Children;
    auto selectedAt = [&](int col, int row) {
        // Columns below 0 and rows below 1 count as unselected.
        if (col < 0 || row < 1 || !grid.contains(col, row))
            return false;
        const TSceneObject *n = grid.at(col, row).Obj;
        return n && n->Selected();
    };
    const int col = o.x1(), row = o.y1();
    // A dashed edge is drawn only where the neighbour is not selected, so adjacent selected cells
    // merge into one outline.
    if (!selectedAt(col - 1, row))
        DashedLines::DrawDashedLineV(canvas(), left, top, bottom, dash, true, false, 5, 3);
    if (!selectedAt(col + 1, row))
        DashedLines::DrawDashedLineV(canvas(), right - 1, top, bottom, dash, true, false, 5, 3);
    if (!selectedAt(col, row - 1))
        DashedLines::DrawDashedLineH(canvas(), top, left, right, dash, true, false, 5, 3);
    if (!selectedAt(col, row + 1))
        DashedLines::DrawDashedLineH(canvas(), bottom - 1, left, right, dash, true, false, 5, 3);
}

// ---------------------------------------------------------------- containers

void TObjectPainter::DrawInRect(TContainerObject &c, bool highlight, double x, double y,
                                double right, double bottom, double alpha)
{
    if (c.expanded) {
        ContainerPainter::DrawExpandedFrame(frame(), c, rnd(x), rnd(y), rnd(right), rnd(bottom),
                                            alpha);
        // The icon is drawn over the open frame; a folder without its own icon draws none while
        // expanded.
        c.DrawIcon(*this, highlight, x, y, alpha);
        return;
    }
    // A collapsed container with children gets a badge, then draws like an ordinary cell.
    if (c.ChildCount > 0)
        ContainerPainter::DrawChildBadge(frame(), c, x, y);
    TObjectPainter::DrawAt(c, highlight, x, y, alpha);
}

void TObjectPainter::DrawScrollBars(TContainerObject &c, double x, double y)
{
    ContainerPainter::DrawContainerScrollBars(frame(), c, x, y);
}
