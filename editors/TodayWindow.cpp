/*
 * Today window: a frameless, always-on-top tool window with a date header between two arrow
 * buttons, a list of one day's occurrences and an OK button that only hides it. The constructor
 * registers the list with the program's trees as a day list, and the destructor removes it. Popup
 * fills the list, writes the header for the clock's current time, starts the slide-in towards the
 * screen's bottom baseline and matches the columns to the main events list. The arrows move the
 * shown day by one and fill it again. Hiding the window stops any slide still running.
 */
#include "editors/TodayWindow.h"

#include "editors/SlideIn.h"

#include "foundation/DayCount.h"
#include "foundation/ProgramTexts.h"
#include "foundation/Utils.h"
#include "foundation/ui/FormTranslator.h"
#include "foundation/ui/SkinScrollBar.h"
#include "platform/WorkArea.h"
#include "scene/Scene.h"
#include "view/tree/ObjectTrees.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// Month and weekday numbers are 1-based and index 0-based tables. For 17 December 2026 the result
// reads "17 " + MonthsInCaption[11] + " 2026, " + the lowered weekday name + ":".
QString TodayHeader(double day)
{
    const TProgramTexts &t = Texts();
    const DayCount::CivilDate d = DayCount::decodeDate(day);
    return QString::number(d.day) + QLatin1Char(' ') + t.MonthsInCaption[size_t(d.month - 1)] + QLatin1Char(' ') +
           QString::number(d.year) + QStringLiteral(", ") +
           t.DaysOfWeekFull[size_t(DayCount::dayOfWeek(day) - 1)].toLower() + QLatin1Char(':');
}

TFormToday::TFormToday(TTrees *trees, const TReminderContext &context, std::function<double()> now,
                       QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_trees(trees)
    , m_context(context)
    , m_now(std::move(now))
{
    setObjectName(QStringLiteral("FormToday"));
    setWindowTitle(QStringLiteral("Today"));
    // The window keeps one size; the back frame below is set to this rect once and has no layout
    // of its own on the window.
    setFixedSize(kWidth, kHeight);
    createControls();
    m_slide = new TSlideIn(*this, m_context, 1);
    // Without trees the list is never registered and fill returns 0.
    if (m_trees)
        m_trees->AddDayList(m_tree);
}

TFormToday::~TFormToday()
{
    // m_trees is a QPointer, so trees destroyed first leave it null and removal is skipped.
    if (m_trees)
        m_trees->RemoveDayList(m_tree);
}

void TFormToday::createControls()
{
    auto *back = new QFrame(this);
    back->setObjectName(QStringLiteral("BackPanel"));
    back->setGeometry(rect());
    back->setFrameShape(QFrame::Box);
    auto *box = new QVBoxLayout(back);
    box->setContentsMargins(6, 4, 6, 6);
    box->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_left = new QPushButton(QStringLiteral("<"), back);
    m_left->setObjectName(QStringLiteral("ButtonLeft"));
    m_right = new QPushButton(QStringLiteral(">"), back);
    m_right->setObjectName(QStringLiteral("ButtonRight"));
    m_header = new QLabel(back);
    m_header->setObjectName(QStringLiteral("LabelHeader_notranslate"));
    m_header->setTextFormat(Qt::PlainText);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    for (QPushButton *b : {m_left, m_right})
        b->setFixedSize(24, 20);
    top->addWidget(m_left);
    top->addWidget(m_header, 1);
    top->addWidget(m_right);
    box->addLayout(top);

    auto *panel = new QWidget(back);
    panel->setObjectName(QStringLiteral("SCPanelVSTreeEvents"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_model = new TObjectTreeModel(TObjectTreeModel::Kind::EventsList, this);
    m_tree = new TObjectTreeView(m_model, panel);
    m_tree->setObjectName(QStringLiteral("VSTreeEvents"));
    m_tree->ScrollBar()->setObjectName(QStringLiteral("ALScrollBarVSTreeEvents"));
    // The scroll bar is moved into the panel so the row layout can place it to the right of the
    // tree.
    m_tree->ScrollBar()->setParent(panel);
    row->addWidget(m_tree, 1);
    row->addWidget(m_tree->ScrollBar());
    box->addWidget(panel, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), back);
    m_ok->setObjectName(QStringLiteral("ButtonOk"));
    box->addWidget(m_ok, 0, Qt::AlignRight);

    connect(m_left, &QPushButton::clicked, this, &TFormToday::ButtonLeftClick);
    connect(m_right, &QPushButton::clicked, this, &TFormToday::ButtonRightClick);
    // OK only hides: the window is built once and shown again by Popup.
    connect(m_ok, &QPushButton::clicked, this, &QWidget::hide);
}

TObjectTreeModel &TFormToday::List() const { return *m_model; }

bool TFormToday::Sliding() const { return m_slide->Active(); }

int TFormToday::SlideTarget() const { return m_slide->Target(); }

// Returns what FillDay returns; Popup treats 0 as a day with nothing to show. The list background
// takes the settings' list colour with the alpha byte forced to 0xFF, so it is always opaque.
int TFormToday::fill(double day)
{
    if (!m_trees)
        return 0;
    if (TScene *scene = m_trees->Scene()) {
        QPalette p = m_tree->palette();
        p.setColor(QPalette::Base, ToQColor(0xFF000000u | scene->Hooks().settings->ColorLists()));
        m_tree->setPalette(p);
    }
    return m_trees->FillDay(*m_model, day);
}

void TFormToday::Popup(bool force)
{
    // A day with nothing to show leaves the window as it is, unless force is set.
    if (fill(0) == 0 && !force)
        return;
    TranslateWindow(this);
    // Without a clock function the system time from DayCount::now is used.
    m_shownDay = m_now ? m_now() : DayCount::now();
    m_header->setText(TodayHeader(m_shownDay));
    // A panel at the top or a side leaves the window on the screen's bottom edge.
    const QRect screen = m_context.Screen();
    // The slide target is the window's top edge: the baseline minus the window height, so the
    // bottom edge rests on the baseline.
    m_slide->Start(platform::BottomBaseLine(screen, m_context.WorkArea()) - height());
    FollowEventListColumns();
}

void TFormToday::TimerSmoothPopupTimer() { m_slide->Step(); }

void TFormToday::FollowEventListColumns()
{
    // With fewer than two columns there is nothing to share out; without the main events view the
    // widths stay as they are.
    if (!m_trees || m_model->columnCount() < 2)
        return;
    const TObjectTreeView *list = m_trees->EventsView();
    if (!list)
        return;
    // The tree's width as laid out.
    for (QWidget *w = m_tree->parentWidget(); w && w != this; w = w->parentWidget())
        if (QLayout *l = w->layout())
            l->activate();
    // The columns after the first keep the main list's width; the first
    // takes the rest of this tree. Neither gets narrower than its header's
    // text, which a narrow main list or a wide first column there would cut
    // (the time column's header is short in no language).
    QHeaderView *header = m_tree->header();
    const int nameNeed = HeaderTextWidth(*header, 0), timeNeed = HeaderTextWidth(*header, 1);
    // Example: main list width 400 and first section 250 give others 150. With this tree 300 wide
    // and a name need of 80, min(150, 220) is 150. That is above a time need of 40, so section 1
    // gets 150 and section 0 gets max(80, 150) = 150.
    int others = std::max(header->minimumSectionSize(), list->width() - list->header()->sectionSize(0));
    others = std::max(timeNeed, std::min(others, m_tree->width() - nameNeed));
    header->resizeSection(1, others);
    header->resizeSection(0, std::max(nameNeed, m_tree->width() - others));
}

int HeaderTextWidth(const QHeaderView &header, int section)
{
    const QString text = header.model() ? header.model()->headerData(section, header.orientation()).toString()
                                        : QString();
    // The style's margin on both sides of the label and a pixel of frame each.
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    // Without a model the text is empty, so the width is the two margins plus 2.
    return header.fontMetrics().horizontalAdvance(text) + 2 * margin + 2;
}

void TFormToday::showDay(double day)
{
    m_shownDay = day;
    fill(day);
    // Only the day parts are compared. The shown day reads LNG_Days[1] when it is today, otherwise
    // the full date header, whereas Popup always writes the full date.
    const double today = std::floor(m_now ? m_now() : DayCount::now());
    m_header->setText(std::floor(day) == today ? Texts().LNG_Days[1] : TodayHeader(day));
}

// One day is 1.0 in the day count, so each arrow moves exactly one calendar day.
void TFormToday::ButtonLeftClick() { showDay(m_shownDay - 1); }
void TFormToday::ButtonRightClick() { showDay(m_shownDay + 1); }

void TFormToday::hideEvent(QHideEvent *event)
{
    // Hidden mid-slide: the renderer draws again.
    m_slide->Stop();
    // The base handler runs after the slide is stopped.
    QWidget::hideEvent(event);
}
