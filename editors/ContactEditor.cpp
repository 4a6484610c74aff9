/*
 * Implements the contact editor on top of the person editor. It shows a two-column grid of contact
 * entries (a kind picture and a value), buttons to add, remove and move entries, a context menu to
 * change an entry's kind or open it, and the birthday fields. ContactEntries converts the
 * contact's stored comma text into Entry values and back. The grid is the working copy: each edit
 * reads Entries, changes the vector and writes it back through SetEntries, which rebuilds every
 * row. MenuRow carries the row from the context menu to the action picked in it.
 */
#include "editors/ContactEditor.h"

#include "editors/DateFields.h"
#include "editors/MenuBox.h"
#include "view/commands/ContactCommands.h"
#include "view/dialogs/DialogControls.h"
#include "foundation/DayCount.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/Utils.h"
#include "foundation/ui/TextFit.h"
#include "platform/kit/ImageList.h"
#include "scene/CommaText.h"
#include "scene/Persons.h"
#include "scene/Scene.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>

namespace ContactEntries {

// Each kind has a menu item name, a caption, the letter stored before the value, and an icon
// number from 1 to 17. A kind's index in this array is its menu item's tag.
const std::array<Kind, 17> &Kinds()
{
    static const std::array<Kind, 17> kinds{{
        {"itmNote", "Note", 'e', 1},        {"itmMobile", "Mobile", 'b', 2},   {"itmBusiness", "Business", 'c', 3},
        {"itmHome", "Home", 'a', 4},        {"itmFax", "Fax", 'd', 5},         {"itmEmail", "Email", 'i', 6},
        {"itmWeb", "Web", 'm', 7},          {"itmSkype", "Skype", 'r', 8},     {"itmSip", "Sip", 'f', 9},
        {"itmIcq", "Icq", 'o', 10},         {"itmFacebook", "Facebook", 'n', 11},
        {"itmLinkedIn", "LinkedIn", 'p', 12}, {"itmGooglePlus", "Google+", 'g', 13},
        {"itmYahoo", "Yahoo", 's', 14},     {"itmTwitter", "Twitter", 'h', 15}, {"itmMSN", "MSN", 'q', 16},
        {"itmVkontakte", "Vkontakte", 'j', 17},
    }};
    return kinds;
}

// An unknown letter, '?' included, gives icon 0.
int IconOf(QChar kind)
{
    for (const Kind &k : Kinds())
        if (kind == QLatin1Char(k.letter))
            return k.icon;
    return 0;
}

// The first character of each item is the kind and the rest is the value: "b123" is a Mobile entry
// with value 123. An empty item becomes kind '?' with an empty value.
std::vector<Entry> Split(const QString &contacts)
{
    std::vector<Entry> entries;
    for (const QString &item : CommaText::decode(contacts))
        entries.push_back({item.isEmpty() ? QChar(u'?') : item[0], item.mid(1)});
    // With no items, one default entry is added, so the grid always has a row.
    if (entries.empty())
        entries.push_back({});
    return entries;
}

QString WebValue(const QString &value)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(value).hasMatch() ? value : QStringLiteral("http://") + value;
}

QString Join(const std::vector<Entry> &entries)
{
    QStringList items;
    for (const Entry &e : entries)
        items.append(e.kind + (e.kind == u'm' ? WebValue(e.value) : e.value));
    return CommaText::encode(items);
}

} // namespace ContactEntries

namespace {

using ContactEntries::Entry;

// Below the shared person fields and the "Contacts" label.
constexpr int kGridTop = 292;
constexpr int kKindColumnWidth = 20;
constexpr int kRowHeight = 20;
constexpr int kMinGridHeight = 40;
constexpr int kEllipsisHeight = 14;
// The entry buttons stand in a row right of the "Contacts" label.
constexpr int kButtonWidth = 64;
constexpr int kButtonGap = 4;
// Each row's kind letter is stored under this role on its column-0 item.
constexpr int kKindRole = Qt::UserRole;
// Sky blue, $F0CAA6 in the program's colour layout.
const QColor kSelected(0xA6, 0xCA, 0xF0);

// The list colour comes from the program settings when they exist, otherwise from the default
// values.
uint32_t ListColour()
{
    return ProgramSettingsExists() ? ProgramSettings().ColorLists : TSettingValues().ColorLists;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

} // namespace

TdetailContact::TdetailContact(QWidget *parent)
    : TdetailPerson({"detailContact", QStringLiteral("Contact"), "cmbTimeLineColors",
                     QStringLiteral("Праздновать день рождения"), QStringLiteral("Показывать на ленте времени")},
                    parent)
{
    QWidget *p = panelMain();
    MakePlainLabel(p, "lblContacts", QStringLiteral("Контакты"), QRect(0, kSharedFieldsEnd + 4, kLabelWidth, 20));
    // The grid starts with no rows; SetEntries supplies them.
    m_grid = new QTableWidget(0, 2, p);
    m_grid->setObjectName(QStringLiteral("gridPhones"));
    m_grid->setGeometry(0, kGridTop, p->width(), kMinGridHeight);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->setColumnWidth(0, kKindColumnWidth);
    // The value column takes all the width left after the 20 px kind column.
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setShowGrid(false);
    m_grid->setIconSize(QSize(20, 18));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the values can be current: a click on a kind's picture (or the
    // keys) lands on its value, so that what is typed next goes into it.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (column == 0 && row >= 0)
            m_grid->setCurrentCell(row, 1);
    });
    QPalette pal = m_grid->palette();
    // The stored colour goes through kit::SwapRedBlue before QColor::fromRgb, and the 0xFF000000
    // makes it opaque.
    pal.setColor(QPalette::Base, QColor::fromRgb(kit::SwapRedBlue(ListColour()) | 0xFF000000u));
    pal.setColor(QPalette::Highlight, kSelected);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    m_grid->setPalette(pal);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The click is mapped to a row and a screen point. A click below the last row gives row
        // -1, which gridPhonesMouseUp ignores.
        gridPhonesMouseUp(m_grid->rowAt(at.y()), m_grid->viewport()->mapToGlobal(at));
    });

    // All four buttons start on the same rectangle; LayOutEntryButtons later spreads them along
    // the row.
    const QRect button(0, kSharedFieldsEnd + 1, kButtonWidth, 22);
    m_add = MakeButton(p, "btnAddPhone", QStringLiteral("Add"), button);
    m_remove = MakeButton(p, "btnRemovePhone", QStringLiteral("Remove"), button);
    m_up = MakeButton(p, "btnUp", QStringLiteral("Up"), button);
    m_down = MakeButton(p, "btnDown", QStringLiteral("Down"), button);
    connect(m_add, &QPushButton::clicked, this, &TdetailContact::btnAddPhoneClick);
    connect(m_remove, &QPushButton::clicked, this, &TdetailContact::btnRemovePhoneClick);
    connect(m_up, &QPushButton::clicked, this, &TdetailContact::btnUpClick);
    connect(m_down, &QPushButton::clicked, this, &TdetailContact::btnDownClick);
    m_ellipsis = MakePlainLabel(p, "ImgEllipsis_notranslate", QStringLiteral("…"), QRect(0, 0, 40, kEllipsisHeight));
    m_ellipsis->hide();

    m_kindMenu = new QMenu(this);
    m_kindMenu->setObjectName(QStringLiteral("PopupPhoneType"));
    // The open items get tag -1, while kind items are tagged with their index in Kinds().
    m_sendEmail = AddTaggedItem(m_kindMenu, "itmSendEmail", QStringLiteral("Send E-mail"), -1);
    m_goToWeb = AddTaggedItem(m_kindMenu, "itmGoToWWW", QStringLiteral("Visit Website"), -1);
    m_chatUsingIcq = AddTaggedItem(m_kindMenu, "itmChatUsingICQ", QStringLiteral("Chat Using ICQ"), -1);
    for (QAction *a : {m_sendEmail, m_goToWeb, m_chatUsingIcq})
        connect(a, &QAction::triggered, this, &TdetailContact::itmOpenEntryClick);
    m_openSeparator = m_kindMenu->addSeparator();
    m_kindItems = new QActionGroup(m_kindMenu);
    for (const ContactEntries::Kind &k : ContactEntries::Kinds()) {
        // The tag is k's index in Kinds(), found by pointer difference. gridPhonesMouseUp reads it
        // back through TagOf.
        QAction *a = AddTaggedItem(m_kindMenu, k.item, QLatin1String(k.caption), int(&k - ContactEntries::Kinds().data()));
        a->setCheckable(true);
        m_kindItems->addAction(a);
        connect(a, &QAction::triggered, this, [this, letter = QChar(QLatin1Char(k.letter))] { itmHomeClick(letter); });
    }
    LoadKindIcons();
    // The editor is given a height of 590 px here and again on each load.
    resize(width(), 590);
}

// This is null when the object is not a TContact; callers then return early.
TContact *TdetailContact::Contact() const { return dynamic_cast<TContact *>(Object()); }

void TdetailContact::LoadKindIcons()
{
    // Read once for the data folder and list colour: every editor shows the same.
    struct Cache {
        QString folder;
        uint32_t colour = 0;
        std::array<QImage, ContactEntries::kIconCount> images;
        std::array<QIcon, ContactEntries::kIconCount> icons;
    };
    static Cache cache;
    const uint32_t colour = ListColour();
    // The static cache is shared by every editor and rebuilt only when the data folder or list
    // colour changes, or on first use.
    if (cache.folder != DataFolder() || cache.colour != colour || cache.images[0].isNull()) {
        cache.folder = DataFolder();
        cache.colour = colour;
        const QColor back = QColor::fromRgb(kit::SwapRedBlue(colour) | 0xFF000000u);
        for (size_t i = 0; i < cache.images.size(); ++i) {
            QImage cell(20, 18, QImage::Format_ARGB32_Premultiplied);
            cell.fill(back);
            // File names are the index in two digits: 0 gives 00.png and 7 gives 07.png. A missing
            // file leaves a plain cell of the list colour.
            const QImage picture(cache.folder +
                                 QStringLiteral("Images/ContactIcons/%1.png").arg(int(i), 2, 10, QLatin1Char('0')));
            if (!picture.isNull()) {
                QPainter painter(&cell);
                painter.drawImage(0, 0, picture);
            }
            cache.images[i] = cell;
            cache.icons[i] = QIcon(QPixmap::fromImage(cell));
        }
    }
    // Each editor keeps its own copy of the cached images and icons.
    m_icons = cache.images;
    m_kindIcons = cache.icons;
}

void TdetailContact::resizeEvent(QResizeEvent *event)
{
    TdetailPerson::resizeEvent(event);
    const int width = panelMain()->width();
    // The grid fills the panel below kGridTop, less a strip of kEllipsisHeight for the ellipsis.
    // The height is clamped at 0.
    const int height = std::max(0, panelMain()->height() - kGridTop - kEllipsisHeight);
    m_grid->setGeometry(0, kGridTop, width, height);
    m_ellipsis->move(m_grid->x(), m_grid->geometry().bottom() + 1);
    LayOutEntryButtons();
}

void TdetailContact::LayOutEntryButtons()
{
    // From the right edge leftwards, each as wide as its text in the language.
    int x = panelMain()->width();
    for (QPushButton *b : {m_down, m_up, m_remove, m_add}) {
        // Each button is at least 64 px wide, or its text width plus 6. In a 400 px panel with
        // four 64 px buttons, Down starts at 336, Up at 268, Remove at 200 and Add at 132.
        const int width = std::max(kButtonWidth, TextWidthNeeded(b) + 6);
        x -= width;
        b->setGeometry(x, b->y(), width, b->height());
        x -= kButtonGap;
    }
}

std::vector<Entry> TdetailContact::Entries() const
{
    std::vector<Entry> entries;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem *kind = m_grid->item(r, 0);
        const QTableWidgetItem *value = m_grid->item(r, 1);
        // A row missing its items reads as kind '?' with an empty value.
        const QString letter = kind ? kind->data(kKindRole).toString() : QString();
        entries.push_back({letter.isEmpty() ? QChar(u'?') : letter[0], value ? value->text() : QString()});
    }
    return entries;
}

void TdetailContact::SetEntries(const std::vector<Entry> &entries, int current)
{
    // Emptying the grid first means every row is created anew with fresh items.
    m_grid->setRowCount(0);
    m_grid->setRowCount(std::max<int>(1, int(entries.size())));
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const Entry e = r < int(entries.size()) ? entries[size_t(r)] : Entry{};
        auto *kind = new QTableWidgetItem;
        kind->setFlags(Qt::ItemIsEnabled);
        kind->setData(kKindRole, QString(e.kind));
        // The picture is chosen through IconOf, so an unknown kind shows icon 0.
        kind->setIcon(m_kindIcons[size_t(ContactEntries::IconOf(e.kind))]);
        m_grid->setItem(r, 0, kind);
        m_grid->setItem(r, 1, new QTableWidgetItem(e.value));
    }
    m_grid->setCurrentCell(std::clamp(current, 0, m_grid->rowCount() - 1), 1);
}

void TdetailContact::LoadFromObject()
{
    TdetailPerson::LoadFromObject();
    resize(width(), 590);
    TContact *c = Contact();
    if (!c)
        return;
    const double birth = c->BirthDate();
    // A birth date of 0 is shown as an empty field.
    edtBirthDate()->SetText(birth != 0 ? FormatBirthDate(birth) : QString());
    SetEntries(ContactEntries::Split(c->contacts), 0);
}

QString TdetailContact::FormatBirthDate(double date)
{
    QString text = DateToStrSafe(date);
    // Only a date in the year 1900 has its year positions blanked. With ShortDateFormat
    // "dd.MM.yyyy", "15.03.1900" becomes "15.03." followed by four spaces; positions are matched
    // one for one between text and format.
    if (DayCount::decodeDate(date).year != 1900)
        return text;
    const QString format = FormatSettings().ShortDateFormat;
    for (int i = 0; i < text.size() && i < format.size(); ++i)
        if (format[i].toLower() == u'y')
            text[i] = u' ';
    return text;
}

void TdetailContact::ShowBirthPanel()
{
    // The message is cleared and the middle panel shown only while the field holds a date.
    const bool dated = HoldsDate(edtBirthDate());
    if (dated)
        ShowMessage(QString());
    pnlModdle()->setVisible(dated);
}

void TdetailContact::FormShow()
{
    TdetailPerson::FormShow();
    LayOutEntryButtons();
    ShowBirthPanel();
    AdjustHeightToGrid();
    // The first name gets focus only while Loading is set.
    if (Loading)
        edtFirstName()->setFocus();
}

bool TdetailContact::IsTypingEntry() const
{
    // A cell being typed into shows a visible QLineEdit inside the grid's viewport.
    const QList<QLineEdit *> typing = m_grid->viewport()->findChildren<QLineEdit *>();
    return std::any_of(typing.begin(), typing.end(), [](const QLineEdit *edit) { return !edit->isHidden(); });
}

bool TdetailContact::FormKeyPress(QKeyEvent *event)
{
    const bool endsTyping = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                            event->key() == Qt::Key_Escape;
    // Returning false leaves Return, Enter and Escape to the cell editor, so it commits or cancels
    // its text, rather than passing them to TdetailPerson::FormKeyPress.
    if (endsTyping && IsTypingEntry())
        return false;
    return TdetailPerson::FormKeyPress(event);
}

void TdetailContact::edtBirthDateChange()
{
    TdetailPerson::edtBirthDateChange();
    ShowBirthPanel();
    AdjustHeightToGrid();
}

void TdetailContact::AdjustHeightToGrid()
{
    // The window keeps its size, so that OK stays under the pointer while
    // entries come and go; the list scrolls to the current entry instead.
    m_ellipsis->hide();
    // The current row is used, or row 0 when none is current.
    if (QTableWidgetItem *current = m_grid->item(std::max(0, m_grid->currentRow()), 1))
        m_grid->scrollToItem(current);
}

void TdetailContact::btnAddPhoneClick()
{
    std::vector<Entry> entries = Entries();
    // An empty entry is inserted at the current row (the top when none is current) and becomes
    // current.
    const int row = std::max(0, m_grid->currentRow());
    entries.insert(entries.begin() + std::min<int>(row, int(entries.size())), Entry{});
    SetEntries(entries, row);
    AdjustHeightToGrid();
}

void TdetailContact::btnRemovePhoneClick()
{
    std::vector<Entry> entries = Entries();
    const int row = m_grid->currentRow();
    // The list never has fewer than one entry.
    if (entries.size() <= 1 || row < 0 || row >= int(entries.size()))
        return;
    entries.erase(entries.begin() + row);
    // After removing the last row, SetEntries clamps the current row to the new last one.
    SetEntries(entries, row);
    AdjustHeightToGrid();
}

void TdetailContact::btnUpClick()
{
    std::vector<Entry> entries = Entries();
    const int row = m_grid->currentRow();
    // The top row cannot move up.
    if (row <= 0 || row >= int(entries.size()))
        return;
    std::swap(entries[size_t(row)], entries[size_t(row - 1)]);
    SetEntries(entries, row - 1);
}

void TdetailContact::btnDownClick()
{
    std::vector<Entry> entries = Entries();
    const int row = m_grid->currentRow();
    // The bottom row cannot move down.
    if (row < 0 || row + 1 >= int(entries.size()))
        return;
    std::swap(entries[size_t(row)], entries[size_t(row + 1)]);
    SetEntries(entries, row + 1);
}

void TdetailContact::gridPhonesMouseUp(int row, const QPoint &globalPos)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setCurrentCell(row, 1);
    // The row is remembered for the menu's actions; itmHomeClick resets it to -1.
    MenuRow = row;
    const QChar kind = Entries()[size_t(row)].kind;
    for (QAction *a : m_kindItems->actions())
        a->setChecked(QLatin1Char(ContactEntries::Kinds()[size_t(TagOf(a))].letter) == kind);
    // The open items are shown only for email, web and ICQ entries, and the separator only
    // together with them.
    m_sendEmail->setVisible(kind == u'i');
    m_goToWeb->setVisible(kind == u'm');
    m_chatUsingIcq->setVisible(kind == u'o');
    m_openSeparator->setVisible(kind == u'i' || kind == u'm' || kind == u'o');
    m_kindMenu->popup(globalPos);
}

// A static, replaceable function; by default it hands the URL to QDesktopServices.
std::function<bool(const QUrl &)> TdetailContact::OpenUrl = [](const QUrl &url) {
    return QDesktopServices::openUrl(url);
};

// The trimmed value is turned into a URL by ContactLinks according to the kind. Other kinds give
// an empty URL, which itmOpenEntryClick skips.
QUrl TdetailContact::EntryUrl(const ContactEntries::Entry &entry)
{
    const QString value = entry.value.trimmed();
    if (entry.kind == u'i')
        return ContactLinks::MailtoUrl(value);
    if (entry.kind == u'm')
        return ContactLinks::WebSiteUrl(value);
    if (entry.kind == u'o')
        return ContactLinks::MessengerUrl(value);
    return {};
}

void TdetailContact::itmOpenEntryClick()
{
    const std::vector<Entry> entries = Entries();
    if (MenuRow < 0 || MenuRow >= int(entries.size()))
        return;
    const QUrl url = EntryUrl(entries[size_t(MenuRow)]);
    // Nothing opens for an invalid or empty URL, or when OpenUrl is unset.
    if (url.isValid() && !url.isEmpty() && OpenUrl)
        OpenUrl(url);
}

// The row's kind changes and the grid is rebuilt; MenuRow is reset whether or not the row was
// valid.
void TdetailContact::itmHomeClick(QChar kind)
{
    if (MenuRow >= 0 && MenuRow < m_grid->rowCount()) {
        std::vector<Entry> entries = Entries();
        entries[size_t(MenuRow)].kind = kind;
        SetEntries(entries, MenuRow);
    }
    MenuRow = -1;
}

void TdetailContact::SaveToObject()
{
    TdetailPerson::SaveToObject();
    TContact *c = Contact();
    if (!c)
        return;
    // The web prefix shows in the list as it is stored.
    const std::vector<Entry> entries = Entries();
    c->contacts = ContactEntries::Join(entries);
    SetEntries(ContactEntries::Split(c->contacts), m_grid->currentRow());

    double birth = 0;
    // When the date cannot be read, the birthday fields are left untouched.
    if (!ReadDate(edtBirthDate(), birth)) {
        // OK refuses such a date; nothing of the birthday is written.
    } else if (birth == 0) {
        // Clearing the date also clears the celebrate and timeline flags, whatever the check boxes
        // say.
        c->birthdate = 0;
        c->celebratebirthday = false;
        c->showontimeline = false;
    } else {
        c->birthdate = birth;
        c->celebratebirthday = chkCelebrateBirth()->isChecked();
        c->showontimeline = chkShowontimeline()->isChecked();
    }
    // The object is marked modified and the scene's pending refresh is flushed.
    c->Changed(TChangeKind::Modified);
    c->OwnerScene().FlushRefresh();
}
