/*
 * Handles files dropped on the render panel. A drop of exactly one project file goes to the
 * open-project callback when one is set; any other drop goes to the object commands with the drop
 * point moved into the work field. FieldPoint clamps a panel pixel into the field's rectangle and
 * makes it field-relative.
 */
#include "view/canvas/FilesDrop.h"

#include "foundation/ProgramLog.h"
#include "view/canvas/SceneLayout.h"
#include "view/commands/ObjectCommands.h"

#include <QFileInfo>
#include <algorithm>

TFilesDrop::TFilesDrop(const TSceneLayout &layout, TObjectCommands &objects,
                       std::function<bool(const QString &)> openProject)
    : m_layout(layout), m_objects(objects), m_openProject(std::move(openProject))
{
}

bool TFilesDrop::IsProjectFile(const QString &path)
{
    const QFileInfo info(path);
    // The suffix test ignores case and the path must be an existing regular file, so a folder
    // named "x.qvx" is attached rather than opened.
    return info.suffix().compare(QLatin1String("qvx"), Qt::CaseInsensitive) == 0 && info.isFile();
}

QPoint TFilesDrop::FieldPoint(QPoint at) const
{
    const QRect field = m_layout.FieldRect();
    // A hidden or empty field puts every drop at its top-left.
    if (!m_layout.FieldVisible() || field.isEmpty())
        return QPoint(0, 0);
    // Clamped, then made relative: with the field spanning x 200 to 799, a drop at x 900 lands at
    // 599.
    return QPoint(std::clamp(at.x(), field.left(), field.right()) - field.left(),
                  std::clamp(at.y(), field.top(), field.bottom()) - field.top());
}

void TFilesDrop::Drop(const QStringList &paths, QPoint at)
{
    if (paths.isEmpty())
        return;
    ProgramLog().Add(QStringLiteral("Files dropped: ") + paths.join(QStringLiteral(", ")));
    // Two project files, or no callback, are attached like any other files.
    if (paths.size() == 1 && IsProjectFile(paths.front()) && m_openProject) {
        m_openProject(paths.front());
        return;
    }
    const QPoint p = FieldPoint(at);
    m_objects.DropFiles(paths, p.x(), p.y());
}
