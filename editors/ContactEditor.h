#pragma once
#include "editors/PersonEditor.h"

#include <QIcon>
#include <QImage>
#include <QUrl>
#include <array>
#include <functional>

class QActionGroup;
class QPushButton;
class QTableWidget;
class TContact;

// The typed entries of a contact (phones, e-mail, web, messengers): the
// contact keeps them as one comma text, each item a kind letter followed by
// its value.
namespace ContactEntries {

struct Entry {
    QChar kind = u'?';
    QString value;
    bool operator==(const Entry &) const = default;
};

// The kinds the entry menu offers, in menu order (Tag = position), each with
// its picture number in Images/ContactIcons. The kind "?" (none chosen) has
// picture 0 and no menu item.
struct Kind {
    const char *item;    // menu item name
    const char *caption; // built-in caption
    char letter;
    int icon;
};
const std::array<Kind, 17> &Kinds();
constexpr int kIconCount = 18;
// The picture of a kind letter; 0 for "?" and letters without a kind.
int IconOf(QChar kind);

// The entries of a stored comma text; one entry "?" with an empty value when
// there are none.
std::vector<Entry> Split(const QString &contacts);
// The comma text of the entries, web entries given their prefix (WebValue).
QString Join(const std::vector<Entry> &entries);
// A web entry as stored: "http://" in front unless the value starts with a
// scheme of its own ("https://x", "ftp://x" stay as they are).
QString WebValue(const QString &value);

} // namespace ContactEntries

// The property window of a contact: the person's fields (TdetailPerson), the
// birthday (a day and month alone is kept in the year 1900 and shown without
// a year) and the list of typed entries gridPhones with its buttons. A right
// click on an entry opens the kind menu PopupPhoneType.
class TdetailContact : public TdetailPerson
{
    Q_OBJECT
public:
    explicit TdetailContact(QWidget *parent = nullptr);

    void LoadFromObject() override;
    void SaveToObject() override;

    // The entry buttons, on the current row.
    void btnAddPhoneClick();
    void btnRemovePhoneClick();
    void btnUpClick();
    void btnDownClick();
    // The kind menu for a row (as its right click), and a kind picked there.
    void gridPhonesMouseUp(int row, const QPoint &globalPos);
    void itmHomeClick(QChar kind);
    // Shows the current entry in the list, which scrolls; the window keeps
    // its size.
    void AdjustHeightToGrid();
    // The birthday's panel shows only for a day; the height follows.
    void edtBirthDateChange() override;

    // A birth date as shown: a day of the year 1900 has blanks where the
    // date format has its year.
    static QString FormatBirthDate(double date);

    // The entries as the grid holds them now.
    std::vector<ContactEntries::Entry> Entries() const;
    // An entry's value is being typed (its cell editor is open).
    bool IsTypingEntry() const;

    QTableWidget *gridPhones() const { return m_grid; }
    QMenu *PopupPhoneType() const { return m_kindMenu; }
    QPushButton *btnAddPhone() const { return m_add; }
    QPushButton *btnRemovePhone() const { return m_remove; }
    QPushButton *btnUp() const { return m_up; }
    QPushButton *btnDown() const { return m_down; }
    QLabel *ImgEllipsis() const { return m_ellipsis; }
    // The kind pictures as the grid draws them (20 x 18 on the list colour).
    const std::array<QImage, ContactEntries::kIconCount> &KindIcons() const { return m_icons; }

    int MenuRow = -1;

    // The address an entry leads to: an e-mail entry to a new mail, a web
    // entry to its page, an ICQ number to the messenger; empty for the other
    // kinds and for an address that could start anything else.
    static QUrl EntryUrl(const ContactEntries::Entry &entry);
    // Opens the address of the entry the menu was opened on (the kind menu's
    // first item), as the contact commands of the main window do.
    void itmOpenEntryClick();
    // How addresses are opened: the desktop's handler (tests replace it).
    static std::function<bool(const QUrl &)> OpenUrl;

protected:
    void FormShow() override;
    // While an entry is being typed, Enter and Esc end the typing only (they
    // would confirm or drop the whole contact).
    bool FormKeyPress(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TContact *Contact() const;
    void SetEntries(const std::vector<ContactEntries::Entry> &entries, int current);
    void LoadKindIcons();
    void ShowBirthPanel();
    void LayOutEntryButtons();

    QTableWidget *m_grid = nullptr;
    QMenu *m_kindMenu = nullptr;
    QActionGroup *m_kindItems = nullptr;
    // Send E-mail, Visit Website and Chat Using ICQ: the one for the row's kind shows.
    QAction *m_sendEmail = nullptr;
    QAction *m_goToWeb = nullptr;
    QAction *m_chatUsingIcq = nullptr;
    QAction *m_openSeparator = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QLabel *m_ellipsis = nullptr;
    std::array<QImage, ContactEntries::kIconCount> m_icons;
    std::array<QIcon, ContactEntries::kIconCount> m_kindIcons;
};
