#include "app/ProgramParts.h"

#include "editors/DetailOpener.h"
#include "view/drawing/FormGraph.h"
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

void TProgramEditors::ObjectsFreed(TScene &scene)
{
    if (details)
        details->ObjectsFreed(scene);
    if (reminders)
        reminders->ObjectsFreed(scene);
}

void TProgramEditors::CloseAllEditors()
{
    if (details)
        details->CloseAllEditors();
    if (reminders)
        reminders->CloseAllEditors();
}

TProgramParts::TProgramParts(TFormMain &main) : m_main(main)
{
    TEditorEnvironment environment;
    environment.icons = &m_main.Graph().IconSets;
    m_details = std::make_unique<TDetailOpener>(environment);
    RegisterProgramEditors(*m_details);
    m_editors.details = m_details.get();

    TUpperLayers layers;
    layers.editors = &m_editors;
    m_main.PlugUpperLayers(layers);
}

TProgramParts::~TProgramParts() = default;
