/*
 * Carries out the object records of server message 4. Each entry point parses field 2 into a
 * NameValueRecord and finds or reserves the object number. It then checks the record against the
 * key tables of the object's class chain, and only after that changes the scene, under an
 * ApplyingServerRecord mark. Creation has three steps: the factory makes a bare object, AddObject
 * places it from a TCreateArgs built from the record's cell, parent and size, and LoadFromStrings
 * reads the whole record. Exceptions raised while adding or loading are caught by guarded and
 * become the Result's error text.
 */
#include "ServerRecords.h"

#include "foundation/ProgramLog.h"
#include "scene/Containers.h"
#include "scene/ObjectFactory.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include "scene/SceneObject.h"
#include "scene/Tasks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ServerRecords {
namespace {

// The parser a present value must satisfy for the record to pass CheckRecord.
enum class Form { Int, Bool, Real };

// One key a class level reads. The read name is tried first, then alt. Only required keys are
// reported when neither is present.
struct Key {
    const char *read;
    const char *alt; // the written key the reader falls back to; nullptr = none
    Form form;
    bool required;
};

// The keys each class level reads, with the value forms of the record.
const Key kBaseKeys[] = {
    {"id", nullptr, Form::Int, true},          {"flags", nullptr, Form::Int, true},
    {"owner", nullptr, Form::Int, true},       {"access_lvl", nullptr, Form::Int, true},
    {"priorx1", "px", Form::Int, false},       {"priory2", "py", Form::Int, false},
    {"timeliney", "timeline_y", Form::Int, false},
    {"prior_parent", "pr_parent", Form::Int, false}, {"self_access", nullptr, Form::Int, false},
    {"create_date", "date_creation", Form::Real, false},
    {"modified_date", "date_modification", Form::Real, false},
    {"view_date", "date_view", Form::Real, false},
};
// The cell and parent: objects that are no containers read "x1" before "x";
// containers read "x" alone.
const Key kPlacedKeys[] = {
    {"x1", "x", Form::Int, false}, {"y1", "y", Form::Int, false}, {"parent", nullptr, Form::Int, false},
};
// Containers (areas and persons) read their cell from "x"/"y" alone, with no "x1" fallback, plus
// their grid, scroll and expansion state.
const Key kContainerKeys[] = {
    {"x", nullptr, Form::Int, false},           {"y", nullptr, Form::Int, false},
    {"parent", nullptr, Form::Int, false},
    {"show_cols", nullptr, Form::Bool, true},   {"show_rows", nullptr, Form::Bool, true},
    {"sx", nullptr, Form::Int, true},           {"sy", nullptr, Form::Int, true},
    {"color", nullptr, Form::Int, true},        {"scrollx", nullptr, Form::Real, true},
    {"scrolly", nullptr, Form::Real, true},     {"max_scrollx", nullptr, Form::Int, true},
    {"max_scrolly", nullptr, Form::Int, true},  {"exp_container", nullptr, Form::Bool, true},
    {"child_count", nullptr, Form::Int, true},  {"hf", nullptr, Form::Bool, false},
};
const Key kPersonKeys[] = {
    {"male", nullptr, Form::Bool, true},        {"celeb_birth", nullptr, Form::Bool, true},
    {"show_ontimeline", nullptr, Form::Bool, true}, {"icon_hat", nullptr, Form::Int, true},
    {"icon_head", nullptr, Form::Int, true},    {"icon_body", nullptr, Form::Int, true},
    {"icon_neck", nullptr, Form::Int, true},    {"pcolor", nullptr, Form::Int, true},
    {"pbarcolor", nullptr, Form::Int, true},    {"birth_date", nullptr, Form::Real, false},
};
const Key kIndividualityKeys[] = {
    {"show_death", nullptr, Form::Bool, true}, {"death_date", nullptr, Form::Real, false},
};
const Key kNoteKeys[] = {
    {"show_ondesktop", nullptr, Form::Bool, true}, {"edit_wsx", nullptr, Form::Int, true},
    {"edit_wsy", nullptr, Form::Int, true},        {"desktop_wc", nullptr, Form::Int, true},
    {"always_ontop", nullptr, Form::Bool, true},   {"desktop_sx", nullptr, Form::Int, true},
    {"desktop_sy", nullptr, Form::Int, true},
};
const Key kEventKeys[] = {
    {"barcolor", nullptr, Form::Int, true},     {"dowf", nullptr, Form::Int, true},
    {"celebrate", nullptr, Form::Bool, true},   {"important", nullptr, Form::Bool, true},
    {"visible_ontimeline", nullptr, Form::Bool, true}, {"start_date", nullptr, Form::Real, false},
    {"end_date", nullptr, Form::Real, false},   {"final_date", nullptr, Form::Real, false},
    {"remind_date", nullptr, Form::Real, false},
};
const Key kRuleKeys[] = {
    {"rtype", nullptr, Form::Int, true},        {"week_pattern", nullptr, Form::Int, true},
    {"week_nr", nullptr, Form::Int, true},      {"month_pattern", nullptr, Form::Int, true},
    {"custom_month", nullptr, Form::Int, true}, {"custom_day", nullptr, Form::Int, true},
    {"interval", nullptr, Form::Int, true},     {"int_measure", nullptr, Form::Int, true},
    {"rtime", nullptr, Form::Real, false},      {"r_final_date", nullptr, Form::Real, false},
};
const Key kTaskKeys[] = {
    {"ev_type", nullptr, Form::Int, true}, {"completed", nullptr, Form::Bool, true},
    {"target", nullptr, Form::Int, false},
};

// A half-open range over one of the key tables, so chainOf can list tables of different lengths.
struct KeySet {
    const Key *begin;
    const Key *end;
};

template <size_t N> KeySet keys(const Key (&a)[N]) { return {a, a + N}; }

// Builds the key tables for a class, base level first. For "TIndividuality" this gives base,
// container, person and individuality. For "TEventTask" it gives base, placed, event, rule and
// task. Any other name, including unknown ones, gets just base and placed.
std::vector<KeySet> chainOf(const QString &cls)
{
    std::vector<KeySet> chain = {keys(kBaseKeys)};
    const bool person = cls == QLatin1String("TContact") || cls == QLatin1String("TIndividuality");
    const bool event = cls == QLatin1String("TEventTask") || cls == QLatin1String("TEventHoliday")
        || cls == QLatin1String("TEventFlag") || cls == QLatin1String("TEventPrompt");
    if (cls == QLatin1String("TArea") || person)
        chain.push_back(keys(kContainerKeys));
    else
        chain.push_back(keys(kPlacedKeys));
    if (person)
        chain.push_back(keys(kPersonKeys));
    if (cls == QLatin1String("TIndividuality"))
        chain.push_back(keys(kIndividualityKeys));
    if (cls == QLatin1String("TNote"))
        chain.push_back(keys(kNoteKeys));
    if (event) {
        chain.push_back(keys(kEventKeys));
        chain.push_back(keys(kRuleKeys));
    }
    if (cls == QLatin1String("TEventTask"))
        chain.push_back(keys(kTaskKeys));
    return chain;
}

// A value passes when the form's RecordValues parser returns a value.
bool converts(Form f, const QString &v)
{
    switch (f) {
    case Form::Int: return RecordValues::parseInt(v).has_value();
    case Form::Bool: return RecordValues::parseBool(v).has_value();
    case Form::Real: return RecordValues::parseDouble(v).has_value();
    }
    return false;
}

// Marks the scene as applying a server record for the duration of a call, so
// that nothing is posted back.
class ApplyingServerRecord {
public:
    // Saves the previous flag so that nested marks restore the outer one instead of clearing it.
    explicit ApplyingServerRecord(TScene &s) : m_s(s), m_prev(s.ApplyingServerRecord)
    {
        s.ApplyingServerRecord = true;
    }
    ~ApplyingServerRecord() { m_s.ApplyingServerRecord = m_prev; }

private:
    TScene &m_s;
    bool m_prev;
};

// A message with fewer than three fields carries no record and is refused with an error. Otherwise
// field 2 is decoded as comma text.
bool parseRecord(const QStringList &fields, NameValueRecord &record, QString &error)
{
    if (fields.size() < 3) {
        error = QStringLiteral("the message has no record");
        return false;
    }
    record = NameValueRecord::fromCommaText(fields.at(2));
    return true;
}

// "oid" as an object number 1..65,500; nullopt when missing, not a number or outside.
std::optional<int> objectNumber(const NameValueRecord &r)
{
    // A missing "oid" falls back to an empty string, which does not parse. Both "0" and "65501"
    // are outside 1..65,500 and also give nullopt.
    const auto v = RecordValues::parseInt(GetRecordValue(r, QStringLiteral("oid"), QString()));
    if (!v || *v < 1 || *v > SceneLimits::kMaxObjectNumber)
        return std::nullopt;
    return int(*v);
}

// The live object a record's "oid" names; null otherwise (with error set for
// a message that carries no record).
TSceneObject *recordTarget(TScene &scene, const QStringList &fields, NameValueRecord &r, QString &error)
{
    // When the record parses but its "oid" is bad or names no object, null comes back with error
    // left empty. Callers then treat the record as ignored rather than refused.
    if (!parseRecord(fields, r, error))
        return nullptr;
    const std::optional<int> oid = objectNumber(r);
    return oid ? scene.Object(*oid) : nullptr;
}

// A key that is missing, empty or not a number gives def.
double number(const NameValueRecord &r, const char *key, double def)
{
    return RecordValues::parseDouble(GetRecordValue(r, QString::fromLatin1(key), QString())).value_or(def);
}

// Cells inside the scene's largest grid; a negative cell asks for any free one.
void clampCell(const ISceneSettings &s, double &x, double &y)
{
    // The negated test also catches NaN. A negative or NaN coordinate on either axis turns both
    // into -1, the "any free cell" request of ExactCell.
    if (!(x >= 0) || !(y >= 0)) {
        x = y = -1;
        return;
    }
    // The clamp is to the last index of the scene's grid. With SceneMaxX 40, x = 50 becomes 39.
    // With SceneMaxX 0, max(1, 0) - 1 keeps x at 0.
    x = std::min(x, double(std::max(1, s.SceneMaxX()) - 1));
    y = std::min(y, double(std::max(1, s.SceneMaxY()) - 1));
}

int clampSize(double v, int max)
{
    // The negated test treats NaN, zero and negatives alike.
    if (!(v >= 1))
        return 3; // no size given: a folder's usual 3 x 3
    // The size is rounded, then capped at max (at least 1). For example, 2.6 gives 3, and 500 with
    // max 100 gives 100.
    return int(std::min(std::nearbyint(v), double(std::max(1, max))));
}

// Runs one step of a record's application; the record's own error and any
// other failure (memory, above all) become the result's error, so nothing
// escapes to the dispatcher but a refused record.
template <class F> bool guarded(QString &error, F &&step)
{
    try {
        step();
        return true;
    } catch (const TRecordError &e) {
        // A TRecordError's own text is the whole error and is not logged. Other std::exception
        // failures get a prefix and a program log entry.
        error = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        error = QStringLiteral("the record could not be applied: ") + QString::fromUtf8(e.what());
        ProgramLog().Add(QStringLiteral("Server record refused: ") + error);
    }
    return false;
}

bool applyWhole(TSceneObject &o, const NameValueRecord &record, QString &error)
{
    // The object's ApplyingRecordGuard is held for the whole load.
    ApplyingRecordGuard guard(o);
    return guarded(error, [&] { o.LoadFromStrings(record); });
}

} // namespace

QString GetRecordValue(const NameValueRecord &record, const QString &key, const QString &def)
{
    // An empty stored value counts the same as a missing one.
    const QString v = record.value(key);
    return v.isEmpty() ? def : v;
}

void SetRecordValue(NameValueRecord &record, const QString &key, const QString &value)
{
    record.set(key, value);
}

QString ClassForType(int type)
{
    // The array is indexed by the TServerObjectType codes 0..10, so its order must follow that
    // enum.
    static const char *const kClasses[] = {"TNote", "TArea", "TContact", "TFile", "TDirectory",
                                           "TShortCut", "TIndividuality", "TEventTask",
                                           "TEventHoliday", "TEventFlag", "TEventPrompt"};
    // Any (-1) and codes past the table map to no class.
    if (type < 0 || type >= int(std::size(kClasses)))
        return QString();
    return QString::fromLatin1(kClasses[type]);
}

QString CheckRecord(const QString &className, const NameValueRecord &record)
{
    // The value of the first item of each name (names match without regard
    // to case); an empty one counts as missing.
    auto lookup = [&](const char *key) -> std::optional<QString> {
        // An alt of nullptr gives index -1 and so counts as missing.
        const int i = key ? record.indexOf(QLatin1StringView(key)) : -1;
        QString v = i < 0 ? QString() : record.valueAt(i);
        if (v.isEmpty())
            return std::nullopt;
        return v;
    };
    QStringList problems;
    // Each key reports at most one problem, named by its read key even when the alt was the one
    // found. For example, a non-container record with "x" but no "x1" passes through the fallback.
    // A result might read "sx: missing; color: not a value: red".
    for (const KeySet &set : chainOf(className)) {
        for (const Key *k = set.begin; k != set.end; ++k) {
            std::optional<QString> v = lookup(k->read);
            if (!v)
                v = lookup(k->alt);
            if (!v) {
                if (k->required)
                    problems.append(QLatin1StringView(k->read) + QStringLiteral(": missing"));
            } else if (!converts(k->form, *v)) {
                problems.append(QLatin1StringView(k->read) + QStringLiteral(": not a value: ") + *v);
            }
        }
    }
    return problems.join(QStringLiteral("; "));
}

Result CreateFromRecord(TScene &scene, const QStringList &fields, bool anyFreeNumber)
{
    Result res;
    NameValueRecord r;
    if (!parseRecord(fields, r, res.error))
        return res;
    // A missing "type" becomes "-1", which parses but maps to no class below, so such a record is
    // ignored.
    const auto type = RecordValues::parseInt(GetRecordValue(r, QStringLiteral("type"), QStringLiteral("-1")));
    if (!type) {
        res.error = QStringLiteral("type: not an integer");
        return res;
    }
    const QString cls = ClassForType(int(*type));
    // An ignored record returns ok false with an empty error, unlike a refused one.
    if (cls.isEmpty())
        return res; // a type this program does not make: ignored
    const std::optional<int> oid = objectNumber(r);
    if (!oid) {
        res.error = QStringLiteral("oid: not an object number");
        return res;
    }
    // A taken number refuses the record unless anyFreeNumber lets AddObject pick another one at
    // 493.
    if (!anyFreeNumber && scene.Object(*oid)) {
        res.error = QStringLiteral("oid: names an existing object");
        return res;
    }
    if (const QString problems = CheckRecord(cls, r); !problems.isEmpty()) {
        res.error = problems;
        return res;
    }

    const ISceneSettings &settings = *scene.Hooks().settings;
    TCreateArgs args;
    // A missing "x" or "y" becomes cell 0, which clampCell keeps. Only a negative value asks for
    // any free cell.
    args.x = number(r, "x", 0);
    args.y = number(r, "y", 0);
    clampCell(settings, args.x, args.y);
    args.name = r.value(QStringLiteral("name"));
    args.mode = TPlaceMode::ExactCell;
    // A missing "parent" is passed as -1.
    args.parent = scene.ParentByNum(int(number(r, "parent", -1)));
    args.objNum = anyFreeNumber && scene.Object(*oid) ? -1 : *oid;
    // Sizes are clamped to the scene's grid, and a record without "sx"/"sy" gets 3.
    args.sizeX = clampSize(number(r, "sx", 0), settings.SceneMaxX());
    args.sizeY = clampSize(number(r, "sy", 0), settings.SceneMaxY());
    args.expanded = RecordValues::parseBool(r.value(QStringLiteral("exp_container"))).value_or(false);

    std::unique_ptr<TSceneObject> made = ObjectFactory::Instance().Make(cls, scene);
    if (!made) {
        res.error = QStringLiteral("class not known: ") + cls;
        return res;
    }
    // "id" is required by CheckRecord, so the 0 fallback only covers a value the integer parser
    // rejects.
    made->ServerId = RecordValues::parseInt(r.value(QStringLiteral("id"))).value_or(0);
    // The mark is set before AddObject so that the creation itself is not posted to the server
    // either.
    ApplyingServerRecord applying(scene);
    TSceneObject *o = nullptr;
    if (!guarded(res.error, [&] { o = scene.AddObject(std::move(made), args); }))
        return res;
    // AddObject can return null without throwing, and that case gets its own error.
    if (!o) {
        res.error = QStringLiteral("the object could not be placed");
        return res;
    }
    // The object is set before the load, so the caller gets it whether or not LoadFromStrings
    // succeeds.
    res.object = o;
    res.ok = applyWhole(*o, r, res.error);
    return res;
}

Result ApplyRecord(TScene &scene, const QStringList &fields)
{
    Result res;
    NameValueRecord r;
    TSceneObject *o = recordTarget(scene, fields, r, res.error);
    if (!o)
        return res; // a number that names nothing is ignored
    // The record is checked against the live object's own class, not against its "type" value.
    if (const QString problems = CheckRecord(QString::fromLatin1(o->ClassName()), r); !problems.isEmpty()) {
        res.error = problems;
        return res;
    }
    // The check runs only when "parent" parses. For example, a record moving folder A into its
    // child B is refused before anything changes.
    if (const auto p = RecordValues::parseInt(r.value(QStringLiteral("parent")))) {
        if (TSceneObject *newParent = scene.Object(int(*p)); newParent && TScene::IsSelfOrDescendant(newParent, o)) {
            res.error = QStringLiteral("parent: the object would contain itself");
            return res;
        }
    }
    ApplyingServerRecord applying(scene);
    res.object = o;
    // The parent before the load is kept so that the notification below can tell a move from an
    // edit.
    const TContainerObject *before = o->parent();
    res.ok = applyWhole(*o, r, res.error);
    {
        // A move is told as one, so that what follows the parent (in the
        // Recycle Bin or not, the lists) follows it here too.
        ApplyingRecordGuard guard(*o);
        o->Changed(o->parent() != before ? TChangeKind::MovedToParent : TChangeKind::Modified);
    }
    // Every applied record asks for a repaint.
    scene.Hooks().view->RequestRepaint();
    return res;
}

Result DeleteFromRecord(TScene &scene, const QStringList &fields)
{
    Result res;
    NameValueRecord r;
    TSceneObject *o = recordTarget(scene, fields, r, res.error);
    if (!o)
        return res;
    ApplyingServerRecord applying(scene);
    // The guard set just above is the mark meant here, and it lasts until the function returns.
    o->Delete(true); // frees o; the scene's mark keeps the deletion from being posted
    res.ok = true;
    scene.Hooks().view->RequestRepaint();
    return res;
}

} // namespace ServerRecords
