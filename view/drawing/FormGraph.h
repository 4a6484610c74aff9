#pragma once
#include "platform/IdleTime.h"
#include "platform/kit/AssetArchive.h"
#include "platform/kit/BitmapFont.h"
#include "platform/kit/ImageList.h"
#include "view/drawing/FrameParts.h"
#include "view/drawing/IconSets.h"
#include "view/drawing/NoticeBox.h"
#include "view/drawing/RenderDevice.h"
#include "view/drawing/RenderTimer.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct TSettingValues;
class TScene;
class TContainerObject;
class TRendererSceneView;

// What the renderer is connected to. Every pointer may stay null: the do-nothing
// default stands in (no scene, default settings, empty pane drawing ...).
struct TFormGraphOptions {
    IRenderDevice *device = nullptr;     // null: a raster canvas over an image
    IErrorBox *errorBox = nullptr;       // null: the standard message box
    IMonotonicClock *clock = nullptr;    // null: the system's monotonic clock
    const TSettingValues *settings = nullptr; // null: the defaults
    QString dataFolder;                  // empty: DataFolder()
    std::optional<uint32_t> sheetBackground; // picker sheets; unset: the skin's background
    std::function<void(int)> splashProgress; // 14 .. 26 while the art loads
};

// The renderer: owns the drawing target, the art of the four asset archives
// and of the icon folders, the render timer and the notice box, and draws every
// frame of the work field and the timeline. The main window's canvas panel
// receives the frames; the panes' own drawing is reached through the painter
// interfaces, which later parts of the view fill in.
class TFormGraph : public QObject, public IRenderTimerClient {
    Q_OBJECT
public:
    explicit TFormGraph(IRenderPanel &panel, const TFormGraphOptions &options = {},
                        QObject *parent = nullptr);
    ~TFormGraph() override;

    // The text the canvas panel paints when the renderer could not start.
    static constexpr char kPanelErrorText[] = "Error: Can't start DirectX hardware acceleration.";

    // Starts the device at the panel's size and loads the art. A device that
    // fails twice shows the error box once and leaves DeviceOk false: nothing is
    // ever drawn, the panel shows its error text. An archive that cannot be read
    // leaves rendering off (one log line). True when rendering may start.
    bool Start();
    // The device's start handler: the archives, fonts and icon folders. 0 or the
    // archive error code.
    int DeviceInitDevice();
    // The panel changed size.
    void Resize(QSize size);

    // ---- connections
    // Draws and animates this scene, and becomes its view and notice hooks: the
    // renderer answers repaint requests, icon look-ups and notices; `rest`
    // answers the view's other questions (pane sizes, pointer, tree images).
    // Null detaches (the scene's hooks go back to the defaults).
    void AttachScene(TScene *scene, ISceneView *rest = nullptr);
    // Draws and animates this scene without touching its hooks.
    void SetScene(TScene *scene) { m_scene = scene; }
    TScene *Scene() const { return m_scene; }
    void SetSettings(const TSettingValues *settings);
    void SetLayout(IPaneLayout *p);
    void SetWorkFieldPainter(IWorkFieldPainter *p);
    void SetTimelinePainter(ITimelinePainter *p);
    void SetOverlayPainter(IOverlayPainter *p);
    void SetChromePainter(IChromePainter *p);
    void SetTimelineAnimator(ITimelineAnimator *p);
    void SetPointerState(IPointerState *p);
    IPaneLayout &Layout() const { return *m_layout; }
    IPointerState &Pointer() const { return *m_pointer; }
    const TSettingValues &Settings() const { return *m_settings; }

    // ---- frames and the timer
    // Draws one frame in the fixed order (nothing unless DeviceOk), then runs
    // the animation steps owed.
    void RenderScene(int frameRate, double scale);
    void TimerRender(int fps) override;
    void TimerProcess() override;
    bool WantsSteps() const override;
    // Something shown changed: a frame at the next chance.
    void RequestRepaint() { m_timer.RequestRepaint(); }
    // The scene's repaint request. Ignored during the scene's own view animation
    // step, which is judged by what it moved (with soft zoom off the scene asks
    // for a frame on every step, moved or not).
    void SceneRequestedRepaint();
    // Something started animating without asking for a frame.
    void Wake() { m_timer.Wake(); }
    // The program's pause rules: menus, pop-ups sliding in, pointer handlers.
    // Rendering never starts while the art failed to load.
    void SetMayRender(bool on);
    bool MayRender() const { return m_timer.MayRender(); }
    void SetApplicationActive(bool active) { m_timer.SetApplicationActive(active); }
    TRenderTimer &Timer() { return m_timer; }

    // ---- the notice box
    TNoticeBox &Notice() { return m_notice; }
    void ShowGraphMessageBox(int kind, const QString &text, int seconds, bool showFrame, bool slide)
    {
        m_notice.ShowGraphMessageBox(kind, text, seconds, showFrame, slide);
    }
    // The box at the bottom-left of the work-field pane (drawn while its level is above 0).
    void DrawGraphMessageBox(TFrame &frame);

    // ---- icons
    static QString LookupIconExchange(const QString &name, const IcoExchangeArrType &table)
    {
        return ::LookupIconExchange(name, table);
    }
    // The scene icon's source picture drawn into a bitmap (nothing for an unknown name).
    bool DrawSceneIconToBitmap(const QString &iconName, QImage *bitmap, int x, int y, double scale,
                               uint32_t backColor) const;
    // File icons of a link's target: the new index in FileIcons32, -1 when the
    // path does not exist.
    int GetIconsForPath(const QString &path, bool isShortcut);

    // ---- font indexes (positions in Fonts)
    int CaptionFont() const;       // by zoom, from the scene
    int ContainerNameFont() const; // by zoom, from the scene
    int NoticeFont = 3;
    std::array<int, 2> TimelineFonts{3, 3}; // scale labels, current-moment clock
    int TimelineCaptionFont = 3;

    // ---- state
    bool DeviceOk = false;
    bool RepaintRequested = false;
    bool ArtOk = false; // archives, fonts and icons loaded without error
    QString DeviceError; // the device's description of a start failure

    // ---- art
    kit::AssetArchive VTDb, VTDbIcons, VTDbIcoFaces, VTDbMsgBox;
    kit::ImageList Sprites{QStringLiteral("Sprites")};
    kit::ImageList Icons{QStringLiteral("Icons")};
    kit::ImageList IcoFaces{QStringLiteral("IcoFaces")};
    kit::ImageList SpritesMsgBox{QStringLiteral("SpritesMsgBox")};
    kit::FontList Fonts;
    TIconSets IconSets; // SceneIcons, TimelineIcons, FileIcons32, sheets, exchange tables

    // One entry per object number, set by an object's drawing so an expanded
    // container reached through several cells is drawn once a frame.
    std::vector<uint8_t> DrawnThisFrame = std::vector<uint8_t>(65501, 0);
    void ClearDrawnThisFrame();

    kit::ICanvas &Canvas();
    // The work-field pane and the timeline pane in the target.
    QRect WorkFieldRect() const;
    QRect TimelineRect() const;

private:
    void ApplyFontOptions();
    void HeldScrollerStep();
    bool ScrollerHeld() const;

    IRenderPanel &m_panel;
    std::unique_ptr<IRenderDevice> m_ownDevice;
    IRenderDevice *m_device;
    IErrorBox *m_errorBox;
    const TSettingValues *m_settings;
    QString m_dataFolder;
    std::optional<uint32_t> m_sheetBackground;
    std::function<void(int)> m_progress;
    TScene *m_scene = nullptr;
    std::unique_ptr<TRendererSceneView> m_sceneView;
    bool m_attached = false;
    IPaneLayout *m_layout;
    IWorkFieldPainter *m_workField;
    ITimelinePainter *m_timeline;
    IOverlayPainter *m_overlays;
    IChromePainter *m_chrome;
    ITimelineAnimator *m_timelineAnimator;
    IPointerState *m_pointer;
    TNoticeBox m_notice;
    TRenderTimer m_timer;
    bool m_viewMoving = false;
    bool m_timelineMoving = false;
    bool m_stepping = false;       // inside the scene's view animation step
    bool m_wantMayRender = false;  // what the pause rules ask for
};

// The program's renderer while it exists; null before and after.
TFormGraph *FormGraph();
