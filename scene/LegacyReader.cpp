/*
 * Reads the older binary project format in two stages. ParseFile and ParseRecord turn bytes into
 * plain Header, IndexEntry and Record values through a bounds-checked Reader, and Builder then
 * makes scene objects from those records. LoadLegacy drives the load: it reads the file, checks
 * the password through the host, runs the Builder with changes suppressed, then applies the
 * header's view settings. Builder maps file numbers to scene objects and queues a record only once
 * its parent exists, so a parent is made before its children whatever the index order.
 */
#include "scene/LegacyReader.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramLog.h"
#include "foundation/Utils.h"
#include "platform/TextCodec.h"
#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/Notes.h"
#include "scene/ObjectFactory.h"
#include "scene/Persons.h"
#include "scene/ProjectFile.h"
#include "scene/Scene.h"
#include "scene/Tasks.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>
#include <unordered_map>

namespace LegacyFormat {

namespace {

// Little-endian reads within [0, end) of a buffer; any read past the end sets
// the failed mark and gives 0, so a parse checks once at the end.
class Reader {
public:
    // Offsets given to at and string are relative to begin, and end is exclusive, so one Reader
    // can cover the header, the index or a single record body.
    Reader(const QByteArray &b, qsizetype begin, qsizetype end) : m_b(b), m_pos(begin), m_end(end) {}
    template <class T> T at(qsizetype offset)
    {
        T v{};
        // This catches negative offsets and reads that straddle the end. Because v is
        // value-initialized, a failed read yields zero.
        if (offset < 0 || m_pos + offset + qsizetype(sizeof(T)) > m_end) {
            m_failed = true;
            return v;
        }
        std::memcpy(&v, m_b.constData() + m_pos + offset, sizeof(T));
        return v;
    }
    // A 16-bit length followed by that many bytes, read at the cursor.
    bool string(qsizetype &cursor, QByteArray *out)
    {
        // Unlike at, a failed string read does not set the failed mark. It returns false and
        // leaves cursor and out as they were. Example: cursor 111 with a stored length of 5 copies
        // body bytes 113 to 117 and moves cursor to 118.
        const qsizetype lenAt = m_pos + cursor;
        if (lenAt + 2 > m_end)
            return false;
        uint16_t len = 0;
        std::memcpy(&len, m_b.constData() + lenAt, 2);
        if (lenAt + 2 + len > m_end)
            return false;
        *out = m_b.mid(lenAt + 2, len);
        cursor += 2 + len;
        return true;
    }
    bool failed() const { return m_failed; }

private:
    const QByteArray &m_b;
    qsizetype m_pos, m_end;
    bool m_failed = false;
};

} // namespace

uint16_t Crc16(const char *data, qsizetype size)
{
    // fromRawData wraps the bytes without copying, so StreamCRC16 reads exactly size bytes of the
    // caller's buffer.
    QByteArray bytes = QByteArray::fromRawData(data, size);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return StreamCRC16(buf, size);
}

std::optional<File> ParseFile(const QByteArray &bytes, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<File> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Checking the full header size first guarantees that every fixed header offset lies inside
    // the file, including the 16 password bytes at 284.
    if (bytes.size() < kHeaderSize || !bytes.startsWith("MapD"))
        return fail(QStringLiteral("the file is shorter than its header"));
    if (bytes.mid(4, 8) != " ver.01 ")
        return fail(QStringLiteral("unknown version of the format"));
    Reader r(bytes, 0, kHeaderSize);
    File f;
    Header &h = f.header;
    h.recordVersion = r.at<uint32_t>(12);
    h.indexCount = r.at<uint32_t>(16);
    h.highestNumber = r.at<uint32_t>(20);
    h.zoom = r.at<float>(30);
    h.displayedContainer = r.at<int32_t>(34);
    h.daySize = r.at<double>(42);
    h.visibleStart = DayCount::clampToSupported(r.at<double>(50));
    h.maxWindowSizeX = r.at<uint16_t>(58);
    h.maxWindowSizeY = r.at<uint16_t>(60);
    h.maskedPassword = bytes.mid(284, 16);
    // room counts the whole index entries that fit after the header. For example, a 1040-byte file
    // leaves 16 bytes, which is room for 2 entries, so an indexCount of 3 is rejected. The 64-bit
    // comparison keeps a huge count from wrapping.
    const qint64 room = (bytes.size() - kHeaderSize) / kIndexEntrySize;
    if (qint64(h.indexCount) > room)
        return fail(QStringLiteral("the index runs past the end of the file"));
    f.index.reserve(h.indexCount);
    // Entry i sits at i * 8 past the header: the number first, then the offset.
    Reader idx(bytes, kHeaderSize, bytes.size());
    for (uint32_t i = 0; i < h.indexCount; ++i)
        f.index.push_back({idx.at<uint32_t>(i * 8), idx.at<uint32_t>(i * 8 + 4)});
    return f;
}

RecordStatus ParseRecord(const QByteArray &bytes, uint32_t offset, const QByteArray &codePage,
                         Record *out)
{
    const qint64 size = bytes.size();
    // Widening to qint64 keeps an offset near the 32-bit limit from wrapping when the prefix size
    // is added.
    if (qint64(offset) + kPrefixSize > size)
        return RecordStatus::OutsideFile;
    Reader prefix(bytes, offset, offset + kPrefixSize);
    const uint32_t length = prefix.at<uint32_t>(0);
    const uint16_t crc = prefix.at<uint16_t>(12);
    const qint64 bodyAt = qint64(offset) + kPrefixSize;
    // The length is compared with the bytes left rather than added to the offset, so a huge stored
    // length cannot overflow.
    if (qint64(length) > size - bodyAt)
        return RecordStatus::OutsideFile;
    // The body must cover the 111-byte fixed part, which holds every fixed field read below; the
    // strings begin right after it.
    if (length < uint32_t(kFixedPartSize))
        return RecordStatus::TooShort;
    // The CRC covers the body only, not the 16-byte prefix that stores it.
    if (Crc16(bytes.constData() + bodyAt, length) != crc)
        return RecordStatus::BadCrc;

    // Bounding the reader by the record's own length keeps a field from being read out of the
    // following record.
    Reader r(bytes, bodyAt, bodyAt + length);
    Record &o = *out;
    // The slot may be reused, so it is reset and nothing from an earlier parse carries over.
    o = Record();
    o.parent = r.at<uint32_t>(4);
    o.kind = r.at<uint8_t>(8);
    o.subtype = r.at<uint8_t>(9);
    o.flags = r.at<uint16_t>(10);
    // Damaged records may hold any bit pattern where a date belongs.
    auto date = [&](qsizetype at) { return DayCount::clampToSupported(r.at<double>(at)); };
    o.createDate = date(12);
    o.modifyDate = date(20);
    o.viewDate = date(28);
    o.date1 = date(36);
    o.date2 = date(44);
    o.finalDate = date(52);
    o.bits = r.at<uint16_t>(60);
    o.daysOfWeek = r.at<uint8_t>(62);
    o.timelineY = r.at<int16_t>(63);
    o.x = r.at<int16_t>(65);
    o.y = r.at<int16_t>(67);
    o.sizeX = r.at<int16_t>(69);
    o.sizeY = r.at<int16_t>(71);
    for (int i = 0; i < 4; ++i)
        o.faceParts[size_t(i)] = r.at<uint8_t>(75 + i);
    o.personColor = r.at<uint32_t>(79);
    o.color = r.at<uint32_t>(83);
    o.scrollX = r.at<int32_t>(90);
    o.scrollY = r.at<int32_t>(94);
    o.maxScrollX = r.at<int16_t>(98);
    o.maxScrollY = r.at<int16_t>(100);
    o.containerState = r.at<uint8_t>(102);

    // The variable part holds name, path and eight contact strings, each a 16-bit length plus
    // bytes in the code page, then an optional memo.
    qsizetype cursor = kFixedPartSize;
    QByteArray text;
    auto next = [&](QString *into) {
        if (!r.string(cursor, &text))
            return false;
        if (into)
            *into = TextCodec::decodeCodePage(text, codePage);
        return true;
    };
    // A string running past the record's length ends the parse with BadString, which leaves out
    // partly filled.
    if (!next(&o.name) || !next(&o.path))
        return RecordStatus::BadString;
    for (int i = 0; i < 8; ++i) {
        QString s;
        if (!next(&s))
            return RecordStatus::BadString;
        o.contactStrings << s;
    }
    // A body that ends right after the eighth string has no memo. Otherwise the next byte is a
    // marker: 1 means the memo text fills the rest of the body.
    if (cursor < qsizetype(length)) {
        o.hasMemo = bytes.at(bodyAt + cursor) == 1;
        ++cursor;
        if (o.hasMemo)
            o.memo = TextCodec::decodeCodePage(bytes.mid(bodyAt + cursor, length - cursor), codePage);
    }
    // Any fixed field read past the body set the failed mark and is reported here as TooShort.
    return r.failed() ? RecordStatus::TooShort : RecordStatus::Ok;
}

QString ContactEntries(const QStringList &strings)
{
    // One letter for each position of the eight stored strings.
    static const char kLetters[] = {'o', 'i', 'i', 'i', 'a', 'c', 'b', 'b'};
    QString out;
    // A list shorter than eight is read as far as it goes, and any strings past the eighth are
    // ignored.
    for (int i = 0; i < 8 && i < strings.size(); ++i) {
        if (strings[i].isEmpty())
            continue;
        // Each entry is one quoted item of the comma text the contact reads.
        QString item = QChar::fromLatin1(kLetters[i]) + strings[i];
        // Quotes are doubled inside the item. For example, strings[1] = "555" and strings[4] =
        // "Ann" with the rest empty give "i555","aAnn".
        item.replace('"', QLatin1String("\"\""));
        out += '"' + item + QStringLiteral("\",");
    }
    // Removes the comma left after the last item.
    if (out.endsWith(','))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("?") : out;
}

uint8_t RuleWeekPattern(uint8_t stored)
{
    // Example: a stored 0x03 becomes 0x01 | 0x40, which is 0x41.
    return uint8_t((stored >> 1) | ((stored & 1) << 6));
}

uint8_t RuleType(uint16_t bits)
{
    // Bits are tested from 2 upward, so the lowest set bit among 2 to 4 decides. For example, 0x1C
    // gives 2, and none of them set gives 0.
    if (bits & (1 << 2))
        return 2;
    if (bits & (1 << 3))
        return 3;
    if (bits & (1 << 4))
        return 4;
    return 0;
}

} // namespace LegacyFormat

using namespace LegacyFormat;

namespace {

void log(const QString &t) { ProgramLog().Add(t); }

bool bit(uint16_t bits, int n) { return (bits >> n) & 1; }

// The object of a record, made but not yet added to the scene; nullptr for a
// kind or subtype outside the table.
std::unique_ptr<TSceneObject> makeFor(TScene &scene, const Record &r)
{
    const ObjectFactory &f = ObjectFactory::Instance();
    switch (r.kind) {
    case kContact: return f.Make(QStringLiteral("TContact"), scene);
    case kIndividuality: return f.Make(QStringLiteral("TIndividuality"), scene);
    case kFolder: return f.Make(QStringLiteral("TArea"), scene);
    case kNote: return f.Make(QStringLiteral("TNote"), scene);
    case kShortCut: return f.Make(QStringLiteral("TShortCut"), scene);
    case kEvent:
        switch (r.subtype) {
        case kReminder: return f.Make(QStringLiteral("TEventPrompt"), scene);
        case kTask:
        case kMeeting:
        case kCall: {
            // These three subtypes are made directly rather than through the factory, and the
            // stored subtype is passed to TEventTask so one class serves all three.
            auto t = std::make_unique<TEventTask>(scene, int(r.subtype));
            return t;
        }
        case kFlag: return f.Make(QStringLiteral("TEventFlag"), scene);
        case kHoliday: return f.Make(QStringLiteral("TEventHoliday"), scene);
        default: return nullptr;
        }
    default: return nullptr;
    }
}

// The project root's grid as a file may ask for it: at least the 2 x 2 cells
// placement needs, and no more than a sensible window's worth, so a damaged
// record cannot make the grid take gigabytes.
constexpr int kMaxRootCells = 1000;

int rootCells(int16_t stored, int current)
{
    // Examples: a stored 5000 becomes 1000, 1 becomes 2, and 0 or a negative value keeps the
    // current size.
    return stored > 0 ? std::clamp<int>(stored, 2, kMaxRootCells) : current;
}

// The stored fields of a record; the project root (isRoot) keeps its own flags,
// takes its size and state here (it is not placed) and stays the root.
void applyFields(TSceneObject &o, const Record &r, bool isRoot = false)
{
    // The selected bit is cleared so no loaded object starts selected.
    if (!isRoot)
        o.Flags = uint16_t(r.flags & ~SceneLimits::kSelectedBit);
    o.createDate = r.createDate;
    o.ModifyDate = r.modifyDate;
    o.ViewDate = r.viewDate;
    // Each cast block sets only the fields of its own type, so an object matching several types
    // receives all of them.
    if (auto *p = dynamic_cast<TPersonObject *>(&o)) {
        p->birthdate = r.date1;
        p->iconHat = r.faceParts[0];
        p->iconHead = r.faceParts[1];
        p->iconNeck = r.faceParts[2];
        p->iconBody = r.faceParts[3];
        p->PColor = r.personColor;
        p->SetMale(bit(r.flags, 0));
        p->showontimeline = bit(r.bits, 5);
    }
    if (auto *ind = dynamic_cast<TIndividuality *>(&o))
        ind->deathdate = r.date2;
    if (auto *e = dynamic_cast<TRepeatedEvent *>(&o)) {
        e->StartDate = r.date1;
        e->EndDate = r.date2;
        e->FinalDate = r.finalDate;
        e->DaysOfWeekFlag = r.daysOfWeek;
        e->EventCelebrate = bit(r.bits, 0);
        e->EventImportant = bit(r.bits, 1);
        e->VisibleOnTimeLine = bit(r.bits, 5);
        e->EventRoughtTime = bit(r.bits, 6);
        e->RemindedEarlier = bit(r.bits, 8);
        e->RemindedOnStart = bit(r.bits, 9);
        e->RemindedOnEnd = bit(r.bits, 10);
        e->rule.ruleType = RuleType(r.bits);
        e->rule.rrRfinalDate = r.finalDate;
        // Keeps only the fractional part of the start date, for example 0.75 from 45000.75.
        e->rule.rrrTime = r.date1 - std::floor(r.date1);
        e->rule.rrweekPattern = RuleWeekPattern(r.daysOfWeek);
    }
    if (auto *t = dynamic_cast<TEventTask *>(&o))
        t->eventCompleted = bit(r.bits, 7);
    // A negative stored timeline position becomes 0.
    o.timelineY = std::max<int>(0, r.timelineY);
    if (auto *c = o.AsContainer()) {
        c->color = r.color;
        c->scrollX = r.scrollX;
        c->scrollY = r.scrollY;
        c->maxScrollX = r.maxScrollX;
        c->maxScrollY = r.maxScrollY;
        if (isRoot) {
            c->sizeX = rootCells(r.sizeX, c->sizeX);
            c->sizeY = rootCells(r.sizeY, c->sizeY);
            // Only states 1 and 2 change the root's expanded flag; any other value keeps it.
            if (r.containerState == 1 || r.containerState == 2)
                c->expanded = r.containerState == 2;
        }
    }
    // A root record with an empty name keeps the root's current name.
    if (!isRoot || !r.name.isEmpty())
        o.SetName(r.name);
    if (auto *link = dynamic_cast<TLinkObject *>(&o))
        link->SetPath(r.path);
    if (auto *contact = dynamic_cast<TContact *>(&o))
        contact->contacts = ContactEntries(r.contactStrings);
    if (r.hasMemo)
        if (auto *n = dynamic_cast<TNotedObject *>(&o))
            n->SetMemoText(r.memo);
}

// Builds the scene from the parsed records. The file's numbers are mapped
// through their own table: the file's root (number 0, or any number of a root
// record) is the scene's root, and every other object keeps its number when
// the scene has it free, or gets a new one. An object is made once its parent
// exists, in the order of passes over the index: a record whose parent comes
// later in the index is made in the next pass.
class Builder {
public:
    Builder(TScene &scene, const QByteArray &bytes, const File &file, const QByteArray &codePage)
        : m_scene(scene), m_bytes(bytes), m_file(file), m_codePage(codePage)
    {
    }

    // Every indexed record is parsed once. Root records go straight to the ready queue, and the
    // others wait under their parent's number. release(0) frees the top-level records, and the
    // queue is drained, with each made object freeing its own waiters.
    void run()
    {
        TContainerObject *root = m_scene.RootContainer();
        m_table[0] = root;
        const auto &index = m_file.index;
        m_records.resize(index.size());
        m_status.resize(index.size(), RecordStatus::OutsideFile);
        for (size_t i = 0; i < index.size(); ++i) {
            // An entry numbered above the header's highest number is not parsed. It stays
            // OutsideFile and is not counted as skipped.
            if (index[i].number > m_file.header.highestNumber)
                continue;
            m_status[i] = ParseRecord(m_bytes, index[i].offset, m_codePage, &m_records[i]);
            if (m_status[i] != RecordStatus::Ok) {
                ++m_skipped;
                continue;
            }
            const Record &r = m_records[i];
            if (r.kind == kRoot)
                m_ready.push({0, i});
            else
                m_waiting.emplace(r.parent, i);
        }
        release(0, 0, 0);
        while (!m_ready.empty()) {
            // With std::greater the smallest (pass, position) pair comes out first, so each pass
            // runs in index order.
            const auto [pass, i] = m_ready.top();
            m_ready.pop();
            make(pass, i);
        }
        // Records still waiting here had a parent that was never made, whether it was missing,
        // skipped or not a container.
        m_skipped += int(m_waiting.size());
    }

    int skipped() const { return m_skipped; }
    int made() const { return m_made; }
    TSceneObject *byFileNumber(uint32_t n) const
    {
        auto it = m_table.find(n);
        return it == m_table.end() ? nullptr : it->second;
    }
    bool rootRead() const { return m_rootRead; }

private:
    using Ready = std::pair<int, size_t>; // pass, index position

    // The records waiting for the file number n become ready: in the same pass
    // when they come after its record in the index, else in the next.
    void release(uint32_t n, int pass, size_t position)
    {
        auto range = m_waiting.equal_range(n);
        for (auto it = range.first; it != range.second; ++it)
            m_ready.push({it->second > position || n == 0 ? pass : pass + 1, it->second});
        m_waiting.erase(range.first, range.second);
    }

    void make(int pass, size_t i)
    {
        const Record &r = m_records[i];
        const uint32_t n = m_file.index[i].number;
        TContainerObject *root = m_scene.RootContainer();
        if (r.kind == kRoot) {
            // Only the first root record is applied; later ones return without being counted as
            // skipped.
            if (m_rootRead)
                return;
            m_rootRead = true;
            if (root) {
                root->SetSystemKind(TSystemFolderKind::ProjectRoot);
                applyFields(*root, r, true);
                m_scene.TargetScrollX = root->scrollX;
                m_scene.TargetScrollY = root->scrollY;
            }
            // The root record's own number also maps to the root, so records naming it as their
            // parent attach to the root.
            if (n != 0 && !m_table.count(n)) {
                m_table[n] = root;
                release(n, pass, i);
            }
            return;
        }
        // Number 0 belongs to the root, and a number already in the table is a repeat.
        if (n == 0 || m_table.count(n)) {
            ++m_skipped; // a number already in use
            return;
        }
        TSceneObject *parentObj = byFileNumber(r.parent);
        TContainerObject *parent = parentObj ? parentObj->AsContainer() : nullptr;
        std::unique_ptr<TSceneObject> obj = makeFor(m_scene, r);
        // Since release is not called for a skipped record, the records waiting for it are never
        // made and are counted at the end of run.
        if (!obj || !parent) {
            ++m_skipped;
            return;
        }
        TCreateArgs a;
        a.x = r.x;
        a.y = r.y;
        a.mode = TPlaceMode::ExactCell;
        a.parent = parent;
        a.objNum = int(n);
        a.expanded = r.containerState == 2;
        // A stored size that is not positive falls back to 3 cells.
        a.sizeX = r.sizeX > 0 ? r.sizeX : 3;
        a.sizeY = r.sizeY > 0 ? r.sizeY : 3;
        if (auto *c = obj->AsContainer()) {
            c->sizeX = a.sizeX;
            c->sizeY = a.sizeY;
            c->expanded = a.expanded;
        }
        TSceneObject *o = m_scene.AddObject(std::move(obj), a);
        if (!o) {
            ++m_skipped;
            return;
        }
        // Fields are applied after AddObject, to the object the scene placed. m_table records that
        // object under its file number.
        applyFields(*o, r);
        m_table[n] = o;
        ++m_made;
        release(n, pass, i);
    }

    TScene &m_scene;
    const QByteArray &m_bytes;
    const File &m_file;
    QByteArray m_codePage;
    std::vector<Record> m_records;
    std::vector<RecordStatus> m_status;
    // Parsed records keyed by their parent's file number, until that parent is made.
    std::unordered_multimap<uint32_t, size_t> m_waiting; // parent number -> records
    std::priority_queue<Ready, std::vector<Ready>, std::greater<Ready>> m_ready;
    // Keyed by file number; several numbers can point at the root.
    std::unordered_map<uint32_t, TSceneObject *> m_table;
    bool m_rootRead = false;
    int m_made = 0;
    int m_skipped = 0;
};

bool passwordAccepted(TScene &scene, IProjectFileHost &host, const Header &h,
                      const QString &fileName, bool atStartup)
{
    // hasPassword is true when the first masked byte is nonzero.
    if (!h.hasPassword())
        return true;
    if (!host.CanUnmaskPasswords()) {
        log(QStringLiteral("Loading error. The project is protected by a password of the older "
                           "format, which cannot be read here."));
        const ISceneSettings &st = *scene.Hooks().settings;
        scene.Hooks().notices->ShowNotice(
            TNoticeKind::Error,
            st.Text("LNG_LegacyPasswordUnsupported",
                    QStringLiteral("This project is protected by a password of an older version "
                                   "and cannot be opened.")),
            0, true, false);
        return false;
    }
    // The unmasked password is cut to at most 15 characters.
    const QString password = host.UnmaskPassword(h.maskedPassword).left(15);
    // When the program starts hidden at startup, it is locked instead of asking. Otherwise the
    // user is asked, and the load stops when AskPasswordMatching returns false.
    if (atStartup && host.StartsHidden())
        host.LockProgram();
    else if (!host.AskPasswordMatching(QFileInfo(fileName).fileName(), password))
        return false;
    // Both the masked bytes and the plain password are stored on the host only after the check
    // passed.
    host.SetMaskedPassword(h.maskedPassword);
    host.SetProjectPassword(password);
    return true;
}

} // namespace

bool LoadLegacy(TScene &scene, IProjectFileHost &host, const QString &fileName, bool atStartup,
                const QByteArray &codePage)
{
    // The current project file is cleared first, so a load that fails at any later step leaves
    // none set; it is set again only at the end.
    scene.Hooks().project->SetCurrentProjectFile(QString());
    QFile f(fileName);
    if (!f.exists())
        return false;
    // The file is only read: a read-only file, or one another program has open,
    // loads as well.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The whole file is read into memory, and every later offset check is made against this
    // buffer.
    const QByteArray bytes = f.readAll();
    f.close();

    QString error;
    const std::optional<File> file = ParseFile(bytes, &error);
    if (!file) {
        log(QStringLiteral("Loading error. ") + error);
        return false;
    }
    const Header &h = file->header;
    // The password is checked before any object is made, so a refused password leaves the scene as
    // it was.
    if (!passwordAccepted(scene, host, h, fileName, atStartup))
        return false;

    TScene::LoadSession session(scene);
    Builder builder(scene, bytes, *file, codePage);
    {
        // As for the project file: the tree and the lists are refreshed once
        // after the load, and nothing read is posted anywhere.
        SceneFlagGuard quiet(scene.SuppressChanges, true);
        builder.run();
    }
    // Events are marked changed once, after the guard has been released.
    scene.MarkEventsChanged(true);
    if (builder.skipped() > 0)
        log(QStringLiteral("Loading. %1 records of the older format were left out.").arg(builder.skipped()));

    // A zero or non-finite zoom leaves all three scales as they are.
    if (h.zoom != 0 && std::isfinite(h.zoom)) {
        scene.SetScale(h.zoom);
        scene.SetTargetScale(h.zoom);
        scene.SetAnimatedScale(h.zoom);
    }
    if (h.displayedContainer != 0) {
        TSceneObject *shown = builder.byFileNumber(uint32_t(h.displayedContainer));
        // Only a made container other than the root is entered, and its scroll replaces the root's
        // scroll target set during the build.
        if (shown && shown->AsContainer() && shown != scene.RootContainer()) {
            scene.EnterContainer(shown);
            scene.TargetScrollX = shown->AsContainer()->scrollX;
            scene.TargetScrollY = shown->AsContainer()->scrollY;
        }
    }
    if (h.maxWindowSizeX != 0)
        scene.MaxWindowSizeX = h.maxWindowSizeX;
    if (h.maxWindowSizeY != 0)
        scene.MaxWindowSizeY = h.maxWindowSizeY;
    // A day size or start that is not positive or not finite leaves the timeline unchanged.
    if (h.daySize > 0 && std::isfinite(h.daySize)) {
        host.ApplyTimelineZoom(h.daySize);
    }
    if (h.visibleStart > 0 && std::isfinite(h.visibleStart))
        host.ApplyTimelineStart(h.visibleStart);

    scene.Hooks().project->SetCurrentProjectFile(fileName);
    // Called after the file name is set, so the freshly loaded project counts as unmodified.
    scene.Hooks().project->SetModified(false);
    host.AfterLoad(scene);
    return true;
}
