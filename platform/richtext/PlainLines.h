#pragma once
#include "platform/richtext/ReadLimits.h"

#include <QStringList>
#include <QStringView>

class QTextDocument;

// The plain lines of a memo, for the places that show a memo as text (the
// reminder pop-up's two memo lines, the today window, hints): read straight
// from the stored text, without building a document.
namespace RichText {

// Every paragraph and every line break inside one ends a line; formats and
// bullets are dropped, tabs kept. The lines are those of the document the
// memo reads into; an empty memo has none. A plain-text memo gives its lines
// as the scene splits them. With maxLines >= 0 the reading stops after that
// many lines (ask for one more to learn whether more follow).
QStringList plainLines(QStringView memoText, int maxLines = -1, const Limits &limits = {});

// The same lines of a document already built.
QStringList documentLines(const QTextDocument &doc);

} // namespace RichText
