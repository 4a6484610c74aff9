#include "scene/Scene.h"

#include <QHash>

// Icon kind of a link by its file's extension; the first matching entry wins.
int TScene::LinkIconKind(const QString &extension)
{
    struct Entry {
        const char *ext;
        int16_t kind;
    };
    static const Entry table[] = {
        {".zip", 16}, {".rar", 16}, {".arj", 16}, {".lha", 16}, {".ce", 16}, {".tar", 16},
        {".uc2", 16},
        {".bmp", 17}, {".jpg", 17}, {".pcx", 17}, {".gif", 17}, {".tga", 17}, {".png", 17},
        {".tif", 17}, {".tiff", 17}, {".ico", 17}, {".wmf", 17}, {".xar", 17}, {".cdr", 17},
        {".ai", 17}, {".eps", 17}, {".psd", 17}, {".ps", 17}, {".cmx", 17}, {".pcd", 17},
        {".art", 17}, {".aff", 17},
        {".xls", 18},
        {".doc", 27},
        {".url", 19}, {".htm", 19}, {".html", 19}, {".shtml", 19},
        {".mp3", 20}, {".cda", 20}, {".mp2", 20}, {".mp1", 20}, {".wma", 20}, {".mod", 20},
        {".stm", 20}, {".s3m", 20}, {".it", 20}, {".xm", 20}, {".mtm", 20}, {".ult", 20},
        {".669", 20}, {".nsv", 20}, {".mp4", 20}, {".mid", 20},
        {".txt", 22}, {".rtf", 22}, {".wri", 22},
        {".me", 26}, {".ini", 26}, {".bat", 26}, {".sys", 26}, {".log", 26},
        {".wav", 25}, {".aiff", 25}, {".aif", 25}, {".raw", 25}, {".snd", 25}, {".vox", 25},
        {".exe", 23}, {".com", 23}, {".lnk", 23},
    };
    // Looked up in a hash made once from the table: a load asks for every
    // file link of the project.
    static const QHash<QString, int> byExtension = [] {
        QHash<QString, int> h;
        for (const Entry &en : table)
            h.insert(QString::fromLatin1(en.ext), en.kind); // no extension is listed twice
        return h;
    }();
    return byExtension.value(extension.toLower(), 24);
}
