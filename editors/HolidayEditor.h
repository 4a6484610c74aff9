#pragma once
#include "editors/RepeatedEditor.h"

class TIconSheetBox;

// The property window of a holiday or a flag: the repeated event's pages and
// an icon picked from the event icon sheet, set on the object at once (it
// stays there after Cancel).
class TdetailHoliday : public TdetailRepeated
{
    Q_OBJECT
public:
    explicit TdetailHoliday(QWidget *parent = nullptr);

    void LoadFromObject() override;
    // A cell of the sheet was picked.
    void ImageIconsClick(const QString &iconName);

    TIconSheetBox *cmbIcons() const { return m_icons; }

private:
    TIconSheetBox *m_icons = nullptr;
};
