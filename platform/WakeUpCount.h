#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// A diagnostic of an idle program, measured in the running program rather
// than by its processor time (which a loaded machine inflates): counts the
// timer events and the repaint requests of the user-interface thread and
// reports them every period, periods with nothing counted left out. A program
// at rest receives neither; a timer left running shows as a steady count.
// Its own period timer is not counted.
class TWakeUpCount : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(int timerEvents, int repaints, int ms)>;
    explicit TWakeUpCount(Report report, int periodMs = 2000, QObject *parent = nullptr);
    ~TWakeUpCount() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void close();

    Report m_report;
    QTimer m_period;
    QElapsedTimer m_since;
    int m_timerEvents = 0;
    int m_repaints = 0;
};
