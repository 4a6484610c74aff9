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
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return window;
}
