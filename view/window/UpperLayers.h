#pragma once
#include <functional>

class IDesktopNotes;
class IEditorOpener;
class IServerLink;
class TSceneObject;

// The today window of the editors' layer: the tray, the start-up and the
// reminder pop-ups reach it through this.
class ITodayWindow {
public:
    virtual ~ITodayWindow() = default;
    // Lists today's occurrences and slides in; with force false an empty day
    // shows nothing.
    virtual void Popup(bool force) = 0;
};

// The chooser of an event's reminder sound ("Reminder sound...").
class ISoundChooser {
public:
    virtual ~ISoundChooser() = default;
    virtual void ShowForm(TSceneObject &event) = 0;
};

// What the layers above the view (editors, reminders, collaboration) give the
// main window. app/ makes them and plugs them in before the scene is created;
// an empty entry leaves the scene's do-nothing default. Not owned.
struct TUpperLayers {
    IEditorOpener *editors = nullptr;
    IServerLink *server = nullptr;
    ITodayWindow *today = nullptr;
    ISoundChooser *sounds = nullptr;
    // The windows of the notes shown on the desktop.
    IDesktopNotes *desktopNotes = nullptr;
    // Start-up's automatic login (with the last login and the remembered
    // password); empty: there is no server client.
    std::function<void()> autoLogin;
    // New while a server project is open: the properties of a new server
    // project; empty: New does nothing then.
    std::function<void()> newServerProject;
    // "Properties" of the scene menu on the root level of a server project:
    // the open project's properties; empty: the item stays hidden.
    std::function<void()> serverProjectProperties;
};
