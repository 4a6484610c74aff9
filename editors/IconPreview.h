#pragma once
#include <QString>

class QLabel;
struct TIconSets;

// Shows a scene icon at half its size in an editor's preview label (never
// beyond the label's box); an icon the sets do not know, or no sets at all,
// leave the label empty.
void ShowIconPreview(QLabel *preview, const TIconSets *icons, const QString &iconName);
