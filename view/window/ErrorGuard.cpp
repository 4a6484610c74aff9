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
