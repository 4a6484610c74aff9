#include "view/window/TrayIconImage.h"
#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include <QFont>
#include <QPainter>

QString TTrayIconImage::TrayText(bool locked, int showInSystray, const QDate &today,
                                 const std::array<QString, 7> &daysOfWeek)
{
    if (locked || showInSystray == 0 || !today.isValid())
        return QString();
    if (showInSystray == 1) {
        // QDate counts Monday as 1 and Sunday as 7; the texts start with Sunday.
        const QString name = daysOfWeek[today.dayOfWeek() % 7].left(2);
        if (name.isEmpty())
            return QString();
        return name.left(1).toUpper() + name.mid(1).toLower();
    }
    return today.toString(QStringLiteral("dd"));
}

std::optional<QImage> TTrayIconImage::Update(int state, bool locked, const QDate &today,
                                             const TSettingValues &s,
                                             const std::array<QImage, 6> &images,
                                             const std::array<QString, 7> &daysOfWeek)
{
    if (state == 0)
        state = TrayIconState;
    if (state < 1 || state > 3)
        return std::nullopt;
    const QImage &base = images[size_t(state - 1 + (locked ? 3 : 0))];
    if (base.isNull())
        return std::nullopt;
    const QString text = TrayText(locked, s.ShowInSystray, today, daysOfWeek);
    if (m_drawn && state == TrayIconState && locked == TrayIconLocked && text == TrayIconText)
        return std::nullopt;
    m_drawn = true;
    TrayIconState = state;
    TrayIconLocked = locked;
    TrayIconText = text;

    QImage icon = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!text.isEmpty()) {
        QPainter p(&icon);
        QFont font(s.SystrayFontName);
        font.setPointSize(qMax(1, s.SystrayFontSize));
        font.setBold(s.SystrayFontIsBold);
        p.setFont(font);
        // Window colours use the low 24 bits; the stored alpha byte is unused.
        p.setPen(ToQColor(s.SystrayFontColor | 0xFF000000u));
        const QRect area = icon.rect().translated(s.SystrayHorzPosCorrection,
                                                  s.SystrayVertPosCorrection + (state == 3 ? 1 : 0));
        p.drawText(area, Qt::AlignCenter, text);
    }
    return icon;
}
