#pragma once
#include <QPoint>
#include <QStringList>
#include <functional>

class TSceneLayout;
class TObjectCommands;

// Files and folders dropped from the desktop on the render panel. One project
// file opens (after the question whether to save the current project); every
// other drop is attached to the displayed container at the drop point, after
// the question whether to link, copy or move (the object commands ask it). A
// drop on the timeline lands on the nearest point of the work field: a file
// has no date to take there.
class TFilesDrop {
public:
    // openProject: opens a project file as a second start would (asks to
    // save the current one first); true when it was loaded.
    TFilesDrop(const TSceneLayout &layout, TObjectCommands &objects,
               std::function<bool(const QString &)> openProject);

    void Drop(const QStringList &paths, QPoint at);

    static bool IsProjectFile(const QString &path);
    // The point of the work field a drop at a panel pixel lands on, relative
    // to the field's pane; the pane's top left when the field is not shown.
    QPoint FieldPoint(QPoint at) const;

private:
    const TSceneLayout &m_layout;
    TObjectCommands &m_objects;
    std::function<bool(const QString &)> m_openProject;
};
