#pragma once
#include "ScrollBarModel.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

// The timer behind the scroll bar's auto-repeat; tests put a fake in its place.
class IRepeatTimer
{
public:
    virtual ~IRepeatTimer() = default;
    virtual void Start(int intervalMs, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
};
std::unique_ptr<IRepeatTimer> MakeQtRepeatTimer(QObject *owner);

// A vertical scroll bar drawn only from the skin's twelve scroll-bar bitmaps,
// shown beside lists that hide their own. Nothing is drawn unless all twelve
// pictures loaded (a missing one is logged); the bar still takes presses.
class TALScrollBar : public QWidget
{
    Q_OBJECT
public:
    explicit TALScrollBar(QWidget *parent = nullptr);
    ~TALScrollBar() override;

    TScrollBarModel &Model() { return m_model; }
    const TScrollBarModel &Model() const { return m_model; }

    int Max() const { return m_model.Max(); }
    int Min() const { return m_model.Min(); }
    int PageSize() const { return m_model.PageSize(); }
    int Position() const { return m_model.Position(); }
    void SetMax(int value);
    void SetMin(int value);
    void SetPageSize(int value);
    void SetPosition(int value);
    void SetButtonWidth(int value);
    void SetLargeChange(int value);
    void SetSmallChange(int value);
    void SetScrollerWidth(int value);
    bool MouseInControl() const { return m_mouseIn; }
    bool PicturesComplete() const { return m_complete; }

    void SetRepeatTimer(std::unique_ptr<IRepeatTimer> timer);

    // Called before each area is painted; setting paint to false skips the area.
    std::function<void(TALScrollbarArea area, bool &paint)> OnPaint;

    static constexpr int kScrollPosition = 4; // the scroll code of a position change

signals:
    void Scroll(int scrollCode, int position);
    void Change();
    void MouseIn();
    void MouseOut();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void LoadPictures();
    void Press(QPoint pos, bool doubleClick);
    void PaintArea(QPainter &p, TALScrollbarArea area);
    void DrawAt(QPainter &p, int slot, int y);
    void DrawStretched(QPainter &p, int slot, int top, int bottom);
    int Slot(int normalSlot, bool hot) const { return hot ? normalSlot + 3 : normalSlot; }

    TScrollBarModel m_model;
    std::unique_ptr<IRepeatTimer> m_timer;
    QImage m_pictures[12];
    bool m_complete = false;
    bool m_mouseIn = false;
};
