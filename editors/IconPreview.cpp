/*
 * Loads the named scene icon from its source file and shows it at half size in the label, or
 * clears the label.
 */
#include "editors/IconPreview.h"

#include "view/drawing/IconSets.h"

#include <QLabel>

void ShowIconPreview(QLabel *preview, const TIconSets *icons, const QString &iconName)
{
    QImage picture;
    if (icons) {
        const int i = icons->SceneIcons.IndexOf(iconName);
        if (i >= 0)
            picture.load(icons->SceneIcons.SourcePath(i));
    }
    if (picture.isNull()) {
        preview->clear();
        return;
    }
    // A 96 by 64 icon in a 40 by 40 label: half is 48 by 32, bounded to 40 by 32, then scaled to
    // fit keeping its shape.
    QSize half = picture.size() / 2;
    half = half.boundedTo(preview->size()).expandedTo(QSize(1, 1));
    preview->setPixmap(QPixmap::fromImage(picture.scaled(half, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
