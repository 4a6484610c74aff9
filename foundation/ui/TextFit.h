#pragma once
#include <QList>
class QWidget;

// The dialogs place their controls at fixed places, sized for the built-in
// texts; a language's texts may be longer. These measure the texts as they
// stand now (after a translation) and make room for them.

// The width a label, check box, radio or push button needs for its text
// (0 for other widgets and for empty or word-wrapped texts).
int TextWidthNeeded(const QWidget *w);

// Widens every label, check box and radio button under the window whose text
// is wider than it, as far as the free room on its right goes: up to the next
// control on its row or its parent's right edge.
void FitTextsToRoom(QWidget *window);

// Lays push buttons out in a row from x, each as wide as minWidth or its text
// needs, gap apart. Returns the row's right edge.
int LayOutButtonRow(const QList<QWidget *> &buttons, int x, int y, int minWidth, int gap);

// Widens a column of labels to the widest of their texts; the controls beside
// them move right by as much. Returns that move (0 when every text fits).
int WidenLabelColumn(const QList<QWidget *> &labels, const QList<QWidget *> &beside);
