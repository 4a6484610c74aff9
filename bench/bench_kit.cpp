// Frame pieces of the drawing layer on a full-HD raster canvas: the background
// tiles, a field of tinted icons and a crowd of captions, warm (the prepared
// images of the previous frame are reused, as between real frames).
#include "bench_support.h"
#include "platform/kit/AssetArchive.h"
#include "platform/kit/RasterCanvas.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace kit;

namespace {

// Every canvas in this file has this full-HD size, and the draw positions below are kept inside
// it.
const QSize kFrame(1920, 1080);

// Builds a premultiplied ARGB picture with a diagonal gradient. When round, only an antialiased
// ellipse inset 2 px is painted and the corners stay transparent; otherwise the whole rectangle is
// filled.
QImage Shaded(QSize size, QColor from, QColor to, bool round)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // Clears the image first, because a fresh QImage holds undefined pixels and the round case
    // never paints its corners.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    if (round) {
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 2, size.width() - 4, size.height() - 4));
    } else {
        p.fillRect(img.rect(), g);
    }
    return img;
}

struct Assets {
    ImageList background{"Sprites"};
    ImageList icons{"SceneIcons"};
    FontList fonts;
    QStringList captions;

    Assets()
    {
        // Four distinct 256 px quarters: the blue of the start colour steps 230, 220, 210, 200.
        for (int i = 0; i < 4; ++i)
            background.Add(KitImage::FromPicture(QStringLiteral("quarter%1").arg(i),
                                                 Shaded(QSize(256, 256), QColor(210, 220, 230 - 10 * i),
                                                        QColor(190, 200, 215), false)));
        // Twenty-four round icons whose hues step by 15 degrees, from 0 to 345.
        for (int i = 0; i < 24; ++i)
            icons.Add(KitImage::FromPicture(QStringLiteral("icon%1").arg(i),
                                            Shaded(QSize(48, 48), QColor::fromHsv(i * 15, 90, 250),
                                                   QColor::fromHsv(i * 15, 200, 160), true)));
        // A caption font made the way the art generator makes them, read back
        // through an archive.
        QFont qf(QStringLiteral("DejaVu Sans"));
        qf.setPixelSize(12);
        AssetArchiveWriter w;
        w.AddFont(QStringLiteral("Caption"), AssetArchiveWriter::FontFromQFont(qf, 32, 0x4FF));
        AssetArchive a;
        a.OpenBytes(w.ToBytes());
        a.LoadFonts(fonts);
        // The shadow and spacing settings apply only when the archive gave back a font at index 0.
        if (BitmapFont *f = fonts.Font(0)) {
            f->Interleave = 1.0;
            f->Shadow = true;
            f->ShadowDistance = 0.5;
            f->ShadowColor = 0xFF000000;
        }
        // The number is zero-padded to four digits and then cut to 20 characters. For example, i =
        // 7 gives the 22-character "Заметка 0007 — note ab", which is kept as "Заметка 0007 — note
        // ".
        for (int i = 0; i < 2000; ++i)
            captions << QStringLiteral("Заметка %1 — note ab").arg(i, 4, 10, QLatin1Char('0')).left(20);
    }
};

// A function-local static, so the assets are built on the first call and shared by every
// benchmark, outside any timed loop.
Assets &TheAssets()
{
    static Assets assets;
    return assets;
}

// With 512 steps from x = -100 and y = -37, four columns (-100, 412, 924, 1436) and three rows
// (-37, 475, 987) cover the frame. That makes 12 tiles of 4 quarters, or 48 draws.
void Background(RasterCanvas &c, const Assets &a)
{
    // The 512-unit tile of four quarters, scrolled by an odd offset.
    for (int y = -37; y < kFrame.height(); y += 512)
        for (int x = -100; x < kFrame.width(); x += 512)
            for (int q = 0; q < 4; ++q)
                c.DrawImage(a.background, q, QPointF(x + (q % 2) * 256, y + (q / 2) * 256), 1.0, 0);
}

void Icons(RasterCanvas &c, const Assets &a)
{
    static const Color tints[] = {0xFFFFFFFF, 0xFF80C0FF, 0xFFFFC080, 0xC0FFFFFF};
    // Positions wrap at 1880 and 1040, so a 48 px icon at scale 0.7 (about 34 px) ends by x 1914,
    // inside the 1920 frame.
    for (int i = 0; i < 1000; ++i)
        c.DrawImage(a.icons, i % 24, QPointF((i * 37) % 1880, (i * 53) % 1040), 0.7, 0, tints[i % 4],
                    BlendMode::Tinted);
}

void Captions(RasterCanvas &c, const Assets &a)
{
    const BitmapFont &f = *a.fonts.Font(0);
    // Captions wrap at 1780 by 1060 and alternate between white and near-black text.
    for (int i = 0; i < 2000; ++i)
        c.DrawText(f, QPointF((i * 97) % 1780, (i * 29) % 1060), a.captions[i], i % 2 ? 0xFFFFFFFF : 0xFF202020);
}

// One instantiation per piece. The canvas is created once and reused across iterations, so
// anything it keeps from one draw is there for the next.
template <void (*Draw)(RasterCanvas &, const Assets &)>
void BM_Piece(benchmark::State &state)
{
    const Assets &a = TheAssets();
    RasterCanvas c(kFrame);
    Draw(c, a); // warm the prepared-image cache, as the previous frame did
    for (auto _ : state) {
        Draw(c, a);
        benchmark::DoNotOptimize(c.Image().constBits());
    }
}

void All(RasterCanvas &c, const Assets &a)
{
    Background(c, a);
    Icons(c, a);
    Captions(c, a);
}

// A new canvas for every iteration, with no draw before the timed one, unlike BM_Piece.
void BM_FirstFrameCold(benchmark::State &state)
{
    const Assets &a = TheAssets();
    for (auto _ : state) {
        RasterCanvas c(kFrame);
        All(c, a);
        benchmark::DoNotOptimize(c.Image().constBits());
    }
}

void BM_LoadFontArchive(benchmark::State &state)
{
    QFont qf(QStringLiteral("DejaVu Sans"));
    AssetArchiveWriter w;
    // Twelve fonts, with pixel sizes 9 to 20.
    for (int size = 9; size <= 20; ++size) { // twelve fonts, as the sprite archive holds
        qf.setPixelSize(size);
        w.AddFont(QStringLiteral("Font%1").arg(size), AssetArchiveWriter::FontFromQFont(qf, 32, 0x4FF));
    }
    // Fifty-eight images that alternate between round and square.
    for (int i = 0; i < 58; ++i)
        w.AddImage(QStringLiteral("Image%1").arg(i),
                   AssetArchiveWriter::ImageFromPicture(Shaded(QSize(64, 64), Qt::white, Qt::gray, i % 2)));
    // The archive bytes are made once, so each iteration times only opening the archive and
    // loading its fonts and images.
    const QByteArray bytes = w.ToBytes();
    for (auto _ : state) {
        AssetArchive arch;
        arch.OpenBytes(bytes);
        ImageList images;
        FontList fonts;
        arch.LoadFonts(fonts);
        arch.LoadImages(images);
        benchmark::DoNotOptimize(fonts.Count() + images.Count());
    }
    state.counters["archive_kB"] = double(bytes.size()) / 1024;
}

} // namespace

// Name replaces the template instantiation's name in the report.
BENCHMARK(BM_Piece<Background>)->Name("BM_BackgroundFill1920x1080")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piece<Icons>)->Name("BM_TintedIcons1000Zoom07")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piece<Captions>)->Name("BM_CaptionTexts2000x20")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Piece<All>)->Name("BM_AllThreeOneFrame")->Unit(benchmark::kMillisecond);
// Three fixed iterations, since each one pays the full setup.
BENCHMARK(BM_FirstFrameCold)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadFontArchive)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv) { return BenchSupport::Main(argc, argv); }
