#pragma once
#include "ArtBase.h"

// The view's sprites, each at the position the drawing code addresses it by,
// and the other archives' pictures.
namespace SpriteArt {

constexpr int kSpriteCount = 58;

// Images 0..57 of "Sprites.org", in record order.
std::vector<AssetArt::ArtImage> sprites();

// "Icons.org": images 0..9, the link icons by file kind at 1 (16 patterns),
// the refusal sign at 9.
std::vector<AssetArt::ArtImage> icons();

// "MsgBox.org": frame halves 0 and 1, their overlays 2 and 3, kind icons 4..7
// (short confirmation, error, information, warning).
std::vector<AssetArt::ArtImage> msgBox();

// The size of the notice box the frame pieces make together.
constexpr int kNoticeWidth = 300;
constexpr int kNoticeHeight = 66;
constexpr int kKindIconSize = 52;

} // namespace SpriteArt
