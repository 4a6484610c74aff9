#include "editors/HolidayEditor.h"

#include "editors/IconSheetBox.h"
#include "scene/Events.h"
#include "view/dialogs/DialogControls.h"
#include "view/drawing/IconSets.h"

#include <QLabel>

namespace {
// The event icon sheet has four cells a row.
constexpr int kEventSheetColumns = 4;
} // namespace

TdetailHoliday::TdetailHoliday(QWidget *parent) : TdetailRepeated(parent)
{
    setObjectName(QStringLiteral("detailHoliday"));
    setWindowTitle(QStringLiteral("Holiday"));
    QWidget *p = panelMain();
    MakePlainLabel(p, "lblIcons", QStringLiteral("Icon"), QRect(0, kRowsEnd + 2, kLabelWidth, 20));
    m_icons = new TIconSheetBox(p, "cmbIcons", QRect(kFieldLeft, kRowsEnd, 160, 24));
    connect(m_icons, &TIconSheetBox::IconPicked, this, &TdetailHoliday::ImageIconsClick);
    resize(width(), 520);
}

void TdetailHoliday::LoadFromObject()
{
    TdetailRepeated::LoadFromObject();
    TSceneObject *o = Object();
    if (!o)
        return;
    m_icons->SetIconName(o->iconName);
    if (const TIconSets *icons = Environment().icons)
        m_icons->SetSheet(icons->EventIconSheet, icons->EventIconNames, kEventSheetColumns);
}

void TdetailHoliday::ImageIconsClick(const QString &iconName)
{
    if (TSceneObject *o = Object()) {
        const bool changed = o->iconName != iconName;
        o->SetIconName(iconName);
        m_icons->SetIconName(iconName);
        ShowIcon(iconName);
        // The icon stays even when the editor is cancelled: the project must
        // keep it and a server project hear of it.
        if (changed)
            o->Changed(TChangeKind::Modified);
    }
    RequestRepaint();
    m_icons->setFocus();
}
