// Draws the shipped skin and images into <bin>/Data/ at build time:
//   qv_skingen <bin folder>        writes every file
//   qv_skingen --list              prints the files, relative to Data/
// Nothing drawn here is kept in the source tree.

#include "SkinArt.h"

#include "foundation/IconFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

using SkinArt::palette;

struct Output {
    QString path; // relative to Data/
    std::function<bool(const QString &file)> write;
};

bool saveImage(const QString &file, const QImage &img, const char *format)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Bitmaps and JPEGs carry no alpha: flatten onto the body colour first.
    QImage toSave = img;
    if (qstrcmp(format, "PNG") != 0) {
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(palette().background);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        p.end();
        toSave = flat;
    }
    const int quality = qstrcmp(format, "JPG") == 0 ? 90 : -1;
    return toSave.save(&out, format, quality) && out.commit();
}

Output png(const QString &path, std::function<QImage()> draw)
{
    return {path, [draw](const QString &f) { return saveImage(f, draw(), "PNG"); }};
}

Output bmp(const QString &path, std::function<QImage()> draw)
{
    return {path, [draw](const QString &f) { return saveImage(f, draw(), "BMP"); }};
}

Output jpg(const QString &path, std::function<QImage()> draw)
{
    return {path, [draw](const QString &f) { return saveImage(f, draw(), "JPG"); }};
}

Output ico(const QString &path, std::function<QImage()> draw)
{
    return {path, [draw](const QString &f) { return SaveIconToFile(f, draw()) > 0; }};
}

Output skinOptions(const QString &path)
{
    return {path, [](const QString &f) {
        QSaveFile out(f);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        const QString text = QStringLiteral(
            "; Colours of the Quorvane skin, written \"$00\" followed by red, green and blue.\r\n"
            "[WindowsColors]\r\n"
            "BackgroundColor=%1\r\n"
            "FrameColor=%2\r\n"
            "FontColor=%3\r\n"
            "FontColorDisabled=%4\r\n"
            "\r\n"
            "[Options]\r\n"
            "; Right margin of the bottom buttons, in pixels.\r\n"
            "ButtonsRightIndention=21\r\n")
            .arg(SkinArt::iniColour(palette().background), SkinArt::iniColour(palette().frame),
                 SkinArt::iniColour(palette().font), SkinArt::iniColour(palette().fontDisabled));
        out.write(text.toUtf8());
        return out.commit();
    }};
}

QList<Output> outputs()
{
    using namespace SkinArt;
    const QString s = QStringLiteral("Skins/Quorvane/");
    QList<Output> o;
    // Dialog frame.
    const char *parts[] = {"Left", "Mid", "Right"};
    for (int i = 0; i < 3; ++i) {
        o << bmp(s + "Windows/Top" + parts[i] + ".bmp", [i] { return headerPiece(i, 41); });
        o << bmp(s + "Windows/WideTop" + parts[i] + ".bmp", [i] { return headerPiece(i, 69); });
        o << bmp(s + "Windows/Bot" + parts[i] + ".bmp", [i] { return bottomPiece(i, false); });
    }
    o << bmp(s + "Windows/BotRightResize.bmp", [] { return bottomPiece(2, true); });
    o << bmp(s + "Windows/MidLeft.bmp", [] { return bodyEdge(false); });
    o << bmp(s + "Windows/MidRight.bmp", [] { return bodyEdge(true); });

    // Glyphs of the question box and the password prompt, and header icons.
    o << png(s + "Windows/GlyphQuestionRed.png", [] { return questionGlyph(palette().red); });
    o << png(s + "Windows/GlyphQuestionGreen.png", [] { return questionGlyph(palette().green); });
    o << png(s + "Windows/GlyphPasswordRequest.png", [] { return passwordGlyph(); });
    o << png(s + "Windows/IconOptions.png", [] { return headerIconPng("options", 40); });
    o << png(s + "Windows/IconInfo.png", [] { return headerIconPng("info", 24); });
    o << png(s + "Windows/IconKey.png", [] { return headerIconPng("key", 24); });

    // Radio and check images: 1 off, 2 on, 3 disabled.
    for (int i = 1; i <= 3; ++i) {
        o << png(s + QStringLiteral("Radio/Radio%1.png").arg(i), [i] { return radio(i); });
        o << png(s + QStringLiteral("Radio/Checkbox%1.png").arg(i), [i] { return checkbox(i); });
    }

    // Scroll bar.
    for (int i = 1; i <= 3; ++i) {
        o << bmp(s + QStringLiteral("ScrollBar/Scr%1.bmp").arg(i), [i] { return scrollThumb(i, false); });
        o << bmp(s + QStringLiteral("ScrollBar/ScrHot%1.bmp").arg(i), [i] { return scrollThumb(i, true); });
        o << bmp(s + QStringLiteral("ScrollBar/ScrPad%1.bmp").arg(i), [i] { return scrollTrack(i, false); });
        o << bmp(s + QStringLiteral("ScrollBar/ScrPadH%1.bmp").arg(i), [i] { return scrollTrack(i, true); });
    }

    // Buttons: the dialog bottom bar's buttons (48 x 28; OK and Cancel carry the
    // glyphs below, Yes / No / wide Cancel stretch it by three slices with their
    // caption), a general button for other windows (60 x 26, stretched the same
    // way), the header close button (22 x 22).
    const char *states[] = {"Normal", "Over", "Pushed", "Focus"};
    for (const char *st : states) {
        const QString state = QString::fromLatin1(st);
        o << png(s + "Buttons/Dialog" + state + ".png", [state] { return button(48, 28, state); });
        o << png(s + "Buttons/Button" + state + ".png", [state] { return button(60, 26, state); });
        if (state != QLatin1String("Focus"))
            o << png(s + "Buttons/Close" + state + ".png", [state] { return closeButton(state); });
    }
    o << png(s + "Buttons/Glyph_Ok.png", [] { return statusGlyph(true); });
    o << png(s + "Buttons/Glyph_Cancel.png", [] { return statusGlyph(false); });

    // Pop-up calendar: grid background, bottom strip, bitmap buttons (80 x 22).
    o << jpg(s + "Calendar/Background.jpg", [] { return calendarBackground(189, 170, 26); });
    o << bmp(s + "Calendar/Bottom.bmp", [] { return calendarBottom(189, 34); });
    for (const char *st : {"Normal", "Over", "Pushed", "Focus", "Disabled"}) {
        const QString state = QString::fromLatin1(st);
        o << bmp(s + "Calendar/Button" + state + ".bmp", [state] { return button(80, 22, state); });
    }

    // Window icons: "L" for displays below 32 bits (palette), "H" with alpha.
    const char *icons[][2] = {{"Gear", "gear"}, {"Info", "info"}, {"Key1", "key1"}, {"Key2", "key2"}};
    for (const auto &icon : icons) {
        const QString kind = QString::fromLatin1(icon[1]);
        o << ico(QStringLiteral("Images/HeaderIcons/IcoL%1.ico").arg(icon[0]), [kind] { return windowIcon(kind, 32, true); });
        o << ico(QStringLiteral("Images/HeaderIcons/IcoH%1.ico").arg(icon[0]), [kind] { return windowIcon(kind, 32, false); });
    }
    o << ico(QStringLiteral("QuorvaneDoc.ico"), [] { return windowIcon("doc", 32, false); });

    // Tray images: Icon<Hi|Lo><0 normal|1 locked><1 normal|2 hover|3 pressed>.png
    for (const char *set : {"Hi", "Lo"})
        for (int locked = 0; locked <= 1; ++locked)
            for (int state = 1; state <= 3; ++state) {
                const bool low = QLatin1String(set) == QLatin1String("Lo");
                o << png(QStringLiteral("Images/TrayIcons/Icon%1%2%3.png").arg(set).arg(locked).arg(state),
                         [state, locked, low] { return trayImage(state, locked, low); });
            }

    // Chat smileys.
    for (const char *name : {"smile", "sad", "biggrin", "wink", "ohmy", "mad"}) {
        const QString kind = QString::fromLatin1(name);
        o << png("Images/Smiles/" + kind + ".png", [kind] { return smiley(kind); });
    }

    // Written last: the build takes this file as the mark of a complete skin.
    o << skinOptions(s + "SkinOptions.ini");
    return o;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Builds run without a session; a private runtime folder keeps Qt quiet.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: qv_skingen <bin folder> | --list\n";
        return 2;
    }
    const QList<Output> all = outputs();
    if (args[1] == QLatin1String("--list")) {
        QTextStream out(stdout);
        for (const Output &o : all)
            out << o.path << '\n';
        return 0;
    }
    const QString data = QDir(args[1]).absolutePath() + "/Data/";
    int failed = 0;
    for (const Output &o : all) {
        const QString file = data + o.path;
        if (!QDir().mkpath(QFileInfo(file).absolutePath()) || !o.write(file)) {
            err << "qv_skingen: cannot write " << file << '\n';
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
