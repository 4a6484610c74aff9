#pragma once
#include <QImage>
#include <QString>

// The pictures of the contact entry kinds (Data/Images/ContactIcons/00.png ..
// 17.png), 20 x 18 on a transparent ground: a round badge in the kind's
// colour with its mark (phones a handset, mail an envelope, the services
// their initials).
namespace ContactIconArt {

constexpr int kCount = 18;
constexpr int kWidth = 20;
constexpr int kHeight = 18;

QImage icon(int number);
// "00.png" .. "17.png".
QString fileName(int number);

} // namespace ContactIconArt
