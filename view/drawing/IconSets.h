#pragma once
#include "platform/kit/ImageList.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// Icons by name: PNG files of the icon folders under Data/Icons/, loaded once
// when the renderer starts. A file "01_FolderDefault.png" is the icon
// "FolderDefault": the part before the first "_" only orders the files.

// A list of icon images (each one PNG, drawn at its own size) that remembers
// where every image came from, so editors can draw the source picture itself.
class TIconList {
public:
    explicit TIconList(const QString &name = {}) : images(name) {}

    kit::ImageList images; // image names are the icon names
    struct Source {
        QString folder;   // ends with "/"
        QString fileName; // without folder
    };
    std::vector<Source> sources; // one per image, in image order

    int Count() const { return images.Count(); }
    // The icon's picture in a 128 x 128 texture, drawn at the picture's size.
    int Add(const QImage &png, const QString &iconName, const QString &folder,
            const QString &fileName);
    // The first image of that name; -1 when none has it.
    int IndexOf(const QString &iconName) const { return images.IndexOf(iconName); }
    QString NameOf(int index) const; // empty outside the list
    QString SourcePath(int index) const;
    void Clear();
};

// Old icon names (row 0) and the names that replace them (row 1), index by index.
using IcoExchangeArrType = QList<QStringList>;
// A table with its two rows, both empty.
IcoExchangeArrType NewIconExchange();
// name, or its replacement when the table has its two rows, neither empty, and
// an old name equal to name (exactly, letter case included).
QString LookupIconExchange(const QString &name, const IcoExchangeArrType &table);
// Appends the "old = new" lines of an exchange file to a table that has its two
// rows; lines without "=" are skipped, both sides trimmed.
void ReadIconExchangeFile(const QString &path, IcoExchangeArrType &table);

// The icon name of a file name: the extension dropped, then the part after the
// first "_" when there is one.
QString IconNameOfFile(const QString &fileName);

constexpr int kIconFolderLimit = 300;
constexpr int kIconSheetCell = 48;
// The folder's PNG file names, in ordinal order, at most kIconFolderLimit.
QStringList ListIconFiles(const QString &folder);

// Picker sheets: 48-pixel cells, `columns` a row. The sheet's colour is the
// skin's background, lightened; odd rows of cells lighter still; a lit top and
// left edge, a shaded bottom and right one.
void PrepareIconSheet(QImage &sheet, int iconCount, int columns, uint32_t background);
// The icon at half size in cell k.
void DrawIconSheetCell(QImage &sheet, int k, int columns, const QImage &png);

struct TIconFolderResult {
    int files = 0;  // PNG files listed
    int loaded = 0; // of them added to the image list
};

// Loads one icon folder into images (may be null), with an optional picker
// sheet (sheet null or columns 0: none) whose cell names go to names, and the
// folder's "Xchange.txt" read into exchange (null: ignored). A missing folder
// loads nothing; a file that is no readable PNG is left out with a log line.
TIconFolderResult LoadIconFolder(const QString &folder, TIconList *images, QImage *sheet,
                                 IcoExchangeArrType *exchange, int columns, QStringList *names,
                                 uint32_t sheetBackground);

// Every icon set of the renderer: the scene and timeline icons from the icon
// folders, the picker sheets with their names, the exchange tables, and the
// file icons fetched for links at run time.
struct TIconSets {
    TIconList SceneIcons{QStringLiteral("SceneIcons")};
    TIconList TimelineIcons{QStringLiteral("TimelineIcons")};
    kit::ImageList FileIcons32{QStringLiteral("FileIcons32")};
    // The small file icons, 20 x 18, for the object tree's image list; the main
    // window takes them over from here.
    std::vector<QImage> TreeFileIcons;

    QImage FolderIconSheet, NoteIconSheet, EventIconSheet;
    QStringList FolderIconNames, NoteIconNames, EventIconNames;
    IcoExchangeArrType FolderIconExchange = NewIconExchange();
    IcoExchangeArrType NoteIconExchange = NewIconExchange();
    IcoExchangeArrType EventIconExchange = NewIconExchange();

    // Loads the twelve folders below iconsFolder (Data/Icons/, ending with "/")
    // in their fixed order; progress receives 24, 25 and 26 along the way.
    void LoadAll(const QString &iconsFolder, uint32_t sheetBackground,
                 const std::function<void(int)> &progress = {});
    void Clear();
};
