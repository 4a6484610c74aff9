/*
 * Builds the four archives from the art modules, writes them and the icon folders under a data
 * folder, and paints two preview pictures from the built archives. archives() fills the records,
 * and writeAll takes that list and stops at the first file that fails, reporting through an
 * optional error string. fieldMock and contactSheet read the archives by fixed record index: the
 * sprite images and fonts of the first archive, one image of the second, and the notice images of
 * the fourth. They therefore depend on the order archives() produces and the order each art module
 * returns its records. The helpers in the anonymous namespaces tint textures and draw text with
 * the archive's bitmap fonts.
 */
#include "AssetSet.h"

#include "ArchiveOut.h"
#include "ContactIconArt.h"
#include "FaceArt.h"
#include "FontArt.h"
#include "IconArt.h"
#include "SpriteArt.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace AssetSet {

using namespace AssetArt;

std::vector<ArtArchive> archives()
{
    // Four slots filled by index. Index 0 is the only archive given fonts, and the preview
    // functions rely on a[0] holding the sprites and fonts and on a[3] holding the notice box
    // images.
    std::vector<ArtArchive> out(4);
    out[0].fileName = QStringLiteral("Sprites.org");
    out[0].images = SpriteArt::sprites();
    out[0].fonts = FontArt::fonts();
    out[1].fileName = QStringLiteral("Icons.org");
    out[1].images = SpriteArt::icons();
    out[2].fileName = QStringLiteral("IcoFaces.org");
    out[2].images = FaceArt::records();
    out[3].fileName = QStringLiteral("MsgBox.org");
    out[3].images = SpriteArt::msgBox();
    return out;
}

namespace {

// Stores the message only when the caller passed a pointer, and returns false so callers can write
// `return fail(...)`.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves any earlier file in place. A short write counts as a failure, just like an open or commit
// error.
bool writeText(const QString &file, const QString &text, QString *error)
{
    QSaveFile f(file);
    const QByteArray bytes = text.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(error, file + QStringLiteral(": ") + f.errorString());
    return true;
}

} // namespace

// The order is: archives into Images/MainGraphics, PNG icons into Icons/<folder>, contact icons
// into Images/ContactIcons, then one Xchange.txt per exchange. Each step returns on the first
// failure, so files written before it stay on disk.
bool writeAll(const QString &dataFolder, const std::vector<ArtArchive> &list, QString *error)
{
    const QDir data(dataFolder);
    const QString graphics = data.filePath(QStringLiteral("Images/MainGraphics"));
    // QDir().mkpath creates every missing parent folder, and it returns true when the folder
    // already exists.
    if (!QDir().mkpath(graphics))
        return fail(error, graphics + QStringLiteral(": cannot create the folder"));
    // ArchiveOut::write fills `error` itself, so its result is passed up without calling fail.
    for (const ArtArchive &a : list)
        if (!ArchiveOut::write(QDir(graphics).filePath(a.fileName), a, error))
            return false;

    const QDir icons(data.filePath(QStringLiteral("Icons")));
    for (const IconArt::IconFile &f : IconArt::iconFiles()) {
        const QString folder = icons.filePath(f.folder);
        if (!QDir().mkpath(folder))
            return fail(error, folder + QStringLiteral(": cannot create the folder"));
        // Entries of size 128 get the scene version of the motif; every other size goes through
        // icon() at that size.
        const QImage img = f.size == 128 ? IconArt::sceneIcon(f.motif) : IconArt::icon(f.motif, f.size);
        QSaveFile out(QDir(folder).filePath(f.file));
        // The PNG receives the straight-alpha copy that straight() makes of the painted icon.
        if (!out.open(QIODevice::WriteOnly) || !straight(img).save(&out, "PNG") || !out.commit())
            return fail(error, out.fileName() + QStringLiteral(": ") + out.errorString());
    }
    const QString contactIcons = data.filePath(QStringLiteral("Images/ContactIcons"));
    if (!QDir().mkpath(contactIcons))
        return fail(error, contactIcons + QStringLiteral(": cannot create the folder"));
    // Writes pictures 0 to kCount - 1, each under the name fileName(i) gives it.
    for (int i = 0; i < ContactIconArt::kCount; ++i) {
        QSaveFile out(QDir(contactIcons).filePath(ContactIconArt::fileName(i)));
        if (!out.open(QIODevice::WriteOnly) || !straight(ContactIconArt::icon(i)).save(&out, "PNG") || !out.commit())
            return fail(error, out.fileName() + QStringLiteral(": ") + out.errorString());
    }
    for (const IconArt::Exchange &x : IconArt::exchanges()) {
        QString text;
        // Each pair becomes one "from = to" line ended by CRLF; an exchange with no pairs writes
        // an empty file.
        for (const auto &[from, to] : x.pairs)
            text += from + QStringLiteral(" = ") + to + QStringLiteral("\r\n");
        if (!writeText(icons.filePath(x.folder + QStringLiteral("/Xchange.txt")), text, error))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- contact sheet

namespace {

// Multiplies every channel, alpha included, by the tint's channel over 255 in integer arithmetic.
// Opaque white leaves the image unchanged, and a tint alpha of 0x80 roughly halves the alpha.
// Example: red 200 under a tint with red 128 gives 200 * 128 / 255 = 100.
QImage tinted(const QImage &img, const QColor &c)
{
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb v = line[x];
            line[x] = qRgba(qRed(v) * c.red() / 255, qGreen(v) * c.green() / 255, qBlue(v) * c.blue() / 255,
                            qAlpha(v) * c.alpha() / 255);
        }
    }
    return out;
}

// Text in one of the archive's bitmap fonts, as the view draws it.
void bitmapText(QPainter &p, const ArtFont &f, int x, int y, const QString &text, const QColor &c, bool shadow)
{
    // The whole texture is tinted once per call, and every glyph is cut from that copy. The
    // near-opaque black shadow copy is built only when a shadow is asked for.
    const QImage glyphs = tinted(f.image.texture, c);
    const QImage shade = shadow ? tinted(f.image.texture, QColor(0, 0, 0, 200)) : QImage();
    int pen = x;
    // Codes outside the font's glyph range draw nothing and move the pen by half a pattern width.
    for (const char32_t ch : text.toUcs4()) {
        const int i = int(ch) - f.firstCode;
        if (i < 0 || i >= int(f.glyphs.size())) {
            pen += f.image.pattern.width() / 2;
            continue;
        }
        // Patterns lie row by row, so glyph i sits at column i % perRow and row i / perRow.
        // Example: with 16×20 patterns in a 256-wide texture, perRow is 16 and glyph 33 starts at
        // (16, 40). Only the visible part of the pattern is copied.
        const int perRow = f.image.texture.width() / f.image.pattern.width();
        const QRect src((i % perRow) * f.image.pattern.width(), (i / perRow) * f.image.pattern.height(),
                        f.image.visible.width(), f.image.visible.height());
        // The shadow is the same glyph one pixel right and one down, drawn first so the coloured
        // glyph covers it.
        if (shadow)
            p.drawImage(QPoint(pen + 1, y + 1), shade, src);
        p.drawImage(QPoint(pen, y), glyphs, src);
        // The pen advances by the glyph's own advance, not by the pattern width.
        pen += f.glyphs[size_t(i)].advance;
    }
}

// Sums the advances only. Codes outside the font's range add nothing here, while bitmapText moves
// half a pattern width for them.
int textWidth(const ArtFont &f, const QString &text)
{
    int w = 0;
    for (const char32_t ch : text.toUcs4()) {
        const int i = int(ch) - f.firstCode;
        if (i >= 0 && i < int(f.glyphs.size()))
            w += f.glyphs[size_t(i)].advance;
    }
    return w;
}

// Plain Qt text in light grey for the sheet's headings; y is the baseline, as in
// QPainter::drawText(x, y, text).
void label(QPainter &p, int x, int y, const QString &text, int size = 12, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(QColor(0xE8, 0xEC, 0xF0));
    p.drawText(x, y, text);
}

// Fills 8-pixel cells that alternate between two greys, counted from the rectangle's corner so
// every board starts with the same shade. The clip trims the last cells to the rectangle.
void checker(QPainter &p, const QRect &r)
{
    p.save();
    p.setClipRect(r);
    for (int y = r.top(); y < r.bottom(); y += 8)
        for (int x = r.left(); x < r.right(); x += 8)
            p.fillRect(x, y, 8, 8, ((x - r.left()) / 8 + (y - r.top()) / 8) % 2 ? QColor(0x6A, 0x70, 0x78) : QColor(0x5E, 0x64, 0x6C));
    p.restore();
}

// Draws the whole tinted texture scaled to fill r.
void stretch(QPainter &p, const ArtImage &img, const QRectF &r, const QColor &tint)
{
    p.drawImage(r, tinted(img.texture, tint));
}

} // namespace

// A view-like mock of the work field: the background, an expanded container
// with its strip and shadow, icons with captions, a badge, the scroll bars and
// a notice; the lighting overlay over everything.
QImage fieldMock(const std::vector<ArtArchive> &a)
{
    // Sprite and font records are taken by position in the first archive, so the indices below
    // must match the order SpriteArt::sprites() and FontArt::fonts() return.
    const auto &sp = a[0].images;
    const auto &fonts = a[0].fonts;
    const int W = 760, H = 440, TL = 150; // field, then the timeline pane below it
    QImage img(W, H + TL, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The background is four tiles (sprites 2 to 5) laid clockwise from the top-left at 256-pixel
    // offsets, forming a block repeated every 512 pixels in both directions.
    for (int ty = 0; ty < H + TL; ty += 512)
        for (int tx = 0; tx < W; tx += 512) {
            p.drawImage(tx, ty, sp[2].texture);
            p.drawImage(tx + 256, ty, sp[3].texture);
            p.drawImage(tx + 256, ty + 256, sp[4].texture);
            p.drawImage(tx, ty + 256, sp[5].texture);
        }
    const QColor white(255, 255, 255);
    // Scales a scene icon to 51×51 and places it so that (cx + 25, cy + 25) falls 24.8 and 40.8
    // pixels into it. The caption, in font 3 with a shadow, is centred on cx + 25 at cy + 28.
    // Example: for cx = 40 the icon starts at x 40.2, and a 30-pixel caption starts at x 50.
    auto iconAt = [&](const QString &motif, int cx, int cy, const QString &caption) {
        const QImage ic = IconArt::sceneIcon(motif).scaled(51, 51, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawImage(QPointF(cx + 25 - 24.8, cy + 25 - 40.8), ic);
        const int w = textWidth(fonts[3], caption);
        bitmapText(p, fonts[3], cx + 25 - w / 2, cy + 28, caption, QColor(255, 255, 255, 0xDD), true);
    };
    // Loose objects on the field.
    iconAt(QStringLiteral("NoteDefault"), 40, 60, QStringLiteral("Заметка"));
    iconAt(QStringLiteral("EventFlag"), 110, 60, QStringLiteral("Holiday"));
    iconAt(QStringLiteral("ReminderBell"), 180, 60, QStringLiteral("Звонок"));
    iconAt(QStringLiteral("TaskBoard"), 40, 150, QStringLiteral("Task"));
    iconAt(QStringLiteral("SysRecycleFull"), 110, 150, QStringLiteral("Корзина"));
    iconAt(QStringLiteral("FolderDefault"), 180, 150, QStringLiteral("Folder"));
    // A badge on the folder: it holds objects.
    const QColor folderColour(0x90, 0x00, 0x00);
    // The badge is two sprites drawn at the same spot: sprite 28 tinted a translucent blue, then
    // sprite 29 in translucent white over it.
    p.drawImage(180 + 34, 150 - 2, tinted(sp[28].texture, QColor(0x3B, 0x6E, 0xA5, 0x80)));
    p.drawImage(180 + 34, 150 - 2, tinted(sp[29].texture, QColor(255, 255, 255, 0x90)));
    // A face.
    p.drawImage(QPointF(250 + 3, 150 - 1), FaceArt::composed(true, 1, 3, 2, 2, QColor(0xCC, 0xCC, 0xFF)));
    // The caption is centred the same way iconAt centres it, with the face in place of the icon.
    bitmapText(p, fonts[3], 250 + 25 - textWidth(fonts[3], QStringLiteral("Иван")) / 2, 150 + 28,
               QStringLiteral("Иван"), QColor(255, 255, 255, 0xDD), true);

    // An expanded container, system-folder green.
    const QColor c(0x00, 0x80, 0x00, 0x5A);
    // X..R and Y..B bound the container. Its body starts at T, 32 pixels below Y, which leaves
    // room for the strip above it; d is the width of the shadow.
    const int X = 330, Y = 40, R = 700, B = 260;
    const int T = Y + 32;
    const int d = 16;
    const QColor sh(255, 255, 255, 160);
    // Sprite 7 supplies all four shadow corners, mirrored for three of them. Sprites 8 and 9 are
    // stretched along the edges and mirrored for the opposite sides. All of them are tinted a
    // translucent white.
    p.drawImage(QRect(X - d, T - d, d, d), tinted(sp[7].texture, sh));
    p.drawImage(QRect(X - d, B, d, d), tinted(sp[7].texture, sh).mirrored(false, true));
    p.drawImage(QRect(R, B, d, d), tinted(sp[7].texture, sh).mirrored(true, true));
    p.drawImage(QRect(R, T - d, d, d), tinted(sp[7].texture, sh).mirrored(true, false));
    p.drawImage(QRect(X, T - d, R - X, d), tinted(sp[8].texture, sh));
    p.drawImage(QRect(X, B, R - X, d), tinted(sp[8].texture, sh).mirrored(false, true));
    p.drawImage(QRect(X - d, T, d, B - T), tinted(sp[9].texture, sh));
    p.drawImage(QRect(R, T, d, B - T), tinted(sp[9].texture, sh).mirrored(true, false));
    // Scales the RGB by `bright` and the alpha by `alpha`, clamping each at 255. For c (green
    // 0x80, alpha 0x5A), the fill F is green 89 at alpha 90 and the line L is green 38 at alpha
    // 153.
    auto adjust = [](QColor col, qreal bright, qreal alpha) {
        return QColor(std::min(255, int(col.red() * bright)), std::min(255, int(col.green() * bright)),
                      std::min(255, int(col.blue() * bright)), std::min(255, int(col.alpha() * alpha)));
    };
    const QColor F = adjust(c, 0.7, 1), L = adjust(c, 0.3, 1.7);
    p.fillRect(QRect(X, T, R - X, B - T), F);
    p.setPen(L);
    // The outline is one pixel smaller than the fill, so the pen lands on the fill's last row and
    // column.
    p.drawRect(QRect(X, T, R - X - 1, B - T - 1));
    // The strip uses the container colour at alpha 0x80. Sprites 17 to 20 are its left end,
    // stretched middle and two right pieces. Sprites 21 to 24 are drawn untinted over them at the
    // same places, with the middle one starting one pixel further right.
    const QColor S(c.red(), c.green(), c.blue(), 0x80);
    const int h = 14;
    p.drawImage(X, T - h, tinted(sp[17].texture, S));
    stretch(p, sp[18], QRectF(X + 16, T - h, R - 54 - X - 16, h + 1), S);
    p.drawImage(R - 54, T - h, tinted(sp[19].texture, S));
    p.drawImage(R - 25, T - h, tinted(sp[20].texture, S));
    p.drawImage(X + 1, T - h, sp[21].texture);
    p.drawImage(QRectF(X + 17, T - h, R - 54 - X - 17, h + 1), sp[22].texture);
    p.drawImage(R - 54, T - h, sp[23].texture);
    p.drawImage(R - 25, T - h, sp[24].texture);
    // A face and the title in font 5 sit on the strip, and the container's contents are icons
    // inside the body.
    p.drawImage(QPointF(X + 3, Y - 1), FaceArt::composed(false, 0, 1, 1, 1, QColor(0xFF, 0xCC, 0xCC)));
    bitmapText(p, fonts[5], X + 55, T - 13, QStringLiteral("Контакты"), white, true);
    iconAt(QStringLiteral("SysContact"), X + 10, T + 20, QStringLiteral("Анна Петрова"));
    iconAt(QStringLiteral("TaskCall"), X + 80, T + 20, QStringLiteral("Call back"));
    iconAt(QStringLiteral("TaskMeeting"), X + 150, T + 20, QStringLiteral("Встреча"));
    iconAt(QStringLiteral("EventBirthday"), X + 220, T + 20, QStringLiteral("Birthday"));
    iconAt(QStringLiteral("SysLink"), X + 290, T + 20, QStringLiteral("Link"));
    // Sprite 25 fills the body's bottom-right 16-pixel corner.
    p.drawImage(R - 16, B - 16, sp[25].texture);
    // Its horizontal scroll bar.
    auto hbar = [&](int x0, int y, int len, const QColor &col, int thumbPos, int thumbLen, bool vertical) {
        const QColor K(col.red(), col.green(), col.blue(), 0xAA);
        const int base = vertical ? 40 : 30;
        auto at = [&](int idx, int along, int across, int lenAlong) {
            const ArtImage &im = sp[size_t(base + idx)];
            const QImage t = idx == 3 || idx >= 7 ? im.texture : tinted(im.texture, K);
            if (vertical)
                p.drawImage(QRect(x0 + across, y + along, im.texture.width(), lenAlong), t);
            else
                p.drawImage(QRect(x0 + along, y + across, lenAlong, im.texture.height()), t);
        };
        at(0, 0, -1, 8);
        at(1, 8, -1, len - 16);
        at(2, len - 8, -1, 8);
        at(3, len - 8 + 1, -1, 8);
        for (int k : {4, 7}) {
            at(k, thumbPos + 1, -4, 8);
            at(k + 1, thumbPos + 9, -4, thumbLen - 16);
            at(k + 2, thumbPos + thumbLen - 7, -4, 8);
        }
    };
    // Two bars for the container, both in its colour: one along the bottom and one down the right
    // side.
    hbar(X + 4, B - 15, R - X - 22, c, 40, 120, false);
    hbar(R - 15, T + 4, B - T - 24, c, 20, 60, true);
    // The field's own bars in ColorButtons and the notice box.
    hbar(4, H - 15, W - 22, QColor(0x3B, 0x6E, 0xA5), 200, 180, false);
    // The notice box comes from the fourth archive. Images 0 and 1 are the frame halves in
    // translucent white, images 2 and 3 are drawn over them untinted, and image 4 is the sign at
    // (5, 7). ny puts the box's top 101 pixels above the field's bottom.
    const auto &mb = a[3].images;
    const int nx = 10, ny = H - 91 - 10;
    p.drawImage(nx, ny, tinted(mb[0].texture, QColor(255, 255, 255, 119)));
    p.drawImage(nx + mb[0].texture.width(), ny, tinted(mb[1].texture, QColor(255, 255, 255, 119)));
    p.drawImage(nx, ny, mb[2].texture);
    p.drawImage(nx + mb[2].texture.width(), ny, mb[3].texture);
    p.drawImage(nx + 5, ny + 7, tinted(mb[4].texture, QColor(255, 255, 255, 153)));
    bitmapText(p, fonts[1], nx + 60, ny + 33 - 8, QStringLiteral("Сохранено. Project saved."),
               QColor(255, 255, 255, 153), false);
    // Pan marker and the refusal sign.
    p.drawImage(250 - 22, 330 - 22, sp[6].texture);
    p.drawImage(QRectF(300, 300, 50, 50), a[1].images[9].texture);

    // The timeline pane: header band, two scale rows, bars with their icons,
    // captions, handles and the task check boxes.
    const int TT = H + 4, TB = H + TL;
    // A 4-pixel band separates the field from the pane. The pane's 21-pixel header has its left
    // 300 pixels darker, and the time label starts just past that darker part.
    p.fillRect(QRect(0, H, W, 4), QColor(0xC3, 0x9F, 0x75));
    p.fillRect(QRect(0, TT, W, 21), QColor(0, 0, 0, 0x35));
    p.fillRect(QRect(0, TT, 300, 22), QColor(0, 0, 0, 0x70));
    bitmapText(p, fonts[2], 302, TT + 4, QStringLiteral("12:45"), QColor(0, 0, 0, 0xBB), false);
    // Row 1 begins 18 pixels above TB and row 2 begins 36 pixels above it. Each row has eight
    // ticks 95 pixels apart starting at x 10, running from TT + 23 down to the row's bottom, with
    // row 1's ticks darker. Row 1 shows dates and row 2 shows hours.
    for (int row = 1; row <= 2; ++row) {
        const int y0 = TB - 18 * row;
        p.fillRect(QRect(2, y0, W - 4, 17), QColor(0, 0, 0, 0x25));
        for (int k = 0; k < 8; ++k) {
            const int x = 10 + k * 95;
            p.fillRect(QRect(x, TT + 23, 1, y0 + 17 - TT - 23), QColor(0, 0, 0, row == 1 ? 0x40 : 0x20));
            const QString text = row == 1 ? QStringLiteral("%1 Сентября").arg(k + 10) : QStringLiteral("%1:00").arg(k + 9);
            bitmapText(p, fonts[1], x + 3, y0 + 1, text, QColor(0, 0, 0, 0xDD), false);
        }
    }
    const int H18 = 18;
    // Draws one bar H18 tall from x to right. Its fill is a vertical gradient from the colour at
    // 60% alpha to half its RGB at full alpha, with a dark outline, an 18-pixel icon and a caption
    // centred by the height of font 3's glyph 33. `hot` adds the two end handles. `task` adds a
    // check box 20 pixels left of the bar, using pattern (done ? 2 : 0) + (hot ? 1 : 0) of sprite
    // 55, so done and hot gives 3.
    auto bar = [&](int x, int y, int right, QColor col, const QString &motif, const QString &caption, bool task,
                   bool done, bool hot) {
        const QColor fillC(col.red(), col.green(), col.blue(), int(col.alpha() * 0.6));
        QLinearGradient grad(0, y + 1, 0, y + H18);
        grad.setColorAt(0, fillC);
        grad.setColorAt(1, QColor(col.red() / 2, col.green() / 2, col.blue() / 2, col.alpha()));
        p.fillRect(QRect(x + 1, y + 1, right - x - 1, H18), grad);
        p.setPen(QColor(0, 0, 0, 0xBB));
        p.drawRect(QRect(x, y, right - x, H18 + 1));
        p.drawImage(x + 6, y + H18 / 2 - 9, IconArt::icon(motif, 18));
        bitmapText(p, fonts[3], x + 27, y + 9 - fonts[3].glyphs[33].height / 2, caption, QColor(255, 255, 255, 0xDD),
                   true);
        if (hot) {
            p.drawImage(x + 3, y + H18 / 2 - 5, sp[56].texture);
            p.drawImage(right - 8 - 2, y + H18 / 2 - 6, sp[57].texture);
        }
        if (task) {
            const QImage box = patternOf(sp[55], (done ? 2 : 0) + (hot ? 1 : 0));
            p.drawImage(x - 20, y + H18 / 2 - 8 + 1, box);
        }
    };
    bar(60, TT + 30, 260, QColor(0x00, 0x55, 0x00, 0xAA), QStringLiteral("EventFlag"), QStringLiteral("День города"),
        false, false, false);
    bar(320, TT + 30, 330, QColor(0xBB, 0x00, 0x00, 0xAA), QStringLiteral("TaskBoard"), QStringLiteral("Report"), true,
        false, true);
    bar(420, TT + 54, 430, QColor(0xBB, 0x00, 0x00, 0xAA), QStringLiteral("TaskCall"), QStringLiteral("Позвонить"), true,
        true, false);
    bar(150, TT + 54, 390, QColor(0x00, 0x00, 0x55, 0xAA), QStringLiteral("ReminderBell"), QStringLiteral("Dentist"),
        false, false, true);
    // A person's life line with the face at the timeline's scale.
    {
        const int x = 500, y = TT + 30;
        p.fillRect(QRect(x + 1, y + 1, 240, H18), QColor(0x00, 0x00, 0x55, 0x66));
        p.setPen(QColor(0, 0, 0, 0xBB));
        p.drawRect(QRect(x, y, 241, H18 + 1));
        // k works out to 18 * 0.75 / 16 * 0.9 ≈ 0.759, so the 48-unit face is drawn about 36
        // pixels square. Its left edge lands about 2 pixels inside the bar, and its top lands
        // about 3 pixels above it.
        const qreal k = H18 * 0.75 / 16 * 0.9;
        p.drawImage(QRectF(std::lround(x - 12 * k + 11), std::lround(y - 14 * k + H18 / 2 - 1), 48 * k, 48 * k),
                    FaceArt::composed(false, 1, 2, 3, 1, QColor(0xFF, 0xCC, 0xCC)));
        bitmapText(p, fonts[3], x + 27, y + 3, QStringLiteral("Мария Кюри"), QColor(255, 255, 255, 0xDD), true);
    }
    // The painter is ended before the pixels are read back, so all drawing has reached img.
    p.end();

    // The lighting overlay: frame = frame x rgb + rgb x alpha.
    const QImage ov = sp[0].texture.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32);
    // Each channel becomes dst * s + s * a, where s is the overlay channel and a is its alpha, all
    // in 0..1 and clamped. A transparent overlay pixel just multiplies the field by its colour,
    // while alpha adds the overlay colour on top. Example: dst 128 under overlay 255 at alpha 0.5
    // gives 255 after clamping. The result is opaque, and only the top H rows change, so the
    // timeline pane keeps its colours.
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < H; ++y) { // the overlay covers the work field here
        auto *d0 = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *o = reinterpret_cast<const QRgb *>(ov.constScanLine(y));
        for (int x = 0; x < W; ++x) {
            const qreal al = qAlpha(o[x]) / 255.0;
            auto ch = [&](int dst, int src) {
                const qreal s = src / 255.0;
                return std::clamp(int(std::lround((dst / 255.0 * s + s * al) * 255)), 0, 255);
            };
            d0[x] = qRgb(ch(qRed(d0[x]), qRed(o[x])), ch(qGreen(d0[x]), qGreen(o[x])), ch(qBlue(d0[x]), qBlue(o[x])));
        }
    }
    return out;
}

// Paints onto a fixed 1600×2700 canvas from top to bottom, moving y down after each section. It
// then crops to the used height plus 10, never beyond the canvas.
QImage contactSheet(const std::vector<ArtArchive> &a)
{
    const int W = 1600;
    QImage sheetImg(W, 2700, QImage::Format_ARGB32_Premultiplied);
    sheetImg.fill(QColor(0x2E, 0x34, 0x3B));
    QPainter p(&sheetImg);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int y = 30;
    label(p, 20, y, QStringLiteral("Quorvane generated art"), 20, true);
    y += 20;
    p.drawImage(20, y, fieldMock(a));
    // Fonts beside the mock.
    {
        // Each font's sample line sits right of the mock at x 830 next to its index, and the rows
        // step down by the font's pattern height plus 6.
        int fy = y + 10;
        const auto &fonts = a[0].fonts;
        for (size_t i = 0; i < fonts.size(); ++i) {
            label(p, 800, fy + 12, QString::number(i));
            bitmapText(p, fonts[i], 830, fy, QStringLiteral("Quorvane 12:45 — Ежедневник, Σ ÄÖ"), QColor(255, 255, 255),
                       false);
            fy += fonts[i].image.pattern.height() + 6;
        }
    }
    // Skips the mock's 590-pixel height plus 20.
    y += 610;

    // Sprites, twice their size, over a checker board.
    label(p, 20, y, QStringLiteral("Sprites.org images (x2)"), 14, true);
    y += 10;
    {
        int x = 20, rowH = 0;
        const auto &sp = a[0].images;
        for (size_t i = 0; i < sp.size(); ++i) {
            const QSize sz = sp[i].texture.size();
            // Textures 128 pixels or larger on either side are shown at half size, and the rest at
            // double size. Each slot is at least 24 pixels each way. Example: a 16×8 sprite draws
            // 32×16 in a 32×24 slot.
            const qreal k = (sz.width() >= 128 || sz.height() >= 128) ? 0.5 : 2.0;
            const QSize shown(std::max(24, int(sz.width() * k)), std::max(24, int(sz.height() * k)));
            // Wraps to a new row when the slot plus 10 would pass the sheet's width; each row's
            // height is its tallest slot.
            if (x + shown.width() + 10 > W) {
                x = 20;
                y += rowH + 26;
                rowH = 0;
            }
            const QRect r(x, y + 14, shown.width(), shown.height());
            checker(p, r);
            p.drawImage(QRect(x, y + 14, int(sz.width() * k), int(sz.height() * k)), sp[i].texture);
            label(p, x, y + 10, QString::number(i), 10);
            x += shown.width() + 12;
            rowH = std::max(rowH, shown.height());
        }
        y += rowH + 40;
    }

    // Icons: every motif at 64, 32 and 18 pixels.
    label(p, 20, y, QStringLiteral("Icons at 64, 32 and 18 px (scene icons use the 128 canvas)"), 14, true);
    y += 14;
    {
        // Each motif gets a 140×100 cell with its three sizes, then the 32 and 18 versions again
        // on pale backgrounds below, and its name at the bottom. Cells sit 150 pixels apart.
        const QStringList names = IconArt::motifs();
        int x = 20;
        for (const QString &n : names) {
            if (x + 150 > W) {
                x = 20;
                y += 110;
            }
            p.fillRect(QRect(x, y, 140, 100), QColor(0x5E, 0x70, 0x84));
            p.drawImage(x + 4, y + 4, IconArt::icon(n, 64));
            p.drawImage(x + 72, y + 4, IconArt::icon(n, 32));
            p.drawImage(x + 108, y + 4, IconArt::icon(n, 18));
            p.fillRect(QRect(x + 72, y + 40, 32, 32), QColor(0xF4, 0xF6, 0xF8));
            p.drawImage(x + 72, y + 40, IconArt::icon(n, 32));
            p.fillRect(QRect(x + 108, y + 40, 20, 18), QColor(0xE8, 0xDA, 0xC8));
            p.drawImage(x + 108, y + 40, IconArt::icon(n, 18));
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(9);
            p.setFont(f);
            p.setPen(QColor(0xF0, 0xF2, 0xF4));
            p.drawText(QRect(x + 2, y + 78, 136, 20), Qt::AlignCenter, n);
            x += 150;
        }
        y += 130;
    }

    // Scene icons at their 128 canvas, with the caption band marked.
    label(p, 20, y, QStringLiteral("Scene icons, 128 canvas (LargeFolders sheet order) and a picker-sheet crop"), 14, true);
    y += 10;
    {
        int x = 20;
        for (const IconArt::IconFile &f : IconArt::iconFiles()) {
            // Only entries of the two large folders are shown, each scaled from its 128 canvas
            // down to 96.
            if (f.folder != QLatin1String("LargeFolders") && f.folder != QLatin1String("LargeSystem"))
                continue;
            if (x + 100 > W) {
                x = 20;
                y += 100;
            }
            checker(p, QRect(x, y, 96, 96));
            p.drawImage(QRect(x, y, 96, 96), IconArt::sceneIcon(f.motif));
            x += 100;
        }
        y += 120;
    }

    // Faces: every part, then composed faces.
    label(p, 20, y, QStringLiteral("IcoFaces.org: parts 0..39 (x2) and composed faces"), 14, true);
    y += 10;
    {
        int x = 20;
        // Shows every number from 0 to 39 that FaceArt::isPart accepts, at 96 pixels with its
        // number. The wrap check runs after a part is placed.
        for (int n = 0; n < 40; ++n) {
            if (!FaceArt::isPart(n))
                continue;
            checker(p, QRect(x, y + 14, 96, 64));
            p.drawImage(QRect(x, y + 14, 96, 96), FaceArt::part(n));
            label(p, x, y + 10, QString::number(n), 10);
            x += 102;
            if (x + 100 > W) {
                x = 20;
                y += 90;
            }
        }
        y += 100;
        x = 20;
        const QColor tints[] = {QColor(0xFF, 0xCC, 0xCC), QColor(0x8F, 0xB4, 0xDA), QColor(0x9A, 0xD0, 0x9A),
                                QColor(0xE0, 0xB0, 0x60), QColor(0xC0, 0x80, 0xC0)};
        // Ten faces, five for each value of the first argument. The other arguments derive from
        // head (head % 2, head, head % 3 + 1, head % 2 + 1) plus the head-th tint. Each face is
        // shown scaled to 96 and again at its own size, 100 pixels to the right.
        for (int male = 0; male < 2; ++male)
            for (int head = 1; head <= 5; ++head) {
                const QImage face = FaceArt::composed(male, head % 2, head, (head % 3) + 1, (head % 2) + 1, tints[head - 1]);
                p.fillRect(QRect(x, y, 96, 64), QColor(0x74, 0x87, 0x9C));
                p.drawImage(QRect(x, y, 96, 96), face);
                p.drawImage(x + 100, y, face);
                x += 140;
            }
        y += 90;
    }

    // Notice box kinds.
    label(p, 20, y, QStringLiteral("MsgBox.org: frame, overlays and the four kinds"), 14, true);
    y += 14;
    {
        const auto &mb = a[3].images;
        int x = 20;
        // Each of notice images 4 to 7 gets a box drawn over a slice of background tile 2, with
        // the frame halves placed 150 pixels apart.
        for (int k = 4; k <= 7; ++k) {
            p.drawImage(QRect(x - 10, y - 4, 320, 76), a[0].images[2].texture, QRect(0, 0, 256, 76));
            p.drawImage(x, y, tinted(mb[0].texture, QColor(255, 255, 255, 119)));
            p.drawImage(x + 150, y, tinted(mb[1].texture, QColor(255, 255, 255, 119)));
            p.drawImage(x, y, mb[2].texture);
            p.drawImage(x + 150, y, mb[3].texture);
            p.drawImage(x + 5, y + 7, tinted(mb[size_t(k)].texture, QColor(255, 255, 255, 255)));
            bitmapText(p, a[0].fonts[1], x + 60, y + 26, QStringLiteral("Insufficient rights!"), QColor(255, 255, 255, 220),
                       false);
            x += 340;
        }
        y += 90;
    }
    p.end();
    return sheetImg.copy(0, 0, W, std::min(y + 10, sheetImg.height()));
}

} // namespace AssetSet
