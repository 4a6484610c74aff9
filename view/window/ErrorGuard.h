#pragma once
#include <QApplication>
#include <QString>
#include <functional>

// The application-wide handler of errors that reached the event loop: each is
// logged and shown; more than five between two ticks of the 5-second reminder
// timer end the program in an orderly way (a runaway error would otherwise
// flood the user with boxes).
class TErrorGuard {
public:
    static constexpr int kMaxErrorsPerTick = 5;

    std::function<void(const QString &message)> showError; // the standard error box
    std::function<void()> terminate;                       // close the program

    // Returns true when this error asked the program to end.
    bool HandleException(const QString &message, const QString &senderClass);
    // The reminder timer's tick.
    void Tick() { ErrorCount = 0; }

    int ErrorCount = 0;
};

// The program's application object: an exception that leaves an event handler
// goes to the error guard of the main window (TErrorGuard::Active) instead of
// ending the process; without one it is logged.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;

    // The guard errors go to; the main window sets its own.
    static TErrorGuard *Active;
};
