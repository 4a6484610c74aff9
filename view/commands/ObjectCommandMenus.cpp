/*
 * Builds the main window's Create and Edit menus and the tray's Create Object menu, and wires
 * their items to a TObjectCommands. TMainObjectCommands owns the commands and gives them a proxy
 * host. The proxy forwards each question to whichever host SetHost last chose, or to
 * TWindowObjectHost, which answers with the window's dialogs, notice box and object tree.
 * InstallObjectCommandMenus makes the shared sub-menus and inserts the menus before View. It keeps
 * the Edit items' enabled state in step with the scene, pauses rendering while a menu is open and
 * translates the result.
 */
#include "view/commands/ObjectCommandMenus.h"
#include "foundation/SettingsSchema.h"
#include "foundation/ui/DropQuestions.h"
#include "foundation/ui/FormQuery.h"
#include "foundation/ui/FormSkinned.h"
#include "foundation/ui/FormTranslator.h"
#include "scene/Scene.h"
#include "view/drawing/FormGraph.h"
#include "view/drawing/LinkIconRebuild.h"
#include "view/tree/ObjectTrees.h"
#include "view/tree/TreeModel.h"
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>

namespace {

// The main window's answers: the skinned question box, the file dialogs, the
// renderer's notice box.
class TWindowObjectHost : public IObjectCommandsHost {
public:
    TWindowObjectHost(QWidget &window, TScene &scene, TFormGraph &graph)
        : m_window(window), m_scene(scene), m_graph(graph)
    {
    }
    // Only an answer of Yes gives true; any other answer gives false.
    bool AskYesNo(const QString &text, const QString &caption, bool warning) override
    {
        return FormQuery()->QuestionYesNo(text, caption,
                                          warning ? TFormQuery::GlyphWarning : TFormQuery::GlyphPlain) ==
               TFormQuery::AnswerYes;
    }
    QStringList AskAttachPaths(bool folder) override
    {
        // A cancelled folder dialog returns an empty path, which becomes an empty list, and Attach
        // then stops.
        if (folder) {
            const QString dir = QFileDialog::getExistingDirectory(&m_window, QStringLiteral("Select Directory"),
                                                                  QDir::homePath());
            return dir.isEmpty() ? QStringList() : QStringList{dir};
        }
        QFileDialog dialog(&m_window);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // Hidden entries are listed too, without the . and .. entries.
        dialog.setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        dialog.setNameFilters({QStringLiteral("All Files (*)"),
                               QStringLiteral("Text Files  (txt, doc...) (*.txt *.doc *.wri *.rtf *.me *.pdf)"),
                               QStringLiteral("Graphics (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff *.ico "
                                              "*.emf *.wmf *.svg)")});
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }
    int AskFileDropAction() override
    {
        int action = 0;
        // The dialog writes the chosen action into the variable; any result other than OK gives
        // -1, which AttachAt rejects.
        return ::AskFileDropAction(action) == mrOk ? action : -1;
    }
    void ShowNotice(TNoticeKind kind, const QString &text, double seconds, bool frame, bool slide) override
    {
        m_graph.ShowGraphMessageBox(int(kind), text, int(seconds), frame, slide);
    }
    QString AskFindText() override
    {
        return QInputDialog::getText(&m_window, QStringLiteral("Find"), QStringLiteral("Find:"));
    }
    void RequestRepaint() override { m_graph.RequestRepaint(); }
    // Nothing is drawn at once here; a single render is requested as an ordinary repaint.
    void RenderOnce() override { m_graph.RequestRepaint(); }
    // The object tree's selected nodes for the commands of the tree and the
    // Edit menu; none chosen there: the scene's selection.
    std::optional<std::vector<int>> ListSelection(uint8_t source) override
    {
        TTrees *trees = TreesOf(&m_window);
        // Only the main menu consults the tree; nullopt tells Targets to use the scene's selection
        // instead.
        if (!trees || source != TPopupSource::MainMenu)
            return std::nullopt;
        TTreeMenuContext main;
        main.source = TTreeMenuContext::MainTree;
        std::vector<int> nums;
        for (const ObjectHandle &h : trees->DeleteTargets(main))
            nums.push_back(h.num);
        // An empty tree choice is reported as no choice, so the scene selection is used rather
        // than nothing.
        if (nums.empty())
            return std::nullopt;
        return nums;
    }
    void FindInTree(TSceneObject &o) override
    {
        TTrees *trees = TreesOf(&m_window);
        if (!trees)
            return;
        const QModelIndex i = trees->MainModel().IndexOf(o);
        // An object the tree model does not show gives an invalid index, and the tree does not
        // move.
        if (!i.isValid())
            return;
        trees->MainView()->setCurrentIndex(i);
        trees->MainView()->scrollTo(i, QAbstractItemView::PositionAtCenter);
    }
    void RebuildFileIcons() override
    {
        // The tree draws the same icons, so it is repainted after the canvas's icons are rebuilt.
        LinkIcons::Rebuild(m_scene, m_graph);
        if (TTrees *trees = TreesOf(&m_window))
            trees->RepaintAll();
    }

private:
    QWidget &m_window;
    TScene &m_scene;
    TFormGraph &m_graph;
};

} // namespace

// Hands every call to the host in force: the window's, or a test's script.
class TObjectCommandsHostProxy : public IObjectCommandsHost {
public:
    explicit TObjectCommandsHostProxy(TMainObjectCommands &owner) : m_owner(owner) {}
    bool AskYesNo(const QString &t, const QString &c, bool w) override { return h().AskYesNo(t, c, w); }
    QStringList AskAttachPaths(bool folder) override { return h().AskAttachPaths(folder); }
    int AskFileDropAction() override { return h().AskFileDropAction(); }
    void ShowNotice(TNoticeKind k, const QString &t, double s, bool f, bool sl) override
    {
        h().ShowNotice(k, t, s, f, sl);
    }
    void RequestRepaint() override { h().RequestRepaint(); }
    void RenderOnce() override { h().RenderOnce(); }
    void RebuildFileIcons() override { h().RebuildFileIcons(); }
    std::optional<std::vector<int>> ListSelection(uint8_t source) override { return h().ListSelection(source); }
    void FindInTree(TSceneObject &o) override { h().FindInTree(o); }
    QString AskFindText() override { return h().AskFindText(); }

private:
    // m_current is never null: the constructor sets it, and SetHost replaces null with the
    // window's host.
    IObjectCommandsHost &h() { return *m_owner.m_current; }
    TMainObjectCommands &m_owner;
};

// Members start in their declared order, so the proxy and m_current exist before TObjectCommands
// receives the proxy. The commands keep talking to that proxy, so SetHost changes who answers
// without rebuilding them.
TMainObjectCommands::TMainObjectCommands(QWidget &window, TScene &scene, const TSettingValues &settings,
                                         TFormGraph &graph)
    : m_windowHost(std::make_unique<TWindowObjectHost>(window, scene, graph)),
      m_host(std::make_unique<TObjectCommandsHostProxy>(*this)),
      m_current(m_windowHost.get()),
      m_commands(std::make_unique<TObjectCommands>(scene, settings, *m_host))
{
}

TMainObjectCommands::~TMainObjectCommands() = default;

void TMainObjectCommands::SetHost(IObjectCommandsHost *host)
{
    // Passing null puts the window's own host back.
    m_current = host ? host : m_windowHost.get();
}

namespace {

// One menu item: its object name (used to find and translate it), its English caption and the kind
// of object it creates.
struct Item {
    const char *name;
    const char *caption;
    TCreateKind kind;
};

QMenu *subMenu(QWidget *parent, const char *name, const QString &caption)
{
    auto *m = new QMenu(caption, parent);
    m->setObjectName(QString::fromLatin1(name));
    // The menu's action gets the same name, so it can be found among a menu bar's actions, the way
    // the View menu is found below.
    m->menuAction()->setObjectName(m->objectName());
    return m;
}

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

std::unique_ptr<TMainObjectCommands> InstallObjectCommandMenus(QWidget &window, QMenuBar *bar,
                                                               QMenu *trayMenu, TScene &scene,
                                                               const TSettingValues &settings,
                                                               TFormGraph &graph)
{
    auto owner = std::make_unique<TMainObjectCommands>(window, scene, settings, graph);
    TMainObjectCommands *m = owner.get();
    TObjectCommands *c = &m->Commands();

    // The sub-menus act on the pop-up context of whichever menu showed them;
    // the main menu's items act without one.
    auto createItems = [&](QMenu *menu, std::initializer_list<Item> items) {
        for (const Item &i : items) {
            const TCreateKind kind = i.kind;
            // The menu is the connection's context, so the connection goes away with the menu.
            // kind is copied so that each item keeps its own value.
            QObject::connect(addItem(menu, i.name, QString::fromUtf8(i.caption)), &QAction::triggered,
                             menu, [c, kind] { c->Create(kind); });
        }
    };
    m->MenuCreateObject = subMenu(&window, "MenuCreateObject", QStringLiteral("Create Object"));
    createItems(m->MenuCreateObject, {{"NCreateContainer", "Folder", TCreateKind::Container},
                                      {"NCreateContact", "Contact", TCreateKind::Contact},
                                      {"NCreateIndividuality", "Historic Person", TCreateKind::Individuality},
                                      {"NCreateMemo", "Note", TCreateKind::Memo}});
    m->MenuCreateEvent = subMenu(&window, "MenuCreateEvent", QStringLiteral("Create Event"));
    createItems(m->MenuCreateEvent, {{"NCreatePrompt", "Reminder", TCreateKind::Prompt},
                                     {"NCreateTask", "Task", TCreateKind::Task},
                                     {"NCreateMeeting", "Meeting", TCreateKind::Meeting},
                                     {"NCreateCall", "Call", TCreateKind::Call},
                                     {"NCreateEvent", "Event", TCreateKind::Event},
                                     {"NCreateHoliday", "Holiday", TCreateKind::Holiday}});
    // The holiday item exists and can be found by name, but it is not shown.
    m->MenuCreateEvent->findChild<QAction *>(QStringLiteral("NCreateHoliday"))->setVisible(false);
    m->MenuAttach = subMenu(&window, "MenuAttach", QStringLiteral("Attach Object"));
    QAction *attachFile = addItem(m->MenuAttach, "NAttachFile", QStringLiteral("File..."));
    QAction *attachFolder = addItem(m->MenuAttach, "NAttachFolder", QStringLiteral("Folder..."));
    attachFolder->setData(1);
    QObject::connect(attachFile, &QAction::triggered, m->MenuAttach, [c] { c->Attach(false); });
    QObject::connect(attachFolder, &QAction::triggered, m->MenuAttach, [c] { c->Attach(true); });

    QAction *before = nullptr;
    // If no action is named NViewMenu, before stays null and both menus go to the end of the bar.
    // If several match, the last one found wins.
    for (QAction *a : bar->actions())
        if (a->objectName() == QLatin1String("NViewMenu"))
            before = a;

    QMenu *edit = subMenu(bar, "NEditMenu", QStringLiteral("Edit"));
    QMenu *create = subMenu(bar, "NCreateMenu", QStringLiteral("Create"));
    // Edit is inserted before Create, so the bar reads Edit, Create, View.
    bar->insertMenu(before, edit);
    bar->insertMenu(before, create);
    create->addMenu(m->MenuCreateObject);
    create->addMenu(m->MenuCreateEvent);
    create->addMenu(m->MenuAttach);

    auto editItem = [&](const char *name, const char *caption, QKeySequence key, auto command) {
        QAction *a = addItem(edit, name, QString::fromUtf8(caption));
        // An empty key sequence leaves the item without a shortcut.
        if (!key.isEmpty())
            a->setShortcut(key);
        // A key press reaches an item without its menu opening: the item acts
        // on the selection, never on a pop-up opened long before.
        QObject::connect(a, &QAction::triggered, edit, [c, command] {
            c->ResetPopupContext();
            command(*c);
        });
        return a;
    };
    QAction *undo = editItem("itmUndo", "Undo", QKeySequence::Undo, [](TObjectCommands &x) { x.Undo(); });
    edit->addSeparator();
    QAction *cut = editItem("NEditCut", "Cut", QKeySequence::Cut, [](TObjectCommands &x) { x.Cut(); });
    QAction *copy = editItem("NEditCopy", "Copy", QKeySequence::Copy, [](TObjectCommands &x) { x.Copy(); });
    QAction *paste = editItem("NEditPaste", "Paste", QKeySequence::Paste, [](TObjectCommands &x) { x.Paste(); });
    QAction *del = editItem("NEditDelete", "Delete", QKeySequence(Qt::Key_Delete),
                            [](TObjectCommands &x) { x.Delete(); });
    QAction *delForGood = editItem("NEditDeletePermanently", "Delete Permanently",
                                   QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                                   [](TObjectCommands &x) { x.DeleteFromTree(true); });
    edit->addSeparator();
    editItem("NEditFind", "Find...", QKeySequence::Find, [](TObjectCommands &x) { x.Find(); });
    editItem("NEditSelectAll", "Select All", QKeySequence::SelectAll, [](TObjectCommands &x) { x.SelectAll(); });
    // Pasting makes nothing yet: the three clipboard items stay out of sight.
    for (QAction *a : {cut, copy, paste})
        a->setVisible(false);
    // Enabled state is worked out only as the Edit menu opens. While the menu is closed the items
    // stay enabled, as aboutToHide below shows.
    auto refresh = [c, undo, cut, copy, paste, del, delForGood] {
        const TObjectCommands::EditState s = c->EditMenuState();
        undo->setEnabled(s.undo);
        cut->setEnabled(s.cut);
        copy->setEnabled(s.copy);
        paste->setEnabled(s.paste);
        del->setEnabled(s.del);
        // Delete Permanently follows the same flag as Delete.
        delForGood->setEnabled(s.del);
    };
    QObject::connect(edit, &QMenu::aboutToShow, edit, refresh);
    // Closed, every item takes its keys again: the commands themselves find
    // out whether there is anything to act on when a key comes.
    QObject::connect(edit, &QMenu::aboutToHide, edit, [undo, del, delForGood] {
        for (QAction *a : {undo, del, delForGood})
            a->setEnabled(true);
    });
    // The main menu opens without a pop-up context.
    for (QMenu *menu : {edit, create})
        QObject::connect(menu, &QMenu::aboutToShow, menu, [c] { c->ResetPopupContext(); });
    // Rendering pauses while a menu is open.
    for (QMenu *menu : {edit, create}) {
        // Both menus stop the renderer as they open and let it run again as they close. graph is
        // captured as the reference the caller passed in.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&graph] { graph.SetMayRender(false); });
        QObject::connect(menu, &QMenu::aboutToHide, menu, [&graph] { graph.SetMayRender(true); });
    }

    if (trayMenu) {
        QMenu *tray = subMenu(trayMenu, "NTrayCreate", QStringLiteral("Create Object"));
        const Item trayItems[] = {{"NTrayCreateContact", "Contact", TCreateKind::Contact},
                                  {"NTrayCreateNote", "Note", TCreateKind::Memo},
                                  {"NTrayCreatePrompt", "Reminder", TCreateKind::Prompt},
                                  {"NTrayCreateTask", "Task", TCreateKind::Task},
                                  {"NTrayCreateMeeting", "Meeting", TCreateKind::Meeting},
                                  {"NTrayCreateCall", "Call", TCreateKind::Call}};
        for (const Item &i : trayItems) {
            const TCreateKind kind = i.kind;
            QObject::connect(addItem(tray, i.name, QString::fromUtf8(i.caption)), &QAction::triggered,
                             tray, [m, c, kind] {
                                 // Without a gate the item always acts; a gate that answers false
                                 // drops the click.
                                 if (!m->TrayGate || m->TrayGate())
                                     c->CreateFromTray(kind);
                             });
        }
        const QList<QAction *> existing = trayMenu->actions();
        QAction *first = existing.isEmpty() ? nullptr : existing.first();
        // The sub-menu goes to the top of the tray menu, with a separator before the old first
        // item. An empty tray menu gets both appended.
        trayMenu->insertMenu(first, tray);
        trayMenu->insertSeparator(first);
    }
    // The language was loaded before the scene and these menus came.
    TranslateMenu(bar);
    // The tray menu is not part of the bar, so it is translated on its own.
    if (trayMenu)
        TranslateMenu(trayMenu);
    // The caller owns the returned object, which the item lambdas reach through the raw pointers m
    // and c.
    return owner;
}
