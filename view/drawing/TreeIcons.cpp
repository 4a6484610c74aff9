#include "view/drawing/TreeIcons.h"
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace {

// Settings keep colours as $00BBGGRR.
QColor fromBgr(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Every alpha value halved, rounded down: the faded look of a done task.
QImage halvedAlpha(const QImage &png)
{
    QImage img = png.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) / 2);
    }
    return img;
}

} // namespace

void TTreeIcons::Load(const QString &iconsRoot, quint32 background)
{
    m_images.clear();
    m_names.clear();
    m_index.clear();
    const QColor bg = fromBgr(background);
    static const struct {
        const char *folder;
        bool faded;
    } folders[] = {
        {"SmallSystem", false},         {"SmallFolders", false},     {"SmallNotes", false},
        {"SmallEvents", false},         {"SmallEventsReminder", false}, {"SmallEventsTasks", true},
        {"SmallContacts", false},
    };
    for (const auto &f : folders)
        LoadFolder(iconsRoot + QLatin1String(f.folder) + QLatin1Char('/'), f.faded, bg);
}

void TTreeIcons::LoadFolder(const QString &folder, bool withFadedVariants, const QColor &background)
{
    QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Unsorted);
    // The first files as the directory lists them, then in ordinal order, so
    // indexes never depend on the locale.
    if (files.size() > kMaxFilesPerFolder)
        files = files.mid(0, kMaxFilesPerFolder);
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString &file : files) {
        const QString path = folder + file;
        if (!QFileInfo::exists(path))
            continue;
        const QImage png(path);
        const QString name = file.left(file.size() - 4);
        Add(png, name, background);
        if (withFadedVariants)
            Add(png.isNull() ? png : halvedAlpha(png), name + QStringLiteral("_Alpha"), background);
    }
}

void TTreeIcons::Add(const QImage &png, const QString &name, const QColor &background)
{
    // An unreadable PNG leaves a plain tile: the list keeps its indexes.
    QImage tile(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    tile.fill(background);
    if (!png.isNull()) {
        QPainter p(&tile);
        p.drawImage(0, 0, png);
    }
    if (!m_index.contains(name)) // an earlier folder's image of the name wins
        m_index.insert(name, int(m_images.size()));
    m_images.push_back(tile);
    m_names.push_back(name);
}

int TTreeIcons::Index(const QString &name) const
{
    return m_index.value(name, 0);
}

const QImage &TTreeIcons::Image(int index) const
{
    static const QImage none;
    return index >= 0 && index < Count() ? m_images[size_t(index)] : none;
}
