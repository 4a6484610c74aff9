/*
 * Reads vCard bytes into VCardContact records. Parse decodes the bytes as stored text, UnfoldLines
 * joins folded lines, and parseLine splits each logical line into a Property. apply then decodes
 * the value and routes it into the card being built between BEGIN:VCARD and END:VCARD. One
 * Property is reused for every line, and parseLine clears its parameter fields each time. Cards
 * with none of the fields hasContent checks, and every card past kMaxCards, are counted as failed.
 */
#include "platform/VCardReader.h"

#include "platform/TextCodec.h"

#include <QFile>

namespace VCardReader {

namespace {

// Caps on what one file may make us hold.
constexpr int kMaxCards = 100000;
// UnfoldLines stops joining continuations once a line reaches this many characters; the last one
// joined may still take it past the cap.
constexpr int kMaxLineLength = 1 << 20;

// rawValue is the text after the colon, still escaped and possibly quoted-printable or base64;
// valueOf decodes it.
struct Property {
    QString name;            // upper case, group removed
    QStringList types;       // upper case TYPE values and bare 2.1 parameters
    QByteArray charset;
    QString encoding;        // upper case
    QString rawValue;
};

QString unescape(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        // A backslash at the very end has no character after it and is kept as it is. Example: a,
        // backslash, n, b gives a, a line break, b.
        if (c == '\\' && i + 1 < v.size()) {
            const QChar n = v[++i];
            if (n == 'n' || n == 'N')
                out += '\n';
            else
                out += n; // "\,", "\;", "\\" and anything else as it stands
        } else {
            out += c;
        }
    }
    return out;
}

// Splits at unescaped separators.
QStringList splitValue(const QString &v, QChar sep)
{
    // Escapes stay in the parts so that unescape runs after the split: "Doe\;Jr;John" gives
    // "Doe\;Jr" and "John". There is always at least one part.
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            cur += v[i];
            cur += v[++i];
        } else if (v[i] == sep) {
            parts << cur;
            cur.clear();
        } else {
            cur += v[i];
        }
    }
    parts << cur;
    return parts;
}

QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] != '=') {
            out += in[i];
            continue;
        }
        bool ok = false;
        // "=41" gives the byte 0x41 and skips both digits; an "=" with fewer than two bytes after
        // it is never decoded.
        const int v = i + 2 < in.size() ? in.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            out += char(v);
            i += 2;
        }
        // "=" without two hex digits (a soft break left over) is dropped.
    }
    return out;
}

bool parseLine(const QString &line, Property *p)
{
    // The colon that ends the name and parameters: the first one outside quotes.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return false;
    // Example: "item1.TEL;TYPE=HOME,VOICE:123" gives name TEL, types HOME and VOICE, and raw value
    // "123". Parameters keyed other than TYPE, CHARSET, ENCODING or PREF are ignored.
    const QStringList head = line.left(colon).split(';');
    QString name = head.front().toUpper();
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0)
        name = name.mid(dot + 1); // "item1.EMAIL"
    p->name = name;
    p->types.clear();
    p->charset.clear();
    p->encoding.clear();
    for (int i = 1; i < head.size(); ++i) {
        const QString param = head[i];
        const qsizetype eq = param.indexOf('=');
        const QString key = (eq < 0 ? param : param.left(eq)).trimmed().toUpper();
        QString value = eq < 0 ? QString() : param.mid(eq + 1);
        value.remove('"');
        if (eq < 0)
            p->types << key; // 2.1: "TEL;HOME;FAX:"
        else if (key == "TYPE")
            for (const QString &t : value.split(','))
                p->types << t.trimmed().toUpper();
        else if (key == "CHARSET")
            p->charset = value.trimmed().toLatin1();
        else if (key == "ENCODING")
            p->encoding = value.trimmed().toUpper();
        else if (key == "PREF")
            p->types << QStringLiteral("PREF");
    }
    p->rawValue = line.mid(colon + 1);
    return true;
}

QString valueOf(const Property &p)
{
    if (p.encoding == "QUOTED-PRINTABLE" || p.encoding == "QP" || p.encoding == "B" ||
        p.encoding == "BASE64") {
        // Quoted-printable and base64 text is ASCII, so Latin-1 gives back its bytes one for one.
        // Without an encoding, the raw text (already decoded with the whole file) is returned as
        // it is.
        const QByteArray raw = p.rawValue.toLatin1();
        const QByteArray bytes = (p.encoding == "B" || p.encoding == "BASE64")
                                     ? QByteArray::fromBase64(raw)
                                     : decodeQuotedPrintable(raw);
        return p.charset.isEmpty() ? TextCodec::decodeStored(bytes)
                                   : (p.charset.compare("UTF-8", Qt::CaseInsensitive) == 0
                                          ? QString::fromUtf8(bytes)
                                          : TextCodec::decodeCodePage(bytes, p.charset));
    }
    return p.rawValue;
}

QDate parseDate(const QString &v)
{
    QString t = v.trimmed();
    if (const qsizetype tpos = t.indexOf('T'); tpos > 0)
        t = t.left(tpos);
    // Tried in order: "1990-05-17", "19900517", and the yearless "--0517" and "--05-17". If none
    // matches, the result is an invalid date, which the contact reads as no birthday.
    for (const char *fmt : {"yyyy-MM-dd", "yyyyMMdd", "--MMdd", "--MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid())
            return d;
    }
    return {};
}

void applyPhone(VCardContact &c, const Property &p, const QString &v)
{
    const QStringList &t = p.types;
    auto has = [&](const char *x) { return t.contains(QLatin1String(x)); };
    // FAX is tested first, so "TYPE=WORK,FAX" fills homeFax, and each field keeps the first number
    // it gets. Untyped numbers fill primaryPhone, then homePhone; any later ones are dropped.
    if (has("FAX")) {
        if (c.homeFax.isEmpty())
            c.homeFax = v;
    } else if (has("CELL")) {
        if (c.mobilePhone.isEmpty())
            c.mobilePhone = v;
    } else if (has("WORK")) {
        if (c.businessPhone.isEmpty())
            c.businessPhone = v;
    } else if (has("HOME")) {
        if (c.homePhone.isEmpty())
            c.homePhone = v;
    } else if (c.primaryPhone.isEmpty()) {
        c.primaryPhone = v;
    } else if (c.homePhone.isEmpty()) {
        c.homePhone = v;
    }
    if (has("PREF") && !has("FAX") && c.primaryPhone.isEmpty())
        c.primaryPhone = v;
}

void apply(VCardContact &c, const Property &p)
{
    const QString v = valueOf(p);
    // Later N, FN, BDAY and GENDER lines replace earlier ones, and missing N components come out
    // empty. Properties of any other name are ignored.
    if (p.name == "N") {
        const QStringList parts = splitValue(v, ';');
        c.lastName = unescape(parts.value(0)).trimmed();
        c.firstName = unescape(parts.value(1)).trimmed();
        c.middleName = unescape(parts.value(2)).trimmed();
        c.prefix = unescape(parts.value(3)).trimmed();
    } else if (p.name == "FN") {
        c.formattedName = unescape(v).trimmed();
    } else if (p.name == "BDAY") {
        c.birthday = parseDate(v);
    } else if (p.name == "EMAIL") {
        if (!v.trimmed().isEmpty())
            c.emails << unescape(v).trimmed();
    } else if (p.name == "URL") {
        const QString u = unescape(v).trimmed();
        if (u.startsWith(QLatin1String("ftp:"), Qt::CaseInsensitive)) {
            if (c.ftpSite.isEmpty())
                c.ftpSite = u;
        } else if (c.webPage.isEmpty()) {
            c.webPage = u;
        }
    } else if (p.name == "TEL") {
        QString num = unescape(v).trimmed();
        // The "tel:" URI prefix of version 4.0 is removed; a number that is empty after that is
        // dropped.
        if (num.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
            num = num.mid(4);
        if (!num.isEmpty())
            applyPhone(c, p, num);
    } else if (p.name == "GENDER" || p.name == "X-GENDER") {
        const QString g = v.trimmed().toUpper();
        c.gender = g.startsWith('F') ? 1 : g.startsWith('M') ? 2 : 0;
    }
}

bool hasContent(const VCardContact &c)
{
    // Birthday, prefix, gender, fax and FTP site alone do not count, so a card with only those is
    // failed.
    return !(c.firstName.isEmpty() && c.lastName.isEmpty() && c.middleName.isEmpty() &&
             c.formattedName.isEmpty() && c.emails.isEmpty() && c.homePhone.isEmpty() &&
             c.mobilePhone.isEmpty() && c.primaryPhone.isEmpty() && c.businessPhone.isEmpty() &&
             c.webPage.isEmpty());
}

} // namespace

QStringList UnfoldLines(const QString &text)
{
    QStringList out;
    const QStringList raw = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                .replace('\r', '\n')
                                .split('\n');
    bool qpContinues = false;
    for (const QString &line : raw) {
        // A line starting with a blank or tab that comes before any other line is kept as its own
        // line. A continuation loses its blank, while a quoted-printable continuation is joined
        // whole.
        if (!out.isEmpty() && (qpContinues || line.startsWith(' ') || line.startsWith('\t'))) {
            if (out.back().size() < kMaxLineLength)
                out.back() += qpContinues ? line : line.mid(1);
        } else {
            out << line;
        }
        // Tested on the joined line: "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" gives
        // "...:abcd", and the chopped "=" leaves no trace of the soft break.
        qpContinues = out.back().endsWith('=') &&
                      out.back().contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
        if (qpContinues)
            out.back().chop(1);
    }
    return out;
}

Result Parse(const QByteArray &bytes)
{
    Result r;
    const QStringList lines = UnfoldLines(TextCodec::decodeStored(bytes));
    bool inCard = false;
    VCardContact card;
    auto finish = [&] {
        if (!inCard)
            return;
        inCard = false;
        if (hasContent(card) && int(r.contacts.size()) < kMaxCards)
            r.contacts.push_back(card);
        else
            ++r.failed;
    };
    Property p;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty() || !parseLine(line, &p))
            continue;
        if (p.name == "BEGIN" && p.rawValue.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
            finish(); // a card without END ends where the next begins
            inCard = true;
            card = VCardContact();
        } else if (p.name == "END" && p.rawValue.trimmed().compare("VCARD", Qt::CaseInsensitive) == 0) {
            finish();
        } else if (inCard) {
            apply(card, p);
        }
    }
    // A card still open after the last line is finished here, so a file without its final END
    // keeps its last card.
    finish();
    return r;
}

bool ReadFile(const QString &path, Result *out, QString *error)
{
    QFile f(path);
    // On a failed open, *out is left as it was. Parse itself never fails, so a file that opens
    // always returns true.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *out = Parse(f.readAll());
    return true;
}

} // namespace VCardReader
