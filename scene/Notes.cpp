#include "scene/Notes.h"
#include "foundation/Utils.h"
#include "scene/Scene.h"
#include "scene/XmlAttributes.h"
#include <algorithm>
#include <cmath>

TNote::TNote(TScene &scene) : TNotedObject(scene) {}

TNote::~TNote()
{
    // The pointer gives up the window, which is handed to its own Release call instead of being
    // destroyed by the pointer.
    if (DesktopWindow)
        DesktopWindow.release()->Release();
}

bool TNote::Create(const TCreateArgs &args)
{
    if (!TNotedObject::Create(args))
        return false;
    DefaultIconName = QStringLiteral("!NoteDefault");
    SetIconName(QStringLiteral("NoteDefault"));
    Changed(TChangeKind::Created);
    return true;
}

void TNote::Delete(bool permanent)
{
    // The desktop window is hidden before the object is deleted.
    ShowOnDesktop(false);
    TNotedObject::Delete(permanent);
}

QString TNote::GetCaptionLine(int line, int listMode) const
{
    if (line == 1) {
        // Shown only from five memo lines up. Example: 7 lines give "4", while 4 lines give an
        // extra of 1 and an empty caption.
        const int extra = int(memos.size()) - 3;
        return extra > 1 ? QString::number(extra) : QString();
    }
    return TNotedObject::GetCaptionLine(line, listMode);
}

TColor TNote::GetCaptionColor(int line, int listMode) const
{
    if (line != 1)
        return TNotedObject::GetCaptionColor(line, listMode);
    const ISceneSettings &st = *OwnerScene().Hooks().settings;
    const int lines = int(memos.size());
    // The weight is 0.5 below five lines, then rises from about 0.18 at five lines to 1.0 at 34
    // lines and beyond.
    const double w = lines < 5 ? 0.5 : std::min(1.0, (lines - 4) / 30.0 * 0.85 + 0.15);
    return BlendColors(st.ColorListDefaultText(), st.ColorLists(), w);
}

void TNote::DrawIcon(IObjectPainter &p, bool highlight, double x, double y, double alpha)
{
    p.DrawIcon(*this, highlight, x, y, alpha);
}

bool TNote::DesktopWindowOnTop() const { return DesktopWindow && DesktopWindow->IsOnTop(); }

void TNote::ShowOnDesktop(bool show)
{
    // Nothing happens when the state is unchanged. Showing takes the last note colour from the
    // settings and reuses a hidden window, brought to the front and not on top, before creating a
    // new one. Hiding keeps the window.
    if (showOnDesktop == show)
        return;
    if (show) {
        desktopWindowColor = OwnerScene().Hooks().settings->LastNoteColor();
        if (DesktopWindow) {
            DesktopWindow->Show();
            DesktopWindow->BringToFront();
            SetDesktopOnTop(false);
        } else {
            DesktopWindow = OwnerScene().Hooks().desktopNotes->CreateWindow(*this);
        }
    } else if (DesktopWindow) {
        DesktopWindow->Hide();
    }
    showOnDesktop = show;
}

void TNote::SetDesktopOnTop(bool on)
{
    // Without a window these setters do nothing, and the getters below return zero.
    if (!DesktopWindow)
        return;
    DesktopWindow->SetOnTop(on);
    if (on)
        DesktopWindow->BringToFront();
}

QPoint TNote::GetDesktopPosition() const
{
    return DesktopWindow ? DesktopWindow->Position() : QPoint(0, 0);
}

QSize TNote::GetDesktopSize() const { return DesktopWindow ? DesktopWindow->Size() : QSize(0, 0); }

void TNote::SetDesktopPosition(const QPoint &p)
{
    if (DesktopWindow)
        DesktopWindow->SetPosition(p);
}

void TNote::SetDesktopSize(const QSize &s)
{
    if (DesktopWindow)
        DesktopWindow->SetSize(s);
}

void TNote::DesktopNoteChanged()
{
    if (DesktopWindow)
        DesktopWindow->NoteChanged();
}

QString TNote::SaveToStrings()
{
    // The base call fills Record with the common fields and the memo first. The stored desktop
    // size is the DesktopSize field, not the live window's size.
    TNotedObject::SaveToStrings();
    NameValueRecord &r = Record;
    r.setBool(QStringLiteral("show_ondesktop"), showOnDesktop);
    r.setInt(QStringLiteral("edit_wsx"), EditWindowSize.width());
    r.setInt(QStringLiteral("edit_wsy"), EditWindowSize.height());
    r.setColor(QStringLiteral("desktop_wc"), desktopWindowColor);
    r.setBool(QStringLiteral("always_ontop"), AlwaysOnTop);
    r.setInt(QStringLiteral("desktop_sx"), DesktopSize.width());
    r.setInt(QStringLiteral("desktop_sy"), DesktopSize.height());
    return r.toCommaText();
}

void TNote::LoadFromStrings(const NameValueRecord &r)
{
    TNotedObject::LoadFromStrings(r);
    // Stored only: records never open or close the desktop window.
    showOnDesktop = r.boolean(QStringLiteral("show_ondesktop"));
    EditWindowSize = QSize(int(r.integer(QStringLiteral("edit_wsx"))),
                           int(r.integer(QStringLiteral("edit_wsy"))));
    desktopWindowColor = r.color(QStringLiteral("desktop_wc"));
    AlwaysOnTop = r.boolean(QStringLiteral("always_ontop"));
    DesktopSize = QSize(int(r.integer(QStringLiteral("desktop_sx"))),
                        int(r.integer(QStringLiteral("desktop_sy"))));
    // Pushes the loaded values to a window that already exists.
    DesktopNoteChanged();
}

void TNote::WriteXmlAttributes(XmlElementWriter &out)
{
    TNotedObject::WriteXmlAttributes(out);
    // XML stores the live window's size and position (zero when there is no window), and its
    // on-top state when it has one.
    const QSize size = GetDesktopSize();
    const QPoint pos = GetDesktopPosition();
    XmlAttr::writeBool(out, "showOnDesktop", showOnDesktop);
    XmlAttr::writeInt(out, "edtiWindowSizeX", EditWindowSize.width());
    XmlAttr::writeInt(out, "editWindowSizeY", EditWindowSize.height());
    XmlAttr::writeInt(out, "desktopSizeX", size.width());
    XmlAttr::writeInt(out, "desktopSizeY", size.height());
    XmlAttr::writeInt(out, "desktopPosX", pos.x());
    XmlAttr::writeInt(out, "desktopPosY", pos.y());
    XmlAttr::writeColor(out, "desktopWindowColor", desktopWindowColor);
    XmlAttr::writeBool(out, "AlwaysOnTop", HasDesktopWindow() ? DesktopWindowOnTop() : AlwaysOnTop);
}

void TNote::LoadFromXML(const pugi::xml_node &el)
{
    TNotedObject::LoadFromXML(el);
    if (const XmlAttr::ReadScope early(el); XmlAttr::has(el, "iconName")) {
        // Among the first attributes: looked up from the start, leaving the
        // reading of the note's own ones where it stands.
        const ISceneView &v = *OwnerScene().Hooks().view;
        const QString n = StoredIconName(el);
        // With a renderer, the stored icon name goes through NoteIconExchange.
        SetIconName(v.HasRenderer() ? v.NoteIconExchange(n) : n);
    }
    // The window is opened only when the attribute is true; a missing attribute leaves an open
    // window as it was.
    if (XmlAttr::readBool(el, "showOnDesktop", false))
        ShowOnDesktop(true);
    const int ex = int(XmlAttr::readInt(el, "edtiWindowSizeX", 0));
    const int ey = int(XmlAttr::readInt(el, "editWindowSizeY", 0));
    // A zero in either coordinate leaves the current value in place.
    if (ex != 0 && ey != 0)
        EditWindowSize = QSize(ex, ey);
    const int sx = int(XmlAttr::readInt(el, "desktopSizeX", 0));
    const int sy = int(XmlAttr::readInt(el, "desktopSizeY", 0));
    // Also applied to a window that the showOnDesktop attribute may just have created.
    if (sx != 0 && sy != 0) {
        DesktopSize = QSize(sx, sy);
        SetDesktopSize(DesktopSize);
    }
    const int px = int(XmlAttr::readInt(el, "desktopPosX", 0));
    const int py = int(XmlAttr::readInt(el, "desktopPosY", 0));
    // A stored position with either coordinate 0 is not applied.
    if (px != 0 && py != 0)
        SetDesktopPosition(QPoint(px, py));
    // A fixed default colour is used when the attribute is missing.
    desktopWindowColor = XmlAttr::readColor(el, "desktopWindowColor", 0xFFAAAAFF);
    AlwaysOnTop = XmlAttr::readBool(el, "AlwaysOnTop", false);
    // Only reaches the window if one exists.
    SetDesktopOnTop(AlwaysOnTop);
    // The window was made before the stored colour was read.
    DesktopNoteChanged();
}
