#pragma once
#include "scene/ChildrenMap.h"
#include "scene/CommaText.h"
#include "scene/ObjectHandle.h"
#include "scene/SceneTypes.h"
#include <QString>
#include <cstdint>
#include <pugixml.hpp>

class XmlElementWriter;

class TScene;
class TContainerObject;
class IObjectPainter;

// Base of every item of a project. Objects are made in two phases: the C++
// constructor only binds the scene and sets the creation values (no virtual
// call runs there); TScene::AddObject then registers the object in the table
// and calls the virtual Create, which places it and runs the class's own set-up.
// The scene owns every object through its table.
class TSceneObject {
public:
    explicit TSceneObject(TScene &scene);
    virtual ~TSceneObject();
    TSceneObject(const TSceneObject &) = delete;
    TSceneObject &operator=(const TSceneObject &) = delete;

    // ---- virtual operations, in slot order ----
    virtual QString GetName() const;
    virtual QString GetDisplayName() const;
    virtual void SetName(const QString &text); // cut to 100 characters
    virtual int GetTreeIconIndex() const;
    virtual void SetIconName(const QString &name);
    virtual void SetIconIndex(int index);
    // A null name means iconName.
    virtual void UpdateTreeIcon(const QString &name = QString());
    // Second creation phase, called by TScene::AddObject once the object has its
    // table slot: places it (unless the mode is NotPlaced). Overrides call the
    // base first and then do their own set-up. False: creation refused (the
    // scene then removes every trace of the object).
    virtual bool Create(const TCreateArgs &args);
    virtual void Changed(TChangeKind kind);
    // target nullptr = the displayed container.
    virtual bool Move(TPlaceMode mode, TContainerObject *target, double x, double y);
    virtual void Delete(bool permanent);
    virtual QString GetCaptionLine(int line, int listMode) const;
    virtual TColor GetCaptionColor(int line, int listMode) const;
    // Drawing: each forwards to the painter (arguments as IObjectPainter names them).
    virtual void DrawCaption(IObjectPainter &p, int x, int y, double alpha, bool highlight);
    virtual void DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha);
    virtual void DrawAt(IObjectPainter &p, bool highlight, double x, double y, double alpha);
    virtual void Draw(IObjectPainter &p, int x, int y, double alpha);
    virtual void DrawTimelineCaption(IObjectPainter &p, int x, int y, double alpha, int maxWidth,
                                     int right, int rowHeight);
    virtual void DrawTimelineIcon(IObjectPainter &p, int x, int y, double alpha, int rowHeight);
    virtual void DrawTimelineBar(IObjectPainter &p, int x, int y, int kind, double alpha, int right,
                                 int rowHeight);
    virtual void DrawOnTimeline(IObjectPainter &p, int x, int y, int maxWidth, double alpha, int kind,
                                int rowHeight);
    // Opens the object's editor through the editor opener.
    virtual void ShowDetails(bool isNew);
    // Applies a record; raises TRecordError for a missing required key or a bad value.
    virtual void LoadFromStrings(const NameValueRecord &record);
    // Fills Record and sends it as one message 4 (classes with a server type);
    // false when no server id could be had (a silent abort of the operation
    // that posted). Overrides add only what follows the object's own message.
    virtual bool PostToServer(TServerOp op, bool withoutChildren);
    // Adds the object's element under parent (kept in XmlNode) and, inside it,
    // the elements of its children in number order.
    void SaveToXML(pugi::xml_node parent);
    // The same element through a writer: a save streams it straight to the
    // file's text. Its attributes first (WriteXmlAttributes), then the
    // children's elements in number order.
    void WriteXml(XmlElementWriter &out);
    // The element's attributes in the order the file has them; overrides
    // call the base first and add theirs.
    virtual void WriteXmlAttributes(XmlElementWriter &out);
    virtual void LoadFromXML(const pugi::xml_node &element);
    // Fills Record (empty values removed) and returns its comma text.
    virtual QString SaveToStrings();
    virtual bool PlaceAt(TContainerObject *container, int x, int y);
    // The rights test of shared projects.
    bool IsAccessLevel(int level, bool fallback, bool useOwnLevel);

    // ---- class identity (fixed per class) ----
    virtual const char *ClassName() const { return "TSceneObject"; }
    virtual TObjectKind ClassKind() const { return TObjectKind::Other; }
    virtual TServerObjectType ServerTypeCode() const { return TServerObjectType::Any; }
    // Events and persons: their changes refresh the event lists and the timeline.
    virtual bool FeedsEventLists() const { return false; }
    virtual bool IsContainer() const { return false; }
    TContainerObject *AsContainer();
    const TContainerObject *AsContainer() const;

    // ---- identity and placement ----
    TScene &OwnerScene() const { return m_scene; }
    int objNum() const { return m_objNum; }
    ObjectHandle Handle() const;
    TContainerObject *parent() const { return m_parent; }
    TContainerObject *priorParent() const;
    int x1() const { return m_x1; }
    int y1() const { return m_y1; }
    int priorX() const { return m_priorX; }
    int priorY() const { return m_priorY; }
    bool Placed() const { return m_placed; }

    // Keep priorParent / priorX / priorY (always, also when unchanged).
    void SetParent(TContainerObject *container);
    void SetX(int column);
    void SetY(int row);
    // Record and loader appliers set the prior values as stored.
    void SetPriorCell(int x, int y);
    void SetPriorParent(TContainerObject *container);

    int ParentObjNum() const; // -1 without parent
    int PriorParentNum() const; // 0 without one

    // ---- flags ----
    int SystemKind() const { return (Flags >> 3) & 0x1F; }
    void SetSystemKind(int kind);
    bool Selected() const { return Flags & SceneLimits::kSelectedBit; }
    void SetSelected(bool on);
    TObjectKind Kind() const;

    void SetTimelineY(int row);
    void SetDropHighlight(int frames) { DropHighlightFrames = frames; }
    void Blink(int frames) { BlinkFrames = frames; }
    void SetAccessLevel(int level) { access_lvl = level; }

    // Pixel position; throughAll also subtracts the displayed container's scroll.
    int AbsoluteX(bool throughAll) const;
    int AbsoluteY(bool throughAll) const;
    bool InRecycleBin();
    void RestoreFromBin();
    // "\a\b" below the project's files folder; empty for the root.
    QString GetFolderPath() const;
    // Creates the folder path below the files folder; false when it cannot.
    bool ForceFolderPath() const;
    // Escapes a name for a folder path (the characters Windows forbids as #nnn,
    // and a name of dots only, so no component reads as "." or "..").
    static QString EscapeFolderName(const QString &name);
    bool RequestServerId();

    // ---- fields (names as stored) ----
    // (In an order that leaves no gaps: a project holds tens of thousands.)
    int64_t ServerId = 0;
    int64_t owner = 0;
    int self_access = TAccessLevel::Admin;
    uint16_t Flags = 0;
    bool ApplyingRecord = false;
    QString name;
    double createDate = 0, ModifyDate = 0, ViewDate = 0;
    QString iconName = QStringLiteral("IcoNull");
    int SceneIconIndex = 0;
    int TreeIconIndex = 0;
    QString DefaultIconName = QStringLiteral("!SysDefaultIcon");
    int TimelineIconIndex = 0;
    int timelineY = 0;
    int DropHighlightFrames = 0;
    int BlinkFrames = 0;
    pugi::xml_node XmlNode;
    NameValueRecord Record;
    int access_lvl = 0;
    int InBinCache = -1;
    TChildrenMap Children;

protected:
    // The icon name a loaded element stores: the object's own string when it
    // has that name already (the one its class gave it), no new one made.
    QString StoredIconName(const pugi::xml_node &element) const;
    // Base part of the record appliers: fields of this class only; no placement.
    struct BaseRecord;
    void ApplyBaseRecord(const BaseRecord &record);
    void FlashCoveringCells(TContainerObject *container, int col, int row, int w, int h);
    // Deletes the object and its subtree for good; the object is freed.
    void DeletePermanently();

private:
    friend class TScene;
    TScene &m_scene;
    TContainerObject *m_parent = nullptr;
    ObjectHandle m_priorParent; // a handle: the prior parent may be deleted meanwhile
    int m_objNum = -1;
    int m_x1 = 0, m_y1 = 0, m_priorX = 0, m_priorY = 0;
    // The footprint the object covers in its parent's grid while placed
    // (0 x 0 unless it was placed expanded), so taking it out clears exactly that.
    int m_coverW = 0, m_coverH = 0;
    bool m_placed = false;
};

// Keeps an object's prior cell and parent across a re-placement that is no move
// (placing again in the same cell after a size or state change, record appliers).
class PriorKeeper {
public:
    explicit PriorKeeper(TSceneObject &o)
        : m_o(o), m_x(o.priorX()), m_y(o.priorY()), m_parent(o.priorParent())
    {
    }
    ~PriorKeeper()
    {
        m_o.SetPriorCell(m_x, m_y);
        m_o.SetPriorParent(m_parent);
    }
    PriorKeeper(const PriorKeeper &) = delete;
    PriorKeeper &operator=(const PriorKeeper &) = delete;

private:
    TSceneObject &m_o;
    int m_x, m_y;
    TContainerObject *m_parent;
};

// Sets the object's ApplyingRecord mark for a scope.
class ApplyingRecordGuard {
public:
    explicit ApplyingRecordGuard(TSceneObject &o) : m_o(o), m_prev(o.ApplyingRecord)
    {
        o.ApplyingRecord = true;
    }
    ~ApplyingRecordGuard() { m_o.ApplyingRecord = m_prev; }
    ApplyingRecordGuard(const ApplyingRecordGuard &) = delete;
    ApplyingRecordGuard &operator=(const ApplyingRecordGuard &) = delete;

private:
    TSceneObject &m_o;
    bool m_prev;
};
