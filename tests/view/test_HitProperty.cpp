// The pointer finds what the field shows: for small random scenes (seeded),
// every pixel of an object's drawn icon or caption that lies in its own cell
// and on its body disc hits that object, and no pixel hits an object's body
// where the frame did not draw that object's cell. The drawn places are taken
// from the frame's own drawing calls, not from the hit test's arithmetic.
#include "fielddraw_fixture.h"

#include "view/canvas/HitTest.h"
#include "view/canvas/SceneLayout.h"
#include "view/canvas/SceneLayoutPanes.h"

#include <map>
#include <random>

namespace {

// A recording canvas that also keeps, for every image and text, where it went
// and the clip it was cut to.
class PlacingCanvas : public kit::RecordingCanvas {
public:
    struct Placed {
        const kit::ImageList *list = nullptr; // null for texts
        int index = -1;
        QRectF rect;
        QString text;
        QRect clip; // empty when clipping was off
    };
    std::vector<Placed> placed;

    using kit::RecordingCanvas::RecordingCanvas;
    void DrawImage(const kit::ImageList &list, int index, QPointF at, double scale, int pattern, kit::Color color,
                   kit::BlendMode mode, int mirror) override
    {
        kit::RecordingCanvas::DrawImage(list, index, at, scale, pattern, color, mode, mirror);
        const kit::KitImage *im = list.Image(index);
        const QSizeF size = im ? QSizeF(im->VisibleSize()) * scale : QSizeF();
        placed.push_back({&list, index, QRectF(at, size), QString(), clipNow()});
    }
    void DrawText(const kit::BitmapFont &font, QPointF at, const QString &text, kit::Color top,
                  kit::Color bottom) override
    {
        kit::RecordingCanvas::DrawText(font, at, text, top, bottom);
        const QSizeF size(font.TextWidth(text), font.TextHeight(text));
        placed.push_back({nullptr, -1, QRectF(at, size), text, clipNow()});
    }

private:
    QRect clipNow() const { return Clip().on ? Clip().rect : QRect(); }
};

class HitProperty : public FieldDrawTest, public ::testing::WithParamInterface<int> {
protected:
    static constexpr int kIcons = 24;
    TSceneLayout layout{TSceneLayout::ModeField, 0.6};
    std::unique_ptr<TSceneLayoutPanes> panes;
    std::mt19937 rng;
    std::map<int, TSceneObject *> byIcon;   // scene-icon index -> object
    std::map<QString, TSceneObject *> byName;

    void SetUp() override
    {
        // One full 128-pixel icon per object, so every drawn icon names its object.
        const QString icons = dir.path() + QStringLiteral("/Data/Icons/LargeSystem/");
        for (int i = 0; i < kIcons; ++i)
            ArtFixture::WritePng(icons + QStringLiteral("%1_Own%2.png").arg(i, 2, 10, QLatin1Char('0')).arg(i),
                                 QSize(128, 128));
        FieldDrawTest::SetUp();
        if (HasFatalFailure())
            return;
        layout.SetDisplaySize(panel.size);
        panes = std::make_unique<TSceneLayoutPanes>(layout);
        graph->SetLayout(panes.get());
        rng.seed(uint32_t(GetParam()));
    }
    void TearDown() override
    {
        graph->SetLayout(nullptr);
        FieldDrawTest::TearDown();
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    void own(TSceneObject *o)
    {
        const int icon = graph->IconSets.SceneIcons.IndexOf(QStringLiteral("Own%1").arg(byIcon.size()));
        ASSERT_GE(icon, 0);
        o->iconName = QStringLiteral("Own");
        o->SceneIconIndex = icon;
        byIcon[icon] = o;
        byName[o->GetName()] = o;
    }

    // Notes and collapsed folders in free cells of the root and of one or two
    // expanded folders (their own rows 1 and down), nothing covering anything.
    void buildScene()
    {
        const int grid = pick(0, 1) ? 40 : 50;
        scene->GridX = scene->GridY = grid;
        scene->HalfGridY = grid / 2;
        const double zooms[] = {0.75, 1.0, 1.25, 1.5, 2.0};
        scene->Scale = zooms[pick(0, 4)];
        std::vector<std::vector<bool>> taken(40, std::vector<bool>(40, false));
        auto freeCell = [&](int x0, int y0, int w, int h) {
            for (int x = x0; x < x0 + w; ++x)
                for (int y = y0; y < y0 + h; ++y)
                    if (taken[x][y])
                        return false;
            return true;
        };
        auto take = [&](int x0, int y0, int w, int h) {
            for (int x = x0; x < x0 + w; ++x)
                for (int y = y0; y < y0 + h; ++y)
                    taken[x][y] = true;
        };
        int n = 0;
        const int frames = pick(1, 2);
        for (int f = 0; f < frames; ++f) {
            const int w = pick(3, 5), h = pick(3, 4);
            const int x = pick(0, 8), y = pick(1, 6);
            if (!freeCell(x, y, w, h))
                continue;
            take(x, y, w, h);
            TArea *box = frame(QStringLiteral("f%1").arg(n++), x, y, w, h);
            own(box);
            // Children in rows 1.. of the frame; some beyond its bottom, so it scrolls.
            std::vector<std::vector<bool>> inner(w, std::vector<bool>(h + 3, false));
            for (int k = pick(2, 5); k > 0; --k) {
                const int cx = pick(0, w - 1), cy = pick(1, h + 1);
                if (inner[cx][cy])
                    continue;
                inner[cx][cy] = true;
                own(make<TNote>(QStringLiteral("c%1").arg(n++), cx, cy, box));
            }
            box->scrollY = pick(0, 1) ? pick(0, 3 * grid) / 2.0 : 0;
        }
        for (int k = pick(4, 9); k > 0; --k) {
            const int x = pick(0, 12), y = pick(1, 9);
            if (!freeCell(x, y, 1, 1))
                continue;
            take(x, y, 1, 1);
            if (pick(0, 3) == 0) {
                TArea *folder = make<TArea>(QStringLiteral("d%1").arg(n++), x, y);
                own(folder);
            } else {
                own(make<TNote>(QStringLiteral("n%1").arg(n++), x, y));
            }
        }
        root()->scrollX = pick(0, 4) * grid / 4.0 + pick(0, 9) / 10.0;
        root()->scrollY = pick(0, 4) * grid / 4.0 + pick(0, 9) / 10.0;
    }

    // Where an icon's drawing puts its object's cell, and the body disc in it.
    struct Drawn {
        QRectF cell;
        QPointF centre;
        double radius = 0;
        QRect clip;
    };
    Drawn cellOf(const PlacingCanvas::Placed &icon) const
    {
        const double z = scene->Scale, s = settings.IconsScale;
        const QPointF topLeft(icon.rect.left() - z * (scene->GridX / 2) + 62 * z * s,
                              icon.rect.top() - z * (scene->GridY / 2) + 102 * z * s);
        Drawn d;
        d.cell = QRectF(topLeft, QSizeF(scene->GridX * z, scene->GridY * z));
        d.centre = topLeft + QPointF(z * scene->GridX / 2.0, z * (scene->GridY / 2.0 - 5));
        d.radius = z * scene->HalfGridY;
        d.clip = icon.clip;
        return d;
    }
    // A pixel wholly inside the region (a one-pixel margin against rounding).
    static bool wellInside(const Drawn &d, QPoint p)
    {
        const QRectF px(p, QSizeF(1, 1));
        if (!d.cell.adjusted(1, 1, -1, -1).contains(px))
            return false;
        if (!d.clip.isEmpty() && !QRectF(d.clip).adjusted(1, 1, -1, -1).contains(px))
            return false;
        const QPointF c = px.center() - d.centre;
        return std::hypot(c.x(), c.y()) < d.radius - 1.5;
    }
    THitResult hitAt(QPoint p) const { return HitTestField(TFieldHitContext{*scene, layout, p.x(), p.y()}, nullptr); }

    // Builds the scene and draws the field's objects; `cells` receives the
    // drawn cell of every object whose own icon was drawn (collapsed ones: an
    // expanded folder's icon sits in its caption strip, which has its own parts).
    PlacingCanvas canvas{QSize(640, 480)};
    std::map<TSceneObject *, Drawn> cells;
    void drawScene()
    {
        buildScene();
        if (HasFatalFailure())
            return;
        canvas.SetSize(panel.size);
        TFrame f = frameOf(canvas);
        field->DrawObjects(f);
        for (const auto &pl : canvas.placed)
            if (TSceneObject *o = iconOwner(pl)) {
                auto *c = dynamic_cast<TContainerObject *>(o);
                if (!c || !c->expanded)
                    cells[o] = cellOf(pl);
            }
        ASSERT_FALSE(cells.empty());
    }
    TSceneObject *iconOwner(const PlacingCanvas::Placed &pl)
    {
        return pl.list == &graph->IconSets.SceneIcons.images && byIcon.count(pl.index) ? byIcon[pl.index] : nullptr;
    }
};

TEST_P(HitProperty, DrawnIconsAndCaptionsHitTheirObjects)
{
    drawScene();
    if (HasFatalFailure())
        return;
    const QRect field = layout.FieldRect().adjusted(0, 0, -16, -16); // clear of the pane's scroll bars
    int checked = 0;
    for (const auto &pl : canvas.placed) {
        TSceneObject *o = iconOwner(pl);
        if (!o && !pl.list && byName.count(pl.text))
            o = byName[pl.text];
        if (!o || !cells.count(o))
            continue;
        const Drawn &d = cells[o];
        const QRect r = pl.rect.toAlignedRect().intersected(field);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QPoint p(x, y);
                if (!wellInside(d, p))
                    continue;
                ++checked;
                const THitResult h = hitAt(p);
                // The resize grip of the frame holding the object is drawn over it.
                if (h.part == mpResize && h.object == o->parent())
                    continue;
                ASSERT_EQ(h.object, o) << "seed " << GetParam() << " pixel " << x << "," << y << " of "
                                       << o->GetName().toStdString() << " hits "
                                       << (h.object ? h.object->GetName().toStdString() : "nothing") << " part "
                                       << int(h.part);
                ASSERT_EQ(h.part, mpBody);
            }
    }
    EXPECT_GT(checked, 0);
}

TEST_P(HitProperty, ABodyIsHitOnlyWhereItsCellWasDrawn)
{
    drawScene();
    if (HasFatalFailure())
        return;
    const QRect field = layout.FieldRect();
    for (int y = field.top(); y <= field.bottom(); y += 2)
        for (int x = field.left(); x <= field.right(); x += 2) {
            const THitResult h = hitAt(QPoint(x, y));
            if (h.part != mpBody)
                continue;
            auto *c = dynamic_cast<TContainerObject *>(h.object);
            if (c && c->expanded)
                continue; // its icon in the caption strip, found through the strip's rows
            ASSERT_TRUE(cells.count(h.object)) << "seed " << GetParam() << ": " << x << "," << y << " hits "
                                               << h.object->GetName().toStdString() << ", which was not drawn";
            const Drawn &d = cells[h.object];
            const QRectF cell = d.cell.adjusted(-1, -1, 1, 1);
            EXPECT_TRUE(cell.contains(QPointF(x, y))) << "seed " << GetParam() << ": " << x << "," << y << " hits "
                                                      << h.object->GetName().toStdString() << " outside its cell";
            if (!d.clip.isEmpty())
                EXPECT_TRUE(QRectF(d.clip).adjusted(-1, -1, 1, 1).contains(QPointF(x, y)))
                    << "seed " << GetParam() << ": " << x << "," << y << " hits "
                    << h.object->GetName().toStdString() << " where its frame cuts it off (clip " << d.clip.x() << ","
                    << d.clip.y() << " " << d.clip.width() << "x" << d.clip.height() << ", zoom " << scene->Scale
                    << ")";
        }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HitProperty, ::testing::Range(1, 41));

} // namespace
