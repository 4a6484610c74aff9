#pragma once
#include "platform/richtext/ReadLimits.h"

#include <QString>
#include <QStringView>
#include <memory>

class QTextDocument;

// The memo of a scene object (TNotedObject::MemoText(), its lines joined with
// CR LF) and the document an editor shows it in. Editors load with
// loadMemo(doc, object->MemoText()) and store with
// object->SetMemoText(memoText(doc)).
namespace RichText {

// Whether a memo is stored as rich text ("{\rtf" after optional blanks).
bool isRichText(QStringView memoText);

// Fills doc with the memo: rich text formatted, any other text as plain lines.
ReadReport loadMemo(QTextDocument &doc, QStringView memoText, const Limits &limits = {});
std::unique_ptr<QTextDocument> memoDocument(QStringView memoText);

// The memo text to store for doc: always RTF, all ASCII, its lines ending in
// CR LF, so that splitting it into memo lines and joining them again gives
// it back unchanged.
QString memoText(const QTextDocument &doc);

} // namespace RichText
