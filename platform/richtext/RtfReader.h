#pragma once
#include "platform/richtext/ReadLimits.h"

#include <QByteArray>
#include <QStringView>

class QTextDocument;

// Reads a memo into a document, replacing what it held: RTF as the rich-edit
// control of other programs writes it (code pages, \uN with its fallback, font
// and colour tables, bold, italic, underline, strikeout, font, size, colour,
// character set, alignment, bullets), any other text as plain lines. It never
// fails: what it cannot read it reads past. The document's undo history is
// cleared; its default font stands for runs whose font the memo does not name.
namespace RichText {

// Stored bytes: characters above ASCII are bytes of the document's code page.
ReadReport readRtf(const QByteArray &rtf, QTextDocument &doc, const Limits &limits = {});
// Memo text: characters above ASCII are themselves.
ReadReport readRtf(QStringView rtf, QTextDocument &doc, const Limits &limits = {});

} // namespace RichText
