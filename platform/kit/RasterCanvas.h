#pragma once
#include "ICanvas.h"
#include <QImage>
#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace kit {

// The canvas the program draws its frames on: a QImage in ARGB32
// premultiplied that the view blits to its widget. Fills, lines, discs and the
// blend modes are own pixel loops (exact, and a translucent line never doubles
// its ends); images are drawn from prepared copies, scaled, tinted and
// mirrored once and kept in a cache keyed by image, pattern, colour and size,
// so a frame that repeats the last one only copies pixels. Each font keeps a
// glyph atlas per colour in the same cache, and a text once drawn (with its
// shadow) is kept as one prepared image, so captions that repeat from frame to
// frame cost one copy of their ink. Only images scaled while drawn (zoomed
// far in) go through QPainter.
class RasterCanvas : public ICanvas
{
public:
    explicit RasterCanvas(QSize size = QSize(1, 1));

    // The frame drawn so far (Format_ARGB32_Premultiplied).
    const QImage &Image() const { return m_image; }
    // A new size clears the frame; the clip goes off and saved clips are dropped.
    void Resize(QSize size);
    // Prepared images and texts kept (for tests and the cache budget).
    size_t CachedImages() const { return m_cache.size() + m_atlases.size() + m_shadows.size(); }
    size_t CachedTexts() const { return m_texts.size(); }
    // Prepared images and texts made so far (each a miss of the cache).
    uint64_t CacheMisses() const override { return m_misses; }
    void ClearCache();
    // Above this many bytes of prepared images the cache starts over.
    static constexpr size_t kCacheBudget = size_t(96) << 20;
    // Images drawn larger than this (either side) are scaled while drawn
    // instead of prepared at their size.
    static constexpr int kMaxPrepared = 4096;

    QSize Size() const override { return m_image.size(); }
    void SetClipRect(const QRect &rect) override;
    void IntersectClipRect(const QRect &rect) override;
    void SetClipping(bool on) override;
    void RestoreClip() override;
    ClipState Clip() const override { return m_clip; }
    // Clip states saved and not yet restored.
    size_t SavedClips() const { return m_saved.size(); }
    // A new frame: no clip, nothing saved.
    void ResetClip();
    void Clear(Color color) override;
    void FillRect(const QRectF &rect, Color color, BlendMode mode = BlendMode::Plain) override;
    void FillRect4(const QRectF &rect, const Corners &colors, BlendMode mode = BlendMode::Plain) override;
    void FrameRect(const QRectF &rect, Color color, BlendMode mode = BlendMode::Plain) override;
    void FrameRect4(const QRectF &rect, const Corners &colors, BlendMode mode = BlendMode::Plain) override;
    void Line(QPointF a, QPointF b, Color ca, Color cb, BlendMode mode = BlendMode::Plain) override;
    void FillCircle(QPointF center, double radius, Color color, BlendMode mode = BlendMode::Plain) override;
    void Ring(QPointF center, double radius, Color color, double width = 1.0,
              BlendMode mode = BlendMode::Plain) override;
    void DrawImage(const ImageList &list, int index, QPointF at, double scale, int pattern,
                   Color color = 0xFFFFFFFF, BlendMode mode = BlendMode::Plain,
                   int mirror = MirrorNone) override;
    void StretchImage(const ImageList &list, int index, const QRectF &rect, int pattern,
                      Color color = 0xFFFFFFFF, BlendMode mode = BlendMode::Plain,
                      int mirror = MirrorNone) override;
    void DrawText(const BitmapFont &font, QPointF at, const QString &text, Color top, Color bottom) override;
    using ICanvas::DrawText;
    // The eight pieces put together once per size and colour and kept as one
    // prepared image: a timeline bar's shadow is one blit, not eight.
    void DrawBorderShadow(const ImageList &list, int corner, int edgeH, int edgeV, const QRect &rect, int depth,
                          Color color) override;
    // Frames drawn in bands of rows (off by default). The drawing calls of a
    // frame are kept, each with the clip it was made under, and Flush draws
    // them band by band: every call that reaches a band, in the frame's
    // order, before the next band. A band stays in the processor's cache
    // while the hundreds of small images, fills and texts over it are
    // blended, where a frame drawn call by call sends each of them out to
    // memory (the frame is larger than the caches). The pixels are those of
    // the frame drawn call by call: a call cut to a band draws that band's
    // part of what it draws whole. Clear drops the calls kept before it;
    // Image() is the frame as far as it was flushed.
    void SetBanded(bool on);
    bool Banded() const { return m_banded; }
    // Calls kept and not yet drawn.
    size_t KeptCalls() const { return m_calls.size(); }
    static constexpr int kBandRows = 32;
    void Flush() override { Flush(nullptr); }
    // A band of a flush whose rows are finished: `rows` holds them at the
    // frame's width, the first being row `top` of the frame. Opaque when every
    // pixel is (the band began with an opaque clear, and no drawing mode
    // lowers an opaque pixel's alpha).
    using BandSink = std::function<void(const QImage &rows, int top, bool opaque)>;
    // Flush, giving each band to the sink while it is still in the cache:
    // every row of the frame reaches it once, top to bottom, drawn or not.
    void Flush(const BandSink &sink);
    using ICanvas::Line;

    // Whether rows are blended eight pixels at a time where the processor can
    // (the default); off, the four-pixel and one-pixel forms do all the work.
    // For tests of both; returns whether the asked-for form is in use.
    static bool UseWideBlends(bool on);

    // The pixels a rectangle covers: those whose centres lie inside it.
    static QRect PixelRect(const QRectF &rect);

private:
    struct Key {
        uint64_t serial;
        int pattern; // -1 - t: the whole texture t (a font's glyph atlas)
        Color tint;
        int width, height, mirror;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &k) const;
    };
    // A run of non-transparent pixels in one row of a prepared image.
    struct Run {
        uint16_t x0, x1; // [x0, x1)
        bool opaque;
        bool uniform; // every pixel the same (a stretched edge): blended as one colour
    };
    struct Prepared {
        QImage image; // premultiplied, at the drawn size
        bool opaque = false;
        // Runs of row y are runs[rows[y] .. rows[y + 1]): blits skip the
        // transparent rest (most of a glyph or a round icon).
        std::vector<uint32_t> rows;
        std::vector<Run> runs;
        // Every row clear or all of one colour (a stretched edge).
        bool uniformRows = false;
        QPoint origin; // of a text run: where the pen starts, inside the image
        // Made on the first overlay drawing, so the per-frame blend needs no
        // division (a full-frame overlay image is drawn every frame): the
        // rows as runs of one source pixel each, with its overlay factor; the
        // image is a smooth stretch, so its runs are long and the blend reads
        // the frame alone. A grainy image instead keeps each pixel's factor.
        struct OverlayRun {
            uint16_t x0, x1; // [x0, x1)
            uint32_t source, factor;
        };
        std::vector<uint32_t> overlayRows; // runs of row y: [overlayRows[y], overlayRows[y + 1])
        std::vector<OverlayRun> overlayRuns;
        std::vector<uint32_t> overlayFactors;
        void IndexOverlay();
        // The image's pixels and row length in pixels, found once it is kept.
        const uint32_t *pixels = nullptr;
        qsizetype stride = 0;
        QSize size;
        // The frame (see Clear) that last drew it.
        uint32_t lastUsed = 0;
        void Index();
        void Locate();
        size_t Bytes() const;
    };
    // A text drawn once in its font, colours and options, with its shadow.
    struct TextKey {
        uint64_t serial;
        double scale, interleave, shadowDistance, shadowIntensity;
        bool shadow, tags;
        Color shadowColor, top, bottom;
        QString text;
        bool operator==(const TextKey &) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey &k) const;
    };
    // The texts drawn last, by a slot of their characters' address: captions
    // are drawn from the same strings frame after frame, found here without
    // hashing and comparing their characters. The key holds its text, so the
    // characters stay where they are (and as they are) while it is kept.
    static constexpr int kRecentTextBits = 12;
    struct RecentText {
        TextKey key{};
        Prepared *run = nullptr;
    };
    static size_t RecentTextSlot(const QString &text, uint64_t serial, Color top);
    static bool SameText(const TextKey &kept, const BitmapFont &font, const QString &text, Color top, Color bottom);

    // The prepared images drawn last, by a slot of their key: most frames
    // draw the same few hundred again and again, found here without a walk
    // through the cache's buckets.
    static constexpr int kRecentBits = 8;
    // Images at most this wide are blended row by row whole, their runs unread.
    static constexpr int kWholeRows = 64;
    struct Recent {
        Key key{};
        Prepared *prepared = nullptr;
    };
    static size_t RecentSlot(const Key &k);

    Prepared *prepare(const KitImage &image, int pattern, Color tint, QSize size, int mirror);
    void overlay(Prepared &p, QPoint to);
    void drawPrepared(const KitImage &image, int pattern, const QRectF &dest, Color color, BlendMode mode,
                      int mirror);
    // src's rectangle `from` with its top-left at `to`, inside the clip.
    void blit(const QImage &src, QRect from, QPoint to, BlendMode mode, bool opaque,
              const Color *rowTop = nullptr, const Color *rowBottom = nullptr);
    // Blits a whole prepared image through its runs (plain and tinted modes).
    void blitRuns(const Prepared &p, QPoint to);
    // A font's glyph atlas in one colour at the font's own size, tinted cell
    // by cell as glyphs are first drawn: a caption needs a few dozen glyphs
    // of a sheet of hundreds.
    struct GlyphAtlas {
        QImage image;
        std::vector<bool> ready; // by glyph: its cell is tinted (all are, untinted)
        bool whole = false;      // the texture itself, shared
    };
    GlyphAtlas *glyphAtlas(const KitImage &image, int texture, Color tint);
    const QImage &glyphCell(GlyphAtlas &atlas, const KitImage &image, int texture, Color tint, int glyph,
                            const QRect &cell);
    const Prepared *textRun(const BitmapFont &font, const QString &text, Color top, Color bottom);
    // A border shadow around an inner rectangle of this size, by the images'
    // serials, the size, the depth and the tint.
    struct ShadowKey {
        uint64_t corner, edgeH, edgeV;
        int width, height, depth;
        Color tint;
        bool operator==(const ShadowKey &) const = default;
    };
    struct ShadowKeyHash {
        size_t operator()(const ShadowKey &k) const;
    };
    // Null: drawn piece by piece.
    const Prepared *borderShadow(const ImageList &list, const int (&images)[3], QSize inner, int depth, Color tint);
    void remember(size_t bytes);
    void dropStale();
    void drawShadowed(const BitmapFont &font, QPointF at, const QString &text, Color top, Color bottom);
    void drawGlyphs(const BitmapFont &font, QPointF at, const QString &text, Color top, Color bottom,
                    bool shadow);
    // Pixels covered by the circular band inner..outer, anti-aliased over one pixel.
    void band(QPointF center, double inner, double outer, Color color, BlendMode mode);
    void span(int y, int x0, int x1, uint32_t premul, BlendMode mode);
    // Rows y0..y1 - 1 of column x in one colour.
    void column(int x, int y0, int y1, uint32_t premul, BlendMode mode);
    void pixel(int x, int y, uint32_t premul, BlendMode mode);
    std::pair<int, int> stepsInside(int x0, int y0, int dx, int dy, int n) const;
    void updateBounds();
    // Makes the frame memory of its own to draw into (see Clear).
    void ownFrame();
    void saveClip() { m_saved.push_back(m_clip); }

    // A drawing call kept for Flush (see SetBanded).
    struct Call {
        enum Kind : uint8_t { Clear, Fill, Fill4, Frame4, Line, Circle, Ring, Image, Text, Shadow };
        Kind kind;
        BlendMode mode = BlendMode::Plain;
        int mirror = 0, pattern = 0; // an image's; a shadow's depth in pattern
        // A rectangle's x, y, width and height (fills, frames, images, a
        // shadow's); a line's ends (x, y, x, y); a circle's centre, radius and width.
        double g[4] = {};
        Corners colors;  // the one colour in topLeft; a line's two, a text's top and bottom
        const void *source = nullptr; // the KitImage, the BitmapFont or a shadow's ImageList
        int images[3] = {};           // a shadow's corner, top and left edge
        uint32_t text = 0;            // a text's index in m_callTexts
        QRect bounds;                 // the frame within the clip the call was made under
        QRectF rect() const { return QRectF(g[0], g[1], g[2], g[3]); }
        static Call Rect(Kind kind, BlendMode mode, const QRectF &r, const Corners &colors)
        {
            return {kind, mode, 0, 0, {r.x(), r.y(), r.width(), r.height()}, colors};
        }
    };
    // Keeps the call when frames are drawn in bands (true: nothing to draw
    // now), with the rows top..bottom it may reach.
    bool keep(Call call, double top, double bottom);
    bool keep(const Call &call, const QRectF &reach);
    void drawKept(const Call &call);
    // The frame as it is, band by band, to a sink (a flush with nothing kept).
    void sinkFrame(const BandSink &sink) const;
    void dropKept();

    QImage m_image;
    bool m_banded = false;
    bool m_flushing = false;
    std::vector<Call> m_calls;
    std::vector<QString> m_callTexts;
    std::vector<std::vector<uint32_t>> m_bands; // by band: the calls that reach it, in order
    std::vector<uint32_t> m_bandPixels;         // the band being drawn
    // The frame before the one a panel shows, drawn into again once the
    // panel lets it go (see Clear).
    QImage m_spare;
    ClipState m_clip;
    std::vector<ClipState> m_saved;
    QRect m_bounds; // where drawing may land: the frame, within the clip when on
    std::vector<uint32_t> m_row; // a gradient's colours along a row, reused
    std::unordered_map<Key, Prepared, KeyHash> m_cache;
    std::array<Recent, size_t(1) << kRecentBits> m_recent{};
    std::unordered_map<TextKey, Prepared, TextKeyHash> m_texts;
    std::vector<RecentText> m_recentTexts; // made on the first text drawn
    std::unordered_map<Key, GlyphAtlas, KeyHash> m_atlases;
    std::unordered_map<ShadowKey, Prepared, ShadowKeyHash> m_shadows;
    struct {
        ShadowKey key{};
        Prepared *prepared = nullptr;
    } m_lastShadow; // bars of a row are mostly of one size
    size_t m_cacheBytes = 0;
    uint64_t m_misses = 0;
    uint32_t m_frame = 0; // counts the frames begun (clears)
};

} // namespace kit
