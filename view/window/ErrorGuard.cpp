#include "view/window/ErrorGuard.h"
#include "foundation/ProgramLog.h"

bool TErrorGuard::HandleException(const QString &message, const QString &senderClass)
{
    // The log never throws, so counting and showing always follow.
    ProgramLog().Add(QStringLiteral("Error General: ") + message + QStringLiteral("; Sender: ") +
                     senderClass);
    ++ErrorCount;
    const bool ending = ErrorCount > kMaxErrorsPerTick;
    if (ending && terminate)
        terminate();
    if (showError)
        showError(message);
    return ending;
}

TErrorGuard *TGuardedApplication::Active = nullptr;

bool TGuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // The handler may free its receiver before it throws: its class is taken first.
    const QMetaObject *meta = receiver ? receiver->metaObject() : nullptr;
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // Out of the handler: the box the guard shows runs an event loop of its own.
    const QString sender = meta ? QString::fromLatin1(meta->className()) : QString();
    if (Active)
        Active->HandleException(message, sender);
    else
        ProgramLog().Add(QStringLiteral("Error General: ") + message + QStringLiteral("; Sender: ") + sender);
    return false;
}
