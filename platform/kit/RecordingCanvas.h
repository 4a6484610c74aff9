#pragma once
#include "ICanvas.h"
#include <QStringList>
#include <vector>

namespace kit {

// A canvas that draws nothing and keeps every call, for tests of what a frame
// draws (and as a stand-in canvas). Each call is kept as its operation name and
// its arguments as short texts:
//   rectangles "x,y,w,h", points "x,y", numbers as "%g", colours "$AABBGGRR",
//   images "List#index", fonts "font#number", texts in double quotes,
//   blend modes by name, mirror flags as a number.
// Line() gives e.g. "FillRect 0,0,10,10 $FF0000FF Plain".
// The clip state is kept as a real canvas keeps it. Default arguments repeat
// those of ICanvas, so calls read the same through either type.
class RecordingCanvas : public ICanvas
{
public:
    struct Call {
        QString op;
        QStringList args;
        QString Line() const { return args.isEmpty() ? op : op + u' ' + args.join(u' '); }
    };

    explicit RecordingCanvas(QSize size = QSize(800, 600)) : m_size(size) {}

    const std::vector<Call> &Calls() const { return m_calls; }
    QStringList Lines() const;
    // The calls of one operation, as lines.
    QStringList Lines(const QString &op) const;
    int Count(const QString &op) const;
    void Clear() { m_calls.clear(); }
    void SetSize(QSize size) { m_size = size; }

    static QString Hex(Color c);

    QSize Size() const override { return m_size; }
    void SetClipRect(const QRect &rect) override;
    void IntersectClipRect(const QRect &rect) override;
    void SetClipping(bool on) override;
    void RestoreClip() override;
    ClipState Clip() const override { return m_clip; }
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
    void Flush() override;
    using ICanvas::DrawText;
    using ICanvas::Line;

private:
    void add(const char *op, QStringList args) { m_calls.push_back({QString::fromLatin1(op), std::move(args)}); }
    void save() { m_saved.push_back(m_clip); }

    QSize m_size;
    ClipState m_clip;
    std::vector<ClipState> m_saved;
    std::vector<Call> m_calls;
};

} // namespace kit
