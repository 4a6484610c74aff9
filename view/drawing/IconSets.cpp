/*
 * Loads folders of PNG icons into image lists that remember each picture's source file, draws
 * picker sheets of half-size icons in 48-pixel cells, and reads tables that map old icon names to
 * new ones. LoadIconFolder does most of the work. It takes the sorted, capped file list from
 * ListIconFiles and decodes every picture in parallel into its own slot. A single ordered pass
 * then adds readable pictures to the list and fills the sheet cells, so both follow the sorted
 * file order. TIconSets::LoadAll calls it for each folder in a fixed order, and several folders
 * append to the same list and exchange table.
 */
#include "view/drawing/IconSets.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/Utils.h"
#include "platform/TextCodec.h"
#include "view/drawing/PngTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <vector>

// ---------------- TIconList ----------------

int TIconList::Add(const QImage &png, const QString &iconName, const QString &folder,
                   const QString &fileName)
{
    // One picture per image, drawn at its own size, in a texture of at least 128 x 128.
    const QSize texture = png.size().expandedTo(QSize(128, 128));
    // Sources is resized to the list's count rather than appended to, so it stays aligned by index
    // with the images; the new entry is then written at the index Add returned.
    const int index = images.Add(kit::KitImage(iconName, {png}, png.size(), png.size(), 1, texture));
    sources.resize(size_t(images.Count()));
    sources[size_t(index)] = {folder, fileName};
    return index;
}

QString TIconList::NameOf(int index) const
{
    const kit::KitImage *im = images.Image(index);
    // A null image pointer, as for an index outside the list, gives an empty name.
    return im ? im->Name() : QString();
}

QString TIconList::SourcePath(int index) const
{
    // A negative or past-the-end index gives an empty path.
    if (index < 0 || size_t(index) >= sources.size())
        return QString();
    // The folder already ends with "/", so the plain join gives the full path, e.g.
    // "…/LargeFolders/" + "01_FolderDefault.png".
    return sources[size_t(index)].folder + sources[size_t(index)].fileName;
}

void TIconList::Clear()
{
    images.Clear();
    sources.clear();
}

// ---------------- names and exchange tables ----------------

IcoExchangeArrType NewIconExchange() { return {QStringList(), QStringList()}; }

QString LookupIconExchange(const QString &name, const IcoExchangeArrType &table)
{
    // A table without two rows, or with either row empty, leaves the name as it is.
    if (table.size() != 2 || table[0].isEmpty() || table[1].isEmpty())
        return name;
    const qsizetype i = table[0].indexOf(name); // exact, letter case included
    // Guards a replacement row shorter than the old-name row.
    if (i < 0 || i >= table[1].size())
        return name;
    return table[1][i];
}

void ReadIconExchangeFile(const QString &path, IcoExchangeArrType &table)
{
    if (table.size() != 2)
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = TextCodec::decodeStored(f.readAll());
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Drops the carriage return of CRLF line ends, so it does not stay on the new name.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Duplicate old names are all appended; indexOf in the lookup finds the first, so the
        // earliest line wins.
        table[0] << line.left(eq).trimmed().toString();
        // At most 255 characters after "=" are kept, before trimming: "Old = New" gives "Old" and
        // "New".
        table[1] << line.mid(eq + 1, 255).trimmed().toString();
    }
}

QString IconNameOfFile(const QString &fileName)
{
    // The last four characters (".png") are dropped; a name shorter than that becomes empty.
    // "01_FolderDefault.png" gives "01_FolderDefault", then "FolderDefault"; "a_b_c.png" gives
    // "b_c".
    QString n = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
    const qsizetype u = n.indexOf(QLatin1Char('_'));
    if (u >= 0)
        n = n.mid(u + 1);
    return n;
}

QStringList ListIconFiles(const QString &folder)
{
    QDir dir(folder);
    // An empty folder string is refused here because QDir would take it as the current directory.
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList files = dir.entryList({QStringLiteral("*.png")},
                                      QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // Ordinal order first, then the limit, so which files are kept does not
    // depend on the order the file system lists them in.
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    // The first kIconFolderLimit names in sorted order are kept.
    if (files.size() > kIconFolderLimit)
        files = files.mid(0, kIconFolderLimit);
    return files;
}

// ---------------- picker sheets ----------------

namespace {
QColor lighter(uint32_t background, double factor)
{
    // The background's alpha is masked off before adjusting and set to full afterwards, so every
    // sheet colour is opaque.
    return ToQColor(AdjustColor(background & 0x00FFFFFFu, factor, 1.0) | 0xFF000000u);
}
} // namespace

void PrepareIconSheet(QImage &sheet, int iconCount, int columns, uint32_t background)
{
    const int n = std::max(iconCount, 1);
    const int w = columns * kIconSheetCell;
    // An empty folder still gets one row. For 10 icons and 4 columns: w = 192 and h = (9 / 4) * 48
    // + 48 = 144, so three rows. Columns must be above zero for the division.
    const int h = ((n - 1) / columns) * kIconSheetCell + kIconSheetCell;
    sheet = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // If the image could not be allocated it is null, and painting is skipped.
    if (sheet.isNull())
        return;
    sheet.fill(lighter(background, 1.5));
    QPainter p(&sheet);
    // Rows 1, 3, 5 and so on get a lighter band; the loop ends before the last row's top passes h.
    for (int row = 1; row * kIconSheetCell < h; row += 2)
        p.fillRect(0, row * kIconSheetCell, w, kIconSheetCell, lighter(background, 1.35));
    p.fillRect(0, 0, w, 1, lighter(background, 1.7));
    p.fillRect(0, 0, 1, h, lighter(background, 1.7));
    p.fillRect(0, h - 1, w, 1, lighter(background, 1.1));
    p.fillRect(w - 1, 0, 1, h, lighter(background, 1.1));
}

void DrawIconSheetCell(QImage &sheet, int k, int columns, const QImage &png)
{
    if (columns <= 0 || png.isNull())
        return;
    // Cell k sits at column k % columns and row k / columns, drawn 1 pixel left and 10 down. For k
    // = 5 and 4 columns this gives x = 47 and y = 58.
    const int x = (k % columns) * kIconSheetCell - 1;
    const int y = (k / columns) * kIconSheetCell + 10;
    DrawPngToBitmap(png, &sheet, x, y, 0.5, clNone);
}

// ---------------- folders ----------------

TIconFolderResult LoadIconFolder(const QString &folder, TIconList *images, QImage *sheet,
                                 IcoExchangeArrType *exchange, int columns, QStringList *names,
                                 uint32_t sheetBackground)
{
    TIconFolderResult result;
    const QStringList files = ListIconFiles(folder);
    result.files = int(files.size());
    // A sheet needs both a target image and at least one column.
    const bool withSheet = sheet && columns > 0;
    // Names are cleared even when no sheet is made.
    if (names)
        names->clear();
    if (withSheet)
        PrepareIconSheet(*sheet, int(files.size()), columns, sheetBackground);
    // The pictures are read side by side (most of the time a folder takes);
    // what becomes of them is decided in order below.
    struct Read {
        bool isFile = false;
        QImage png;
        QString error;
    };
    // Each parallel task writes only its own slot, so the reads need no locking.
    std::vector<Read> read(size_t(files.size()));
    // With neither a list nor a sheet, no file is opened and loaded stays 0.
    if (images || withSheet) {
        std::vector<int> order(read.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = int(k);
        // blockingMap returns only after every read has finished, so the ordered pass below sees
        // complete results.
        QtConcurrent::blockingMap(order, [&](int k) {
            Read &r = read[size_t(k)];
            const QString path = folder + files[k];
            // Entries that are not regular files get no picture and no log line, but they still
            // keep their cell and name.
            r.isFile = QFileInfo(path).isFile();
            if (!r.isFile)
                return;
            QImageReader reader(path, "png");
            r.png = reader.read();
            // The reader's error text is kept for the log line in the ordered pass.
            if (r.png.isNull())
                r.error = reader.errorString();
        });
    }
    for (int k = 0; k < files.size(); ++k) {
        const QString &file = files[k];
        const QString iconName = IconNameOfFile(file);
        const QString path = folder + file;
        const QImage &png = read[size_t(k)].png;
        // Unreadable files are logged; entries that are not files are skipped silently.
        if (read[size_t(k)].isFile) {
            if (png.isNull())
                ProgramLog().Add(QStringLiteral("Error. Can't load icon ") + path + QStringLiteral(": ")
                                 + read[size_t(k)].error);
            else if (images) {
                images->Add(png, iconName, folder, file);
                ++result.loaded;
            }
        }
        // The cell stays (empty for an unreadable file), so cell k keeps name k.
        if (withSheet) {
            DrawIconSheetCell(*sheet, k, columns, png);
            if (names)
                names->append(iconName);
        }
    }
    // The exchange table is only filled if it has its two rows.
    if (exchange && exchange->size() == 2) {
        const QString x = FindIgnoringCase(folder, QStringLiteral("Xchange.txt"));
        if (!x.isEmpty())
            ReadIconExchangeFile(x, *exchange);
    }
    return result;
}

// ---------------- the renderer's sets ----------------

void TIconSets::Clear()
{
    // Puts every set back in the state of a fresh TIconSets, with the exchange tables reset to two
    // empty rows.
    SceneIcons.Clear();
    TimelineIcons.Clear();
    FileIcons32.Clear();
    TreeFileIcons.clear();
    FolderIconSheet = NoteIconSheet = EventIconSheet = QImage();
    FolderIconNames.clear();
    NoteIconNames.clear();
    EventIconNames.clear();
    FolderIconExchange = NoteIconExchange = EventIconExchange = NewIconExchange();
}

void TIconSets::LoadAll(const QString &iconsFolder, uint32_t sheetBackground,
                        const std::function<void(int)> &progress)
{
    auto dir = [&](const char *relative) {
        // Folders below Data/ are found whatever their letter case.
        const QString found = FindIgnoringCase(iconsFolder, QString::fromLatin1(relative));
        // A folder that is not found becomes an empty string, which ListIconFiles treats as no
        // folder; the trailing "/" is needed because LoadIconFolder joins folder and file name
        // directly.
        return found.isEmpty() ? QString() : found + QLatin1Char('/');
    };
    auto load = [&](const char *relative, TIconList &list, QImage *sheet, int columns,
                    QStringList *names, IcoExchangeArrType *exchange) {
        LoadIconFolder(dir(relative), &list, sheet, exchange, columns, names, sheetBackground);
    };
    auto step = [&](int value) {
        if (progress)
            progress(value);
    };
    // Only the three main folders build sheets. The "Old" and other folders append to the same
    // list without cells, so a sheet's names cover only its own folder. Each folder's Xchange.txt
    // goes to its family's table.
    load("LargeFolders", SceneIcons, &FolderIconSheet, 8, &FolderIconNames, &FolderIconExchange);
    load("LargeFolders/Old", SceneIcons, nullptr, 0, nullptr, &FolderIconExchange);
    load("LargeEventsReminder", SceneIcons, nullptr, 0, nullptr, &FolderIconExchange);
    load("LargeEventsTasks", SceneIcons, nullptr, 0, nullptr, &FolderIconExchange);
    step(24);
    load("LargeNotes", SceneIcons, &NoteIconSheet, 4, &NoteIconNames, &NoteIconExchange);
    load("LargeNotes/Old", SceneIcons, nullptr, 0, nullptr, &NoteIconExchange);
    step(25);
    load("LargeEvents", SceneIcons, &EventIconSheet, 4, &EventIconNames, &EventIconExchange);
    load("LargeEvents/Old", SceneIcons, nullptr, 0, nullptr, &EventIconExchange);
    step(26);
    load("LargeSystem", SceneIcons, nullptr, 0, nullptr, &FolderIconExchange);
    // Timeline folders read no exchange file.
    load("TimelineEventsTasks", TimelineIcons, nullptr, 0, nullptr, nullptr);
    load("TimelineEventsReminder", TimelineIcons, nullptr, 0, nullptr, nullptr);
    load("TimelineEvents", TimelineIcons, nullptr, 0, nullptr, nullptr);
}
