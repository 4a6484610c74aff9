#pragma once
#include <QCoreApplication>
#include <QPointer>

// The program's one instance of a global window (question box, password
// prompt, hidden owner): made on first use and freed when the application quits.
template <class T>
T *GlobalWindow()
{
    static QPointer<T> window;
    if (!window) {
        window = new T;
        // Deleted at once: once the main loop has ended, deleteLater would never run.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] { delete window.data(); });
    }
    return window;
}
