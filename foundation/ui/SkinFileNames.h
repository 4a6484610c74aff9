#pragma once
#include <QLatin1String>

// Every skin file the dialog base, the question box, the password prompt, the
// scroll bar and the skinned buttons look up, relative to SkinFolder(). The
// skin generator in tools/ draws files of these names; lookups ignore case.
namespace SkinNames {
using N = QLatin1String;

// Window frame: header (normal 41 px and wide 69 px high), body edges (20 px
// wide, stretched down), bottom bar (54 px high). Left and right parts are drawn
// at their natural size, the middle parts stretched.
inline constexpr N TopLeft{"Windows/TopLeft.bmp"}, TopMid{"Windows/TopMid.bmp"}, TopRight{"Windows/TopRight.bmp"};
inline constexpr N WideTopLeft{"Windows/WideTopLeft.bmp"}, WideTopMid{"Windows/WideTopMid.bmp"},
    WideTopRight{"Windows/WideTopRight.bmp"};
inline constexpr N MidLeft{"Windows/MidLeft.bmp"}, MidRight{"Windows/MidRight.bmp"};
inline constexpr N BotLeft{"Windows/BotLeft.bmp"}, BotMid{"Windows/BotMid.bmp"}, BotRight{"Windows/BotRight.bmp"},
    BotRightResize{"Windows/BotRightResize.bmp"};
// Header icons are PNG files in this folder, named by the window.
inline constexpr N WindowsFolder{"Windows/"};

// Radio and check images, 18 x 18 PNG with alpha: 1 unchecked, 2 checked, 3 disabled.
inline constexpr N Radio[3] = {N{"Radio/Radio1.png"}, N{"Radio/Radio2.png"}, N{"Radio/Radio3.png"}};
inline constexpr N Checkbox[3] = {N{"Radio/Checkbox1.png"}, N{"Radio/Checkbox2.png"}, N{"Radio/Checkbox3.png"}};

// Glyphs of the question box (65 x 65) and the password prompt.
inline constexpr N GlyphQuestionRed{"Windows/GlyphQuestionRed.png"};
inline constexpr N GlyphQuestionGreen{"Windows/GlyphQuestionGreen.png"};
inline constexpr N GlyphPasswordRequest{"Windows/GlyphPasswordRequest.png"};

// Bottom buttons of a dialog (PNG with alpha). OK and Cancel are 48 x 28 with
// a glyph only; Yes, No and the wide Cancel stretch the same images by three
// slices (5 px ends) to their width and carry a caption.
inline constexpr N DialogButtonNormal{"Buttons/DialogNormal.png"};
inline constexpr N DialogButtonOver{"Buttons/DialogOver.png"};
inline constexpr N DialogButtonPushed{"Buttons/DialogPushed.png"};
inline constexpr N DialogButtonFocus{"Buttons/DialogFocus.png"};
inline constexpr N GlyphOk{"Buttons/Glyph_Ok.png"};         // about 20 x 20
inline constexpr N GlyphCancel{"Buttons/Glyph_Cancel.png"}; // about 20 x 20
// Header close button, about 24 x 24.
inline constexpr N CloseNormal{"Buttons/CloseNormal.png"};
inline constexpr N CloseOver{"Buttons/CloseOver.png"};
inline constexpr N ClosePushed{"Buttons/ClosePushed.png"};

// Scroll bar, 16 px wide bitmaps: thumb ends and middle, hot thumb, track ends
// and middle, hot track. The bottom ends are 13 px high; the "1" and "3" thumb
// parts are drawn with their bottom-left pixel's colour transparent.
inline constexpr N ScrollBar[12] = {
    N{"ScrollBar/Scr1.bmp"},    N{"ScrollBar/Scr2.bmp"},    N{"ScrollBar/Scr3.bmp"},
    N{"ScrollBar/ScrHot1.bmp"}, N{"ScrollBar/ScrHot2.bmp"}, N{"ScrollBar/ScrHot3.bmp"},
    N{"ScrollBar/ScrPad1.bmp"}, N{"ScrollBar/ScrPad2.bmp"}, N{"ScrollBar/ScrPad3.bmp"},
    N{"ScrollBar/ScrPadH1.bmp"}, N{"ScrollBar/ScrPadH2.bmp"}, N{"ScrollBar/ScrPadH3.bmp"},
};

inline constexpr N Options{"SkinOptions.ini"};
} // namespace SkinNames
