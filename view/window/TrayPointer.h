#pragma once
#include <QObject>
#include <functional>

// The pointer on the tray icon: the icon shows its hover picture while the
// pointer is on it and its pressed picture while the left button is held, and
// once the pointer has rested on it for a while the pop-up the settings ask
// for comes (the caller's popup, on its one-shot timer). The desktop's tray
// tells nothing of the pointer through the tray icon's own interface; the
// window of the icon in an X tray does see it, and this watches that window.
class TTrayPointer : public QObject {
public:
    explicit TTrayPointer(QObject *parent = nullptr);
    ~TTrayPointer() override;

    // The tray picture for a state (1 normal, 2 hover, 3 pressed).
    std::function<void(int state)> drawState;
    // Starts and stops the pop-up's timer.
    std::function<void()> startPopupTimer, stopPopupTimer;
    // The pointer left: the pictures are made again first when the screen's
    // colour depth is not the one they were made for.
    std::function<void()> checkColourDepth;

    void MouseEnter();
    void MouseExit();
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);

    // Whether an object is the window of a tray icon in an X tray.
    static bool IsTrayIconWindow(const QObject *o);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
