/*
 * Builds the reminder editor on the repeated-event editor: it names the window and sets a caption
 * on each of the seven weekday boxes of the repeats page.
 */
#include "editors/PromptEditor.h"

#include "editors/RecurrencePage.h"

#include <QCheckBox>

TdetailPrompt::TdetailPrompt(QWidget *parent) : TdetailRepeated(parent)
{
    setObjectName(QStringLiteral("detailPrompt"));
    setWindowTitle(QStringLiteral("Reminder"));
    const char *const days[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    for (int d = 0; d < 7; ++d)
        pnlRepeats()->WeekdayBox(d)->setText(QString::fromUtf8(days[d]));
}
