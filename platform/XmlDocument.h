#pragma once
#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

// The XML document of the project file: a DOM that keeps attributes in the order
// they were set. The saved form has no XML declaration (so a plain project file
// starts with its root element), is UTF-8, and carries no character that XML
// forbids: such characters in texts and attribute values are replaced before
// writing, so the file always reads back.
class XmlDocument {
public:
    pugi::xml_document &Doc() { return m_doc; }
    const pugi::xml_document &Doc() const { return m_doc; }

    void Clear() { m_doc.reset(); }
    // The first element of the document (not a comment or declaration).
    pugi::xml_node Root() const;

    // The encoding is taken from the content (byte-order mark or declaration;
    // UTF-8 otherwise). False with a message naming the place of the fault.
    bool LoadFromBytes(const QByteArray &bytes, QString *error);
    bool LoadFromFile(const QString &path, QString *error);

    // Replaces the characters XML forbids, then serialises the document.
    QByteArray SaveToBytes();
    // The same, handing the text to the writer piece by piece.
    void SaveTo(pugi::xml_writer &writer);
    // Writes the document; any write error fails the save.
    bool SaveToFile(const QString &path, QString *error);

    // Replaces characters XML 1.0 forbids (controls other than tab, line feed and
    // carriage return; U+FFFE, U+FFFF) in every text and attribute value with
    // U+FFFD. Returns how many values changed.
    int ReplaceForbiddenCharacters();
    static bool HasForbiddenCharacters(const char *utf8);
    static std::string WithoutForbiddenCharacters(const char *utf8);

private:
    pugi::xml_document m_doc;
};
