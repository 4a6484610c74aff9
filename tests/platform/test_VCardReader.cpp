/*
 * Tests VCardReader::Parse on vCard 2.1, 3.0 and 4.0 text. It checks that the parts of N are split
 * into name fields and that typed EMAIL, TEL and URL lines map onto fixed contact fields. It also
 * covers quoted-printable values in a named charset, folded lines, escaped commas, several cards
 * in one buffer and garbage input. A Result holds the contacts and a count of failed cards, and
 * ReadFile returns false for a path that does not exist.
 */
#include "platform/VCardReader.h"

#include "platform/TextCodec.h"

#include <gtest/gtest.h>

TEST(VCardReader, Version3CardWithEveryValue)
{
    const QByteArray vcf =
        "BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "N:Smith;John;Quincy;Dr.;\r\n"
        "FN:Dr. John Q. Smith\r\n"
        "BDAY:1970-04-05\r\n"
        "EMAIL;TYPE=INTERNET,PREF:john@example.org\r\n"
        "EMAIL:j.smith@work.example\r\n"
        "item1.EMAIL:third@example.net\r\n"
        "URL:http://example.org/~john\r\n"
        "URL:ftp://ftp.example.org\r\n"
        "TEL;TYPE=HOME,VOICE:+1 555 0100\r\n"
        "TEL;TYPE=HOME,FAX:+1 555 0101\r\n"
        "TEL;TYPE=CELL:+1 555 0102\r\n"
        "TEL;TYPE=WORK:+1 555 0103\r\n"
        "TEL:+1 555 0104\r\n"
        "GENDER:M\r\n"
        "END:VCARD\r\n";
    const auto r = VCardReader::Parse(vcf);
    ASSERT_EQ(r.contacts.size(), 1u);
    EXPECT_EQ(r.failed, 0);
    const VCardContact &c = r.contacts[0];
    EXPECT_EQ(c.lastName, "Smith");
    EXPECT_EQ(c.firstName, "John");
    EXPECT_EQ(c.middleName, "Quincy");
    EXPECT_EQ(c.prefix, "Dr.");
    EXPECT_EQ(c.birthday, QDate(1970, 4, 5));
    EXPECT_EQ(c.emails, (QStringList{"john@example.org", "j.smith@work.example", "third@example.net"}));
    EXPECT_EQ(c.webPage, "http://example.org/~john");
    // The http URL goes to webPage and the ftp one to ftpSite.
    EXPECT_EQ(c.ftpSite, "ftp://ftp.example.org");
    EXPECT_EQ(c.homePhone, "+1 555 0100");
    EXPECT_EQ(c.homeFax, "+1 555 0101");
    EXPECT_EQ(c.mobilePhone, "+1 555 0102");
    EXPECT_EQ(c.businessPhone, "+1 555 0103");
    // A TEL with no TYPE lands in primaryPhone.
    EXPECT_EQ(c.primaryPhone, "+1 555 0104");
    // GENDER M maps to 2; the F in a later test maps to 1.
    EXPECT_EQ(c.gender, 2);
}

TEST(VCardReader, Version21QuotedPrintableAndCharset)
{
    const QByteArray name = TextCodec::encodeCodePage(QStringLiteral("Иванов"), "windows-1251");
    QByteArray qp;
    for (char ch : name)
        qp += "=" + QByteArray::number(uchar(ch), 16).toUpper();
    // The "=" at the end of "=D0=" is a soft line break that joins "=98" to the value, and
    // TEL;HOME;FAX after it must still be read as its own line.
    const QByteArray vcf = "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:" + qp +
                           ";=D0=\n=98\nTEL;HOME;FAX:123\nEND:VCARD\n";
    const auto r = VCardReader::Parse(vcf);
    ASSERT_EQ(r.contacts.size(), 1u);
    EXPECT_EQ(r.contacts[0].lastName, QStringLiteral("Иванов"));
    EXPECT_EQ(r.contacts[0].homeFax, "123");
}

TEST(VCardReader, FoldedLinesEscapesAndSeveralCards)
{
    // "\\," is an escaped comma kept in the last name, and the EMAIL value continues on the line
    // that starts with a space.
    const QByteArray vcf = "BEGIN:VCARD\nVERSION:4.0\nN:O'Neil\\, Jr.;Ann\n"
                           "EMAIL:ann@exa\n mple.org\nGENDER:F\nEND:VCARD\n"
                           "BEGIN:VCARD\nVERSION:4.0\nFN:Only Name\nBDAY:--0229\n" // no END
                           "BEGIN:VCARD\nVERSION:4.0\nEND:VCARD\n";                // empty
    const auto r = VCardReader::Parse(vcf);
    // The card with no END is still returned, and the empty card counts as failed instead of being
    // a contact.
    ASSERT_EQ(r.contacts.size(), 2u);
    EXPECT_EQ(r.contacts[0].lastName, "O'Neil, Jr.");
    EXPECT_EQ(r.contacts[0].emails, QStringList{"ann@example.org"});
    EXPECT_EQ(r.contacts[0].gender, 1);
    EXPECT_EQ(r.contacts[1].formattedName, "Only Name");
    EXPECT_EQ(r.failed, 1); // the card that says nothing
}

TEST(VCardReader, GarbageGivesNoContacts)
{
    // The explicit length 20 keeps the embedded NUL from ending the buffer; an END with no BEGIN
    // yields no contact.
    const auto r = VCardReader::Parse(QByteArray("\x00\xFF\xFE garbage\nEND:VCARD", 20));
    EXPECT_TRUE(r.contacts.empty());
    VCardReader::Result out;
    EXPECT_FALSE(VCardReader::ReadFile("/nonexistent/x.vcf", &out, nullptr));
}
