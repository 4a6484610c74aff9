/*
 * Builds the left tools panel of the main window and the area that holds it beside the render
 * host. TToolsPanel places its TToolsSection widgets by hand rather than through a layout.
 * LayoutSections stacks every shown section and shares the height left by the collapsed ones among
 * the expanded ones, in proportion to their heights. The mouse handlers let the gap between two
 * expanded sections be dragged. TToolsArea puts the panel in a splitter next to a thin switcher
 * bar that hides the panel and gives its width back. InstallToolsArea wires all of this into a
 * QMainWindow, and ToolsAreaOf then finds the area again by its object name.
 */
#include "view/window/ToolsPanel.h"
#include "foundation/Langs.h"
#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/SkinScrollBar.h"
#include "view/window/PanelMenus.h"
#include "view/tree/ObjectTrees.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// ---------------------------------------------------------------- section

TToolsSection::TToolsSection(const QString &name, const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(new QToolButton(this)), m_content(new QWidget(this))
{
    setObjectName(name);
    m_caption->setObjectName(name + QStringLiteral("Caption"));
    m_caption->setText(caption);
    m_caption->setAutoRaise(true);
    m_caption->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_caption->setFixedHeight(kCaptionHeight);
    m_caption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_caption);
    // With stretch 1 the content takes all height beyond the fixed caption, so a section resized
    // to kCaptionHeight shows only its caption.
    box->addWidget(m_content, 1);
    connect(m_caption, &QToolButton::clicked, this, &TToolsSection::captionClicked);
}

void TToolsSection::SetExpanded(bool on)
{
    // When the state is unchanged it returns before touching the stored height, so a repeated
    // collapse cannot overwrite that height with the caption height.
    if (on == m_expanded)
        return;
    m_expanded = on;
    m_content->setVisible(on);
    if (on) {
        // A section that was never collapsed still has m_expandedHeight 0, so it comes back at
        // kMinSectionHeight, 120.
        resize(width(), std::max(m_expandedHeight, TToolsPanel::kMinSectionHeight));
    } else {
        // The height is kept before shrinking, and the next expand uses it.
        m_expandedHeight = height();
        resize(width(), kCaptionHeight);
    }
}

void TToolsSection::Restore(bool expanded, int height, int expandedHeight)
{
    // Unlike SetExpanded, this applies the state even when it is unchanged. It raises both given
    // heights to at least kMinSectionHeight, and a collapsed section gets its caption height
    // whatever height is given.
    m_expanded = expanded;
    m_content->setVisible(expanded);
    m_expandedHeight = std::max(expandedHeight, TToolsPanel::kMinSectionHeight);
    resize(width(), expanded ? std::max(height, TToolsPanel::kMinSectionHeight) : kCaptionHeight);
}

// ---------------------------------------------------------------- panel

TToolsPanel::TToolsPanel(TTrees &trees, QWidget *parent) : QWidget(parent), m_trees(trees)
{
    setObjectName(QStringLiteral("ToolsPanel"));
    setMaximumWidth(kMaxWidth);
    setMouseTracking(true);
    PanelObjectsTree = AddSection("PanelObjectsTree", tr("Object list"));
    PanelTodayEvents = AddSection("PanelTodayEvents", tr("Today tasks"));
    PanelChat = AddSection("PanelChat", tr("Chat"));
    PanelPrograms = AddSection("PanelPrograms", tr("Calendar"));
    BuildObjectsSection();
    BuildEventsSection();
    // These two are built but hidden: LayoutSections skips hidden sections, and SetSectionShown
    // brings them in.
    PanelChat->hide();
    PanelPrograms->hide();
}

TToolsSection *TToolsPanel::AddSection(const char *name, const QString &caption)
{
    auto *s = new TToolsSection(QString::fromLatin1(name), caption, this);
    // This is only a starting height, and LayoutSections rescales it; the first layout splits the
    // room among the expanded sections in proportion to these equal heights.
    s->resize(width(), 300);
    connect(s, &TToolsSection::captionClicked, this, [this, s] { CaptionClicked(s); });
    m_sections.push_back(s);
    return s;
}

static QWidget *treeWithBar(TObjectTreeView *tree, const char *name, QWidget *parent)
{
    auto *host = new QWidget(parent);
    host->setObjectName(QString::fromLatin1(name));
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The tree and its scroll bar are moved into the host, so the bar sits at the tree's right, 16
    // pixels wide, and starts hidden.
    tree->setParent(host);
    tree->ScrollBar()->setParent(host);
    tree->ScrollBar()->setFixedWidth(16);
    row->addWidget(tree, 1);
    row->addWidget(tree->ScrollBar());
    tree->ScrollBar()->hide();
    return host;
}

void TToolsPanel::BuildObjectsSection()
{
    QWidget *c = PanelObjectsTree->Content();
    auto *box = new QVBoxLayout(c);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    // Button, list mode, the tree icon it shows and its hint (the language's
    // [FormMain] texts replace the hints).
    const struct {
        const char *name;
        int mode;
        const char *icon;
        const char *hint;
    } modes[] = {
        {"ButtonModeTree", 0, "SysProjectRoot", "Object tree"},
        {"ButtonModeContacts", 2, "SysFolderContacts", "Contacts"},
        {"ButtonModeTasks", 3, "SysFolderEventsTasks", "Tasks and reminders"},
        {"ButtonModeBirthdays", 5, "PersonaMaleDefault", "Birthdays"},
        {"ButtonModeEvents", 6, "SysFolderEventsFlags", "Events"},
        {"ButtonModeNotes", 7, "SysFolderNotes", "Notes"},
        {"ButtonModeFiles", 8, "SysFile", "Files"},
    };
    for (const auto &m : modes) {
        auto *b = new QToolButton(c);
        b->setObjectName(QString::fromLatin1(m.name));
        b->setAutoRaise(true);
        b->setCheckable(true);
        // The buttons are checkable and auto-exclusive under the same parent, so checking one
        // unchecks the others; the mode 0 button starts checked.
        b->setAutoExclusive(true);
        b->setChecked(m.mode == 0);
        // The mode number serves as the text until SetModeIcons gives an icon; the icon name is
        // kept with the button for that call.
        b->setText(QString::number(m.mode));
        b->setToolTip(QString::fromLatin1(m.hint));
        // The mode is copied so the lambda captures the number and not the loop's entry.
        const int mode = m.mode;
        connect(b, &QToolButton::clicked, this, [this, mode] { m_trees.SetMode(mode); });
        buttons->addWidget(b);
        m_modeButtons.emplace_back(b, m.icon);
    }
    buttons->addStretch(1);
    box->addLayout(buttons);
    auto *search = new QLineEdit(c);
    search->setObjectName(QStringLiteral("EditTreeSearch"));
    search->setToolTip(QStringLiteral("Find in the list"));
    m_search = search;
    connect(search, &QLineEdit::textChanged, this, [this](const QString &t) { m_trees.Search(t); });
    box->addWidget(search);
    // The tree takes all the height left under the mode buttons and the search edit.
    box->addWidget(treeWithBar(m_trees.MainView(), "SCPanelObjectsTree", c), 1);
}

void TToolsPanel::BuildEventsSection()
{
    QWidget *c = PanelTodayEvents->Content();
    auto *box = new QVBoxLayout(c);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(treeWithBar(m_trees.EventsView(), "PanelVSTreeEvents", c), 1);
}

void TToolsPanel::SetModeIcons(const std::function<QIcon(const QString &iconName)> &iconOf)
{
    for (const auto &[button, icon] : m_modeButtons) {
        const QIcon i = iconOf(QString::fromLatin1(icon));
        button->setIcon(i);
        // A null icon means the lookup found none, and the mode number stays visible.
        button->setToolButtonStyle(i.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    }
}

void TToolsPanel::SetSectionShown(TToolsSection *section, bool shown)
{
    section->setVisible(shown);
    // The layout is redone so the other shown sections take up or give back the height.
    LayoutSections();
}

void TToolsPanel::CaptionClicked(TToolsSection *section)
{
    section->SetExpanded(!section->Expanded());
    // Tag 1 makes LayoutSections treat the clicked section as fixed at its new height, so only the
    // other expanded sections grow or shrink. Tag is reset afterwards so later layouts share this
    // section's height again.
    section->Tag = 1;
    LayoutSections();
    section->Tag = 0;
}

void TToolsPanel::LayoutSections()
{
    // A panel that has width keeps no restore width. A panel at zero width gets kRestoreWidth,
    // 180, unless a width is already kept, so the switcher bar can bring it back.
    if (width() != 0)
        RestoreWidth = 0;
    else if (RestoreWidth == 0)
        RestoreWidth = kRestoreWidth;

    std::vector<TToolsSection *> shown;
    for (TToolsSection *s : m_sections)
        if (!s->isHidden())
            shown.push_back(s);
    // Fixed sections (collapsed, or just clicked) count their own height plus kSpacing; fixed
    // starts at 1 and so leaves one pixel spare. a counts the flexible sections and sum adds up
    // their heights.
    int a = 0, sum = 0, fixed = 1;
    for (TToolsSection *s : shown) {
        if (s->Expanded() && s->Tag != 1) {
            ++a;
            sum += s->height();
        } else {
            fixed += s->height() + kSpacing;
        }
    }
    const int client = height();
    const int room = client - fixed;
    int total = 0;
    TToolsSection *lowest = nullptr;
    std::vector<int> heights(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        TToolsSection *s = shown[i];
        heights[i] = s->height();
        if (!(s->Expanded() && s->Tag != 1))
            continue;
        const int divisor = sum + a * kSpacing;
        // Each flexible section gets room in proportion to its height, and the 64-bit product
        // keeps room times height from overflowing. Example: a height of 600 with sections of 300,
        // 300 and a collapsed 22 gives fixed 1+22+7 = 30, room 570 and divisor 600+2·7 = 614, so
        // each flexible section gets 570·300/614 = 278.
        heights[i] = divisor > 0 ? int(int64_t(room) * s->height() / divisor) : 0;
        total += heights[i];
        lowest = s; // the sections are in top-to-bottom order
    }
    // The last flexible section takes what rounding left over, so the flexible heights plus their
    // spacing fill room exactly; in the example that is 570-(556+14) = 0. With no flexible
    // section, nothing is adjusted.
    if (lowest) {
        const size_t i = size_t(std::find(shown.begin(), shown.end(), lowest) - shown.begin());
        heights[i] += room - (total + a * kSpacing);
    }
    int y = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        // The sections are stacked from the top in their order, with kSpacing between them; a
        // negative share, when room is below zero, becomes zero height.
        shown[i]->setGeometry(0, y, width(), std::max(0, heights[i]));
        y += heights[i] + kSpacing;
    }
    update();
}

void TToolsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutSections();
}

void TToolsPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a language change while a language is loaded is handled, because changeEvent also gets
    // many other event types.
    if (event->type() != QEvent::LanguageChange || !Langs().HasLanguage())
        return;
    const TTranslatedTexts t =
        LookupFormTexts(Langs().FormsIni(), window()->objectName(), m_search->objectName(), false);
    // If the language's texts have no hint, the tooltip set at build time stays.
    if (t.hint)
        m_search->setToolTip(PlainToolTip(*t.hint));
}

bool TToolsPanel::OverBorder(int y) const
{
    for (TToolsSection *s : m_sections)
        if (!s->isHidden() && s->Expanded()) {
            // below is y's distance from the first row under the section. The band 0..kSpacing+1
            // covers the 7-pixel gap and two rows past it.
            const int below = y - s->geometry().bottom() - 1;
            if (below >= 0 && below <= kSpacing + 1)
                return true;
        }
    return false;
}

void TToolsPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int y = event->position().toPoint().y();
    int upper = -1, lower = -1;
    // upper is an expanded section whose bottom gap holds y, and lower is an expanded section
    // whose top lies at most kSpacing+1 below y. When several sections match, the later index
    // wins.
    for (int i = 0; i < int(m_sections.size()); ++i) {
        const TToolsSection *s = m_sections[size_t(i)];
        if (s->isHidden() || !s->Expanded())
            continue;
        const int bottom = s->geometry().bottom() + 1;
        if (y - bottom >= 0 && y - bottom <= kSpacing + 1)
            upper = i;
        const int top = s->geometry().top();
        if (top - y >= 0 && top - y <= kSpacing + 1)
            lower = i;
    }
    // A drag starts only when y lies between two expanded sections; a press anywhere else leaves
    // DragTag at -1. The two indices are packed 8 bits each.
    if (upper >= 0 && lower >= 0)
        DragTag = upper | (lower << 8);
}

void TToolsPanel::mouseMoveEvent(QMouseEvent *event)
{
    const int y = event->position().toPoint().y();
    // This runs only while a drag is on and the left button is still down.
    if (DragTag >= 0 && (event->buttons() & Qt::LeftButton)) {
        TToolsSection *upper = m_sections[size_t(DragTag & 0xFF)];
        TToolsSection *lower = m_sections[size_t((DragTag >> 8) & 0xFF)];
        const int both = upper->height() + lower->height();
        // The upper section's height follows the pointer while the pair's combined height stays
        // the same, so no other section moves. Example: with both 556 and the pointer 500 below
        // the upper top, up 500 gives low 56, so low becomes 120 and up becomes 436.
        int up = std::max(kMinSectionHeight, y - upper->geometry().top());
        int low = both - up;
        if (low < kMinSectionHeight) {
            low = kMinSectionHeight;
            up = both - low;
        }
        // This fails only when the pair together is under 2·kMinSectionHeight, 240, and then the
        // drag does nothing.
        if (up >= kMinSectionHeight && low >= kMinSectionHeight) {
            upper->resize(upper->width(), up);
            // The lower section is moved to start kSpacing below the upper section's new bottom.
            lower->setGeometry(lower->x(), upper->geometry().bottom() + 1 + kSpacing, lower->width(), low);
        }
    }
    // The split cursor shows over the bottom gap of any expanded section, whether dragging or not.
    setCursor(OverBorder(y) ? Qt::SplitVCursor : Qt::ArrowCursor);
}

// A release of any button ends the drag.
void TToolsPanel::mouseReleaseEvent(QMouseEvent *) { DragTag = -1; }

// ---------------------------------------------------------------- area

TToolsArea::TToolsArea(TTrees &trees, QWidget *renderHost, QWidget *parent)
    : QWidget(parent), m_panel(new TToolsPanel(trees)), m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_switcher(new QWidget)
{
    setObjectName(QStringLiteral("ToolsArea"));
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_switcher->setObjectName(QStringLiteral("PanelSwitcher"));
    m_switcher->setFixedWidth(kSwitcherWidth);
    m_switcher->setCursor(Qt::PointingHandCursor);
    m_switcher->setAutoFillBackground(true);
    // The area filters the bar's events; eventFilter handles the hover colour and the click.
    m_switcher->installEventFilter(this);
    PaintSwitcher(false);

    auto *right = new QWidget;
    right->setObjectName(QStringLiteral("RenderArea"));
    right->setMinimumWidth(kRenderMinimum);
    auto *row = new QHBoxLayout(right);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_switcher);
    // Without a render host the right side holds only the bar, and it still keeps kRenderMinimum
    // width.
    if (renderHost)
        row->addWidget(renderHost, 1);

    // The panel was made without a parent, and adding it to the splitter gives it one.
    m_splitter->addWidget(m_panel);
    m_splitter->addWidget(right);
    // Only the panel can be collapsed to zero width, which is what PanelHidden checks.
    m_splitter->setCollapsible(0, true);
    m_splitter->setCollapsible(1, false);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({260, 740});
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_splitter);
}

// value(0) gives 0 when the splitter has no panes, so that case also counts as hidden.
int TToolsArea::PanelWidth() const { return m_splitter->sizes().value(0); }
bool TToolsArea::PanelHidden() const { return PanelWidth() == 0; }

void TToolsArea::SetPanelWidth(int width)
{
    QList<int> sizes = m_splitter->sizes();
    // The total of the two panes is kept, so the render side gets whatever the panel gives up. The
    // width is clamped to 0..kMaxWidth, 450.
    const int total = sizes.value(0) + sizes.value(1);
    width = std::clamp(width, 0, TToolsPanel::kMaxWidth);
    m_splitter->setSizes({width, std::max(0, total - width)});
    m_panel->LayoutSections();
}

void TToolsArea::PanelSwitcherClick()
{
    QHeaderView *header = m_panel->Trees().MainView()->header();
    if (PanelHidden()) {
        // This uses the kept width, or kRestoreWidth, 180, when none is kept.
        const int width = m_panel->RestoreWidth > 0 ? m_panel->RestoreWidth : TToolsPanel::kRestoreWidth;
        m_panel->RestoreWidth = 0;
        SetPanelWidth(width);
        // 0 means no first-column width was kept when the panel was hidden.
        if (FirstColumnTag > 0)
            header->resizeSection(0, FirstColumnTag);
    } else {
        FirstColumnTag = header->sectionSize(0);
        const int width = PanelWidth();
        SetPanelWidth(0);
        // This is set after SetPanelWidth because its LayoutSections call may overwrite
        // RestoreWidth; this line keeps the width the panel had before hiding.
        m_panel->RestoreWidth = width;
    }
}

void TToolsArea::SetSwitcherColor(uint32_t color)
{
    m_switcherColor = color;
    PaintSwitcher(false);
}

void TToolsArea::PaintSwitcher(bool hot)
{
    QPalette p = m_switcher->palette();
    // The stored colour is in blue-green-red order, so red and blue are swapped for QColor and
    // alpha is forced opaque.
    const uint32_t c = hot ? AdjustColor(m_switcherColor, 1.5, 1) : m_switcherColor;
    p.setColor(QPalette::Window, QColor::fromRgb(SwapRedBlue(c) | 0xFF000000u));
    m_switcher->setPalette(p);
}

bool TToolsArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_switcher) {
        switch (event->type()) {
        case QEvent::Enter: PaintSwitcher(true); break;
        case QEvent::Leave: PaintSwitcher(false); break;
        // A release of any button on the bar is consumed, but only the left button toggles the
        // panel; other events go on to the base filter.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                PanelSwitcherClick();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TToolsArea *ToolsAreaOf(QWidget *window)
{
    // The area is found by the object name set in its constructor, and a null window gives
    // nullptr.
    return window ? window->findChild<TToolsArea *>(QStringLiteral("ToolsArea")) : nullptr;
}

TToolsArea *InstallToolsArea(QMainWindow &window, TSettingValues &settings, TLanguageMenu *languages,
                             std::function<void()> repaint)
{
    // The trees are parented to the window at first, so the window frees them until they move to
    // the area.
    auto *trees = new TTrees(&window);
    trees->requestFrame = repaint;
    // Taken out first: a replaced central widget would be deleted.
    QWidget *renderHost = window.takeCentralWidget();
    auto *area = new TToolsArea(*trees, renderHost, &window);
    window.setCentralWidget(area);
    // Owned by the area and freed after its views, which show its models.
    trees->setParent(area);
    ApplyListColors(&window, settings.ColorLists);
    // The menus are owned by the area and freed with it.
    auto *menus = new TPanelMenus(window, *area, settings, area);
    menus->requestRepaint = repaint;
    menus->ConnectLanguageMenu(languages);
    return area;
}

void ApplyListColors(QWidget *window, uint32_t colorLists)
{
    TTrees *trees = TreesOf(window);
    if (!trees)
        return;
    // This is the same conversion as for the switcher bar: red and blue are swapped and alpha is
    // forced opaque.
    const QColor base = QColor::fromRgb(SwapRedBlue(colorLists) | 0xFF000000u);
    for (TObjectTreeView *view : {trees->MainView(), trees->EventsView()}) {
        QPalette p = view->palette();
        p.setColor(QPalette::Base, base);
        view->setPalette(p);
        // Only a header of type TTreeHeader takes the colour; any other header keeps its own.
        if (auto *header = qobject_cast<TTreeHeader *>(view->header()))
            header->SetListColor(colorLists);
    }
}
