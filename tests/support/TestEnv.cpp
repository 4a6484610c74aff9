/*
 * Gives the test processes a headless, isolated environment and the paths of the built program and
 * the source tree. Every folder prepare makes lives under one temporary directory that all calls
 * share.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace TestEnv {

static QTemporaryDir *sandbox()
{
    // Made once, on the first call; QTemporaryDir removes it with its contents when the process
    // ends.
    static QTemporaryDir dir(QDir::tempPath() + "/qvtest-XXXXXX");
    return &dir;
}

void prepare()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = sandbox()->path();
    const QString runtime = root + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QV_KEEP_HOME")) {
        QDir().mkpath(root + "/home/.config");
        QDir().mkpath(root + "/home/.local/share");
        qputenv("HOME", (root + "/home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (root + "/home/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + "/home/.local/share").toLocal8Bit());
    }
}

QString buildBin()
{
    // The environment variable wins when it is set; otherwise the path compiled in through
    // QV_DEFAULT_BUILD_BIN is used.
    return qEnvironmentVariable("QV_BUILD_BIN", QStringLiteral(QV_DEFAULT_BUILD_BIN));
}

QString sourceDir()
{
    return qEnvironmentVariable("QV_SOURCE_DIR", QStringLiteral(QV_DEFAULT_SOURCE_DIR));
}

} // namespace TestEnv
