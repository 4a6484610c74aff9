/*
 * Draws the small contact-type pictures and names their files. Each picture number maps through
 * kLooks to a disc colour and a white mark, which is either a drawn symbol or one or two letters.
 * icon() paints the outlined disc and hands the badge rectangle to drawMark. fileName() gives the
 * two-digit file name for a number.
 */
#include "ContactIconArt.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace ContactIconArt {

namespace {

enum class Mark { Text, Handset, Envelope, Globe };

struct Look {
    QColor colour;
    Mark mark;
    const char *text;
};

// By picture number: unknown, note, mobile, business, home, fax, e-mail, web,
// Skype, SIP, ICQ, Facebook, LinkedIn, Google+, Yahoo, Twitter, MSN, VK.
const Look kLooks[kCount] = {
    {QColor(150, 150, 150), Mark::Text, "?"},  {QColor(200, 170, 60), Mark::Text, "N"},
    {QColor(60, 150, 70), Mark::Handset, ""},   {QColor(70, 110, 170), Mark::Handset, ""},
    {QColor(190, 110, 50), Mark::Handset, ""},  {QColor(110, 110, 110), Mark::Text, "F"},
    {QColor(200, 80, 70), Mark::Envelope, ""},  {QColor(50, 130, 190), Mark::Globe, ""},
    {QColor(40, 160, 220), Mark::Text, "S"},    {QColor(120, 90, 170), Mark::Text, "P"},
    {QColor(90, 170, 60), Mark::Text, "I"},     {QColor(60, 90, 160), Mark::Text, "f"},
    {QColor(30, 110, 170), Mark::Text, "in"},   {QColor(210, 70, 50), Mark::Text, "G+"},
    {QColor(110, 50, 160), Mark::Text, "Y"},    {QColor(60, 170, 230), Mark::Text, "t"},
    {QColor(40, 120, 200), Mark::Text, "M"},    {QColor(70, 110, 160), Mark::Text, "vk"},
};

// Every mark uses a 1.4-pixel white pen with pixel offsets from the badge centre. Text marks of
// more than one letter use an 8-pixel font instead of 11 so they fit the 15-pixel badge.
void drawMark(QPainter &p, const Look &look, const QRectF &badge)
{
    p.setPen(QPen(Qt::white, 1.4));
    p.setBrush(Qt::NoBrush);
    const QPointF c = badge.center();
    switch (look.mark) {
    case Mark::Handset: {
        QPainterPath path;
        path.moveTo(c + QPointF(-4, -3));
        path.quadTo(c + QPointF(-4, 4), c + QPointF(4, 4));
        p.drawPath(path);
        p.drawLine(c + QPointF(-5, -4), c + QPointF(-3, -4));
        p.drawLine(c + QPointF(4, 3), c + QPointF(4, 5));
        break;
    }
    case Mark::Envelope:
        p.drawRect(QRectF(c.x() - 5, c.y() - 3.5, 10, 7));
        p.drawLine(c + QPointF(-5, -3.5), c + QPointF(0, 0.5));
        p.drawLine(c + QPointF(5, -3.5), c + QPointF(0, 0.5));
        break;
    case Mark::Globe:
        p.drawEllipse(c, 5, 5);
        p.drawEllipse(c, 2, 5);
        p.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
        break;
    case Mark::Text: {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(strlen(look.text) > 1 ? 8 : 11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(badge, Qt::AlignCenter, QString::fromLatin1(look.text));
        break;
    }
    }
}

} // namespace

QImage icon(int number)
{
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // A number outside 0..kCount - 1 yields a fully transparent image of the usual size.
    if (number < 0 || number >= kCount)
        return img;
    const Look &look = kLooks[number];
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel corner puts the 1-pixel outline on pixel centres under antialiasing.
    const QRectF badge(2.5, 1.5, 15, 15);
    p.setPen(QPen(look.colour.darker(140), 1));
    p.setBrush(look.colour);
    p.drawEllipse(badge);
    drawMark(p, look, badge);
    return img;
}

// Zero-pads the number to two digits: 7 gives "07.png" and 12 gives "12.png".
QString fileName(int number) { return QStringLiteral("%1.png").arg(number, 2, 10, QLatin1Char('0')); }

} // namespace ContactIconArt
