#pragma once
#include "view/dialogs/DialogControls.h"

class QAction;
class QMenu;

// A menu item of the editors' pop-up menus: its component name, its caption
// and its Tag (the value it stands for, kept as the action's data).
QAction *AddTaggedItem(QMenu *menu, const char *name, const QString &caption, int tag);
// The item of a menu (sub-menus included) with that Tag; null when none has it.
QAction *ItemOfTag(const QMenu *menu, int tag);
int TagOf(const QAction *item);

// A read-only box whose button opens its menu under the box; the box holds
// the Tag of the item last picked (its Value) and shows that item's caption.
// With AutoValue off, a picked item only raises Picked and the editor writes
// the box itself (the duration box shows a computed text).
class TMenuBox : public TButtonEdit
{
    Q_OBJECT
public:
    TMenuBox(QWidget *parent, const char *name, QRect geometry, QMenu *menu);

    int Value() const { return m_value; }
    // The value and the caption of its item (the caption stays when no item has it).
    void SetValue(int value);
    // The caption of the current value's item again (after a translation).
    void ShowCaption();
    bool AutoValue = true;
    // While read-only the button opens nothing.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly; }
    // The button's click: the menu under the box.
    void OpenMenu();

signals:
    // An item of the menu was picked (after the box took its value).
    void Picked(QAction *item);

private:
    int m_value = 0;
    bool m_readOnly = false;
};
