/*
 * Builds the benchmark project inside a scene. It first makes a breadth-first tree of areas, then
 * a shuffled list of leaf kinds that is dealt to those areas a few at a time, with fillLeaf giving
 * each leaf generated names, memos, dates, repetition rules, person fields and link fields. Words
 * supplies both the random numbers and the syllable text from a fixed seed, while the shuffle and
 * the memo and repetition draws use separate fixed-seed generators. scaled shrinks every count in
 * proportion when fewer than kObjects objects are asked for.
 */
#include "tools/projectgen/RealisticProject.h"

#include "scene/Containers.h"
#include "scene/Events.h"
#include "scene/Links.h"
#include "scene/NotedObject.h"
#include "scene/ObjectFactory.h"
#include "scene/Persons.h"
#include "scene/Repetition.h"
#include "scene/Scene.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace RealisticProject {
namespace {

// One generator serves every call, so each draw depends on all the draws before it, and adding a
// call anywhere changes all the text that follows.
class Words {
public:
    explicit Words(unsigned seed) : m_rng(seed) {}
    // Both bounds are inclusive, so between(0, 15) can pick any of the sixteen syllables.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // Words of 2 to 9 letters up to a length between lo and hi characters.
    QString text(int lo, int hi)
    {
        static const char *kSyllables[] = {"ka", "ro", "mi", "ten", "sa", "lo", "ve", "dor",
                                           "pri", "an", "ze", "mol", "tu", "ri", "gen", "ba"};
        const int want = between(lo, hi);
        QString out;
        // Whole words are appended until the length reaches want, and then the last word is cut.
        // For example, with want 12 and a 10-character first word, a space and a second word are
        // added and the result is truncated to 12.
        while (out.size() < want) {
            if (!out.isEmpty())
                out += ' ';
            const int syl = between(1, 4);
            for (int i = 0; i < syl; ++i)
                out += QLatin1String(kSyllables[between(0, 15)]);
        }
        out.truncate(want);
        // The cut can end on the space before a word, which trimmed() removes; an empty result
        // (want 0) becomes item.
        return out.trimmed().isEmpty() ? QStringLiteral("item") : out.trimmed();
    }

private:
    std::mt19937 m_rng;
};

// The leaves of the full project: about 24,000 notes, 8,000 contacts, 20,000
// dated items (tasks, reminders, holidays, flags) of which 6,700 repeat, and
// 10,000 links; with the 1,538 folders 65,500 objects.
constexpr int kFolders = 1538;
constexpr int kMemos = 34000;
constexpr int kRepeating = 6700;
const std::pair<const char *, int> kLeafKinds[] = {
    {"TEventTask", 12000}, {"TEventPrompt", 6000}, {"TEventHoliday", 1000}, {"TEventFlag", 1000},
    {"TContact", 8000},    {"TIndividuality", 1000}, {"TFile", 6000},      {"TDirectory", 2500},
    {"TShortCut", 1500}, // the notes fill the rest
};

// Each dynamic_cast block is independent, so an object whose class derives from several of these
// types gets every matching part. Dates are day counts with fractions for the time of day:
// createDate lies in a 1,500-day range a quarter day in, and the modify date is three and a half
// days later.
void fillLeaf(TSceneObject &o, Words &w, int index, bool memo, bool repeating)
{
    o.name = w.text(10, 40);
    o.createDate = 44000 + index % 1500 + 0.25;
    o.ModifyDate = o.createDate + 3.5;
    if (auto *n = dynamic_cast<TNotedObject *>(&o); n && memo) {
        // About 260 bytes in two or three lines.
        const int lines = w.between(2, 3);
        QString text;
        for (int i = 0; i < lines; ++i)
            text += (i ? QStringLiteral("\r\n") : QString()) + w.text(260 / lines - 15, 300 / lines);
        n->SetMemoText(text);
    }
    if (auto *e = dynamic_cast<TEventObject *>(&o)) {
        // Start times step in half hours (index % 48 over 48 of a day) across 900 days. Each event
        // lasts one hour (1/24 day), and every third event reminds 15 minutes (1/96 day) before it
        // starts.
        e->StartDate = 45000 + index % 900 + (index % 48) / 48.0;
        e->EndDate = e->StartDate + 1.0 / 24;
        if (index % 3 == 0)
            e->RemindOn = e->StartDate - 1.0 / 96;
    }
    if (auto *r = dynamic_cast<TRepeatedEvent *>(&o); r && repeating) {
        // The rule type cycles with index. The 1 + index % n form keeps every pattern field
        // non-zero: weekdays 1..127, months 1..4095, month 1..12, day 1..28 and interval 1..3.
        // Every fifth rule ends a year after it starts.
        const int kind = index % 4;
        r->rule.ruleType = kind == 0 ? Repetition::rtDaily : kind == 1 ? Repetition::rtWeekly
                         : kind == 2 ? Repetition::rtMonthly : Repetition::rtYearlyByDate;
        r->rule.rrrTime = r->StartDate;
        r->rule.rrweekPattern = uint8_t(1 + index % 127);
        r->rule.rrmonthPattern = uint16_t(1 + index % 4095);
        r->rule.rrRCM = uint8_t(1 + index % 12);
        r->rule.rrRCD = uint8_t(1 + index % 28);
        r->rule.rrInterval = uint16_t(1 + index % 3);
        r->rule.rrIM = Repetition::imDays;
        if (index % 5 == 0)
            r->rule.rrRfinalDate = r->StartDate + 365;
    }
    if (auto *p = dynamic_cast<TPersonObject *>(&o)) {
        p->firstname = w.text(4, 10);
        p->lastname = w.text(5, 14);
        p->birthdate = 25000 + index % 9000;
    }
    if (auto *c = dynamic_cast<TContact *>(&o))
        c->contacts = QStringLiteral("\"b+7 9%1\",\"i%2@example.org\"").arg(index % 100000000).arg(index);
    if (auto *l = dynamic_cast<TLinkObject *>(&o)) {
        // Spaces become underscores, and only TFile gets a .txt extension.
        const QString base = w.text(6, 20).replace(' ', '_');
        l->SetPath(dynamic_cast<TFile *>(&o) ? base + QStringLiteral(".txt") : base);
        l->alias = o.name;
    }
}

// A count of the full project for a project of `objects` objects.
int scaled(int count, int objects)
{
    // The product is taken in 64 bits because count times objects can exceed the int range. For
    // 6,550 objects, the 12,000 tasks become 1,200.
    return objects >= kObjects ? count : int(int64_t(count) * objects / kObjects);
}

} // namespace

// Folders up to five deep (eight at the top, two to five sub-folders each,
// breadth first until there are enough), then the leaves dealt out to the
// folders a few at a time.
void Fill(TScene &scene, int objects)
{
    BatchUpdate batch(scene);
    const ObjectFactory &f = ObjectFactory::Instance();
    Words w(20261215);
    struct Pending {
        TContainerObject *folder;
        int depth;
    };
    // There are at least eight because the eight top areas are always made.
    const int folderCount = std::max(8, scaled(kFolders, objects));
    std::vector<Pending> folders;
    TContainerObject *root = scene.RootContainer();
    for (int t = 0; t < 8; ++t) {
        auto *top = static_cast<TContainerObject *>(f.CreateForElement(scene, "TArea", root, -1, (t % 4) * 4, (t / 4) * 4));
        top->name = w.text(10, 30);
        folders.push_back({top, 1});
    }
    // folders is also the breadth-first queue: q walks it while children are appended behind it.
    // The loop stops at folderCount or when the queue runs out.
    for (size_t q = 0; q < folders.size() && int(folders.size()) < folderCount; ++q) {
        const Pending p = folders[q];
        // Depth-five folders get no children, which caps the tree at five levels.
        const int subfolders = p.depth < 5 ? w.between(2, 5) : 0;
        for (int i = 0; i < subfolders && int(folders.size()) < folderCount; ++i) {
            auto *sub = static_cast<TContainerObject *>(f.CreateForElement(scene, "TArea", p.folder, -1, i * 4, 0));
            sub->name = w.text(10, 30);
            if (w.between(0, 2) == 0)
                sub->SetMemoText(w.text(200, 300));
            folders.push_back({sub, p.depth + 1});
        }
    }
    // The kinds in a random order, notes filling up to the count.
    const int leaves = objects - scene.ObjectCount();
    std::vector<const char *> kinds;
    for (const auto &[kind, count] : kLeafKinds)
        kinds.insert(kinds.end(), size_t(scaled(count, objects)), kind);
    if (int(kinds.size()) > leaves)
        kinds.resize(size_t(std::max(0, leaves)));
    while (int(kinds.size()) < leaves)
        kinds.push_back("TNote");
    std::shuffle(kinds.begin(), kinds.end(), std::mt19937(65500));
    // Memos are a per-leaf chance: at full size, 34,000 over about 64,000 leaves. fillLeaf acts on
    // it only for noted objects.
    const double memoShare = kinds.empty() ? 0 : double(scaled(kMemos, objects)) / double(kinds.size());
    int repeatable = 0;
    for (const char *k : kinds)
        repeatable += std::strcmp(k, "TEventTask") == 0 || std::strcmp(k, "TEventPrompt") == 0 ||
                      std::strcmp(k, "TEventHoliday") == 0 || std::strcmp(k, "TEventFlag") == 0;
    // The repeat chance is counted over the four event kinds only, so at full size 6,700 of 20,000
    // gives 0.335.
    const double repeatShare = repeatable ? double(scaled(kRepeating, objects)) / double(repeatable) : 0;
    std::mt19937 pick(7);
    std::uniform_real_distribution<double> chance(0, 1);
    std::vector<int> used(folders.size(), 0);
    size_t next = 0;
    int index = 0;
    // k cycles over the folders and each visit places 1 to 6 leaves, which spreads the leaves over
    // every folder.
    for (size_t k = 0; next < kinds.size(); k = (k + 1) % folders.size()) {
        const int batch = w.between(1, 6);
        for (int i = 0; i < batch && next < kinds.size(); ++i) {
            const int j = used[k]++;
            // Leaves fill rows of 16 cells starting at row 4, below the sub-folders placed on row
            // 0.
            TSceneObject *o = f.CreateForElement(scene, kinds[next++], folders[k].folder, -1, j % 16, 4 + j / 16);
            // A failed creation still uses up its kind, and index does not advance.
            if (!o)
                continue;
            fillLeaf(*o, w, ++index, chance(pick) < memoShare, chance(pick) < repeatShare);
        }
    }
}

} // namespace RealisticProject
