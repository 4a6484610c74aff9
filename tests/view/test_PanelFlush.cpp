// The render panel paints a frame while its flush finishes it, band by band:
// straight into the window's backing store where the bands are opaque, else
// through its painter. What reaches the window is what a blit of the finished
// frame on the next paint gives (the panel at an offset in its window, a frame
// not a whole number of bands high, a frame older than a resize, translucent
// frames, a child covering part of the panel), and where the panel cannot
// paint at once the frame waits for its next paint as before.
#include "platform/kit/RasterCanvas.h"
#include "view/window/BandPainter.h"
#include "view/window/PanelCanvas.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr QSize kPanel(150, 3 * kit::RasterCanvas::kBandRows + 5);
constexpr QRect kPlace(QPoint(13, 7), kPanel); // the panel in its window

// A frame of fills and lines across the bands, begun with a clear of `ground`.
void DrawFrame(kit::RasterCanvas &c, kit::Color ground, int shift)
{
    c.Clear(ground);
    c.FillRect(QRectF(5 + shift, 20, 60, 40), 0x80FF8040);
    c.FillRect(QRectF(40, kit::RasterCanvas::kBandRows - 3, 90, 7.5), 0xFF00FF00);
    c.Line(QPointF(0, 0), QPointF(149, 100), 0xFFFFFFFF, 0x40FF00FF);
    c.FillCircle(QPointF(100, 70 - shift), 12.5, 0xC00000FF, kit::BlendMode::Additive);
}

// A widget that paints all of itself blue: the window paints nothing of
// what lies under it.
class Cover : public QWidget {
public:
    explicit Cover(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::blue); }
};

class PanelFlush : public ::testing::Test {
protected:
    QWidget window;
    TPanelCanvas *panel = nullptr;

    void SetUp() override
    {
        window.resize(kPlace.right() + 20, kPlace.bottom() + 20);
        panel = new TPanelCanvas(&window);
        panel->setGeometry(kPlace);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }
    void TearDown() override { TBandPainter::AllowDirect(true); }

    // The window's pixels (its backing store) where the panel is.
    QImage Shown() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(
            kPlace);
    }
    // The panel's pixels after the frame is blitted on a paint of its own.
    QImage Blitted(const QImage &frame)
    {
        panel->Present(frame);
        panel->repaint();
        return Shown();
    }
};

// A frame flushed in bands and painted shows as the same frame blitted.
TEST_F(PanelFlush, AFramePaintedAsItIsFlushedShowsAsTheFrameBlitted)
{
    const struct {
        const char *what;
        QSize frame;
        kit::Color ground;
        bool direct;
        std::function<void(QWidget &)> setUp;
    } cases[] = {
        {"an opaque frame, copied straight", kPanel, 0xFF203040, true, {}},
        {"an opaque frame through the painter", kPanel, 0xFF203040, false, {}},
        {"a translucent frame (blended)", kPanel, 0x60FFFFFF, true, {}},
        {"a frame older than a resize", kPanel - QSize(30, 17), 0xFF203040, true, {}},
        {"a frame larger than the panel", kPanel + QSize(25, 40), 0xFF203040, true, {}},
        {"a child over part of the panel", kPanel, 0xFF203040, true,
         [](QWidget &p) {
             auto *child = new QWidget(&p);
             child->setAutoFillBackground(true);
             QPalette pal = child->palette();
             pal.setColor(QPalette::Window, Qt::red);
             child->setPalette(pal);
             child->setAttribute(Qt::WA_OpaquePaintEvent);
             child->setGeometry(20, 30, 40, 25);
             child->show();
         }},
    };
    for (const auto &k : cases) {
        TBandPainter::AllowDirect(k.direct);
        if (k.setUp)
            k.setUp(*panel);
        kit::RasterCanvas canvas(k.frame), whole(k.frame);
        canvas.SetBanded(true);
        // What the window showed before matters to a translucent frame.
        DrawFrame(whole, 0xFF000000 | k.ground, 9);
        const QImage before = Blitted(whole.Image().copy());
        DrawFrame(canvas, k.ground, 0);
        const quint64 presented = panel->FramesPresented();
        panel->PresentFlushing(canvas);
        EXPECT_EQ(panel->FramesPresented(), presented + 1) << k.what;
        EXPECT_EQ(canvas.KeptCalls(), 0u) << k.what;
        const QImage shown = Shown();
        DrawFrame(whole, k.ground, 0);
        EXPECT_EQ(panel->LastFrame(), whole.Image()) << k.what;
        Blitted(before.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        EXPECT_EQ(shown, Blitted(whole.Image().copy())) << k.what;
        qDeleteAll(panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }
}

// A frame painted as it was flushed is painted again by the window's later
// paints as the frame blitted whole: a paint of all or part of the panel, a
// widget over it that goes away, a window whose backing store is made anew
// (none of them leaves the frame's pixels where the bands went).
TEST_F(PanelFlush, ALaterPaintShowsTheFramePaintedAsItWasFlushed)
{
    const struct {
        const char *what;
        std::function<void(QWidget &window, TPanelCanvas &panel)> after;
    } cases[] = {
        {"a paint of the whole panel", [](QWidget &, TPanelCanvas &p) { p.repaint(); }},
        {"a paint of a part across two bands",
         [](QWidget &, TPanelCanvas &p) { p.repaint(QRect(10, kit::RasterCanvas::kBandRows - 6, 50, 20)); }},
        {"an opaque widget over the panel, gone again",
         [](QWidget &w, TPanelCanvas &) {
             Cover cover(&w);
             cover.setGeometry(kPlace.adjusted(30, 20, -40, -30));
             cover.show();
             cover.repaint();
             cover.hide();
             QApplication::processEvents();
             w.repaint();
         }},
        {"a window grown",
         [](QWidget &w, TPanelCanvas &) {
             w.resize(w.size() + QSize(300, 200));
             QApplication::processEvents();
             w.repaint();
         }},
    };
    for (const auto &k : cases) {
        kit::RasterCanvas canvas(kPanel), whole(kPanel);
        canvas.SetBanded(true);
        DrawFrame(whole, 0xFF203040, 4);
        const QImage blitted = Blitted(whole.Image().copy());
        // Something else first, so a paint that left the window as it was would show.
        QImage grey(kPanel, QImage::Format_ARGB32_Premultiplied);
        grey.fill(0xFF808080);
        Blitted(grey);
        DrawFrame(canvas, 0xFF203040, 4);
        panel->PresentFlushing(canvas);
        k.after(window, *panel);
        EXPECT_EQ(Shown(), blitted) << k.what;
        EXPECT_EQ(panel->LastFrame(), whole.Image()) << k.what;
    }
    window.resize(kPlace.right() + 20, kPlace.bottom() + 20);
}

// Hidden, the panel keeps the flushed frame for its next paint; painting
// already (its first frame is drawn from its first paint), it blits it.
TEST_F(PanelFlush, AFrameThePanelCannotPaintNowWaitsForItsPaint)
{
    kit::RasterCanvas canvas(kPanel), whole(kPanel);
    canvas.SetBanded(true);
    DrawFrame(whole, 0xFF405060, 0);

    panel->hide();
    DrawFrame(canvas, 0xFF405060, 0);
    panel->PresentFlushing(canvas);
    EXPECT_EQ(canvas.KeptCalls(), 0u);
    EXPECT_EQ(panel->LastFrame(), whole.Image());
    panel->show();
    panel->repaint();
    EXPECT_EQ(Shown(), whole.Image().convertToFormat(QImage::Format_RGB32));

    // A new panel's first paint asks for its first frame.
    auto *first = new TPanelCanvas(&window);
    first->setGeometry(kPlace);
    first->onFirstPaint = [&] {
        DrawFrame(canvas, 0xFF405060, 0);
        first->PresentFlushing(canvas);
    };
    first->show();
    first->repaint();
    EXPECT_EQ(first->LastFrame(), whole.Image());
    EXPECT_EQ(Shown(), whole.Image().convertToFormat(QImage::Format_RGB32));
}

} // namespace
