/*
 * Implements the person classes. TPersonObject keeps names, sex, birth date, face parts and two
 * colours; TContact adds a typed entry list and TIndividuality a death date. Every load reads the
 * class's own fields first and passes the rest down to TContainerObject. Every save lets the base
 * fill the shared Record, adds its own keys and re-encodes the whole record. Settings come from
 * RecordHooks and the scene hooks, the time from the scene clock, and drawing goes to the
 * IObjectPainter.
 */
#include "Persons.h"
#include "foundation/Utils.h"

#include "foundation/DayCount.h"
#include "scene/Events.h"
#include "scene/RecordsHooks.h"
#include "scene/Repetition.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include "scene/XmlAttributes.h"

namespace {

// SetName cuts the first name to this many UTF-16 units.
constexpr int kMaxFirstNameLength = 255;
// 1 January 1900: stored by older versions for "no birth date".
constexpr double kNoBirthDate = 2;

// Every field of a string record, converted in the constructor so that LoadFromStrings assigns
// them only after all conversions have run.
struct PersonRecord {
    QString fname, lname, mname;
    bool male;
    QString prefix;
    double birth;
    bool celebrate, showOnTimeline;
    // Read as wide integers and narrowed to uint8_t on assignment, which keeps the value modulo
    // 256: 258 becomes 2.
    int64_t hat, head, body, neck;
    TColor pcolor, barColor;

    explicit PersonRecord(const NameValueRecord &r)
        : fname(r.text("fname"))
        , lname(r.text("lname"))
        , mname(r.text("mname"))
        , male(r.boolean("male"))
        , prefix(r.text("prefix"))
        , birth(r.date("birth_date", QString(), 0))
        , celebrate(r.boolean("celeb_birth"))
        , showOnTimeline(r.boolean("show_ontimeline"))
        , hat(r.integer("icon_hat"))
        , head(r.integer("icon_head"))
        , body(r.integer("icon_body"))
        , neck(r.integer("icon_neck"))
        , pcolor(r.color("pcolor"))
        , barColor(r.color("pbarcolor"))
    {
    }
};

// Snaps the date at the timeline's current scale level, then keeps only the whole day, so any time
// of day is dropped.
double snapToDay(int snapMode, double date)
{
    const double snapped =
        Repetition::SnapDate(snapMode, date, RecordHooks().settings->TimelineScaleLevel());
    return DayCount::datePart(snapped);
}

} // namespace

// ---------------- TPersonObject ----------------

TPersonObject::TPersonObject(TScene &scene)
    : TContainerObject(scene)
{
    DefaultIconName = QStringLiteral("ContactMaleDefault");
}

double TPersonObject::Now() const { return OwnerScene().Hooks().clock->Now(); }

void TPersonObject::DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha)
{
    p.DrawPersonIcon(*this, highlight, x, y, alpha);
}
void TPersonObject::DrawTimelineIcon(IObjectPainter &p, int x, int y, double alpha, int rowHeight)
{
    p.DrawPersonTimelineIcon(*this, x, y, alpha, rowHeight);
}
void TPersonObject::DrawTimelineBar(IObjectPainter &p, int x, int y, int kind, double alpha,
                                    int right, int rowHeight)
{
    p.DrawPersonTimelineBar(*this, x, y, kind, alpha, right, rowHeight);
}

// The given name becomes the first name before the container is created and stays even if creation
// fails; the tree icon is updated only on success.
bool TPersonObject::Create(const TCreateArgs &args)
{
    firstname = args.name;
    if (!TContainerObject::Create(args))
        return false;
    SetIconName(QStringLiteral("IcoNull"));
    UpdateTreeIcon();
    return true;
}

// With both names set, the order follows the sort setting. With one empty, the other is returned
// alone; with both empty, the result is empty.
QString TPersonObject::GetName() const
{
    if (!firstname.isEmpty() && !lastname.isEmpty()) {
        return RecordHooks().settings->SortLastNameFirst() ? lastname + u' ' + firstname
                                                           : firstname + u' ' + lastname;
    }
    return !lastname.isEmpty() ? lastname : firstname;
}

// With both names set, the last name always comes first, whatever the sort setting.
QString TPersonObject::GetDisplayName() const
{
    if (!firstname.isEmpty() && !lastname.isEmpty())
        return lastname + u' ' + firstname;
    return !lastname.isEmpty() ? lastname : firstname;
}

// The first word becomes the last name and the rest the first name: "Smith   John" gives last name
// Smith and first name John. Text without a blank replaces only the first name and leaves the last
// name as it was.
void TPersonObject::SetName(const QString &text)
{
    if (text == name)
        return;
    TContainerObject::SetName(text);
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0) {
        firstname = text;
        return;
    }
    lastname = text.left(blank);
    QString rest = text.mid(blank + 1);
    while (rest.startsWith(u' '))
        rest.remove(0, 1);
    firstname = rest.left(kMaxFirstNameLength);
}

double TPersonObject::BirthDate() const { return birthdate == kNoBirthDate ? 0 : birthdate; }

double TPersonObject::BirthdayInYear(double date) const
{
    const double b = BirthDate();
    if (b == 0)
        return 0;
    const DayCount::CivilDate bc = DayCount::decodeDate(b);
    const int year = DayCount::decodeDate(date).year;
    // Clamps to the month's length: born 29 February 1996 and asked for 2023, this gives 28
    // February 2023.
    const int day = std::min(bc.day, DayCount::daysInMonth(year, bc.month));
    return DayCount::encodeDate(year, bc.month, day);
}

void TPersonObject::SetBirthDate(int snapMode, double date)
{
    const double now = Now();
    // A date at or after now becomes today's date with no time, before snapping.
    if (date >= now)
        date = DayCount::datePart(now);
    birthdate = snapToDay(snapMode, date);
    showontimeline = true;
    Changed(TChangeKind::Modified);
}

bool TPersonObject::HasBirthYear() const
{
    const double b = BirthDate();
    // A birth year of 1900 marks a date stored as day and month only.
    return b != 0 && DayCount::decodeDate(b).year != 1900;
}

// A contact whose year of birth is not known has no age to tell.
double TPersonObject::GetAgeDays() const { return HasBirthYear() ? std::max(0.0, Now() - BirthDate()) : 0.0; }

// Changes only the flag; TContact and TIndividuality override this to refresh the default icon as
// well.
void TPersonObject::SetMale(bool male) { sex = male; }

void TPersonObject::UpdateDefaultIcon()
{
    if (IsIndividuality())
        DefaultIconName = sex ? QStringLiteral("PersonaMaleDefault") : QStringLiteral("PersonaFemaleDefault");
    else
        DefaultIconName = sex ? QStringLiteral("ContactMaleDefault") : QStringLiteral("ContactFemaleDefault");
    UpdateTreeIcon();
}

QString TPersonObject::GetCaptionLine(int line, int listMode) const
{
    if (line == 0)
        return GetName();
    // A second line exists only in list mode 5 and only for a person with a birth date; a 1900
    // date shows the day and month without the year.
    if (line != 1 || listMode != 5)
        return QString();
    const double b = BirthDate();
    if (b == 0)
        return QString();
    const IRecordSettings &s = *RecordHooks().settings;
    return DayCount::decodeDate(b).year == 1900 ? s.DayMonth(b) : s.ShortDate(b);
}

TColor TPersonObject::GetCaptionColor(int line, int listMode) const
{
    const ISceneSettings &scene = *OwnerScene().Hooks().settings;
    const IRecordSettings &s = *RecordHooks().settings;
    // On the first line, a person without a last name gets its own colour while names and last
    // names are sorted separately.
    if (line == 0) {
        if (s.SortSeparateNamesAndLastnames() && lastname.isEmpty())
            return s.ColorListContactWOLastname();
        return scene.ColorListDefaultText();
    }
    if (line == 1 && listMode == 5 && BirthDate() != 0) {
        const double now = Now();
        const double b = BirthdayInYear(now);
        // Example at midday on day N: a birthday on day N-1 is past, because N-0.5 exceeds N-1,
        // and gets the half blend. A birthday on day N gives 0.5, which is under 7, so today's and
        // the next days' birthdays are marked important. Later ones keep the default colour.
        if (now - 1 > b)
            return BlendColors(scene.ColorListDefaultText(), scene.ColorLists(), 0.5);
        if (b - (now - 1) < 7)
            return s.ColorListEventImportant();
    }
    return scene.ColorListDefaultText();
}

void TPersonObject::LoadFromStrings(const NameValueRecord &record)
{
    // Everything is converted first, so a bad record changes nothing of the person.
    const PersonRecord f(record);
    TContainerObject::LoadFromStrings(record);
    firstname = f.fname;
    lastname = f.lname;
    middlename = f.mname;
    prefix = f.prefix;
    birthdate = f.birth;
    celebratebirthday = f.celebrate;
    showontimeline = f.showOnTimeline;
    iconHat = uint8_t(f.hat);
    iconHead = uint8_t(f.head);
    iconBody = uint8_t(f.body);
    iconNeck = uint8_t(f.neck);
    PColor = f.pcolor;
    BarColor = f.barColor;
    // SetMale goes last and is virtual, so a contact or individuality also refreshes its default
    // icon from the loaded sex.
    SetMale(f.male);
}

QString TPersonObject::SaveToStrings()
{
    // The base fills the shared Record first; these keys are added and the whole record is
    // encoded, and subclasses do the same again after this call.
    TContainerObject::SaveToStrings();
    Record.set("fname", firstname);
    Record.set("lname", lastname);
    Record.set("mname", middlename);
    Record.setBool("male", sex);
    Record.set("prefix", prefix);
    // The raw field is saved, so the 1900 sentinel is written as it was and not turned into 0.
    Record.setDouble("birth_date", birthdate);
    Record.setBool("celeb_birth", celebratebirthday);
    Record.setBool("show_ontimeline", showontimeline);
    Record.setInt("icon_hat", iconHat);
    Record.setInt("icon_head", iconHead);
    Record.setInt("icon_body", iconBody);
    Record.setInt("icon_neck", iconNeck);
    Record.setColor("pcolor", PColor);
    Record.setColor("pbarcolor", BarColor);
    return Record.toCommaText();
}

void TPersonObject::WriteXmlAttributes(XmlElementWriter &out)
{
    TContainerObject::WriteXmlAttributes(out);
    XmlElementWriter &e = out;
    // The XML attribute names differ from the string record's keys, and each format reads back
    // only its own.
    XmlAttr::writeText(e, "firstname", firstname);
    XmlAttr::writeText(e, "lastname", lastname);
    XmlAttr::writeText(e, "middlename", middlename);
    XmlAttr::writeBool(e, "sex", sex);
    XmlAttr::writeText(e, "prefix", prefix);
    XmlAttr::writeDate(e, "birthdate", birthdate);
    XmlAttr::writeBool(e, "celebratebirthday", celebratebirthday);
    XmlAttr::writeBool(e, "showontimeline", showontimeline);
    XmlAttr::writeInt(e, "iconHat", iconHat);
    XmlAttr::writeInt(e, "iconHead", iconHead);
    XmlAttr::writeInt(e, "iconNeck", iconNeck);
    XmlAttr::writeInt(e, "iconBody", iconBody);
    XmlAttr::writeColor(e, "PColor", PColor);
    XmlAttr::writeColor(e, "BarColor", BarColor);
}

void TPersonObject::LoadFromXML(const pugi::xml_node &e)
{
    // The person's own attributes come first: tasks among the children name
    // themselves after the person while they are made.
    firstname = XmlAttr::readText(e, "firstname", QStringLiteral("NoName"));
    lastname = XmlAttr::readText(e, "lastname");
    middlename = XmlAttr::readText(e, "middlename");
    // Missing attributes fall back to the member defaults given in the header: male, no hat, head
    // 2, neck and body 1, and the same two colours.
    sex = XmlAttr::readBool(e, "sex", true);
    prefix = XmlAttr::readText(e, "prefix");
    birthdate = XmlAttr::readDate(e, "birthdate");
    celebratebirthday = XmlAttr::readBool(e, "celebratebirthday", false);
    showontimeline = XmlAttr::readBool(e, "showontimeline", false);
    iconHat = uint8_t(XmlAttr::readInt(e, "iconHat", 0));
    iconHead = uint8_t(XmlAttr::readInt(e, "iconHead", 2));
    iconNeck = uint8_t(XmlAttr::readInt(e, "iconNeck", 1));
    iconBody = uint8_t(XmlAttr::readInt(e, "iconBody", 1));
    PColor = XmlAttr::readColor(e, "PColor", 0xFFFFCCCC);
    BarColor = XmlAttr::readColor(e, "BarColor", 0xAA550000);
    TContainerObject::LoadFromXML(e);
    // The sex was assigned directly rather than through SetMale, so the icon is refreshed here,
    // after the base has loaded.
    UpdateDefaultIcon();
}

// ---------------- TContact ----------------

namespace {
// The entry types a new contact lists, encoded once: a load makes thousands
// of contacts (and replaces the list of each with the stored one).
const QString &defaultContactEntries()
{
    // A function-local static, encoded on first use. Each item is a type letter alone, so
    // EntriesOfType skips them until values are stored.
    static const QString text = CommaText::encode({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("i")});
    return text;
}
} // namespace

TContact::TContact(TScene &scene)
    : TPersonObject(scene)
{
    contacts = defaultContactEntries();
}

bool TContact::Create(const TCreateArgs &args)
{
    if (!TPersonObject::Create(args))
        return false;
    Changed(TChangeKind::Created);
    return true;
}

void TContact::SetMale(bool male)
{
    TPersonObject::SetMale(male);
    UpdateDefaultIcon();
}

QString TContact::EntriesOfType(QChar letter) const
{
    QStringList values;
    // Decodes the comma text on every call. Example: the items b555, ifoo, i and ibar give "foo;
    // bar" for letter i, and the bare i is skipped.
    for (const QString &item : CommaText::decode(contacts)) {
        if (item.startsWith(letter) && item.size() > 1)
            values.append(item.mid(1));
    }
    return values.join(QStringLiteral("; "));
}

QString TContact::EntryTypeName(QChar letter)
{
    switch (letter.unicode()) {
    case '?': return QStringLiteral("unknown");
    case 'a': return QStringLiteral("Phone home");
    case 'b': return QStringLiteral("phone mobile");
    case 'c': return QStringLiteral("phone office");
    case 'd': return QStringLiteral("fax");
    case 'h': return QStringLiteral("primary e-mail");
    case 'i': return QStringLiteral("email");
    case 'm': return QStringLiteral("WEB");
    case 'n': return QStringLiteral("FTP");
    case 'o': return QStringLiteral("icq");
    case 'p': return QStringLiteral("aol");
    case 'q': return QStringLiteral("msn");
    case 'r': return QStringLiteral("skype");
    case 's': return QStringLiteral("yahoo");
    default: return QString();
    }
}

void TContact::LoadFromStrings(const NameValueRecord &record)
{
    const QString entries = record.text("contacts");
    TPersonObject::LoadFromStrings(record);
    contacts = entries;
}

QString TContact::SaveToStrings()
{
    TPersonObject::SaveToStrings();
    Record.set("contacts", contacts);
    return Record.toCommaText();
}

void TContact::WriteXmlAttributes(XmlElementWriter &out)
{
    TPersonObject::WriteXmlAttributes(out);
    XmlAttr::writeText(out, "contacts", contacts);
}

void TContact::LoadFromXML(const pugi::xml_node &e)
{
    // The stored list replaces the default one set by the constructor before the base loads the
    // children.
    contacts = XmlAttr::readText(e, "contacts");
    TPersonObject::LoadFromXML(e);
}

bool TContact::PostToServer(TServerOp op, bool withoutChildren)
{
    // A person's children are not posted with it.
    return SendRecord(*this, op, withoutChildren);
}

// ---------------- TIndividuality ----------------

TIndividuality::TIndividuality(TScene &scene)
    : TPersonObject(scene)
{
    // Head 3 and neck 3 by default; for a woman, PersonFace::Compose draws neck part 3 in the
    // person colour.
    iconHead = 3;
    iconNeck = 3;
    PColor = 0xFFAAAAAA;
    BarColor = 0xAA000000;
}

bool TIndividuality::Create(const TCreateArgs &args)
{
    if (!TPersonObject::Create(args))
        return false;
    Changed(TChangeKind::Created);
    return true;
}

double TIndividuality::GetAgeDays() const
{
    // Unlike the base, a birth date in 1900 still counts and the age is not clamped at 0. With a
    // death date this is the life span: born on day 1000 and died on day 1365 gives 365.
    const double b = BirthDate();
    if (b == 0)
        return 0;
    if (deathdate != 0)
        return deathdate - b;
    return Now() - b;
}

void TIndividuality::SetMale(bool male)
{
    TPersonObject::SetMale(male);
    UpdateDefaultIcon();
}

void TIndividuality::SetDeathDate(int snapMode, double date)
{
    // Snapped like the birth date but not limited to now. It turns on showontimeline, not
    // showDeathDateOnTimeLine.
    deathdate = snapToDay(snapMode, date);
    showontimeline = true;
    Changed(TChangeKind::Modified);
}

void TIndividuality::LoadFromStrings(const NameValueRecord &record)
{
    const double death = record.date("death_date", QString(), 0);
    const bool show = record.boolean("show_death");
    TPersonObject::LoadFromStrings(record);
    deathdate = death;
    showDeathDateOnTimeLine = show;
}

QString TIndividuality::SaveToStrings()
{
    TPersonObject::SaveToStrings();
    Record.setDouble("death_date", deathdate);
    Record.setBool("show_death", showDeathDateOnTimeLine);
    return Record.toCommaText();
}

void TIndividuality::WriteXmlAttributes(XmlElementWriter &out)
{
    TPersonObject::WriteXmlAttributes(out);
    XmlAttr::writeDate(out, "deathdate", deathdate);
    XmlAttr::writeBool(out, "showDeathDateOnTimeLine", showDeathDateOnTimeLine);
}

void TIndividuality::LoadFromXML(const pugi::xml_node &e)
{
    deathdate = XmlAttr::readDate(e, "deathdate");
    showDeathDateOnTimeLine = XmlAttr::readBool(e, "showDeathDateOnTimeLine", false);
    TPersonObject::LoadFromXML(e);
}

bool TIndividuality::PostToServer(TServerOp op, bool withoutChildren)
{
    return SendRecord(*this, op, withoutChildren);
}
