#pragma once

class QTextBlock;
class QTextList;

namespace RichText {

// Makes block the last item of list, in a time that does not grow with the
// list. The block must stand after every item the list holds, and the
// caller's edit block must cover it: the reader builds a whole memo in one.
void appendListItem(QTextList &list, const QTextBlock &block);

} // namespace RichText
