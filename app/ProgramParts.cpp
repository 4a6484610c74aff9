#include "app/ProgramParts.h"

#include "view/window/MainWindow.h"

#include <QDir>

QString HandedOverProject(const QStringList &arguments, const QString &workingFolder)
{
    const QString joined = arguments.join(QLatin1Char(' '));
    if (joined.trimmed().isEmpty())
        return QString();
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(joined));
}

void TProgramEditors::ShowDetails(TSceneObject &obj, bool isNew)
{
    if (details)
        details->ShowDetails(obj, isNew);
}

void TProgramEditors::PopupReminder(TSceneObject &obj, int kind)
{
    if (reminders)
        reminders->PopupReminder(obj, kind);
}

TProgramParts::TProgramParts(TFormMain &main) : m_main(main)
{
    TUpperLayers layers;
    layers.editors = &m_editors;
    m_main.PlugUpperLayers(layers);
}

TProgramParts::~TProgramParts() = default;
