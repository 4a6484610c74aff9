#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TScene;
class IProjectFileHost;

// The older binary project format ("MapD"), read only. The file is parsed into
// plain structures first, every count, offset and length checked against the
// file; the scene is built from them afterwards (LoadLegacy).
namespace LegacyFormat {

constexpr int kHeaderSize = 1024;
constexpr int kIndexEntrySize = 8;
constexpr int kPrefixSize = 16;
constexpr int kFixedPartSize = 111;

struct Header {
    uint32_t recordVersion = 0;
    uint32_t indexCount = 0;
    uint32_t highestNumber = 0;
    float zoom = 0;               // 0 = not stored
    int32_t displayedContainer = 0; // 0 = none
    double daySize = 0;           // <= 0: not stored
    double visibleStart = 0;      // <= 0: not stored
    uint16_t maxWindowSizeX = 0, maxWindowSizeY = 0; // 0: not stored
    QByteArray maskedPassword;    // the 16 stored bytes
    bool hasPassword() const { return !maskedPassword.isEmpty() && maskedPassword[0] != 0; }
};

struct IndexEntry {
    uint32_t number = 0;
    uint32_t offset = 0;
};

// Record kinds and event subtypes as stored.
enum Kind : uint8_t { kRoot = 1, kContact = 2, kIndividuality = 3, kFolder = 7, kNote = 8,
                      kShortCut = 9, kEvent = 10 };
enum EventSubtype : uint8_t { kReminder = 0, kTask = 1, kMeeting = 2, kCall = 3, kFlag = 4,
                              kHoliday = 5 };

struct Record {
    uint32_t parent = 0;
    uint8_t kind = 0;
    uint8_t subtype = 0;
    uint16_t flags = 0;
    double createDate = 0, modifyDate = 0, viewDate = 0;
    double date1 = 0;     // person: birth date; event: start
    double date2 = 0;     // individuality: death date; event: end
    double finalDate = 0; // event
    uint16_t bits = 0;    // the bit set of events and persons
    uint8_t daysOfWeek = 0;
    int16_t timelineY = 0, x = 0, y = 0, sizeX = 0, sizeY = 0;
    std::array<uint8_t, 4> faceParts{}; // hat, head, neck, body
    uint32_t personColor = 0, color = 0;
    int32_t scrollX = 0, scrollY = 0;
    int16_t maxScrollX = 0, maxScrollY = 0;
    uint8_t containerState = 0;
    QString name, path;
    QStringList contactStrings; // eight
    bool hasMemo = false;
    QString memo;
};

enum class RecordStatus { Ok, OutsideFile, TooShort, BadCrc, BadString };

struct File {
    Header header;
    std::vector<IndexEntry> index;
};

// The header and index; nullopt (with error) when the file is not of the
// format, its version text is not " ver.01 " or the index runs past the end.
std::optional<File> ParseFile(const QByteArray &bytes, QString *error);
// The record at an offset, bounded by the file and its own length.
RecordStatus ParseRecord(const QByteArray &bytes, uint32_t offset, const QByteArray &codePage,
                         Record *out);
// CRC-16/USB (reflected 0xA001, start 0xFFFF, result inverted).
uint16_t Crc16(const char *data, qsizetype size);

// The contact entry text made of the eight strings: each non-empty one as
// "\"<letter><text>\"" in the order o, i, i, i, a, c, b, b, joined by commas;
// "?" when all are empty.
QString ContactEntries(const QStringList &strings);
// The stored weekday pattern as a rule's pattern: shifted right by one bit,
// bit 6 set when the stored bit 0 was.
uint8_t RuleWeekPattern(uint8_t stored);
// The rule type of bits 2 to 4 of the bit set.
uint8_t RuleType(uint16_t bits);

} // namespace LegacyFormat

// Reads a project of the older binary format into the cleared scene (the caller
// has begun a batch update). Strings are in the legacy code page. A record that
// is damaged, of an unknown kind, a repeated number or whose parent never
// appears is left out with everything inside it; the rest loads.
bool LoadLegacy(TScene &scene, IProjectFileHost &host, const QString &fileName, bool atStartup,
                const QByteArray &codePage = "windows-1251");
