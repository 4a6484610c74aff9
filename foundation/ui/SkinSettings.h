#pragma once
#include <QColor>
#include <QString>
#include <cstdint>

// Colours and margins of the skin, read once from SkinFolder() + "SkinOptions.ini".
// The file writes colours as "$00RRGGBB"; the fields hold them in the program's
// colour layout (red in the low byte), so they compare with every other colour.
class TSkinSettings
{
public:
    TSkinSettings();
    // Reads the file; a missing file or an unreadable value keeps the default.
    void Load(const QString &iniPath);

    uint32_t BackgroundColor;
    uint32_t FrameColor;
    uint32_t FontColor;
    uint32_t FontColorDisabled;
    int ButtonsRightIndention;

    // Exchanges the lowest and the third byte: $00RRGGBB <-> $00BBGGRR.
    static uint32_t SwapRedBlue(uint32_t color);
};

// The one instance, read on first use from the current skin folder.
TSkinSettings &SkinSettings();
// Forgets the instance, so the next SkinSettings() reads the file again
// (shutdown, and tests that switch skin folders).
void FreeSkinSettings();

// A skin colour (red in the low byte, the high byte ignored) as an opaque QColor.
QColor SkinQColor(uint32_t color);
