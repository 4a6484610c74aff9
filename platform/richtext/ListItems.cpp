#include "platform/richtext/ListItems.h"

#include <QTextBlock>
#include <QTextList>

#ifdef QV_QT_GUI_PRIVATE
#include <QtGui/private/qtextobject_p.h>
#endif

namespace RichText {

void appendListItem(QTextList &list, const QTextBlock &block)
{
#ifdef QV_QT_GUI_PRIVATE
    // QTextList::add marks every item of the list for a new layout (their
    // numbers may have changed), a position look-up each: a list of n items
    // read one by one costs n² of them, minutes for the longest memos. Here
    // the items change no number and the edit block lays the memo out anew
    // anyway, so the items held are set aside while the new one joins, and it
    // goes after them, where it stands in the document.
    auto *d = static_cast<QTextBlockGroupPrivate *>(QObjectPrivate::get(&list));
    QTextBlockGroupPrivate::BlockList held;
    held.swap(d->blocks);
    list.add(block);
    held.append(d->blocks);
    d->blocks.swap(held);
#else
    list.add(block); // without Qt's private headers: the slow way
#endif
}

} // namespace RichText
