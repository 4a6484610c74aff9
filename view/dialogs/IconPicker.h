#pragma once
#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class TIconList;

// A small borderless window showing icons in a grid of 36-pixel cells, five to
// a row, opened under a control; a click on one of the first six cells chooses
// it and closes the window, leaving the window closes it too.
class TForm_IconPick : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCell = 36;
    static constexpr int kColumns = 5;
    static constexpr int kChoosable = 6; // the cells a click can choose

    explicit TForm_IconPick(QWidget *parent = nullptr);
    ~TForm_IconPick() override;

    // The picture of the cells; the window takes its size.
    void SetPicture(const QImage &picture);
    QImage Picture() const { return m_picture; }
    // The picture made of these icons, each fitted into its cell in order.
    static QImage DrawPicture(const QList<QImage> &icons);
    // The named icons of a loaded icon list (names not in it leave their cell
    // empty), each cut to the square its motif is drawn in.
    static QList<QImage> IconsOf(const TIconList &list, const QStringList &names);

    // Under the anchor (left - 1, bottom - 2), or above it when the window would
    // leave the screen at the bottom; value is kept for the caller.
    void Popup(QWidget *anchor, int value);
    int Value() const { return m_value; }
    // The cell chosen by the last click that chose one; -1 before that.
    int ChosenCell() const { return m_chosen; }
    // The cell under a point of the picture, or -1 outside the picture.
    int CellAt(QPoint p) const;

    QLabel *SCImageBox() const { return m_box; }

    // Asked for a new frame of the scene once a cell is chosen.
    std::function<void()> RequestRepaint;

signals:
    void Picked(int value, int cell);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void SCImageBoxMouseDown(QPoint p);

    QLabel *m_box = nullptr;
    QImage m_picture;
    int m_value = 0;
    int m_chosen = -1;
};
