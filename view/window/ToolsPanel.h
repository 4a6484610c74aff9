#pragma once
#include <QIcon>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QSplitter;
class QLineEdit;
class QToolButton;
class TTrees;

// One collapsible section of the tools panel: a caption that expands or
// collapses it when clicked, and its contents below.
class TToolsSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCaptionHeight = 22;

    TToolsSection(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QWidget *Content() const { return m_content; }
    QToolButton *Caption() const { return m_caption; }
    bool Expanded() const { return m_expanded; }
    // Collapsed, a section is its caption only; expanded, it gets back the
    // height it had when it was collapsed.
    void SetExpanded(bool on);
    // The height the section has when expanded (its height now, while it is).
    int ExpandedHeight() const { return m_expanded ? height() : m_expandedHeight; }
    // The stored state of the section: expanded or collapsed, its height, and
    // the height it takes when expanded again.
    void Restore(bool expanded, int height, int expandedHeight);
    // 1 only during the layout that follows a click on the caption.
    int Tag = 0;

signals:
    void captionClicked();

private:
    QToolButton *m_caption;
    QWidget *m_content;
    bool m_expanded = true;
    int m_expandedHeight = 0;
};

// The group of sections on the left of the main window: "Object list" (the
// object tree with its mode buttons and search edit), "Today tasks" (the
// events list), "Chat" and "Calendar" (both hidden at first). The sections
// fill its height; the borders between expanded sections can be dragged,
// never below 120 pixels a section.
class TToolsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 7;
    static constexpr int kMinSectionHeight = 120;
    static constexpr int kMaxWidth = 450;
    static constexpr int kRestoreWidth = 180;

    explicit TToolsPanel(TTrees &trees, QWidget *parent = nullptr);

    TTrees &Trees() const { return m_trees; }
    TToolsSection *PanelObjectsTree, *PanelTodayEvents, *PanelChat, *PanelPrograms;
    const std::vector<TToolsSection *> &Sections() const { return m_sections; }
    void SetSectionShown(TToolsSection *section, bool shown);
    // Gives the list mode buttons the tree icons of what they list; a button
    // whose icon is missing keeps its text.
    void SetModeIcons(const std::function<QIcon(const QString &iconName)> &iconOf);

    // Shares the height among the sections (ToolsPanelResize).
    void LayoutSections();
    // The upper section's index in the low byte and the lower one's in the
    // next while a border is dragged; -1 otherwise.
    int DragTag = -1;
    // The width the switcher bar gives back (0 while the panel is shown).
    int RestoreWidth = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A language loaded: the search edit's hint, which the translator does not
    // set on edits, comes from its window's texts all the same.
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TToolsSection *AddSection(const char *name, const QString &caption);
    void BuildObjectsSection();
    void BuildEventsSection();
    void CaptionClicked(TToolsSection *section);
    bool OverBorder(int y) const;

    TTrees &m_trees;
    std::vector<TToolsSection *> m_sections;
    std::vector<std::pair<QToolButton *, const char *>> m_modeButtons; // button, icon name
    QLineEdit *m_search = nullptr;
};

// The tools panel beside the render area: the splitter between them and the
// hide/show bar at the render area's left edge.
class TToolsArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwitcherWidth = 8;
    static constexpr int kRenderMinimum = 210;

    // renderHost: the render panel's host, put to the right of the bar.
    TToolsArea(TTrees &trees, QWidget *renderHost, QWidget *parent = nullptr);

    TToolsPanel *Panel() const { return m_panel; }
    QSplitter *Splitter() const { return m_splitter; }
    QWidget *Switcher() const { return m_switcher; }
    bool PanelHidden() const;
    int PanelWidth() const;
    void SetPanelWidth(int width);
    // The bar's click: hides the panel, keeping its width and the object
    // tree's first column width, or gives both back.
    void PanelSwitcherClick();
    // The object tree's first column width kept while the panel is hidden.
    int FirstColumnTag = 0;
    // The colour of the bar (ColorMainWindow, $AABBGGRR); brightened under the pointer.
    void SetSwitcherColor(uint32_t color);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PaintSwitcher(bool hot);

    TToolsPanel *m_panel;
    QSplitter *m_splitter;
    QWidget *m_switcher;
    uint32_t m_switcherColor = 0xFF759FC3;
};

// The tools area of a main window made with InstallToolsArea; nullptr when none.
TToolsArea *ToolsAreaOf(QWidget *window);

class QMainWindow;
class TLanguageMenu;
struct TSettingValues;

// Puts the tools area into the main window, around the window's central widget
// (the render panel's host), with the panel's and the debug menu's items;
// repaint is the renderer's repaint request.
TToolsArea *InstallToolsArea(QMainWindow &window, TSettingValues &settings, TLanguageMenu *languages,
                             std::function<void()> repaint);
// Paints the object tree and the events list, and their headers, in the
// lists' colour ($00BBGGRR).
void ApplyListColors(QWidget *window, uint32_t colorLists);
