#pragma once
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// An ini file read and written by the Windows profile-file rules the program's
// files were always written with: sections and keys compare without regard to
// case, the first matching section and key win, names and values are trimmed and
// one pair of enclosing quotes is removed, lines starting with ";" are comments.
// Comments, unknown keys and the order of lines are kept on save; lines end in
// CR LF. Changes stay in memory until save(), which replaces the file atomically.
class IniFile
{
public:
    IniFile() = default;
    // Reads the file when it exists; a missing file is an empty document.
    explicit IniFile(const QString &path, const QByteArray &legacyCodePage = "windows-1251");

    bool load(const QString &path, const QByteArray &legacyCodePage = "windows-1251");
    void setText(const QString &text);
    QString text() const;

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    // True when the file existed and could be read by the last load().
    bool existed() const { return m_existed; }
    bool isModified() const { return m_modified; }

    // Writes the whole document in one go: temporary file, sync, rename.
    // Returns false (and leaves the old file as it was) when that fails.
    bool save();
    bool saveAs(const QString &path);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    QList<QPair<QString, QString>> values(const QString &section) const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal, "$" or "0x" hexadecimal; hexadecimal wraps to 32 bits so colours
    // above $7FFFFFFF read back. Anything unreadable gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    qint64 readInt64(const QString &section, const QString &key, qint64 def) const;
    // Read as an integer: non-zero is true; "True" and other words give the default.
    bool readBool(const QString &section, const QString &key, bool def) const;
    // "." or "," accepted as the decimal separator.
    double readFloat(const QString &section, const QString &key, double def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, qint64 value);
    void writeBool(const QString &section, const QString &key, bool value);
    // Always written with "."; decimals < 0 writes the shortest exact form.
    void writeFloat(const QString &section, const QString &key, double value, int decimals = -1);

    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // The parsing rules on their own, for callers that hold values elsewhere.
    static std::optional<qint64> parseInteger(const QString &text);
    static std::optional<double> parseFloat(const QString &text);
    static QString formatFloat(double value, int decimals = -1);

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString raw;   // the line as read (or as last written)
        QString name;  // section name or key, trimmed
        QString value; // key value, trimmed and unquoted
    };

    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const;
    static Line parseLine(const QString &raw);

    QString m_path;
    std::vector<Line> m_lines;
    bool m_existed = false;
    bool m_modified = false;
};
