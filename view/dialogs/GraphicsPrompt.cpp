/*
 * Asks, at start-up, whether to get a newer graphics runtime, quit, or carry on. The window's
 * texts come from the current language's Internal.ini, with built-in English wherever that file
 * cannot be read. The download address comes from the same language's Service.ini. Each of the
 * three buttons first runs the base window's own click handling and then does its own part.
 * Opening the page and ending the process go through replaceable static functions.
 */
#include "GraphicsPrompt.h"

#include "DialogControls.h"
#include "foundation/Langs.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ui/SkinButtons.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <cstdlib>
#include <optional>

namespace {

constexpr char kOptions[] = "OPTIONS";

// Example: language "English" gives DataFolder() + "Langs/English/".
QString languageFolder(const QString &language)
{
    return DataFolder() + QStringLiteral("Langs/") + language + QLatin1Char('/');
}

// With no file, the built-in text is returned. With a file, the built-in text is also passed on as
// the default for that key.
QString languageText(const std::optional<IniFile> &ini, const char *section, const char *key, const char *def)
{
    const QString fallback = QString::fromUtf8(def);
    return ini ? ini->readString(QLatin1String(section), QLatin1String(key), fallback) : fallback;
}

} // namespace

// The defaults do the real work; either may be replaced, or emptied so that the click skips that
// step.
std::function<void(const QUrl &)> TfrmDirectX9Prompt::OpenPage = [](const QUrl &page) {
    QDesktopServices::openUrl(page);
};
std::function<void(int)> TfrmDirectX9Prompt::EndProcess = [](int code) { std::exit(code); };

TfrmDirectX9Prompt::TfrmDirectX9Prompt(QWidget *parent) : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("frmDirectX9Prompt"));
    setWindowTitle(QStringLiteral("Quorvane"));
    SetIconFileName(QStringLiteral("IconInfo.png"));
    resize(420, 190);

    // Read once, here, so DownloadPage later uses the language that was current when the window
    // was made.
    m_language = ReadSettingString(QLatin1String(kOptions), QStringLiteral("CurrentLanguage"), QStringLiteral("English"));
    const std::optional<IniFile> internal = ReadLanguageFile(languageFolder(m_language), QStringLiteral("Internal.ini"));

    m_message = MakePlainLabel(this, "LabelMsg",
                               languageText(internal, "Messages", "MSG_DIRECTX_VERSION",
                                            "Version 9.0 (or higher) of DirectX is required to run."),
                               QRect(24, 50, 372, 60));
    m_message->setWordWrap(true);
    m_dontCheck = MakeSkinCheckBox(this, "CheckboxDontCheckDirectX",
                                   languageText(internal, "Messages", "MSG_DONT_SHOW_WINDOW", "Don't show again"),
                                   QRect(24, 116, 372, 20));
    ButtonYes()->setText(languageText(internal, "Buttons", "BTN_Download", "Download_"));
    ButtonNo()->setText(languageText(internal, "Buttons", "BTN_Exit", "Exit_"));
    ButtonCancelWide()->setText(languageText(internal, "Buttons", "BTN_Continue", "Continue_"));

    // Each choice does the window's own closing first, then its part.
    disconnect(ButtonYes(), &QPushButton::clicked, this, &TFormSkinned::ButtonYesClick);
    disconnect(ButtonNo(), &QPushButton::clicked, this, &TFormSkinned::ButtonNoClick);
    disconnect(ButtonCancelWide(), &QPushButton::clicked, this, &TFormSkinned::ButtonCancelWideClick);
    connect(ButtonYes(), &QPushButton::clicked, this, &TfrmDirectX9Prompt::ButtonYesClick);
    connect(ButtonNo(), &QPushButton::clicked, this, &TfrmDirectX9Prompt::ButtonNoClick);
    connect(ButtonCancelWide(), &QPushButton::clicked, this, &TfrmDirectX9Prompt::ButtonCancelWideClick);
}

TfrmDirectX9Prompt::~TfrmDirectX9Prompt() = default;

void TfrmDirectX9Prompt::FormShow()
{
    // The base FormShow runs first, then the choice of buttons is changed and the row is laid out
    // again.
    TFormSkinned::FormShow();
    ButtonOk()->hide();
    ButtonCancel()->hide();
    ButtonYes()->show();
    ButtonNo()->show();
    ButtonCancelWide()->show();
    ArrangeButtons();
}

QUrl TfrmDirectX9Prompt::DownloadPage() const
{
    const std::optional<IniFile> service = ReadLanguageFile(languageFolder(m_language), QStringLiteral("Service.ini"));
    // When Service.ini cannot be read the page part is empty, and the address becomes
    // "<site>/locales//download.shtml#getdirectx".
    const QString page = service ? service->readString(QStringLiteral("SERVICE INFORMATION"), QStringLiteral("WebMainPage"))
                                 : QString();
    return QUrl(QLatin1String(kMakerSite) + QStringLiteral("/locales/") + page +
                QStringLiteral("/download.shtml#getdirectx"));
}

void TfrmDirectX9Prompt::ButtonYesClick()
{
    TFormSkinned::ButtonYesClick();
    // The page is opened before the process ends, because nothing runs after EndProcess.
    if (OpenPage)
        OpenPage(DownloadPage());
    if (EndProcess)
        EndProcess(1);
}

void TfrmDirectX9Prompt::ButtonNoClick()
{
    TFormSkinned::ButtonNoClick();
    if (EndProcess)
        EndProcess(1);
}

void TfrmDirectX9Prompt::ButtonCancelWideClick()
{
    TFormSkinned::ButtonCancelWideClick();
    // Only a checked box writes the setting; an unchecked box leaves any value already stored.
    if (m_dontCheck->isChecked())
        WriteSettingString(QLatin1String(kOptions), QStringLiteral("DontCheckDirectX"), QStringLiteral("1"));
}

void ShowDirectX9Prompt(QWidget *parent)
{
    // The prompt lives on the stack, so it is freed as soon as ShowModal returns; that happens
    // only when Continue was chosen, or when EndProcess has been replaced.
    TfrmDirectX9Prompt prompt(parent);
    prompt.ShowModal();
}
