#pragma once
#include "scene/NotedObject.h"

// An object that holds other objects in its own cell grid. Collapsed it takes
// one cell of its parent; expanded it covers sizeX x sizeY cells there and shows
// its children inside that frame, scrolled by scrollX/scrollY.
//
// sizeX, sizeY and expanded decide the footprint in the parent's grid: change
// them only while the object is out of the grid (TScene::RemoveFromGrid), as
// Expand, Collapse, Resize and the record appliers do.
class TContainerObject : public TNotedObject {
public:
    using TNotedObject::TNotedObject;

    // Virtual operations added after those of TSceneObject.
    virtual bool Expand();
    virtual bool Collapse();

    // Drawing: a container is drawn in the rectangle of its frame (expanded) or
    // of its cell (collapsed).
    void DrawAt(IObjectPainter &p, bool highlight, double x, double y, double alpha) override;
    void Draw(IObjectPainter &p, int x, int y, double alpha) override;
    void DrawInRect(IObjectPainter &p, bool highlight, double x, double y, double right,
                    double bottom, double alpha);
    // The container's own scroll bars; (x, y) is the children origin of its parent.
    void DrawScrollBars(IObjectPainter &p, double x, double y);

    bool Create(const TCreateArgs &args) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    bool PostToServer(TServerOp op, bool withoutChildren) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    const char *ClassName() const override { return "TContainerObject"; }
    bool IsContainer() const override { return true; }

    // Pointer position in cells of the view; false when there was no room.
    bool Resize(double pointerX, double pointerY);
    void SetChildCount(int count);
    int GetChildCount() const { return ChildCount; }
    bool NeedsHorzScroll() const { return sizeX < maxScrollX; }
    bool NeedsVertScroll() const { return sizeY - 1 < maxScrollY; }
    void StartScrollDrag();
    void ScrollHorz(double distance, bool isTopLevel);
    void ScrollVert(double distance, bool isTopLevel);
    void SetScrollX(double px);
    void SetScrollY(double px);
    // A frame's side in cells at most: the largest field the options offer.
    static constexpr int kMaxFrameCells = 4000;
    // Bounds sizeX and sizeY as every container from a file or a record is
    // bounded: at least 1 cell, at most the larger of the project's field and
    // the settings' field size, and never beyond kMaxFrameCells.
    // Readers call it after setting a stored size, before the container is placed.
    void ClampFrameSize();
    // One stored size bounded so (horizontal: a width, else a height).
    int BoundedFrameSize(int64_t cells, bool horizontal) const;
    // Posts every child (objects whose parent is this container).
    void PostChildren(TServerOp op, bool withoutChildren);
    // Creates the objects of the child elements through the class factory, in
    // document order, each at its stored cell and number, and reads them. The
    // project reader calls it on the root with the "scene" element.
    void LoadChildrenFromXML(const pugi::xml_node &element);
    // One of them: the object made (null for an element no class is named
    // by, or when the object cannot be made). A reader that streams the
    // document hands the elements inside this one over one by one so.
    TSceneObject *LoadChildFromXML(const pugi::xml_node &child);

    bool showColumns = false, showRows = false;
    int sizeX = 3, sizeY = 3;
    TColor color = 0x5A0080FF;
    double scrollX = 0, scrollY = 0;
    int maxScrollX = 0, maxScrollY = 0;
    bool expandedOnTree = false;
    bool expanded = false;
    int ChildCount = 0; // placed children, 0..65,535

protected:
    // Expand, Collapse and Resize are refused on another user's object without rights.
    bool MayChangeFrame(bool allowWhileLoading);
    struct ContainerRecord;
    void ApplyContainerRecord(const ContainerRecord &record);
    void ReadContainerAttributes(const pugi::xml_node &element);
    void WriteContainerAttributes(XmlElementWriter &out) const;
    void ScrollDrag(bool horizontal, double distance, bool isTopLevel);
};

// A folder: the container the user makes; with a system kind, a system folder
// or the recycle bin.
class TArea : public TContainerObject {
public:
    using TContainerObject::TContainerObject;

    bool Create(const TCreateArgs &args) override;
    void DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha) override;
    const char *ClassName() const override { return "TArea"; }
    TObjectKind ClassKind() const override { return TObjectKind::Folder; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::Area; }
    bool PostToServer(TServerOp op, bool withoutChildren) override;
};
