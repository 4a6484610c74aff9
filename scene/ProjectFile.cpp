#include "scene/ProjectFile.h"

#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "platform/TextCodec.h"
#include "platform/XmlDocument.h"
#include "platform/ReadAhead.h"
#include "platform/ZipArchive.h"
#include "scene/Containers.h"
#include "scene/LegacyReader.h"
#include "scene/ObjectFactory.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/XmlAttributes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kEntryName = QStringLiteral("qProject");
constexpr int kHeadBytes = 101;

#ifndef QV_VERSION_MAJOR
#define QV_VERSION_MAJOR 0
#define QV_VERSION_MINOR 0
#endif

void log(const QString &text) { ProgramLog().Add(text); }

QString fileNameOnly(const QString &path) { return QFileInfo(path).fileName(); }

bool syncFile(QFile &f) { return f.flush() && ::fsync(f.handle()) == 0; }

void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// rename(2) replaces an existing target in one step.
bool renameReplacing(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// `to` becomes a second name of `from` (a hard link), or a synced copy of it
// where the file system has no links. The new name is made beside `to` first
// and then renamed over it, so an existing `to` is replaced in one step and a
// kill at any moment leaves either the old or the new one in place.
bool linkOrCopy(const QString &from, const QString &to, const std::function<bool()> &beforeReplacing)
{
    const QString made = to + QStringLiteral(".tmp");
    const QByteArray f = QFile::encodeName(from), m = QFile::encodeName(made);
    if (::unlink(m.constData()) != 0 && errno != ENOENT)
        return false;
    if (::link(f.constData(), m.constData()) != 0) {
        if (!QFile::copy(from, made))
            return false;
        QFile copy(made);
        if (!copy.open(QIODevice::ReadWrite) || !syncFile(copy)) {
            QFile::remove(made);
            return false;
        }
    }
    if (beforeReplacing() || !renameReplacing(made, to)) {
        QFile::remove(made);
        return false;
    }
    return true;
}

// Passwords are stored as UTF-8; projects of older versions may carry them in
// the legacy code page, which is tried second.
QList<QByteArray> passwordBytes(const QString &password)
{
    QList<QByteArray> out{password.toUtf8()};
    const QByteArray legacy = TextCodec::encodeCodePage(password, "windows-1251");
    if (legacy != out.front())
        out << legacy;
    return out;
}

// The fixed format set every project file records and is read with.
void writeFormats(XmlElementWriter &scene)
{
    XmlAttr::writeText(scene, "DateSep", QStringLiteral("."));
    XmlAttr::writeText(scene, "DateFormat", QStringLiteral("dd.MM.yyyy"));
    XmlAttr::writeText(scene, "TimeFormat", QStringLiteral("hh:nn"));
    XmlAttr::writeText(scene, "DigitSeparator", QStringLiteral("."));
    XmlAttr::writeText(scene, "LDateformat", QStringLiteral("dd.MM.yyyy"));
    XmlAttr::writeText(scene, "LTimeformat", QStringLiteral("hh:nn:ss"));
}

XmlFormats formatsOf(const pugi::xml_node &scene)
{
    XmlFormats f = XmlFormatsInForce();
    auto text = [&](XmlAttr::Name name) { return XmlAttr::readText(scene, name); };
    if (!text("DateSep").isEmpty())
        f.dateSeparator = text("DateSep").at(0);
    if (!text("DateFormat").isEmpty())
        f.shortDateFormat = text("DateFormat");
    if (!text("TimeFormat").isEmpty())
        f.shortTimeFormat = text("TimeFormat");
    if (!text("DigitSeparator").isEmpty())
        f.decimalSeparator = text("DigitSeparator").at(0);
    if (!text("LDateformat").isEmpty())
        f.longDateFormat = text("LDateformat");
    if (!text("LTimeformat").isEmpty())
        f.longTimeFormat = text("LTimeformat");
    return f;
}

int readSceneInt(const pugi::xml_node &el, XmlAttr::Name name, int def)
{
    return int(XmlAttr::readInt(el, name, def));
}

double readSceneDouble(const pugi::xml_node &el, XmlAttr::Name name, double def)
{
    return XmlAttr::readDouble(el, name, def);
}

// Every object a load creates is stamped with the moment the load began: the
// clock is asked once instead of once per object (the stored dates replace the
// stamps anyway).
class FrozenClock : public IClock {
public:
    explicit FrozenClock(TScene &scene)
        : m_scene(scene), m_prev(scene.Hooks().clock), m_now(m_prev->Now())
    {
        scene.Hooks().clock = this;
    }
    ~FrozenClock() override { m_scene.Hooks().clock = m_prev; }
    FrozenClock(const FrozenClock &) = delete;
    FrozenClock &operator=(const FrozenClock &) = delete;
    double Now() const override { return m_now; }

private:
    TScene &m_scene;
    IClock *m_prev;
    double m_now;
};

} // namespace

QString IProjectFileHost::UnmaskPassword(const QByteArray &masked) const
{
    return TProgramSettings::UnmaskPassword(masked);
}

ProjectFile::ProjectFile(TScene &scene, IProjectFileHost &host) : m_scene(scene), m_host(host) {}

QString ProjectFile::BackupName(const QString &fileName)
{
    const QFileInfo fi(fileName);
    const QString suffix = fi.suffix();
    if (suffix.compare(QLatin1String("bak"), Qt::CaseInsensitive) == 0 || suffix.isEmpty())
        return fileName + QStringLiteral(".bak");
    return fileName.left(fileName.size() - suffix.size()) + QStringLiteral("bak");
}

// ---------------------------------------------------------------- the document

void ProjectFile::WriteDocument(XmlElementWriter &out, const QString &version) const
{
    out.StartElement("scene");
    TContainerObject *root = m_scene.RootContainer();
    const int gridXT = m_host.GridXTimeLine();
    const int gridYT = m_host.GridYTimeLine();
    XmlAttr::writeText(out, "Progname", QStringLiteral("Quorvane"));
    XmlAttr::writeInt(out, "VerMajor", QV_VERSION_MAJOR);
    XmlAttr::writeInt(out, "VerMinor", QV_VERSION_MINOR);
    XmlAttr::writeText(out, "VerProject", QStringLiteral("2"));
    XmlAttr::writeInt(out, "GridX", m_scene.GridX);
    XmlAttr::writeInt(out, "GridY", m_scene.GridY);
    XmlAttr::writeDouble(out, "Scale", m_scene.Scale);
    XmlAttr::writeInt(out, "GridXTimeLine", gridXT);
    XmlAttr::writeInt(out, "GridYTimeLine", gridYT);
    XmlAttr::writeInt(out, "CurrentTopObjNum", m_scene.TopContainer() ? m_scene.TopContainer()->objNum() : 0);
    XmlAttr::writeDouble(out, "TimeLineDaySize", m_host.DaySize());
    XmlAttr::writeDate(out, "TimeLineVisStart", m_host.VisStartTimeTarget());
    XmlAttr::writeInt(out, "MaxWindowSizeX", m_scene.MaxWindowSizeX);
    XmlAttr::writeInt(out, "MaxWindowSizeY", m_scene.MaxWindowSizeY);
    XmlAttr::writeDouble(out, "TopObjectScrollX", root ? root->scrollX : 0);
    XmlAttr::writeDouble(out, "TopObjectScrollY", root ? root->scrollY : 0);
    XmlAttr::writeInt(out, "LastObjNum", m_scene.LastObjNum);
    XmlAttr::writeText(out, "version", version);
    writeFormats(out);
    if (root)
        for (TSceneObject *o : m_scene.ChildrenOf(root))
            o->WriteXml(out);
    out.EndElement();
}

void ProjectFile::BuildDocument(XmlDocument &doc, const QString &version) const
{
    doc.Clear();
    XmlAttr::DomWriter out(doc.Doc());
    WriteDocument(out, version);
}

namespace {

// What a read of the objects holds for its whole length: the formats the file
// records, the load's number map, one clock reading, and no change
// notifications (the tree is filled and the event lists are rebuilt once after
// the load, and nothing of a file is posted to a server).
struct ReadGuards {
    ReadGuards(TScene &s, const pugi::xml_node &sceneEl)
        : formats(formatsOf(sceneEl)), session(s), clock(s), quiet(s.SuppressChanges, true)
    {
    }
    XmlFormatScope formats;
    TScene::LoadSession session;
    FrozenClock clock;
    SceneFlagGuard quiet;
};

void checkSceneElement(const pugi::xml_node &sceneEl)
{
    if (!sceneEl || std::strcmp(sceneEl.name(), "scene") != 0)
        throw TRecordError("the document's root element is not \"scene\"");
}

// The scene's own attributes that come before the objects.
void readSceneStart(TScene &scene, IProjectFileHost &host, const pugi::xml_node &el)
{
    scene.GridX = std::max(1, readSceneInt(el, "GridX", 48));
    scene.GridY = std::max(1, readSceneInt(el, "GridY", 48));
    scene.HalfGridY = scene.GridY / 2;
    const double scale = readSceneDouble(el, "Scale", 1.0);
    scene.SetScale(scale);
    scene.SetTargetScale(scale);
    // Shown at its zoom at once: an animation from 100 % would pull the
    // zoom back through 100 % and shift the scroll it was saved with.
    scene.SetAnimatedScale(scale);
    const int gridXT = readSceneInt(el, "GridXTimeLine", 150);
    const int gridYT = readSceneInt(el, "GridYTimeLine", 24);
    const double daySize = readSceneDouble(el, "TimeLineDaySize", 700);
    const double visStart = XmlAttr::readDate(el, "TimeLineVisStart");
    host.ApplyTimeline(gridXT, gridYT, daySize, visStart);
    scene.MaxWindowSizeX = readSceneInt(el, "MaxWindowSizeX", 100);
    scene.MaxWindowSizeY = readSceneInt(el, "MaxWindowSizeY", 100);
    scene.LastObjNum = readSceneInt(el, "LastObjNum", 0);
}

// One child element of "scene": an object of the project root with everything
// inside it; other elements are skipped with their subtree.
TSceneObject *readTopElement(TScene &scene, const pugi::xml_node &el)
{
    if (el.type() != pugi::node_element)
        return nullptr;
    const ObjectFactory &factory = ObjectFactory::Instance();
    const ObjectFactory::Maker *maker = factory.MakerOf(el.name());
    if (!maker)
        return nullptr;
    // Read in the order they are written, so each look-up finds its attribute
    // next; the object reads its own from the start again.
    int num = 0, parentNum = 0, x = -1, y = -1;
    {
        const XmlAttr::ReadScope reading(el);
        num = readSceneInt(el, "objNum", 0);
        parentNum = readSceneInt(el, "parent", 0);
        x = int(std::lround(XmlAttr::readDouble(el, "x1", -1)));
        y = int(std::lround(XmlAttr::readDouble(el, "y1", -1)));
    }
    TContainerObject *parent = scene.ParentByNum(scene.LoadedNumber(parentNum));
    TSceneObject *o = factory.CreateForElement(scene, *maker, parent, num, x, y);
    if (o) {
        const XmlAttr::ReadScope reading(el);
        o->LoadFromXML(el);
    }
    return o;
}

// The scene's attributes that name objects, once they all exist.
void readSceneEnd(TScene &scene, const pugi::xml_node &el)
{
    const int top = readSceneInt(el, "CurrentTopObjNum", 0);
    scene.SetTopContainer(scene.ParentByNum(scene.LoadedNumber(top)));
    if (TContainerObject *root = scene.RootContainer()) {
        root->scrollX = readSceneDouble(el, "TopObjectScrollX", 0);
        root->scrollY = readSceneDouble(el, "TopObjectScrollY", 0);
        scene.TargetScrollX = root->scrollX;
        scene.TargetScrollY = root->scrollY;
    }
    scene.ClearSelection(false);
    // Every object the load made has set the number as it went; the stored
    // one holds, so a renumbered duplicate does not move it.
    scene.LastObjNum = readSceneInt(el, "LastObjNum", scene.LastObjNum);
}

// The document text, lent piece by piece by its source (the archive's
// inflater, or blocks already read) and walked once from the start: it hands
// out the start tag of the root element and then every start and end tag
// inside it in order. Tags are read where they lie in the piece; only the
// text from a tag that runs on into the next piece is copied, into a window
// of the stream's own, until the tags being read lie in one piece again. So
// a load holds the text and parsed form of one start tag at a time, never
// the whole document (nor a whole folder of it) beside the scene.
class ElementStream {
public:
    // Blocks of a document read whole are this large: mapped from the system
    // one by one whatever the allocator has learnt (its own heap stops at 32
    // MiB), so each block freed goes back at once.
    static constexpr int kShift = 25;
    static constexpr qsizetype kBlock = qsizetype(1) << kShift;

    // The next piece of the text: size bytes at data, valid and writable
    // until the next call, with a zero byte at data[size]; size 0 at the end
    // of the text. Throws when it fails.
    using Piece = TLentText;
    using Lend = std::function<Piece()>;

    // The text begins with head (bytes the source's taker read already),
    // then goes on with what lend gives.
    explicit ElementStream(Lend lend, std::string_view head = {}) : m_lend(std::move(lend))
    {
        reserveOwn(qint64(head.size()));
        if (!head.empty()) // an empty view may hold no pointer at all
            std::memcpy(m_own, head.data(), head.size());
        m_len = qint64(head.size());
        m_own[m_len] = 0;
        m_buf = m_own;
        m_pieceBase = m_len;
    }
    ~ElementStream() { std::free(m_own); }
    ElementStream(const ElementStream &) = delete;
    ElementStream &operator=(const ElementStream &) = delete;

    // The root's start tag, completed to a whole element ("<scene .../>").
    std::string RootElement()
    {
        qint64 end = 0;
        bool selfClosing = false;
        if (at(0) != '<' || !startTagEnd(1, end, selfClosing))
            throw TRecordError("the document does not start with its root element");
        // "<scene ...>" becomes "<scene .../>": its children come one by one.
        std::string root = copy(0, selfClosing ? end : end - 1);
        if (selfClosing) {
            m_done = true;
        } else {
            root += "/>";
            m_depth = 1;
        }
        m_pos = end;
        return root;
    }

    enum class Tag { Start, End, Done };

    // The next start or end tag inside the root, in document order, at any
    // depth. A start tag of the plain form is read by `scanner` where the
    // window holds it (`scanned` set; its table stays valid until the next
    // call); any other comes as its text from "<" to ">" (size bytes at
    // tag, in the window, which the caller may write into). `empty` is set
    // when the element has no content (no end tag follows for it). Done
    // after the root's end tag. Only the text from the tag being read on is
    // held. Raises on a broken document (an end tag that does not match its
    // start).
    Tag NextTag(XmlStartTag &scanner, bool &scanned, char *&tag, size_t &size, bool &empty)
    {
        while (!m_done) {
            m_keep = m_pos; // what the last call gave is read no more
            const qint64 lt = find('<', m_pos);
            if (lt < 0)
                throw TRecordError("the document ends inside its root element");
            m_keep = lt; // nothing before the next tag is read again
            qint64 end = 0;
            const char c = at(lt + 1);
            if (c == '!' && at(lt + 2) == '-' && at(lt + 3) == '-') {
                end = findSeq("-->", lt + 4);
            } else if (c == '!' && at(lt + 2) == '[') {
                end = findSeq("]]>", lt + 3);
            } else if (c == '?') {
                end = findSeq("?>", lt + 2);
            } else if (c == '!') {
                end = find('>', lt + 2) + 1;
            } else if (c == '/') {
                end = find('>', lt + 2) + 1;
                if (end <= 0)
                    break;
                m_pos = end;
                at(end - 1);
                std::string_view name(m_buf + (lt + 2 - m_base), size_t(end - 1 - (lt + 2)));
                while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                    name.remove_suffix(1);
                if (--m_depth == 0) {
                    m_done = true;
                    if (name != "scene")
                        throw TRecordError("the document is not well-formed: the root ends as \"" + std::string(name) + "\"");
                    return Tag::Done;
                }
                if (m_open.empty() || m_open.back() != name)
                    throw TRecordError("the document is not well-formed: \"" + std::string(name) + "\" ends another element");
                m_open.pop_back();
                return Tag::End;
            } else {
                // Read as it lies, mostly. A tag the window has not got whole
                // is read again once more text came; a long one (whose
                // reading again would cost more each time) once its end is
                // found.
                at(lt + 1);
                XmlStartTag::Result r = scanner.Scan(m_buf + (lt - m_base), m_buf + m_len, size);
                while (r == XmlStartTag::Result::Cut && m_base + m_len - lt < kPullSize && more())
                    r = scanner.Scan(m_buf + (lt - m_base), m_buf + m_len, size);
                if (r == XmlStartTag::Result::Cut) {
                    if (!startTagEnd(lt + 1, end, empty))
                        break;
                    r = scanner.Scan(m_buf + (lt - m_base), m_buf + m_len, size);
                }
                scanned = r == XmlStartTag::Result::Read;
                if (scanned) {
                    end = lt + qint64(size);
                    empty = scanner.Closed();
                } else if (!startTagEnd(lt + 1, end, empty)) {
                    break;
                }
                m_pos = end;
                at(end - 1); // the whole tag is in the window
                tag = m_buf + (lt - m_base);
                size = size_t(end - lt);
                if (scanned && !empty) {
                    ++m_depth;
                    m_open.emplace_back(scanner.Name(), scanner.NameSize());
                } else if (!empty) {
                    ++m_depth;
                    size_t n = 1;
                    while (n < size && !std::isspace(static_cast<unsigned char>(tag[n])) && tag[n] != '/' &&
                           tag[n] != '>')
                        ++n;
                    m_open.emplace_back(tag + 1, n - 1);
                }
                return Tag::Start;
            }
            if (end <= 0)
                break;
            m_pos = end;
        }
        if (!m_done)
            throw TRecordError("the document ends inside an element");
        return Tag::Done;
    }

private:
    // A start tag the window has not got whole is scanned again once more
    // text came, up to a window of this size (beyond, once its end is found).
    static constexpr qint64 kPullSize = qint64(1) << 17;
    // What a copied window takes of a piece at least at a time: a tag that
    // runs on into a piece mostly ends within its first bytes.
    static constexpr qint64 kStep = 4096;

    // Makes the window hold more text, from m_keep on; false at the end.
    bool more()
    {
        if (m_end)
            return false;
        if (m_buf != m_own)
            keepInOwn(); // the piece ends: what is kept of it is copied
        if (m_taken == m_piece.size) {
            m_pieceBase += m_piece.size;
            m_piece = m_lend();
            m_taken = 0;
            if (m_piece.size <= 0) {
                m_piece = {};
                m_end = true;
                return false;
            }
        }
        if (m_keep >= m_pieceBase) {
            // All that is kept lies in the piece: read there.
            m_buf = m_piece.data + (m_keep - m_pieceBase);
            m_base = m_keep;
            m_len = m_pieceBase + m_piece.size - m_keep;
            m_taken = m_piece.size;
            return true;
        }
        // The window runs on into the piece: the piece's next bytes come
        // after what it holds, at least as many as it holds.
        const qint64 n = std::min(m_piece.size - m_taken, std::max(kStep, m_len));
        reserveOwn(m_len + n);
        std::memcpy(m_own + m_len, m_piece.data + m_taken, size_t(n));
        m_taken += n;
        m_len += n;
        m_own[m_len] = 0; // where the start tag scanner stops
        return true;
    }

    // The window's text from m_keep on, at the front of the stream's own.
    void keepInOwn()
    {
        const qint64 kept = m_base + m_len - m_keep;
        reserveOwn(kept);
        std::memcpy(m_own, m_buf + (m_keep - m_base), size_t(kept));
        m_buf = m_own;
        m_base = m_keep;
        m_len = kept;
        m_own[m_len] = 0;
    }

    // Room in the stream's own window for size bytes and a zero byte, the
    // text there moved to its front first. Grown by realloc, left
    // uninitialised: a large window is remapped, not copied, and its pages
    // are touched only as text fills them.
    void reserveOwn(qint64 size)
    {
        if (m_buf == m_own && m_keep > m_base) {
            const qint64 drop = m_keep - m_base;
            std::memmove(m_own, m_own + drop, size_t(m_len - drop));
            m_len -= drop;
            m_base = m_keep;
            size -= drop;
        }
        if (size + 1 <= m_capacity)
            return;
        const qint64 capacity = std::max(size + 1, m_capacity * 2);
        char *grown = static_cast<char *>(std::realloc(m_own, size_t(capacity)));
        if (!grown)
            throw std::bad_alloc();
        if (m_buf == m_own)
            m_buf = grown;
        m_own = grown;
        m_capacity = capacity;
    }

    char at(qint64 g)
    {
        if (g < m_base)
            return 0;
        while (g >= m_base + m_len)
            if (!more())
                return 0;
        return m_buf[size_t(g - m_base)];
    }

    // The first c at or after g; -1 when none.
    qint64 find(char c, qint64 g)
    {
        for (;;) {
            while (g >= m_base + m_len)
                if (!more())
                    return -1;
            const char *from = m_buf + (g - m_base);
            const void *hit = std::memchr(from, c, size_t(m_base + m_len - g));
            if (hit)
                return g + (static_cast<const char *>(hit) - from);
            g = m_base + m_len;
        }
    }

    // The position after the first seq at or after g; 0 when none.
    qint64 findSeq(const char *seq, qint64 g)
    {
        const qint64 n = qint64(std::strlen(seq));
        for (qint64 p = find(seq[0], g); p >= 0; p = find(seq[0], p + 1)) {
            qint64 k = 1;
            while (k < n && at(p + k) == seq[k])
                ++k;
            if (k == n)
                return p + n;
        }
        return 0;
    }

    // From just after "<": the position after the tag's ">", quoted values
    // skipped whole; false when the document ends first.
    bool startTagEnd(qint64 g, qint64 &end, bool &selfClosing)
    {
        char quote = 0; // the quote of the value being passed; 0 between values
        char prev = 0;  // the byte before the window's text, once one was passed
        for (;;) {
            if (g >= m_base + m_len && !more() && g >= m_base + m_len)
                return false;
            // Up to the window's end (a pull may move the window: only g
            // and the state are kept across one).
            const char *const first = m_buf + (g - m_base), *const last = m_buf + m_len;
            if (const char *close = tagEnd(first, last, quote)) {
                selfClosing = (close > first ? close[-1] : prev) == '/';
                end = m_base + (close - m_buf) + 1;
                return true;
            }
            prev = last[-1];
            g = m_base + m_len;
        }
    }

    // The ">" that ends the tag, from p on and outside quoted values, or
    // nullptr before last; quote is the value being passed, kept across calls.
    static const char *tagEnd(const char *p, const char *last, char &quote)
    {
#if defined(__SSE2__)
        // Sixteen bytes at a time: each quote and ">" among them is one bit
        // of a mask, taken in order, so a run of short values costs no more
        // than a pass over its bytes.
        const __m128i dq = _mm_set1_epi8('"'), sq = _mm_set1_epi8('\''), gt = _mm_set1_epi8('>');
        for (; last - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            unsigned marks = unsigned(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dq), _mm_cmpeq_epi8(v, sq)), _mm_cmpeq_epi8(v, gt))));
            for (; marks; marks &= marks - 1) {
                const char *const at = p + __builtin_ctz(marks);
                if (const char *close = mark(at, quote))
                    return close;
            }
        }
#endif
        for (; p < last; ++p)
            if (*p == '"' || *p == '\'' || *p == '>')
                if (const char *close = mark(p, quote))
                    return close;
        return nullptr;
    }

    // A quote or ">" met at p: the tag's end, or nullptr and the quote state
    // it leaves.
    static const char *mark(const char *p, char &quote)
    {
        if (quote) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '>') {
            return p;
        } else {
            quote = *p;
        }
        return nullptr;
    }

    std::string copy(qint64 from, qint64 to)
    {
        at(to - 1);
        return std::string(m_buf + (from - m_base), size_t(to - from));
    }

    Lend m_lend;
    Piece m_piece;          // lent last
    qint64 m_pieceBase = 0; // where m_piece lies in the text
    qint64 m_taken = 0;     // of m_piece, in the window
    char *m_own = nullptr;  // the stream's own window, of m_capacity bytes
    qint64 m_capacity = 0;
    char *m_buf = nullptr;  // the window: text from m_base on, m_len bytes, then a zero byte (in m_own or m_piece)
    qint64 m_base = 0;
    qint64 m_len = 0;
    qint64 m_keep = 0; // the window keeps the text from here on
    qint64 m_pos = 0;
    int m_depth = 0;
    std::vector<std::string> m_open; // names of the elements inside the root not yet ended
    bool m_done = false;
    bool m_end = false;
};

void parsePiece(pugi::xml_document &doc, char *text, size_t size)
{
    const pugi::xml_parse_result r =
        doc.load_buffer_inplace(text, size, pugi::parse_default, pugi::encoding_utf8);
    if (!r)
        throw TRecordError(std::string("the document is not well-formed: ") + r.description());
}

// Elements that hold only a name, one per name met: what the readers are
// given for a scanned tag (its attributes are in the tag's table).
class StandIns {
public:
    pugi::xml_node For(std::string_view name)
    {
        // A project names a dozen classes: each is mostly found in its slot
        // of a small table, without hashing the name for the map.
        Recent &recent = m_recent[slot(name)];
        if (recent.el && recent.name == name)
            return recent.el;
        auto it = m_byName.find(name);
        if (it == m_byName.end()) {
            const pugi::xml_node el = m_doc.append_child(std::string(name).c_str());
            it = m_byName.emplace(std::string_view(el.name()), el).first;
        }
        recent = {it->first, it->second};
        return recent.el;
    }

private:
    struct Recent {
        std::string_view name; // the element's own name
        pugi::xml_node el;
    };
    static size_t slot(std::string_view name)
    {
        const size_t n = name.size();
        if (n == 0)
            return 0;
        const auto last = static_cast<unsigned char>(name[n - 1]);
        const auto before = static_cast<unsigned char>(name[n > 1 ? n - 2 : 0]);
        return (last + 3 * before + 5 * n) % kSlots;
    }
    static constexpr size_t kSlots = 32;

    pugi::xml_document m_doc;
    std::unordered_map<std::string_view, pugi::xml_node> m_byName;
    Recent m_recent[kSlots];
};

// Lends the blocks in order (each ends in the zero byte a QByteArray keeps
// after its data), freeing each one once the next is asked for.
ElementStream::Lend lendBlocks(QList<QByteArray> blocks)
{
    struct State {
        QList<QByteArray> blocks;
        qsizetype next = 0;
    };
    auto st = std::make_shared<State>();
    st->blocks = std::move(blocks);
    return [st]() -> ElementStream::Piece {
        if (st->next > 0)
            st->blocks[st->next - 1] = QByteArray();
        while (st->next < st->blocks.size()) {
            QByteArray &b = st->blocks[st->next++];
            if (!b.isEmpty())
                return {b.data(), b.size()};
        }
        return {};
    };
}

} // namespace

void ProjectFile::ReadDocument(const XmlDocument &doc)
{
    const pugi::xml_node scene = doc.Root();
    checkSceneElement(scene);
    ReadGuards guards(m_scene, scene);
    readSceneStart(m_scene, m_host, scene);
    for (pugi::xml_node el = scene.first_child(); el; el = el.next_sibling())
        readTopElement(m_scene, el);
    readSceneEnd(m_scene, scene);
}

bool ProjectFile::IsStreamable(const QList<QByteArray> &blocks)
{
    return !blocks.isEmpty() && blocks.front().startsWith("<scene");
}

void ProjectFile::ReadStream(QList<QByteArray> blocks) { readStream(lendBlocks(std::move(blocks)), {}); }

void ProjectFile::readStream(const std::function<TLentText()> &lend, std::string_view head)
{
    ElementStream stream(lend, head);
    std::string rootText = stream.RootElement();
    pugi::xml_document rootDoc;
    parsePiece(rootDoc, rootText.data(), rootText.size());
    const pugi::xml_node scene = rootDoc.document_element();
    checkSceneElement(scene);
    ReadGuards guards(m_scene, scene);
    readSceneStart(m_scene, m_host, scene);
    // Each element is read as its start tag comes, the objects made in
    // document order (a container first, then what it holds), so only one
    // start tag is ever read at a time. A tag of the plain form (all this
    // program writes) is read where it lies, its attributes in a small
    // table; any other goes through the parser, which reads it or says what
    // is wrong with it.
    std::vector<TContainerObject *> open; // per element not yet ended: where its content goes (null: skipped)
    XmlStartTag scanner;
    StandIns standIns;
    std::string piece;
    pugi::xml_document doc;
    char *tag = nullptr;
    size_t size = 0;
    for (bool empty = false, scanned = false;;) {
        const ElementStream::Tag t = stream.NextTag(scanner, scanned, tag, size, empty);
        if (t == ElementStream::Tag::Done)
            break;
        if (t == ElementStream::Tag::End) {
            open.pop_back();
            continue;
        }
        auto read = [&](const pugi::xml_node &el) -> TSceneObject * {
            if (open.empty())
                return readTopElement(m_scene, el);
            if (TContainerObject *into = open.back())
                return into->LoadChildFromXML(el);
            return nullptr;
        };
        TSceneObject *made = nullptr;
        if (scanned) {
            const pugi::xml_node el = standIns.For(std::string_view(scanner.Name(), scanner.NameSize()));
            const XmlAttr::ScannedElement reading(el, scanner);
            made = read(el);
        } else {
            // Closed as a whole element: its content comes tag by tag.
            piece.assign(tag, size);
            if (!empty) {
                piece.back() = '/';
                piece += '>';
            }
            parsePiece(doc, piece.data(), piece.size());
            made = read(doc.document_element());
        }
        if (!empty)
            open.push_back(dynamic_cast<TContainerObject *>(made));
    }
    readSceneEnd(m_scene, scene);
}

int ProjectFile::countUnreachable(bool afterLoad) const
{
    TContainerObject *root = m_scene.RootContainer();
    if (!root)
        return m_scene.ObjectCount();
    const int reached = afterLoad ? m_scene.CountReachableByParents(root) : m_scene.CountReachable(root);
    return std::max(0, m_scene.ObjectCount() - reached);
}

// ---------------------------------------------------------------- saving

bool ProjectFile::writeAndRotate(const QString &file, const QByteArray &archive,
                                 const ContentSum &content, const QByteArray &password)
{
    const QString temp = TempName(file);
    auto failTemp = [&](const QString &why) {
        log(QStringLiteral("Saving error. ") + why);
        QFile::remove(temp);
        return false;
    };
    {
        QFile out(temp);
        if (failing(SaveStep::WriteTemp) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(archive) != archive.size())
            return failTemp(QStringLiteral("Can't write the temporary file."));
        if (failing(SaveStep::SyncTemp) || !syncFile(out))
            return failTemp(QStringLiteral("Can't flush the temporary file."));
    }
    // The archive on disk must give back exactly what was written.
    quint64 backSize = 0;
    quint32 backCrc = 0;
    const ZipArchive::Status back = ZipArchive::VerifyEntry(temp, kEntryName, password, &backSize, &backCrc);
    if (failing(SaveStep::VerifyTemp) || back != ZipArchive::Status::Ok || backSize != content.size ||
        backCrc != content.crc)
        return failTemp(QStringLiteral("The temporary file does not read back."));

    const QString backup = BackupName(file);
    const bool hadFile = QFileInfo::exists(file);
    if (hadFile) { // a private project stays private
        QFile::setPermissions(temp, QFile::permissions(file));
        // The previous version becomes the backup while it stays under the
        // project's name too (a second link to it, or a copy), so that at every
        // moment the project's name holds a whole project.
        if (failing(SaveStep::RotateBackup) ||
            !linkOrCopy(file, backup, [this] { return failing(SaveStep::ReplaceBackup); })) {
            log(QStringLiteral("Saving error. Can't make the backup file."));
            QFile::remove(temp);
            return false;
        }
    }
    // rename(2) puts the new version in place of the old one in one step.
    if (failing(SaveStep::RenameIntoPlace) || !renameReplacing(temp, file)) {
        // The new archive stays under the "~" name, which the next load offers
        // to restore; the previous version is still in the file.
        log(QStringLiteral("Saving error. Can't rename the temporary file."));
        return false;
    }
    syncFolderOf(file);
    return true;
}

bool ProjectFile::SaveToFile(const QString &fileName, const QString &version, bool backups)
{
    log(QStringLiteral("Saving. File name: ") + fileName + QStringLiteral("; ver. ") + version);
    if (!backups)
        log(QStringLiteral("Saving. Warning, backups disabled."));
    try {
        if (failing(SaveStep::Build))
            throw TRecordError("injected failure");
        const QString password = m_host.ProjectPassword();
        const QByteArray pw = password.toUtf8();
        QByteArray archive;
        QString error;
        ContentSum content;
        {
            // The fastest level: a big project's document compresses well
            // anyway, and saving runs on every change of a large project.
            ZipArchive::EntryWriter entry(kEntryName, pw, 1);
            {
                // The objects write their text straight into the archive's
                // entry, with no document tree in memory, while another
                // thread compresses what they wrote before.
                TWriteBehind packer([&entry](const char *data, qint64 size) { entry.write(data, size); });
                XmlStreamWriter out([&packer](const char *data, size_t size) { packer.write(data, qint64(size)); });
                WriteDocument(out, version);
                out.Finish();
                m_objectCount = m_scene.ObjectCount();
                m_unreachable = countUnreachable();
                packer.finish();
            }
            if (m_unreachable > 0)
                log(QStringLiteral("Saving. Warning, %1 objects are not reachable from the root and are not saved.")
                        .arg(m_unreachable));
            content = {entry.size(), entry.crc()};
            if (!entry.finish(&archive, &error)) {
                log(QStringLiteral("Saving error."));
                return false;
            }
        }
        if (!writeAndRotate(fileName, archive, content, pw))
            return false;
        m_host.SetProjectPassword(password);
        m_scene.Hooks().project->SetModified(false);
        log(QStringLiteral("Saving. Project saved."));
        return true;
    } catch (const std::exception &) {
        log(QStringLiteral("Saving error."));
        return false;
    }
}

// ---------------------------------------------------------------- loading

void ProjectFile::loadFailed() const
{
    const ISceneSettings &st = *m_scene.Hooks().settings;
    m_scene.Hooks().project->SetCurrentProjectFile(QString());
    m_scene.Hooks().notices->ShowNotice(
        TNoticeKind::Error, st.Text("LNG_WasLoadError", QStringLiteral("Error: project not loaded.")),
        0, true, false);
}

namespace {

int askRestore(TScene &scene, IProjectFileHost &host)
{
    const ISceneSettings &st = *scene.Hooks().settings;
    return host.AskYesNo(
        st.Text("LNG_WasSaveErrorLastTime",
                QStringLiteral("При последнем сохранении проекта возникла ошибка. "
                               "Попытаться восстановить проект?")),
        st.Text("LNG_WasSaveErrorLastTimeCaption", QString()));
}

// Whether a temporary file left by a save could be a project: a zip archive
// holding the entry, or a plain document.
bool looksLikeProject(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("<scene"))
        return true;
    return head.startsWith("PK") && ZipArchive::EntryNames(path).contains(kEntryName);
}

} // namespace

// False: the user declined, and the load ends.
bool ProjectFile::recoverTemp(const QString &file)
{
    const QString temp = TempName(file);
    if (!QFileInfo::exists(temp))
        return true;
    log(QStringLiteral("Loading. Found temp file: ") + fileNameOnly(file) + '~');
    const int answer = askRestore(m_scene, m_host);
    if (answer == 7)
        return false;
    if (answer != 6)
        return true;
    if (!looksLikeProject(temp)) {
        log(QStringLiteral("Loading error. The temp file is damaged and is left as it is."));
        return true;
    }
    const QString backup = BackupName(file);
    if (QFileInfo::exists(file)) {
        if (QFileInfo::exists(backup))
            renameReplacing(backup, backup + '~');
        renameReplacing(file, backup);
    }
    renameReplacing(temp, file);
    return true;
}

bool ProjectFile::recoverBackup(const QString &file)
{
    if (QFileInfo::exists(file))
        return true;
    log(QStringLiteral("Loading error. Can't found project file."));
    const QString backup = BackupName(file);
    if (!QFileInfo::exists(backup))
        return true;
    const int answer = askRestore(m_scene, m_host);
    if (answer == 7)
        return false;
    if (answer == 6) {
        log(QStringLiteral("Loading. Found backup file: ") + fileNameOnly(backup));
        QFile::copy(backup, file);
    }
    return true;
}

// A plain entry is read into the scene as it inflates, so the document is
// never held whole. False with *read false: the entry is encrypted or could
// not be opened, and is left to readZipped (which knows the password and says
// what is wrong). Throws when the entry or its document is damaged.
bool ProjectFile::readPlainEntry(const QString &file, bool *read)
{
    *read = false;
    ZipArchive::EntryReader reader(file, kEntryName, {});
    if (!reader.opened() || reader.encrypted())
        return false;
    *read = true;
    // Unpacking runs beside the reading of what it unpacks. Two large
    // blocks: the tags are read where the blocks hold them, and on a busy
    // machine (or one core) each block handed over costs a switch of threads.
    TReadAhead ahead([&reader](char *data, qint64 size) { return reader.read(data, size); }, 1024 * 1024, 2);
    auto failed = [&reader] {
        throw TRecordError((ZipArchive::StatusText(reader.status()) + ": " + reader.error()).toStdString());
    };
    auto pull = [&ahead, &failed](char *data, qint64 size) -> qint64 {
        const qint64 n = ahead.read(data, size);
        if (n < 0)
            failed();
        return n;
    };
    // Another writer's form (a declaration or a byte-order mark first) is
    // parsed whole.
    QByteArray head(6, Qt::Uninitialized);
    qint64 got = 0;
    for (qint64 n = 1; got < head.size() && n > 0; got += n)
        n = pull(head.data() + got, head.size() - got);
    head.truncate(got);
    if (head != "<scene") {
        QList<QByteArray> blocks{head};
        for (QByteArray chunk(1 << 20, Qt::Uninitialized);;) {
            const qint64 n = pull(chunk.data(), chunk.size());
            if (n == 0)
                break;
            blocks.append(chunk.left(n));
        }
        ReadBlocks(std::move(blocks));
        m_host.SetProjectPassword(QString());
        return true;
    }
    // The rest is read where the read-ahead's blocks hold it.
    readStream([&ahead, &failed] {
        const TLentText p = ahead.lend();
        if (p.size < 0)
            failed();
        return p;
    }, std::string_view(head.constData(), size_t(head.size())));
    // The entry is sound only once read to its end (its CRC).
    char rest[65536];
    while (pull(rest, sizeof rest) > 0) {
    }
    m_host.SetProjectPassword(QString());
    return true;
}

bool ProjectFile::readZipped(const QString &file, QList<QByteArray> *blocks)
{
    QString password = m_host.ProjectPassword();
    for (int attempt = 0; attempt < IProjectFileHost::kPasswordTries; ++attempt) {
        ZipArchive::ReadResult r;
        for (const QByteArray &pw : passwordBytes(password)) {
            r = ZipArchive::ReadEntryInBlocks(file, kEntryName, pw, ElementStream::kBlock);
            if (r.status != ZipArchive::Status::WrongPassword)
                break;
        }
        if (r.ok()) {
            *blocks = std::move(r.blocks);
            m_host.SetProjectPassword(r.encrypted ? password : QString());
            return true;
        }
        if (r.status != ZipArchive::Status::WrongPassword) {
            log(QStringLiteral("Loading error. ") + ZipArchive::StatusText(r.status) + ": " + r.error);
            return false;
        }
        // The first try is the password already known; a typed one that fails
        // is said to be wrong before the prompt asks again.
        if (attempt > 0)
            m_host.PasswordWasWrong(fileNameOnly(file));
        if (!m_host.AskPassword(fileNameOnly(file), &password))
            return false; // Cancel ends at once
    }
    return false;
}

namespace {

bool readPlain(const QString &file, QList<QByteArray> *blocks)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Loading error. ") + f.errorString());
        return false;
    }
    for (;;) {
        QByteArray b = f.read(ElementStream::kBlock);
        if (b.isEmpty())
            break;
        blocks->append(std::move(b));
        if (blocks->back().size() < ElementStream::kBlock)
            break;
    }
    return f.error() == QFileDevice::NoError;
}

} // namespace

void ProjectFile::ReadBlocks(QList<QByteArray> blocks)
{
    if (IsStreamable(blocks)) {
        ReadStream(std::move(blocks));
        return;
    }
    // Another writer's form (a declaration or a byte-order mark first): the
    // whole document is parsed at once.
    QByteArray bytes;
    for (QByteArray &b : blocks) {
        bytes += b;
        b = QByteArray();
    }
    XmlDocument doc;
    QString error;
    if (!doc.LoadFromBytes(bytes, &error))
        throw TRecordError(error.toStdString());
    bytes = QByteArray();
    ReadDocument(doc);
}

bool ProjectFile::loadXml(const QString &file, const QByteArray &head, bool atStartup)
{
    try {
        QList<QByteArray> blocks;
        bool ok = false;
        bool read = false; // the document went into the scene as it was read
        if (head.startsWith("PK")) {
            if (atStartup && m_host.StartsHidden())
                m_host.LockProgram();
            ok = readPlainEntry(file, &read) || (!read && readZipped(file, &blocks));
        } else {
            ok = readPlain(file, &blocks);
        }
        if (ok) {
            if (!read)
                ReadBlocks(std::move(blocks));
            m_scene.Hooks().project->SetModified(false);
            m_host.AfterLoad(m_scene);
            m_scene.MarkEventsChanged(true);
            m_scene.SetProjectName(file);
            m_objectCount = m_scene.ObjectCount();
            m_unreachable = countUnreachable(true);
            if (m_unreachable > 0)
                log(QStringLiteral("Loading. Warning, %1 objects are not reachable from the root.")
                        .arg(m_unreachable));
            return true;
        }
    } catch (const std::exception &e) {
        log(QStringLiteral("Loading error. ") + QString::fromUtf8(e.what()));
    }
    log(QStringLiteral("Loading error. Can't parse scene."));
    return false;
}

bool ProjectFile::LoadFromFile(const QString &fileName, bool atStartup)
{
    IProjectState &project = *m_scene.Hooks().project;
    project.SetCurrentProjectFile(QString());
    log(QStringLiteral("Loading. File name: ") + fileName);

    if (!recoverTemp(fileName) || !recoverBackup(fileName)) {
        loadFailed();
        return false;
    }
    if (!QFileInfo::exists(fileName)) {
        log(QStringLiteral("Loading error. Can't open project and backup file."));
        const ISceneSettings &st = *m_scene.Hooks().settings;
        QString text = st.Text("LNG_ProjectNotFound", QStringLiteral("Project /F not found!"));
        const int at = text.indexOf(QLatin1String("/F"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.replace(at, 2, fileNameOnly(fileName));
        m_scene.Hooks().notices->ShowNotice(TNoticeKind::Warning, text, 0, true, true);
        return false;
    }

    QByteArray head;
    {
        QFile f(fileName);
        bool opened = f.open(QIODevice::ReadWrite) && ::flock(f.handle(), LOCK_EX | LOCK_NB) == 0;
        if (!opened) {
            f.close();
            log(QStringLiteral("Loading error. Can't open in exclusive mode, trying to open in read only mode."));
            opened = f.open(QIODevice::ReadOnly);
        }
        if (!opened) {
            log(QStringLiteral("Loading error. Can't open stream."));
            loadFailed();
            return false;
        }
        log(QStringLiteral("Loading. Stream created."));
        head = f.read(kHeadBytes);
    }

    bool ok = false;
    // The questions above ran event loops of their own, where anything may have
    // been put into the scene meanwhile: the file is read into a scene this
    // load has cleared itself, never added to what another left there.
    m_scene.NewProject();
    {
        BatchUpdate batch(m_scene);
        project.SetCurrentProjectFile(fileName);
        if (head.startsWith("MapD"))
            ok = LoadLegacy(m_scene, m_host, fileName, atStartup);
        else if (head.startsWith("<scene") || head.startsWith("PK"))
            ok = loadXml(fileName, head, atStartup);
    }
    if (ok) {
        log(QStringLiteral("Loading. Project loaded."));
        return true;
    }
    loadFailed();
    return false;
}
