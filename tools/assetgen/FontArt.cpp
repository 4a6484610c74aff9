#include "FontArt.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace FontArt {

using namespace AssetArt;

namespace {

// The DejaVu files as fonts-dejavu-core installs them; the families are also
// found through fontconfig when the files live elsewhere.
void registerDejaVu()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList files = {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                               QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")};
    for (const QString &f : files)
        if (QFile::exists(f))
            QFontDatabase::addApplicationFont(f);
}

bool drawable(char32_t c) { return !(c < 0x20 || (c >= 0x7F && c < 0xA0)); }

ArtFont render(const QString &key, const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPixelSize(spec.pixelSize);
    font.setBold(spec.bold);
    // Full hinting keeps the small caption sizes sharp on the pixel grid.
    font.setHintingPreference(spec.pixelSize <= 12 ? QFont::PreferFullHinting : QFont::PreferVerticalHinting);
    // No substitutes from other families: a code point DejaVu lacks stays empty.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    const QFontMetrics fm(font);
    const QRawFont raw = QRawFont::fromFont(font);
    const int lineHeight = fm.ascent() + fm.descent();

    ArtFont out;
    out.key = key;
    out.firstCode = kFirstCode;
    const int n = kLastCode - kFirstCode + 1;
    out.glyphs.resize(size_t(n));
    int cellW = 1;
    for (int i = 0; i < n; ++i) {
        const char32_t c = char32_t(kFirstCode + i);
        const bool has = drawable(c) && raw.supportsCharacter(c);
        const QString s = QString::fromUcs4(&c, 1);
        const int advance = has ? fm.horizontalAdvance(s) : 0;
        out.glyphs[size_t(i)] = {advance, lineHeight};
        if (has) {
            // Some marks report an extent far beyond the em square; a cell never
            // needs more than the advance plus the glyph's own ink, capped.
            const QList<quint32> idx = raw.glyphIndexesForString(s);
            const qreal ink = idx.isEmpty() ? 0 : raw.boundingRect(idx.first()).right();
            const int need = std::max(advance, int(std::ceil(ink)) + 1);
            cellW = std::max(cellW, std::min(need, spec.pixelSize * 2));
        }
    }
    // Cells are one pixel apart, so a scaled or filtered glyph never picks up
    // its neighbour.
    const int cellH = lineHeight;
    const int pitchW = cellW + 1, pitchH = cellH + 1;
    const int columns = std::max(1, 1024 / pitchW);
    const int rows = (n + columns - 1) / columns;
    QImage tex = canvas(columns * pitchW, rows * pitchH);
    {
        QPainter p(&tex);
        p.setFont(font);
        p.setPen(Qt::white);
        p.setRenderHint(QPainter::TextAntialiasing);
        for (int i = 0; i < n; ++i) {
            const char32_t c = char32_t(kFirstCode + i);
            if (out.glyphs[size_t(i)].advance == 0)
                continue;
            const QString s = QString::fromUcs4(&c, 1);
            const int x = (i % columns) * pitchW, y = (i / columns) * pitchH;
            // A glyph reaching left of its pen position is moved in, so no part is cut.
            const int lead = std::max(0, -fm.leftBearing(s.at(0)));
            p.setClipRect(x, y, cellW, cellH);
            p.drawText(x + lead, y + fm.ascent(), s);
        }
    }
    out.image.key = key;
    out.image.texture = straight(tex);
    out.image.pattern = QSize(pitchW, pitchH);
    out.image.visible = QSize(cellW, cellH);
    out.image.count = n;
    out.image.format = PixelFormat::A8;
    return out;
}

} // namespace

const std::vector<FontSpec> &specs()
{
    static const std::vector<FontSpec> table = {
        {QStringLiteral("DejaVu Sans"), 10, false},      // 0 debug (the mono face lacks some Cyrillic)
        {QStringLiteral("DejaVu Sans"), 11, false},      // 1 notices, breadcrumbs, timeline scale
        {QStringLiteral("DejaVu Sans"), 12, true},       // 2 current-moment clock
        {QStringLiteral("DejaVu Sans"), 9, false},       // 3 captions up to zoom 1
        {QStringLiteral("DejaVu Sans"), 10, false},      // 4
        {QStringLiteral("DejaVu Sans"), 11, false},      // 5
        {QStringLiteral("DejaVu Sans"), 14, false},      // 6
        {QStringLiteral("DejaVu Sans"), 17, false},      // 7
        {QStringLiteral("DejaVu Sans"), 20, false},      // 8
        {QStringLiteral("DejaVu Sans"), 24, false},      // 9
        {QStringLiteral("DejaVu Sans"), 8, false},       // 10 smallest captions
        {QStringLiteral("DejaVu Sans"), 16, true},       // 11 headings
    };
    return table;
}

std::vector<ArtFont> fonts()
{
    registerDejaVu();
    std::vector<ArtFont> out;
    int i = 0;
    for (const FontSpec &s : specs())
        out.push_back(render(QStringLiteral("Font%1").arg(i++, 2, 10, QLatin1Char('0')), s));
    return out;
}

} // namespace FontArt
