#pragma once
#include <QDate>
#include <QImage>
#include <QString>
#include <array>
#include <optional>

struct TSettingValues;

// The tray icon's picture: the skin's tray image for the pointer state (normal,
// hover, pressed; the locked set when locked) with today's weekday or day of
// the month drawn over it. Remembers what it drew last, so the periodic redraw
// of an unchanged icon costs nothing.
class TTrayIconImage {
public:
    // The text shown over the image: empty when locked or switched off; the
    // short weekday (first letter upper-case, second lower-case) or "dd".
    // `daysOfWeek` starts with Sunday.
    static QString TrayText(bool locked, int showInSystray, const QDate &today,
                            const std::array<QString, 7> &daysOfWeek);

    // State 0 is the state drawn last; states outside 1..3 draw nothing. The
    // new picture when something changed, nothing when it did not or when the
    // image is missing.
    std::optional<QImage> Update(int state, bool locked, const QDate &today,
                                 const TSettingValues &settings,
                                 const std::array<QImage, 6> &images,
                                 const std::array<QString, 7> &daysOfWeek);

    int TrayIconState = 1;
    QString TrayIconText;
    bool TrayIconLocked = true; // true at start forces the first drawing

private:
    bool m_drawn = false;
};
