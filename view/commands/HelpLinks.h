#pragma once
#include "foundation/Utils.h"
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QMenuBar;
class TLangs;
class TProgramSettings;
struct TSettingValues;

// The Help menu's links: the program's web site in the user's language and a
// mail to the support address. Both addresses come from the settings; the
// language's page name and name come from the language's files, so every
// part taken from outside is percent-encoded and can never add a path step
// or a query field of its own.
namespace HelpLinks {

// site + "/locales/" + page + "/index.shtml?from=quorvane_v" + major minor
// release + "&lang=" + language. A language without a page name gets the
// site's own index page. Empty for a site that is not an http(s) address.
QUrl WebSiteUrl(const QString &site, const QString &webMainPage, const QString &languageName,
                const TFileVersion &version);

// "mailto:" + address + "?subject=Quorvane%20ver." + major.minor.release.build;
// empty for a blank address.
QUrl MailUsUrl(const QString &address, const TFileVersion &version);

} // namespace HelpLinks

// The two commands of the Help menu. The opener is the desktop's
// (QDesktopServices::openUrl) unless a test gives its own.
class THelpLinks {
public:
    using Opener = std::function<bool(const QUrl &)>;

    THelpLinks(const TSettingValues &settings, const TLangs &langs, TFileVersion version, Opener openUrl = {});

    QUrl WebSiteAddress() const;
    QUrl MailUsAddress() const;
    // True when the desktop was asked to open the address and did.
    bool NWebSiteClick();
    bool NMailUsClick();

private:
    bool Open(const QUrl &url, const char *what);

    const TSettingValues &m_settings;
    const TLangs &m_langs;
    TFileVersion m_version;
    Opener m_open;
};

// Puts "Program Website" (NWebSite) and "E-mail Us" (NMailUs) into the Help
// menu above About... and translates them. The commands live as long as the menu.
void InstallHelpLinks(QMenuBar *bar, std::shared_ptr<THelpLinks> links);
// The same for the main window: the settings' addresses, the program's
// version and the current language, opened by the desktop.
void InstallHelpLinks(QMenuBar *bar, const TProgramSettings &settings);
