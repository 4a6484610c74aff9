#pragma once
#include "scene/Repetition.h"
#include <QString>

// What the timeline model asks of the window around it. Defaults stand alone,
// so the model runs in tests and tools without a main window.
class ITimelineHost {
public:
    virtual ~ITimelineHost() = default;
    // The timeline pane's left edge and width in pixels of the render panel.
    virtual int PaneLeft() const { return 0; }
    virtual int PaneWidth() const { return 800; }
    // The last pointer x on the render panel.
    virtual int PointerX() const { return 0; }
    // [OPTIONS VIEW] FirstWorkHour; read at every reset.
    virtual int FirstWorkHour() const { return 9; }
    // The view changed: closing asks to save.
    virtual void SetViewModified() {}
    // The text of the timeline scale box.
    virtual void SetScaleCaption(const QString &) {}
    virtual void RequestRepaint() {}
};

// Opens the reminder pop-ups of the reminder scan. kind 0: early or end
// reminder, 1: reminder at the start; due is the occurrence's date.
class IReminderPopups {
public:
    virtual ~IReminderPopups() = default;
    virtual void OpenReminder(int objNum, int kind, double due) {}
};

// Timeline dates are linear day numbers (Repetition::ToLinear).
namespace TimelineDays {
using Repetition::FromLinear;
using Repetition::ToLinear;
} // namespace TimelineDays
