#pragma once
#include "platform/richtext/RtfParser.h"

#include <QStringList>
#include <QTextFormat>

class QTextBlock;
class QTextCharFormat;
class QTextDocument;

// How the codec keeps a memo's formats in a QTextDocument, shared by the
// reader, the writer and whoever compares documents.
namespace RichText {

// The font character set (\fcharsetN) a run was read with, kept on its format
// so that saving names the same set again (an int property).
constexpr int CharsetProperty = QTextFormat::UserProperty + 0x5243;

// The number of a numbered list's first item, kept on the list's format (an
// int property) so that saving gives it again; this Qt shows every list from 1.
constexpr int ListStartProperty = QTextFormat::UserProperty + 0x5244;

int charsetOf(const QTextCharFormat &format); // -1: none
QString familyOf(const QTextCharFormat &format); // empty: the document's font
bool isBold(const QTextCharFormat &format);

Align alignmentOf(const QTextBlock &block);
ListKind listKindOf(const QTextBlock &block);
QTextListFormat::Style listStyle(ListKind kind);
int listStartOf(const QTextListFormat &format); // 1 when none is kept
int listLevelOf(const QTextListFormat &format); // 0 to kListLevels - 1, from the indent
// The label of the item numbered number ("3.", "c.", "iii."); empty for bullets.
QString listLabel(ListKind kind, int number);

// One line per paragraph and per run, with every format the codec reads and
// writes, resolved against the document's default font: two documents that
// describe alike hold the same memo.
QStringList describe(const QTextDocument &doc);

} // namespace RichText
