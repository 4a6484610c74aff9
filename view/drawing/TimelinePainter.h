#pragma once
#include "view/drawing/FrameParts.h"
#include "view/drawing/TimelineObjectPainter.h"

#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class IClock;
class TMouseVars;
class TTimeline;

namespace kit {
class BitmapFont;
}

// The timeline pane's contents in every frame: the header band with the
// current moment, the two scale rows with their labels and grid lines, the
// highlight of the timeline's reference period, and the occurrences of the window list
// laid out in rows and drawn by their objects.
class TTimelinePainter : public ITimelinePainter {
public:
    TTimelinePainter(TTimeline &timeline, IClock &clock, const TMouseVars *mouse = nullptr);

    // The project's timeline grid: how close two bars may start before the
    // second moves to another row, and the row height.
    int GridXTimeLine = 150;
    int GridYTimeLine = 18;
    // Weekend days by ISO weekday (1 Monday .. 7 Sunday).
    std::array<bool, 8> Weekend{false, false, false, false, false, false, true, true};

    TTimelineObjectPainter &Objects() { return m_objects; }

    double BackgroundOffsetX() const override;
    void DrawCurrentMoment(TFrame &f) override;
    void DrawScaleRows(TFrame &f) override;
    void DrawOccurrences(TFrame &f) override;
    // How many occurrences the last DrawOccurrences gave a place and drew.
    int OccurrencesDrawn() const { return m_occurrencesDrawn; }

    // One scale row (row 1 the bottom one) of a level's periods, or with
    // highlightPass the highlight of the reference period in that row.
    void DrawTimeLine(TFrame &f, int row, int level, bool highlightPass, bool major, int currentLevel);
    // The rows and positions of the window list's occurrences in the pane
    // (panel pixels). Every entry that gets no place on screen is left at 0.
    void LayoutOccurrences(const QRect &pane);

    // The label of a period of a level whose unit is unitPixels wide.
    QString ScaleLabel(const kit::BitmapFont *font, int level, double periodStart, int unitPixels) const;
    // Whether the hour counts as a work hour; the span wraps over midnight when
    // the last work hour is before the first.
    static bool IsWorkHour(int hour, int firstWorkHour, int lastWorkHour);

private:
    struct Pane {
        int left, top, right, bottom;
        bool alone;
    };
    Pane PaneOf(TFrame &f) const;
    void DrawGridLine(TFrame &f, int x, int from, int to, bool major, uint32_t color) const;
    void DrawPeriodEdge(TFrame &f, int x, int top, int bottom, bool isStart) const;
    void DrawRowBackground(TFrame &f, const Pane &p, int y0, int y1) const;

    TTimeline &m_timeline;
    IClock &m_clock;
    const TMouseVars *m_mouse;
    TTimelineObjectPainter m_objects;
    std::vector<std::vector<QRect>> m_drawnCaptions; // per caption row, in this frame
    int captionHeight(TFrame &f) const;
    int m_occurrencesDrawn = 0;
};
