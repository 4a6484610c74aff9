#pragma once
// Doubles for the renderer's surroundings: a panel that keeps what it is given,
// an error box that records, a device that draws into a recording canvas (or
// fails), archives written into a temporary data folder, and the log's text.
#include "foundation/ProgramLog.h"
#include "platform/kit/AssetArchive.h"
#include "platform/kit/RecordingCanvas.h"
#include "view/drawing/RenderDevice.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

class FakePanel : public IRenderPanel {
public:
    QSize size{640, 480};
    bool minimized = false;
    int presented = 0;
    QStringList errors;
    QSize PanelSize() const override { return size; }
    bool WindowMinimized() const override { return minimized; }
    void Present(const QImage &) override { ++presented; }
    void ShowDeviceError(const QString &text) override { errors << text; }
};

class FakeErrorBox : public IErrorBox {
public:
    QStringList shown;
    void ShowError(const QString &text) override { shown << text; }
};

class RecordingDevice : public IRenderDevice {
public:
    kit::RecordingCanvas canvas;
    QImage frame{4, 4, QImage::Format_ARGB32_Premultiplied};
    bool fail = false;           // both attempts fail
    QList<bool> attempts;        // the fallback flag of every attempt
    bool Start(QSize size, bool fallback, QString *error) override
    {
        attempts << fallback;
        if (fail) {
            *error = QStringLiteral("no drawing target");
            return false;
        }
        canvas.SetSize(size);
        return true;
    }
    void Resize(QSize size) override { canvas.SetSize(size); }
    kit::ICanvas &Canvas() override { return canvas; }
    void Present(IRenderPanel &panel) override
    {
        canvas.Flush();
        panel.Present(frame);
    }
};

// Collects the log in a temporary folder.
class LogCapture {
public:
    LogCapture() { ProgramLog().SetLogFolder(m_dir.path() + QLatin1Char('/')); }
    QString Text() const
    {
        QFile f(ProgramLog().LogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    int Count(const QString &needle) const { return int(Text().count(needle)); }

private:
    QTemporaryDir m_dir;
};

namespace ArtFixture {

// A picture of one colour.
inline QImage Picture(QSize size, QRgb argb)
{
    QImage im(size, QImage::Format_ARGB32);
    im.fill(argb);
    return im;
}

// A font of `count` glyphs from the blank up, each `advance` wide.
inline kit::AssetArchiveWriter::FontRecord Font(int height, int advance = 6, int count = 96)
{
    kit::AssetArchiveWriter::FontRecord f;
    f.firstCode = 32;
    for (int i = 0; i < count; ++i)
        f.glyphs.push_back({advance, height});
    f.image = kit::AssetArchiveWriter::ImageFromPicture(
        Picture(QSize(8 * 16, height * ((count + 15) / 16)), 0xFFFFFFFF), QSize(8, height));
    return f;
}

inline void AddImages(kit::AssetArchiveWriter &w, int count, QSize size = QSize(16, 16))
{
    for (int i = 0; i < count; ++i)
        w.AddImage(QStringLiteral("image%1").arg(i),
                   kit::AssetArchiveWriter::ImageFromPicture(Picture(size, 0xFF808080)));
}

// The four archives in data + "Images/MainGraphics/": 12 fonts and 58 images in
// "Sprites.org", 10 in "Icons.org", 2 in "IcoFaces.org", 8 in "MsgBox.org" (the
// frame halves 150 wide).
inline void WriteArchives(const QString &data)
{
    const QString dir = data + QStringLiteral("Images/MainGraphics/");
    QDir().mkpath(dir);
    kit::AssetArchiveWriter sprites;
    for (int i = 0; i < 12; ++i)
        sprites.AddFont(QStringLiteral("font%1").arg(i), Font(8 + i));
    AddImages(sprites, 58);
    sprites.Save(dir + QStringLiteral("Sprites.org"));
    kit::AssetArchiveWriter icons;
    AddImages(icons, 10);
    icons.Save(dir + QStringLiteral("Icons.org"));
    kit::AssetArchiveWriter faces;
    AddImages(faces, 2, QSize(64, 64));
    faces.Save(dir + QStringLiteral("IcoFaces.org"));
    kit::AssetArchiveWriter box;
    AddImages(box, 4, QSize(150, 70));
    AddImages(box, 4, QSize(40, 40));
    box.Save(dir + QStringLiteral("MsgBox.org"));
}

inline void WritePng(const QString &path, QSize size = QSize(64, 64), QRgb argb = 0xFF3070C0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Picture(size, argb).save(path, "PNG");
}

} // namespace ArtFixture
