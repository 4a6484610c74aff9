#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// One contact of a vCard file (versions 2.1, 3.0 and 4.0), with the values the
// contact import reads.
struct VCardContact {
    QString firstName, lastName, middleName, prefix; // N: family;given;additional;prefix
    QString formattedName;                          // FN
    QDate birthday;                                 // invalid: none
    QStringList emails;                             // in file order
    QString ftpSite, webPage;
    QString homePhone, homeFax, mobilePhone, primaryPhone, businessPhone;
    int gender = 0; // 0 unspecified, 1 female, 2 male (the import's codes)
};

// Our own reader: folded lines, parameters (TYPE=, bare 2.1 types, CHARSET=,
// ENCODING=QUOTED-PRINTABLE / BASE64), escaped "\n", "\,", "\;", "\\". The
// bytes are decoded as stored text (BOM, UTF-8, then the legacy code page)
// unless a CHARSET names another. A card without END is still taken; a card
// that gives no name or value at all counts as failed.
namespace VCardReader {

struct Result {
    std::vector<VCardContact> contacts;
    int failed = 0;
};

Result Parse(const QByteArray &bytes);
// False (with error) when the file cannot be read.
bool ReadFile(const QString &path, Result *out, QString *error);

// Lines unfolded (a line starting with a blank or tab continues the previous;
// a quoted-printable line ending in "=" continues as well).
QStringList UnfoldLines(const QString &text);

} // namespace VCardReader
