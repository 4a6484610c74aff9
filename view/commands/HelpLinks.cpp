/*
 * Builds the program's website and support-mail links and adds them to the Help menu before About.
 * The HelpLinks functions turn a site and an address into URLs. THelpLinks feeds them the
 * settings, the current language and the version. Open passes the result to the opener and logs
 * any failure.
 */
#include "view/commands/HelpLinks.h"
#include "foundation/Langs.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ui/FormTranslator.h"
#include "view/commands/ContactCommands.h"
#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>

namespace {

QByteArray number(int n) { return QByteArray::number(n); }

} // namespace

QUrl HelpLinks::WebSiteUrl(const QString &site, const QString &webMainPage, const QString &languageName,
                           const TFileVersion &version)
{
    // StrictMode parsing makes a site with invalid characters give an invalid URL, which is
    // refused below.
    const QUrl base(site.trimmed(), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        base.host().isEmpty())
        return QUrl();
    // Query and fragment are dropped so that the path parts below can be appended directly.
    QByteArray url = base.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    while (url.endsWith('/')) // "https://host/" keeps its slash through StripTrailingSlash
        url.chop(1);
    const QString page = webMainPage.trimmed();
    // The page is percent-encoded, so a "/" in it becomes "%2F" and cannot add path levels.
    if (!page.isEmpty())
        url += "/locales/" + QUrl::toPercentEncoding(page);
    // The version numbers are run together; for example, 2.1.5 gives "from=quorvane_v215", and
    // Build is not used.
    url += "/index.shtml?from=quorvane_v" + number(version.Major) + number(version.Minor) +
           number(version.Release) + "&lang=" + QUrl::toPercentEncoding(languageName);
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QUrl HelpLinks::MailUsUrl(const QString &address, const TFileVersion &version)
{
    // The address is encoded as a contact's is, so it can add no header fields.
    const QUrl mail = ContactLinks::MailtoUrl(address);
    if (mail.isEmpty())
        return QUrl();
    return QUrl::fromEncoded(mail.toEncoded() + "?subject=Quorvane%20ver." + number(version.Major) + '.' +
                                 number(version.Minor) + '.' + number(version.Release) + '.' +
                                 number(version.Build),
                             QUrl::StrictMode);
}

THelpLinks::THelpLinks(const TSettingValues &settings, const TLangs &langs, TFileVersion version, Opener openUrl)
    : m_settings(settings), m_langs(langs), m_version(version), m_open(std::move(openUrl))
{
    // Without an opener, the desktop's URL handling is used.
    if (!m_open)
        m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

QUrl THelpLinks::WebSiteAddress() const
{
    return HelpLinks::WebSiteUrl(m_settings.WebSite, m_langs.WebMainPage(), m_langs.CurrentLanguageName(),
                                 m_version);
}

QUrl THelpLinks::MailUsAddress() const { return HelpLinks::MailUsUrl(m_settings.SupportEmail, m_version); }

bool THelpLinks::Open(const QUrl &url, const char *what)
{
    // An empty or invalid URL, which is what the builders give for unusable settings, is logged as
    // a failure without calling the opener.
    if (url.isValid() && !url.isEmpty() && m_open(url))
        return true;
    ProgramLog().Add(QStringLiteral("Error: Can't open ") + QLatin1String(what) + '.');
    return false;
}

bool THelpLinks::NWebSiteClick() { return Open(WebSiteAddress(), "website"); }
bool THelpLinks::NMailUsClick() { return Open(MailUsAddress(), "the mail program"); }

void InstallHelpLinks(QMenuBar *bar, std::shared_ptr<THelpLinks> links)
{
    QMenu *help = bar->findChild<QMenu *>(QStringLiteral("NHelpMenu"));
    // Without a Help menu or a links object, nothing is installed.
    if (!help || !links)
        return;
    QAction *about = help->findChild<QAction *>(QStringLiteral("NAbout"));
    // Each action is parented to the Help menu and inserted before About; when About is missing,
    // it is appended at the end.
    auto item = [&](const char *name, const char *caption, bool (THelpLinks::*command)()) {
        auto *a = new QAction(QString::fromLatin1(caption), help);
        a->setObjectName(QString::fromLatin1(name));
        help->insertAction(about, a);
        // The lambda copies the shared pointer, so the links object stays alive as long as the
        // connection does.
        QObject::connect(a, &QAction::triggered, help, [links, command] { ((*links).*command)(); });
    };
    item("NWebSite", "Program Website", &THelpLinks::NWebSiteClick);
    item("NMailUs", "E-mail Us", &THelpLinks::NMailUsClick);
    // The separator goes between the new items and About.
    if (about)
        help->insertSeparator(about);
    TranslateMenu(bar);
}

void InstallHelpLinks(QMenuBar *bar, const TProgramSettings &settings)
{
    // The version comes from the settings' four version fields, with the current Langs() instance
    // for the language.
    const TSettingValues &values = settings;
    InstallHelpLinks(bar, std::make_shared<THelpLinks>(values, Langs(),
                                                       TFileVersion{settings.VerMajor, settings.VerMinor,
                                                                    settings.VerRelease, settings.VerBuild}));
}
