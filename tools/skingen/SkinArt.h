#pragma once
#include <QColor>
#include <QImage>
#include <QString>

// The drawings of the Quorvane skin. One calm blue-grey palette, soft vertical
// gradients, 1-pixel outlines; everything is drawn at the size it is shown at.
namespace SkinArt {

// The colours SkinOptions.ini publishes, and the ones the art is drawn with.
struct Palette {
    QColor background{0xE9, 0xED, 0xF2}; // dialog body
    QColor frame{0xC5, 0xD0, 0xDC};      // header, bottom bar, window
    QColor font{0x20, 0x28, 0x30};
    QColor fontDisabled{0x80, 0x8A, 0x94};
    QColor outline{0x7D, 0x8C, 0x9C};
    QColor accent{0x3B, 0x6E, 0xA5};
    QColor accentLight{0x8F, 0xB4, 0xDA};
    QColor red{0xC0, 0x45, 0x3A};
    QColor green{0x3F, 0x9A, 0x5B};
    QColor white{0xFF, 0xFF, 0xFF};
    // Transparent bitmaps (thumb ends) are keyed on their bottom-left pixel.
    QColor key{0xFF, 0x00, 0xFF};
};
const Palette &palette();

// Writes "$00RRGGBB" as SkinOptions.ini stores colours.
QString iniColour(const QColor &c);

// Dialog frame pieces. `part`: 0 left, 1 middle, 2 right.
QImage headerPiece(int part, int height);
QImage bodyEdge(bool right);
QImage bottomPiece(int part, bool resizeGrip);

QImage questionGlyph(const QColor &colour);
QImage passwordGlyph();
// Header icons shown left of a dialog caption. kind: "options", "info", "key".
QImage headerIconPng(const QString &kind, int size);

// Radio and check images: state 1 off, 2 on, 3 disabled.
QImage radio(int state);
QImage checkbox(int state);

// Scroll bar: piece 1 top end, 2 middle, 3 bottom end; thumb or track; hot or not.
QImage scrollThumb(int piece, bool hot);
QImage scrollTrack(int piece, bool hot);

// Button states: "Normal", "Over", "Pushed", "Focus", "Disabled". No caption:
// the buttons draw their own.
QImage button(int width, int height, const QString &state);
QImage closeButton(const QString &state);
QImage statusGlyph(bool ok);

QImage calendarBackground(int width, int height, int headerHeight);
QImage calendarBottom(int width, int height);

// Tray images: state 1 normal, 2 hover, 3 pressed. `lowColour`: flat colours and
// binary alpha only.
QImage trayImage(int state, bool locked, bool lowColour);

// Window icons for the .ico files. kind: "gear", "info", "key1", "key2", "doc".
QImage windowIcon(const QString &kind, int size, bool lowColour);

// Chat smileys: "smile", "sad", "biggrin", "wink", "ohmy", "mad".
QImage smiley(const QString &kind);

} // namespace SkinArt
