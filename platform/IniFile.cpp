/*
 * Reads and edits an INI file while keeping it as a list of lines, each holding its raw text and
 * the kind, name and value parsed from it, so saving writes every untouched line back exactly as
 * it was. Section and key lookups ignore case and take the first match. Each write builds its line
 * by running the written text through parseLine, so memory holds what a reload would give. load
 * decodes the bytes with TextCodec::decodeStored; save writes UTF-8 with CRLF line ends through
 * QSaveFile. m_modified is set by every change and cleared by load and by a successful save.
 */
#include "IniFile.h"

#include "TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <charconv>
#include <cmath>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Only a matching pair of the same quote is removed: "a" becomes a, while 'a" and a lone quote
// stay as they are.
QString unquote(const QString &v)
{
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == u'"' || f == u'\'') && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

// One value stays on one line, whatever the caller hands in.
QString singleLine(const QString &v)
{
    if (!v.contains(u'\r') && !v.contains(u'\n'))
        return v;
    QString out = v;
    // CRLF is replaced first, so a pair becomes one space rather than two.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

} // namespace

IniFile::IniFile(const QString &path, const QByteArray &legacyCodePage)
{
    load(path, legacyCodePage);
}

// State is reset before the open, so a failed load leaves an empty file bound to the path with
// m_existed false, and a later save creates it.
bool IniFile::load(const QString &path, const QByteArray &legacyCodePage)
{
    m_path = path;
    m_lines.clear();
    m_modified = false;
    m_existed = false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    m_existed = true;
    setText(TextCodec::decodeStored(bytes, legacyCodePage));
    // setText marks the content modified; freshly loaded content is not.
    m_modified = false;
    return true;
}

// Blank lines and lines starting with ';' keep only their raw text. "[Name]" becomes a section
// with the trimmed name, while an unclosed "[abc" is neither section nor key. A line with '='
// after at least one character becomes a key: "  Width = '640' " gives the name Width and the
// value 640.
IniFile::Line IniFile::parseLine(const QString &raw)
{
    Line l;
    l.raw = raw;
    const QString t = raw.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return l;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            l.kind = Line::Section;
            l.name = t.mid(1, close - 1).trimmed();
        }
        return l;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return l;
    l.kind = Line::Key;
    l.name = t.left(eq).trimmed();
    l.value = unquote(t.mid(eq + 1).trimmed());
    if (l.name.isEmpty())
        l.kind = Line::Other;
    return l;
}

// CRLF and lone CR both become line breaks. The empty piece after a final line break is dropped,
// so "a\r\nb\r\n" gives two lines and text() does not add a blank line at the end.
void IniFile::setText(const QString &text)
{
    m_lines.clear();
    QString norm = text;
    norm.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    norm.replace(u'\r', u'\n');
    QStringList rows = norm.split(u'\n');
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    m_lines.reserve(rows.size());
    for (const QString &r : rows)
        m_lines.push_back(parseLine(r));
    m_modified = true;
}

// Every line, the last one included, ends with CRLF.
QString IniFile::text() const
{
    QString out;
    for (const Line &l : m_lines) {
        out += l.raw;
        out += QLatin1String("\r\n");
    }
    return out;
}

// Missing parent folders are created first. QSaveFile writes to a temporary file that commit puts
// in place, so a failed write leaves the old file whole and m_modified unchanged.
bool IniFile::save()
{
    if (m_path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text().toUtf8();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    m_modified = false;
    m_existed = true;
    return true;
}

bool IniFile::saveAs(const QString &path)
{
    m_path = path;
    return save();
}

// Only the first section with the name is found, so every lookup and write goes to it, and keys in
// a later duplicate section are not seen.
int IniFile::findSection(const QString &section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return int(i);
    return -1;
}

// The index of the next section header, or the line count when the section runs to the end.
int IniFile::sectionEnd(int sectionLine) const
{
    size_t i = size_t(sectionLine) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return int(i);
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    // A missing section (-1) gives -1, so findKey(findSection(...)) needs no check in between.
    if (sectionLine < 0)
        return -1;
    const int end = sectionEnd(sectionLine);
    for (int i = sectionLine + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Line::Key && sameName(m_lines[size_t(i)].name, key))
            return i;
    return -1;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (l.kind == Line::Section)
            out << l.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    for (const auto &kv : values(section))
        out << kv.first;
    return out;
}

// Each key name appears once, with its first value in file order, the same value that value()
// returns; later duplicates, in any case, are skipped.
QList<QPair<QString, QString>> IniFile::values(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    for (int i = s + 1; i < end; ++i) {
        const Line &l = m_lines[size_t(i)];
        if (l.kind != Line::Key)
            continue;
        bool seen = false;
        for (const auto &kv : out)
            seen = seen || sameName(kv.first, l.name);
        if (!seen)
            out.append({l.name, l.value});
    }
    return out;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const int k = findKey(findSection(section), key);
    if (k < 0)
        return std::nullopt;
    return m_lines[size_t(k)].value;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return value(section, key).value_or(def);
}

// An optional sign comes first, then "$" or "0x" for hexadecimal. Hexadecimal is limited to 32
// bits and read as signed: "$FF" is 255, "$FFFFFFFF" is -1, "-$10" is -16, and "0x1FFFFFFFF" gives
// no value. A decimal magnitude above the qint64 maximum gives no value.
std::optional<qint64> IniFile::parseInteger(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.front() == u'-' || t.front() == u'+') {
        negative = t.front() == u'-';
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint64 magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (base == 16) {
        // Hexadecimal is a bit pattern: $FFFFFFFF is the 32-bit value -1.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const qint64 v = qint32(quint32(magnitude));
        return negative ? -v : v;
    }
    if (magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? -qint64(magnitude) : qint64(magnitude);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const auto s = value(section, key);
    if (!s)
        return def;
    const auto v = parseInteger(*s);
    // Values from the qint32 minimum up to the quint32 maximum are accepted and then wrapped into
    // 32 bits: "4294967295" reads as -1 and "3000000000" as -1294967296. Anything outside gives
    // def.
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<quint32>::max())
        return def;
    return int(qint32(quint32(quint64(*v))));
}

qint64 IniFile::readInt64(const QString &section, const QString &key, qint64 def) const
{
    const auto s = value(section, key);
    if (!s)
        return def;
    return parseInteger(*s).value_or(def);
}

// Any non-zero integer is true; text that is no integer, such as "true", gives def.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

// A comma counts as the decimal point, so "1,5" is 1.5. A leading '+' is removed here, the whole
// text must be used up, and infinities and NaN give no value.
std::optional<double> IniFile::parseFloat(const QString &text)
{
    QByteArray b = text.trimmed().toLatin1();
    b.replace(',', '.');
    if (b.startsWith('+'))
        b.remove(0, 1);
    if (b.isEmpty())
        return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(b.constData(), b.constData() + b.size(), v);
    if (res.ec != std::errc() || res.ptr != b.constData() + b.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const auto s = value(section, key);
    if (!s)
        return def;
    return parseFloat(*s).value_or(def);
}

// With decimals of zero or more the value is written in fixed notation and trailing zeros are
// trimmed: -0.0001 at 2 decimals becomes "-0.00", then "-0", then "0". With negative decimals it
// is the shortest text that reads back as the same double.
QString IniFile::formatFloat(double value, int decimals)
{
    char buf[64];
    std::to_chars_result res;
    if (decimals >= 0) {
        res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
        QString s = QString::fromLatin1(buf, int(res.ptr - buf));
        // Trailing zeros say nothing: 1.500 is written 1.5, 2.000 as 2.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s;
    }
    res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // The line written is read back by the same rules as a line of the file, so
    // the value held in memory is the value the saved file gives. Reading
    // trims a value, and a value that starts and ends with the same quote
    // loses that pair: one with blanks at its ends, or such a pair, gets a
    // pair of quotes of its own to lose.
    const QString v = singleLine(value);
    const QString t = v.trimmed();
    const bool wrap = t.size() != v.size() || unquote(t).size() != t.size();
    // For " a" the line is key=" a", and reading strips the added quotes to give back " a". For
    // "x" in quotes the line holds two pairs, and reading removes only the outer one.
    Line kl = parseLine(key.trimmed() + u'=' + (wrap ? u'"' + v + u'"' : v));
    if (kl.kind != Line::Key) { // a key the file rules cannot hold (empty, "[..", ";..")
        kl.kind = Line::Key;
        kl.name = key.trimmed();
        kl.value = v;
    }
    m_modified = true;

    int s = findSection(section);
    // A missing section is appended at the end of the file, header first, then the key.
    if (s < 0) {
        Line sl;
        sl.kind = Line::Section;
        sl.name = section.trimmed();
        sl.raw = u'[' + sl.name + u']';
        m_lines.push_back(sl);
        m_lines.push_back(kl);
        return;
    }
    const int k = findKey(s, key);
    // Only the first copy of the key is replaced. kl.raw starts with the trimmed key, so cutting
    // that many characters leaves "=value"; writing "width" over an existing "Width" gives
    // "Width=640".
    if (k >= 0) {
        // Keep the spelling the file uses.
        kl.raw = m_lines[size_t(k)].name + kl.raw.mid(kl.name.size());
        kl.name = m_lines[size_t(k)].name;
        m_lines[size_t(k)] = kl;
        return;
    }
    // New keys go after the section's last non-blank line.
    int pos = sectionEnd(s);
    // In "[A]", "x=1", blank, "[B]" the blank line is stepped over, so the new key goes after x=1
    // and the blank line stays before [B].
    while (pos - 1 > s && m_lines[size_t(pos - 1)].raw.trimmed().isEmpty())
        --pos;
    m_lines.insert(m_lines.begin() + pos, kl);
}

void IniFile::writeInteger(const QString &section, const QString &key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value, int decimals)
{
    writeString(section, key, formatFloat(value, decimals));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    const int s = findSection(section);
    int k;
    // Every copy goes, so a later duplicate does not come back to life.
    while ((k = findKey(s, key)) >= 0) {
        m_lines.erase(m_lines.begin() + k);
        m_modified = true;
    }
}

// Each pass erases a header with every line up to the next header, until no section of that name
// remains.
void IniFile::eraseSection(const QString &section)
{
    int s;
    while ((s = findSection(section)) >= 0) {
        m_lines.erase(m_lines.begin() + s, m_lines.begin() + sectionEnd(s));
        m_modified = true;
    }
}
