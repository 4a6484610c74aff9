#pragma once
#include "editors/NotedEditor.h"
#include "scene/PersonFace.h"
#include "scene/SceneTypes.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class TColorBox;
class TDateEdit;
class TForm_LookUpPick;
class TMenuBox;
class TPersonObject;

// What the two person editors name differently.
struct TPersonEditorNames {
    const char *form;            // the window's component name
    QString title;
    const char *timelineColors;  // the life-line colour box
    QString celebrate;           // chkCelebrateBirth
    QString showOnTimeline;      // chkShowontimeline
};

// The part both person editors share (contacts and historic persons): first
// and last name, prefix or middle name by the NameFieldsMode setting, the
// sex, the birth date with its panel pnlModdle (celebrate, show on the
// timeline, life-line colour), the clothes colour and the composed face that
// opens the face picker.
//
// The colours, the sex and the face change on the scene at once; closing
// without OK puts every one of them back, and the undo record of OK holds
// them as they were when the editor opened. OK is refused, with a text in
// the message label, while both names are empty or a typed date forms no
// date (31.04.2020): nothing is written and the editor stays open.
class TdetailPerson : public TdetailNoted
{
    Q_OBJECT
public:
    TdetailPerson(const TPersonEditorNames &names, QWidget *parent = nullptr);
    ~TdetailPerson() override;

    void LoadFromObject() override;
    void SaveToObject() override;
    void RevertObject() override;
    QWidget *FirstField() const override;
    void ButtonOkClick() override;

    // The live choices.
    void rdbtnMaleClick();
    void rdbtnFemaleClick();
    void clPickerSelectedColorChange();
    void cmbTimeLineColorsSelectedColorChange();
    // The face picker at the face image.
    void imgIconClick();
    // Composes the face into imgIcon from the person's parts.
    void DrawContactIcon();
    // A prefix item was picked.
    void MenuItemMrClick(const QString &prefix);
    // A typed birth date: once it is a day, its panel shows and a mark on
    // its label goes.
    virtual void edtBirthDateChange();

    // The face archive records imgIcon shows, in drawing order (those the
    // archive holds).
    const std::vector<int> &DrawnFaceRecords() const { return m_drawnFace; }

    QLineEdit *edtFirstName() const { return m_firstName; }
    QLineEdit *edtLastName() const { return m_lastName; }
    QLineEdit *edtMiddleName() const { return m_middleName; }
    TMenuBox *cmbPrefixes() const { return m_prefixes; }
    QMenu *PopupPrefix() const { return m_prefixMenu; }
    QLabel *lblFirstName() const { return m_firstNameLabel; }
    QLabel *lblLastName() const { return m_lastNameLabel; }
    QLabel *lblPrefix() const { return m_prefixLabel; }
    QRadioButton *rdbtnMale() const { return m_male; }
    QRadioButton *rdbtnFemale() const { return m_female; }
    TDateEdit *edtBirthDate() const { return m_birthDate; }
    QLabel *lblBirthDate() const { return m_birthDateLabel; }
    QWidget *pnlModdle() const { return m_moddle; }
    QCheckBox *chkCelebrateBirth() const { return m_celebrate; }
    QCheckBox *chkShowontimeline() const { return m_showOnTimeline; }
    TColorBox *cmbTimeLineColors() const { return m_timelineColors; }
    TColorBox *cmbColors() const { return m_colors; }
    QLabel *imgIcon() const { return m_icon; }
    // Made when the face is first clicked; null before.
    TForm_LookUpPick *FacePicker() const { return m_picker; }

    TColor RememberedClothesColour = 0;
    bool RememberedMale = true;

protected:
    void FormShow() override;
    // The labels' column as wide as the language's longest label, the fields
    // right of it (the name fields give up what they move, beside the face).
    void FitLabelColumn();
    TPersonObject *Person() const;
    // Where the editors put their own fields below the shared ones.
    static constexpr int kSharedFieldsEnd = 266;
    static constexpr int kLabelWidth = 84;
    static constexpr int kFieldLeft = 90;
    // A date field whose text forms no date refuses OK: its label turns maroon
    // and the message label says so. True when the field is fine.
    bool CheckDate(const TDateEdit *field, QLabel *label);
    // The dates the editor stores, checked before OK writes anything.
    virtual bool DatesValid();
    // The date of a field as stored: 0 for an empty text or 1 January 1900.
    static bool ReadDate(const TDateEdit *field, double &date);
    // The field holds a date other than 1 January 1900.
    static bool HoldsDate(const TDateEdit *field);
    void MarkLabel(QLabel *label, bool marked);

private:
    struct LiveChoices {
        TColor clothes = 0;
        TColor lifeLine = 0;
        bool male = true;
        PersonFace::Parts face;
    };
    LiveChoices TakeLiveChoices(const TPersonObject &p) const;
    void PutLiveChoices(TPersonObject &p, const LiveChoices &c);
    void ApplyNameFieldsMode();
    void SetMale(bool male);
    void UnmarkNames();
    void BuildNames(QWidget *p);
    void BuildSexAndFace(QWidget *p);
    void BuildBirthDate(QWidget *p, const TPersonEditorNames &names);

    LiveChoices m_remembered;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QLineEdit *m_middleName = nullptr;
    QLabel *m_firstNameLabel = nullptr;
    QLabel *m_lastNameLabel = nullptr;
    QLabel *m_prefixLabel = nullptr;
    QMenu *m_prefixMenu = nullptr;
    TMenuBox *m_prefixes = nullptr;
    QRadioButton *m_male = nullptr;
    QRadioButton *m_female = nullptr;
    QLabel *m_icon = nullptr;
    TDateEdit *m_birthDate = nullptr;
    QLabel *m_birthDateLabel = nullptr;
    QWidget *m_moddle = nullptr;
    QCheckBox *m_celebrate = nullptr;
    QCheckBox *m_showOnTimeline = nullptr;
    TColorBox *m_timelineColors = nullptr;
    TColorBox *m_colors = nullptr;
    TForm_LookUpPick *m_picker = nullptr;
    std::vector<int> m_drawnFace;
    bool m_namesMarked = false;
    int m_labelShift = 0; // how far the fields stand right of their built-in place
};
