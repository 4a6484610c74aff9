/*
 * Builds a menu with one item for each entry of ChatSmileys, in that order, and each item hands
 * its code to the chosen hook when triggered. SetImageRoot later gives the items their pictures by
 * walking the same list.
 */
#include "collab/chat/SmileyMenu.h"

#include "foundation/Utils.h"

#include <QAbstractButton>
#include <QAction>
#include <QIcon>

TSmileyMenu::TSmileyMenu(QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("PopupMenuSmileys"));
    for (const TChatSmiley &smiley : ChatSmileys()) {
        const QString code = smiley.code;
        QAction *item = addAction(code);
        // The item's name comes from its picture; codes hold characters a name
        // should not.
        item->setObjectName(QStringLiteral("itmSmiley_") + QString(smiley.image).section(u'.', 0, 0) +
                            QStringLiteral("_notranslate"));
        // The code is captured by value, so each item sends its own; when chosen is unset, a pick
        // does nothing.
        connect(item, &QAction::triggered, this, [this, code] {
            if (chosen)
                chosen(code);
        });
    }
}

void TSmileyMenu::SetImageRoot(const QString &imageRoot)
{
    QString root = imageRoot;
    // An empty root stays empty, so the path then starts at "Images/Smiles/".
    if (!root.isEmpty() && !root.endsWith(u'/'))
        root += u'/';
    const QList<QAction *> items = actions();
    qsizetype i = 0;
    // Items are matched to smileys by position, which holds while the menu keeps exactly the
    // actions the constructor added, in their order.
    for (const TChatSmiley &smiley : ChatSmileys())
        items[i++]->setIcon(QIcon(root + QStringLiteral("Images/Smiles/") + QString(smiley.image)));
}

void TSmileyMenu::PopupBelow(QAbstractButton &button) { popup(button.mapToGlobal(QPoint(0, button.height()))); }
