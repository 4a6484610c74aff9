#pragma once
#include <QWidget>

// The hidden owner of the pop-up windows that must not get a taskbar entry of
// their own (reminder pop-ups, the today window, desktop notes, the language
// flags' images). It is a top-level window of no size that is never shown;
// windows adopted by it become tool windows transient for it, which window
// managers and taskbars leave out of the task list.
class TFormDumb : public QWidget
{
    Q_OBJECT
public:
    TFormDumb();

    // Makes popup a tool window owned by this one, keeping its other flags.
    void Adopt(QWidget *popup);

protected:
    // It is never shown, whatever asks for it.
    void setVisible(bool visible) override;
};

TFormDumb *FormDumb();
