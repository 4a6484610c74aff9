/*
 * Declares the note item, which adds to TNotedObject its own creation, deletion, captions, icon
 * and both save formats, and may own a desktop note window through a unique pointer.
 * HasDesktopWindow is true only while that pointer holds a window.
 */
#pragma once
#include "scene/NotedObject.h"
#include <QPoint>
#include <QSize>
#include <memory>

class IDesktopNoteWindow;

// The note item; it can also float on the desktop as a note window.
class TNote : public TNotedObject {
public:
    explicit TNote(TScene &scene);
    // Declared here so that it can be defined where IDesktopNoteWindow is a complete type, which
    // the unique pointer needs to delete it.
    ~TNote() override;

    bool Create(const TCreateArgs &args) override;
    void Delete(bool permanent) override;
    QString GetCaptionLine(int line, int listMode) const override;
    TColor GetCaptionColor(int line, int listMode) const override;
    void DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha) override;
    void LoadFromStrings(const NameValueRecord &record) override;
    void WriteXmlAttributes(XmlElementWriter &out) override;
    void LoadFromXML(const pugi::xml_node &element) override;
    QString SaveToStrings() override;
    const char *ClassName() const override { return "TNote"; }
    TObjectKind ClassKind() const override { return TObjectKind::Note; }
    TServerObjectType ServerTypeCode() const override { return TServerObjectType::Note; }

    bool HasDesktopWindow() const { return bool(DesktopWindow); }
    bool DesktopWindowOnTop() const;
    void ShowOnDesktop(bool show);
    void SetDesktopOnTop(bool on);
    QPoint GetDesktopPosition() const;
    QSize GetDesktopSize() const;
    void SetDesktopPosition(const QPoint &p);
    void SetDesktopSize(const QSize &s);
    // Tells the desktop window (when there is one) that the memo or the colour
    // changed.
    void DesktopNoteChanged();

    // Whether the note should be shown on the desktop; HasDesktopWindow, not this flag, tells
    // whether a window exists.
    bool showOnDesktop = false;
    std::unique_ptr<IDesktopNoteWindow> DesktopWindow;
    QSize EditWindowSize{0, 0};
    QSize DesktopSize{0, 0};
    TColor desktopWindowColor = 0x00FFFFFF;
    bool AlwaysOnTop = false;
};
