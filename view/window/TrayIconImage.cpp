#include "view/window/TrayIconImage.h"
#include "foundation/SettingsSchema.h"
#include "foundation/Utils.h"
#include <QFont>
#include <QPainter>

namespace {
// The shadow's colour, as window colours are kept (blue, green, red).
constexpr quint32 kTrayTextShadow = 0x000A0A2F;
} // namespace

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
        const QRect area = icon.rect().translated(s.SystrayHorzPosCorrection,
                                                  s.SystrayVertPosCorrection + (state == 3 ? 1 : 0));
        // A dark shadow above and to the left first: the pale shipped colour
        // alone hardly shows on the white page of the picture.
        p.setPen(ToQColor(kTrayTextShadow | 0xFF000000u));
        p.drawText(area.translated(0, -1), Qt::AlignCenter, text);
        const QRect bounds = p.boundingRect(area, Qt::AlignCenter, text);
        if (bounds.left() - 1 > 1)
            p.drawText(area.translated(-1, 0), Qt::AlignCenter, text);
        // Window colours use the low 24 bits; the stored alpha byte is unused.
        p.setPen(ToQColor(s.SystrayFontColor | 0xFF000000u));
        p.drawText(area, Qt::AlignCenter, text);
    }
    return icon;
}
