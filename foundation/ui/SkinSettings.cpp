/*
 * Keeps the skin's colours and right indention in one TSkinSettings, created on the first call to
 * SkinSettings() and filled from SkinOptions.ini when that file exists. FreeSkinSettings() drops
 * the instance, so the next call reads the file again. Colours are read in the file's byte order
 * and swapped into the program's.
 */
#include "SkinSettings.h"

#include "SkinFiles.h"
#include "foundation/Utils.h"
#include "platform/IniFile.h"

#include <memory>

namespace {

std::unique_ptr<TSkinSettings> &instance()
{
    static std::unique_ptr<TSkinSettings> settings;
    return settings;
}

uint32_t readColor(const IniFile &ini, const QString &key, uint32_t fileDefault)
{
    const auto parsed = IniFile::parseInteger(ini.readString(QStringLiteral("WindowsColors"), key));
    // A missing or unparseable entry falls back to fileDefault, which is in the file's layout and
    // is swapped like a read value.
    const uint32_t value = parsed ? static_cast<uint32_t>(*parsed) : fileDefault;
    return TSkinSettings::SwapRedBlue(value);
}

} // namespace

TSkinSettings::TSkinSettings()
    : BackgroundColor(SwapRedBlue(0x00BE8D71u))
    , FrameColor(SwapRedBlue(0x00C9AB89u))
    , FontColor(0)
    , FontColorDisabled(SwapRedBlue(0x00945743u))
    , ButtonsRightIndention(21)
{
}

void TSkinSettings::Load(const QString &iniPath)
{
    const IniFile ini(iniPath);
    BackgroundColor = readColor(ini, QStringLiteral("BackgroundColor"), 0x00BE8D71u);
    FrameColor = readColor(ini, QStringLiteral("FrameColor"), 0x00C9AB89u);
    FontColor = readColor(ini, QStringLiteral("FontColor"), 0);
    FontColorDisabled = readColor(ini, QStringLiteral("FontColorDisabled"), 0x00945743u);
    ButtonsRightIndention = ini.readInteger(QStringLiteral("Options"), QStringLiteral("ButtonsRightIndention"), 21);
}

uint32_t TSkinSettings::SwapRedBlue(uint32_t color)
{
    return ::SwapRedBlue(color);
}

TSkinSettings &SkinSettings()
{
    auto &settings = instance();
    if (!settings) {
        settings = std::make_unique<TSkinSettings>();
        const QString path = SkinFilePath(QStringLiteral("SkinOptions.ini"));
        // Without the file, the defaults stay and the missing file is logged once.
        if (!path.isEmpty())
            settings->Load(path);
        else
            LogMissingSkinFile(QStringLiteral("SkinOptions.ini"));
    }
    return *settings;
}

void FreeSkinSettings()
{
    instance().reset();
}

QColor SkinQColor(uint32_t color)
{
    // Red comes from the low byte; bits 24 to 31 are ignored, so the colour is always opaque.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
