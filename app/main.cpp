// Quorvane: start-up. Each step is logged; the process ends with exit code 1.
#include "foundation/ProgramLog.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    ProgramLog().Add(QStringLiteral("Initializing."));
    // The main window does not exist yet: nothing more to run.
    return 1;
}
