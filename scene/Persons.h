#pragma once
#include "scene/Containers.h"
#include "scene/PersonFace.h"

// A person: a container with names, a sex, a birth date, a composed face and
// two colours; tasks created inside it belong to it.
class TPersonObject : public TContainerObject {
public:
    explicit TPersonObject(TScene &scene);

    // Virtual operations added after those of TContainerObject.
    virtual double GetAgeDays() const;
    virtual void SetMale(bool male);

    bool Create(const TCreateArgs &args) override;
    QString GetName() const override;
    QString GetDisplayName() const override;
    void SetName(const QString &text) override;
    QString GetCaptionLine(int line, int listMode) const override;
    TColor GetCaptionColor(int line, int listMode) const override;
    // The composed face, on the work field and on the timeline, and the life line.
    void DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha) override;
    void DrawTimelineIcon(IObjectPainter &p, int x, int y, double alpha, int rowHeight) override;
    void DrawTimelineBar(IObjectPainter &p, int x, int y, int kind, double alpha, int right,
                         int rowHeight) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    const char *ClassName() const override { return "TPersonObject"; }
    bool FeedsEventLists() const override { return true; }

    // The birth date, with exactly 1 January 1900 counting as none.
    double BirthDate() const;
    // A birth date of the year 1900 gives a day and month only: a birthday
    // without an age or a life line.
    bool HasBirthYear() const;
    // This year's birthday for the date's year; 29 February becomes 28 February
    // in a year without it. 0 without a birth date.
    double BirthdayInYear(double date) const;
    void SetBirthDate(int snapMode, double date);
    void UpdateDefaultIcon();
    PersonFace::Parts FaceParts() const { return {iconHat, iconHead, iconNeck, iconBody}; }

    QString firstname;
    QString lastname;
    QString middlename;
    bool sex = true; // true = male
    QString prefix = QStringLiteral("Mr");
    double birthdate = 0;
    bool celebratebirthday = true;
    bool showontimeline = true;
    uint8_t iconHat = 0, iconHead = 2, iconNeck = 1, iconBody = 1;
    TColor PColor = 0xFFFFCCCC;
    TColor BarColor = 0xAA550000;

protected:
    virtual bool IsIndividuality() const { return false; }
    double Now() const;
};

// A contact with typed entries (phones, e-mail addresses, web sites, messengers).
class TContact : public TPersonObject {
public:
    explicit TContact(TScene &scene);

    bool Create(const TCreateArgs &args) override;
    void SetMale(bool male) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    const char *ClassName() const override { return "TContact"; }
    TObjectKind ClassKind() const override { return TObjectKind::Contact; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::Contact; }

    // The values of every entry of the type letter, joined by "; ".
    QString EntriesOfType(QChar letter) const;
    QString Emails() const { return EntriesOfType(u'i'); }
    QString Messengers() const { return EntriesOfType(u'o'); }
    QString WebSites() const { return EntriesOfType(u'm'); }
    // The caption of an entry type; empty for letters without one.
    static QString EntryTypeName(QChar letter);

    // Comma text of items, each a type letter followed by its value.
    QString contacts;
};

// A historic person whose life is drawn as a bar on the timeline.
class TIndividuality : public TPersonObject {
public:
    explicit TIndividuality(TScene &scene);

    bool Create(const TCreateArgs &args) override;
    double GetAgeDays() const override;
    void SetMale(bool male) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    const char *ClassName() const override { return "TIndividuality"; }
    TObjectKind ClassKind() const override { return TObjectKind::Individuality; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::Individuality; }

    void SetDeathDate(int snapMode, double date);

    double deathdate = 0;
    bool showDeathDateOnTimeLine = false;

protected:
    bool IsIndividuality() const override { return true; }
};
