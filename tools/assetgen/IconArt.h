#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The object icons: one vector drawing per motif, drawn at the size it is shown
// at (so the strokes stay whole pixels), and the icon folders laid out from them.
namespace IconArt {

// Every motif name the drawings know.
QStringList motifs();

// The motif filling a square icon of `size` pixels with a small margin.
QImage icon(const QString &motif, int size);

// A work-field icon: a 128-pixel canvas with the motif in the band the field
// and the picker sheets show (columns 25..103, rows 32..110), on a soft shadow.
QImage sceneIcon(const QString &motif);

// The sign shown where a dragged object cannot go and over a link whose target
// is missing: a small sign centred in a clear square of kRefusalCanvas pixels
// (the overlay centres that square on the pointer).
constexpr int kRefusalCanvas = 76;
constexpr int kRefusalSize = 22;
QImage refusalSign();

// Link icons by the kind of the target file (kinds 16 to 31, 16 to an image
// of the icon archive, the link's kind mod 16 being the pattern). Each is a
// 32-pixel file icon.
constexpr int kFirstFileKind = 16;
constexpr int kFileKindPatterns = 16;
constexpr int kFileIconSize = 32;
QString fileKindMotif(int kind);
std::vector<QImage> fileKindPatterns();

struct IconFile {
    QString folder; // below Data/Icons/, e.g. "LargeFolders"
    QString file;   // file name with ".png"
    QString motif;
    int size; // 128 scene, 18 timeline and tree
};

// Every PNG of the icon folders.
const std::vector<IconFile> &iconFiles();

// Old icon names of a folder and the current names they become ("Xchange.txt").
struct Exchange {
    QString folder;
    std::vector<std::pair<QString, QString>> pairs;
};
const std::vector<Exchange> &exchanges();

// The icon name a loaded file gets: the part after the first "_" of the file
// name without its extension (tree folders keep the whole name).
QString iconNameOf(const QString &fileName);

} // namespace IconArt
