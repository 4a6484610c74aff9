#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes a document as RTF in the form the rich-edit control of other programs
// writes and reads, so that peers and older versions of the program read our
// memos: ASCII only, \ansicpg1251, one font table entry per font and
// character set, \'hh for characters of the font's code page and \uN? for the
// rest, \pard paragraphs with {\pntext} and {\*\pn} bullets, and \par with
// CR LF after every paragraph.
namespace RichText {

QByteArray writeRtf(const QTextDocument &doc);
// The same RTF as text (its characters are all ASCII): the form memos are kept in.
QString writeRtfText(const QTextDocument &doc);

} // namespace RichText
