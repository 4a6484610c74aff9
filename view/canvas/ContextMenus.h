#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QUrl;
class QWidget;
class TCanvasInput;
class TContainerObject;
class TEventObject;
class TFormGraph;
class TMainObjectCommands;
class TMouseVars;
class TScene;
class TSceneLayout;
class TSceneObject;
class TTimeline;

// The three pop-up menus of the render panel: `PopupMenuObject` for an object
// of the work field or the timeline, `PopupMenuScene` for an empty place of
// the work field and `PopupMenuTimeline` for an empty place of the timeline.
// A right click that neither panned nor ended a drag comes here from the
// canvas input; which menu opens follows from what the pointer is over. The
// items call the object commands, which act on the pop-up context set here:
// the object is kept there as a handle, so an item whose object went away
// while its menu was open does nothing.
class TCanvasContextMenus : public QObject {
public:
    // `panel` is the render panel; the menus belong to its window. The canvas
    // input hands its right clicks here from now on.
    TCanvasContextMenus(QWidget &panel, TScene &scene, TMainObjectCommands &commands,
                        const TMouseVars &mouse, const TSceneLayout &layout, TTimeline &timeline,
                        TFormGraph &graph, TCanvasInput &input);
    ~TCanvasContextMenus() override;

    enum class TOrigin { Field, Timeline, Tree };

    // A right click released at a panel pixel: sets the pop-up context, adapts
    // the menu and opens it. Returns the menu opened; nullptr when none opens.
    QMenu *RightClick(int x, int y);
    // The same for a given hot object, hot part and hot container.
    QMenu *RightClickOn(TSceneObject *hot, int part, TContainerObject *hotContainer, int x, int y);
    // A right click on the object tree (eventsList false) or an events list,
    // on the node's object or on no node (nullptr). The root's node and no
    // node open the field's menu, creating in the system folders.
    QMenu *TreeRightClick(bool eventsList, TSceneObject *node);
    // Shows, hides, enables and checks the object menu's items for the object.
    void PrepareObjectMenu(TSceneObject &o, TOrigin origin);
    // The name edit's change: renames the pop-up object at once.
    void RenamePopupObject(const QString &text);

    QMenu *MenuObject() const { return m_objectMenu; }
    QMenu *MenuScene() const { return m_sceneMenu; }
    QMenu *MenuTimeline() const { return m_timelineMenu; }
    QLineEdit *NameEdit() const { return m_nameEdit; }

    // ---- what the window around supplies
    // Opens a prepared menu; unset: at the pointer's screen position.
    std::function<void(QMenu &)> ShowMenu;
    // Delete of a menu opened on a list: the list's own targets (the main
    // tree's selected nodes, or the clicked node of an events list).
    std::function<void()> TreeDelete;
    // Export Selected Contacts to Word; unset: the item is disabled.
    std::function<void()> ExportSelectedContacts;
    // The reminder sound chooser for an event; unset: the item is disabled.
    std::function<void(TEventObject &)> ChooseReminderSound;
    // The desktop's handler for a web or mailto address; false: it failed.
    std::function<bool(const QUrl &)> OpenUrl;
    // The folder Copy To... copies into; empty: cancelled.
    std::function<QString()> AskCopyFolder;
    // The timeline's pop-up calendar showing the day.
    std::function<void(double day)> ShowCalendar;
    // The properties of the open server project; unset: the scene menu's
    // "Properties" stays hidden.
    std::function<void()> ShowProjectProperties;

    // "Properties" of the scene menu: on the root level the open server
    // project's, elsewhere those of the displayed folder.
    void SceneProperties();

private:
    void BuildObjectMenu(QWidget &parent);
    void BuildSceneMenu(QWidget &parent);
    void BuildTimelineMenu(QWidget &parent);
    QMenu *Menu(QWidget &parent, const char *name);
    QAction *Item(QMenu *menu, const char *name, const char *caption, std::function<void()> command = {});
    QAction *Find(const char *name) const;
    void ShowOnDesktop();
    void ShowOnTop();
    void CopyLinksTo();
    void OpenContactAddress(bool email);
    void Open(QMenu &menu);
    void ShowSceneItems(bool all);
    // The separator and "Properties" of the scene menu, while a server project is open.
    void ShowServerItems();

    TScene &m_scene;
    TMainObjectCommands &m_commands;
    const TMouseVars &m_mouse;
    const TSceneLayout &m_layout;
    TTimeline &m_timeline;
    TFormGraph &m_graph;
    QWidget &m_panel;
    QMenu *m_objectMenu = nullptr;
    QMenu *m_sceneMenu = nullptr;
    QMenu *m_timelineMenu = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    TOrigin m_openedFor = TOrigin::Field;
};
