#pragma once
#include <QCoreApplication>
#include <QPointer>

// The slot of the program's one instance of a global window.
template <class T>
QPointer<T> &GlobalWindowSlot()
{
    static QPointer<T> window;
    return window;
}

// The program's one instance of a global window (question box, password
// prompt, hidden owner): made on first use and freed when the application quits.
template <class T>
T *GlobalWindow()
{
    QPointer<T> &window = GlobalWindowSlot<T>();
    if (!window) {
        window = new T;
        // Deleted at once: once the main loop has ended, deleteLater would never run.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window,
                         [] { delete GlobalWindowSlot<T>().data(); });
    }
    return window;
}

// The instance when it has been made; null before its first use.
template <class T>
T *ExistingGlobalWindow()
{
    return GlobalWindowSlot<T>().data();
}
