/*
 * Marks menu items with an integer Tag kept as the action's data and finds an item again by that
 * Tag, also inside sub-menus. The menu box's button pops its menu up unless the box is read-only;
 * a picked item sets the box's value and caption when AutoValue is on and is then passed on
 * through Picked.
 */
#include "editors/MenuBox.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

QAction *AddTaggedItem(QMenu *menu, const char *name, const QString &caption, int tag)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setData(tag);
    return a;
}

// A null item gives 0, as does an item whose data holds no number.
int TagOf(const QAction *item) { return item ? item->data().toInt() : 0; }

QAction *ItemOfTag(const QMenu *menu, int tag)
{
    if (!menu)
        return nullptr;
    for (QAction *a : menu->actions()) {
        // Sub-menus are searched before the items after them; the first match wins.
        if (a->menu()) {
            if (QAction *inner = ItemOfTag(a->menu(), tag))
                return inner;
        } else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == tag) {
            return a;
        }
    }
    return nullptr;
}

TMenuBox::TMenuBox(QWidget *parent, const char *name, QRect geometry, QMenu *menu) : TButtonEdit(parent, name, geometry)
{
    SetMenu(menu);
    connect(this, &TButtonEdit::ButtonClick, this, &TMenuBox::OpenMenu);
    connect(menu, &QMenu::triggered, this, [this](QAction *item) {
        // The value is set before Picked is emitted.
        if (AutoValue)
            SetValue(TagOf(item));
        emit Picked(item);
    });
}

void TMenuBox::SetValue(int value)
{
    m_value = value;
    ShowCaption();
}

void TMenuBox::ShowCaption()
{
    if (const QAction *item = ItemOfTag(Menu(), m_value))
        SetText(item->text());
}

void TMenuBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    Button()->setEnabled(!readOnly);
}

void TMenuBox::OpenMenu()
{
    if (!m_readOnly && Menu())
        Menu()->popup(MenuPosition());
}
