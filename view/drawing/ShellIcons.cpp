/*
 * Builds the icons shown for links to outside files and folders. An icon comes from the desktop
 * theme by MIME type, or from the callback in the options, and is rendered twice: at 32 pixels for
 * the large list, and at 16 pixels onto a 20 x 18 tile for the tree list. Both lists always grow
 * together, so one index names both entries. A shortcut gets the theme's link emblem over its
 * bottom-left quarter. An icon that cannot be rendered with its own alpha is painted over an
 * opaque colour, and that colour is then keyed out.
 */
#include "view/drawing/ShellIcons.h"
#include "foundation/ProgramLog.h"
#include "foundation/Utils.h"
#include "view/drawing/IconSets.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

QIcon ThemeIconForPath(const QString &path, bool isFolder)
{
    // Built once and reused by every later call.
    static const QMimeDatabase db;
    const QMimeType type = isFolder ? db.mimeTypeForName(QStringLiteral("inode/directory"))
                                    : db.mimeTypeForFile(path);
    // The type's specific icon name is tried before its generic one, and the first name the theme
    // has wins.
    for (const QString &name : {type.iconName(), type.genericIconName()})
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    const QString generic = isFolder ? QStringLiteral("folder") : QStringLiteral("text-x-generic");
    return QIcon::hasThemeIcon(generic) ? QIcon::fromTheme(generic) : QIcon();
}

namespace {

QImage iconImage(const QIcon &icon, int size)
{
    if (icon.isNull())
        return QImage();
    // A null icon gives a null image, which callers test. The premultiplied format matches the
    // canvases these images are painted on and compared against.
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
}

// The link emblem in the bottom-left quarter, as the desktop marks links.
void addLinkEmblem(QImage &image)
{
    const QIcon emblem = QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
    if (emblem.isNull() || image.isNull())
        return;
    // The emblem's side is half the image width. A 32-pixel icon gets a 16 x 16 emblem at (0, 16).
    const int s = image.width() / 2;
    QPainter p(&image);
    p.drawPixmap(0, image.height() - s, emblem.pixmap(QSize(s, s)));
}

// An icon drawn on an opaque background, that background then keyed out: the
// picture of an icon whose own alpha could not be used.
QImage keyedIcon(const QIcon &icon, int size, uint32_t background)
{
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    const QColor back = ToQColor(background | 0xFF000000u);
    canvas.fill(back);
    if (!icon.isNull()) {
        QPainter p(&canvas);
        icon.paint(&p, QRect(0, 0, size, size));
    }
    // Every pixel exactly equal to the opaque background becomes fully transparent. Icon pixels
    // that happen to have that exact colour vanish too.
    const QRgb key = back.rgba();
    for (int y = 0; y < canvas.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return canvas;
}

} // namespace

int GetIconsForPath(TIconSets &sets, const QString &path, bool isShortcut,
                    const TShellIconOptions &options)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return -1;
    const bool folder = info.isDir();
    const QIcon icon = options.iconFor ? options.iconFor(path, folder) : ThemeIconForPath(path, folder);

    QImage large = iconImage(icon, 32);
    // A pixmap can come back smaller than asked. KeepAspectRatio leaves a non-square picture
    // shorter than 32 on one side.
    if (!large.isNull() && large.size() != QSize(32, 32))
        large = large.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (large.isNull()) {
        ProgramLog().Add(QStringLiteral("Error. Can't convert Ico to Png: ") + path);
        large = keyedIcon(icon, 32, options.colorBackground);
    }
    if (large.isNull()) {
        // Not even a blank picture could be made: an empty image keeps the
        // numbering of both lists.
        ProgramLog().Add(QStringLiteral("Error. Can't load Icon for: ") + path);
    } else if (isShortcut) {
        addLinkEmblem(large);
    }
    const int index = sets.FileIcons32.Add(
        kit::KitImage(path, {large}, QSize(32, 32), QSize(32, 32), 1, QSize(34, 34)));

    // The icon sits at (1, 1) on the list-coloured tile, which leaves a one-pixel margin at the
    // top, left and bottom and three pixels on the right.
    QImage small(20, 18, QImage::Format_ARGB32_Premultiplied);
    if (!small.isNull()) {
        small.fill(ToQColor(options.colorLists | 0xFF000000u));
        QImage s16 = iconImage(icon, 16);
        if (!s16.isNull() && isShortcut)
            addLinkEmblem(s16);
        QPainter p(&small);
        if (!s16.isNull())
            p.drawImage(QRect(1, 1, 16, 16), s16);
    }
    sets.TreeFileIcons.push_back(small);
    return index;
}
