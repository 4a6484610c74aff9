/*
 * Thin entry points over the RTF reader and writer: loadMemo and memoDocument fill a document
 * through readRtf with the given or default limits, and memoText writes one back with
 * writeRtfText.
 */
#include "platform/richtext/MemoText.h"

#include "platform/richtext/RtfParser.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <QTextDocument>

namespace RichText {

bool isRichText(QStringView memoText) { return isRtf(memoText); }

ReadReport loadMemo(QTextDocument &doc, QStringView memoText, const Limits &limits)
{
    return readRtf(memoText, doc, limits);
}

std::unique_ptr<QTextDocument> memoDocument(QStringView memoText)
{
    auto doc = std::make_unique<QTextDocument>();
    // The read report is dropped here; a caller that needs to know whether the memo was cut calls
    // loadMemo itself.
    loadMemo(*doc, memoText);
    return doc;
}

QString memoText(const QTextDocument &doc) { return writeRtfText(doc); }

} // namespace RichText
