#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kit {
class BitmapFont;
class ICanvas;
}
struct TFrame;
class TMouseVars;
class TPersonObject;
class TSceneObject;
class TTimeline;

// How every dated object draws itself on the timeline: its bar, its icon and its
// caption, for the timeline pane's passes and for the drag feedback. The
// class decides the colours and lengths: events by their bar colour and length,
// persons by their life line and face, everything else a short default bar.
// X and Y are the top-left corner of the occurrence's bar in panel pixels.
class TTimelineObjectPainter {
public:
    TTimelineObjectPainter(const TTimeline &timeline, const TMouseVars *mouse = nullptr)
        : m_timeline(timeline), m_mouse(mouse)
    {
    }

    // The timeline row height (the project's GridYTimeLine).
    int RowHeight = 18;
    // The timeline pane's left edge: captions of bars that start left of it
    // slide along it.
    int PaneLeft = 0;
    // Its right edge: bars that reach far beyond the pane are drawn only up to
    // a little outside it (a life line may be millions of pixels long).
    int PaneRight = 1 << 24;

    // Bars narrower than this are widened to it.
    static constexpr int kMinBarWidth = 8;

    // The right edge the bar of the object is drawn to when it starts at x
    // with the given length in days (an event's length, a person's age).
    int BarRight(int x, double lengthDays) const;
    // The same with the object's own length.
    int BarRight(const TSceneObject &o, int x) const;

    // right 0: computed from the object.
    void DrawTimelineBar(TFrame &f, TSceneObject &o, int x, int y, uint8_t kind, double alpha,
                         int right = 0) const;
    void DrawTimelineIcon(TFrame &f, TSceneObject &o, int x, int y, double alpha) const;
    void DrawTimelineCaption(TFrame &f, TSceneObject &o, int x, int y, double alpha, int maxWidth,
                             int right) const;
    // Where the caption goes and what of it fits: maxWidth 0 leaves it whole,
    // otherwise it ends before x + maxWidth (the next caption of its row)
    // wherever it is drawn. Nothing when no character fits.
    struct TCaptionPlace {
        QString text;
        QPoint at;  // where the text is drawn
        QRect rect; // the text's box
    };
    std::optional<TCaptionPlace> TimelineCaptionPlace(TFrame &f, TSceneObject &o, int x, int y, int maxWidth,
                                                       int right) const;
    void DrawTimelineCaptionAt(TFrame &f, const TCaptionPlace &place, double alpha) const;
    // Bar, icon and caption together (the drag feedback under the pointer).
    void DrawOnTimeline(TFrame &f, TSceneObject &o, int x, int y, int maxWidth, double alpha,
                        uint8_t kind) const;

    // The text cut to the width with "..." appended; the text itself when it
    // fits, and empty when not even one character fits before the dots.
    static QString FitTimelineCaption(const kit::BitmapFont &font, const QString &text, int width);
    // The caption's indent right of the bar's start, room for the icon.
    int CaptionIndent() const;

    bool Highlighted(const TSceneObject &o) const;

private:
    void DrawBaseBar(TFrame &f, TSceneObject &o, int x, int y, int right, double alpha) const;
    void DrawShadow(TFrame &f, int x, int y, int right, int bottom, double alpha) const;
    void DrawPersonAge(TFrame &f, TPersonObject &p, int x, int y, int right) const;
    void DrawPersonFace(TFrame &f, TPersonObject &p, int x, int y, double alpha) const;
    // FitTimelineCaption with its width, kept per name, width and font: every
    // frame fits the same captions, and the same fitted string drawn again is
    // found by the canvas without comparing its characters.
    struct Fitted {
        QString text, fitted; // text held, so its characters stay where they are
        int width = 0;
        const kit::BitmapFont *font = nullptr;
        uint64_t serial = 0;
        double scale = 0, interleave = 0;
        bool tags = false;
        int fittedWidth = 0;
    };
    const Fitted &fit(const kit::BitmapFont &font, const QString &text, int width) const;
    mutable std::vector<Fitted> m_fitted; // 1,024 once the first caption is fitted
    const TTimeline &m_timeline;
    const TMouseVars *m_mouse;
};
