/*
 * Runs one HTTP(S) update check at a time. CheckForUpdates builds a query describing this copy,
 * startDownload sends it under a deadline timer, onReadyRead collects the body under a size cap,
 * and onFinished passes the outcome to readAnswer. readAnswer saves the body as Update.ini and
 * reads the offered version back from it. It compares that version with the program's own, the one
 * stored in the settings file and the one announced this run, and stores a newer one. finish
 * records the result, shows it through the scene, and emits checkFinished; m_reply is set only
 * while a request runs.
 */
#include "view/commands/UpdateCheck.h"
#include "foundation/DesktopIntegration.h"
#include "foundation/Langs.h"
#include "foundation/ProgramFolders.h"
#include "foundation/ProgramLog.h"
#include "foundation/ProgramSettings.h"
#include "foundation/ProgramTexts.h"
#include "foundation/ui/FormTranslator.h"
#include "platform/IniFile.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"
#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace {

// The same section name is used for reading the server's answer and for the announced numbers kept
// in the settings file.
const QString kSection = QStringLiteral("ONLINE UPDATE DATA");
const char *const kUserAgent = "Quorvane update system";
// Passed to ShowNotice for both the success notice and the failure notice.
constexpr int kNoticeSeconds = 5;

// The desktop's proxy settings, asked anew for every request.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return systemProxyForQuery(query);
    }
};

QString encoded(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The check address, or an invalid URL when the setting names no web server:
// the answer must come over HTTP(S), never from a file or another scheme.
QUrl checkUrl(const QString &base, const QString &query)
{
    // Trailing slashes are dropped so that a base with or without a final '/' gives the same
    // ".../check.php" and never a double slash.
    QString address = base.trimmed();
    while (address.endsWith(u'/'))
        address.chop(1);
    // StrictMode makes a malformed address invalid instead of silently repairing it, so the test
    // below rejects it.
    QUrl url(address + QStringLiteral("/check.php"), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An empty host catches relative paths and scheme-only strings that QUrl can still call valid.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    // Query has already percent-encoded each value, so StrictMode takes the query as given.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

} // namespace

// The network manager and the timer are children of this object, so Qt deletes them with it.
TUpdateForm::TUpdateForm(TScene &scene, TProgramSettings &settings, TUpdateFormOptions options,
                         QObject *parent)
    : QObject(parent)
    , m_scene(scene)
    , m_settings(settings)
    , m_options(std::move(options))
    , m_network(new QNetworkAccessManager(this))
    , m_deadline(new QTimer(this))
{
    setObjectName(QStringLiteral("UpdateCheck"));
    // Tests turn this off to reach loopback servers directly; the manager takes ownership of the
    // factory.
    if (m_options.systemProxy)
        m_network->setProxyFactory(new SystemProxyFactory);
    // The deadline covers the whole check, not just idle time: it runs from the request until
    // onFinished stops it.
    m_deadline->setSingleShot(true);
    // Aborting makes the reply finish with an error; m_timedOut lets onFinished log a timeout
    // instead of the abort's error text.
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_timedOut = true;
            m_reply->abort();
        }
    });
}

TUpdateForm::~TUpdateForm()
{
    // Disconnecting first keeps the abort's finished signal from reaching onFinished while this
    // object is being destroyed; the reply is released with deleteLater rather than deleted at
    // once.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString TUpdateForm::AnswerFile()
{
    // Removed at the start of each check and rewritten only when an answer arrives whole.
    return ProgramFolders().settingsFolder + QStringLiteral("Update.ini");
}

QString TUpdateForm::Query() const
{
    // An injected language name wins; an empty name from either source falls back to "English".
    QString language = m_options.languageName ? m_options.languageName() : Langs().CurrentLanguageName();
    if (language.isEmpty())
        language = QStringLiteral("English");
    // "0x0x0" is sent when there is no primary screen; otherwise it is width x height x colour
    // depth, e.g. "1920x1080x32".
    QString resolution = QStringLiteral("0x0x0");
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resolution = QStringLiteral("%1x%2x%3")
                         .arg(screen->geometry().width())
                         .arg(screen->geometry().height())
                         .arg(Desktop::ScreenColorDepth());
    const QString version = QStringLiteral("%1.%2.%3.%4")
                                .arg(m_settings.VerMajor)
                                .arg(m_settings.VerMinor)
                                .arg(m_settings.VerRelease)
                                .arg(m_settings.VerBuild);
    // The server knows Windows version codes only; 0 is its "unknown".
    const QStringList items = {
        QStringLiteral("ver=") + encoded(version),
        QStringLiteral("mark=") + encoded(m_settings.VersionMarker),
        QStringLiteral("lang=") + encoded(language),
        QStringLiteral("os=0"),
        QStringLiteral("res=") + encoded(resolution),
        QStringLiteral("rnd=") + QString::number(QRandomGenerator::global()->bounded(2147483647)),
    };
    // rnd is a fresh number in [0, 2147483647) for each query, so every request address differs;
    // together with AlwaysNetwork this keeps caches from answering.
    return items.join(u'&');
}

void TUpdateForm::CheckForUpdates(bool silent, bool force)
{
    // A running check is neither doubled nor restarted, and its silent flag stays as it was.
    if (m_reply)
        return;
    m_result = Running;
    m_versionName.clear();
    m_comments.clear();
    m_silent = silent;
    // Without force, once a check has finished in this run, nothing is sent and no result is shown
    // or signalled.
    if (m_checkDoneThisRun && !force)
        return;
    // The old answer goes first, so Update.ini never holds an earlier check's answer when this one
    // fails.
    QFile::remove(AnswerFile());
    const QUrl url = checkUrl(m_settings.UpdateServer, Query());
    if (!url.isValid()) {
        ProgramLog().Add(QStringLiteral("Error: the update server address is not an http(s) address: ") +
                         m_settings.UpdateServer);
        // A bad address counts as this run's check, so AutomaticCheck does not retry it on every
        // call; the failure is still shown unless the check is silent.
        m_checkDoneThisRun = true;
        finish(Failure);
        return;
    }
    startDownload(url);
}

void TUpdateForm::AutomaticCheck()
{
    // Silent and unforced, so there is at most one automatic check per run and none while the
    // setting is off.
    if (m_settings.CheckNewVersionsOnline && !m_checkDoneThisRun)
        CheckForUpdates(true, false);
}

void TUpdateForm::NOnlineCheckClick()
{
    if (ISceneView *view = m_scene.Hooks().view)
        view->AllowRendering();
    // Switching off also clears m_checkDoneThisRun, so a later AutomaticCheck, once the setting is
    // on again, checks anew; switching on runs a forced, non-silent check at once.
    if (m_settings.CheckNewVersionsOnline) {
        m_settings.CheckNewVersionsOnline = false;
        m_checkDoneThisRun = false;
    } else {
        m_settings.CheckNewVersionsOnline = true;
        CheckForUpdates(false, true);
    }
    // m_item is a QPointer, so an action deleted with its menu leaves it null and it is skipped.
    if (m_item)
        m_item->setChecked(m_settings.CheckNewVersionsOnline);
}

QAction *TUpdateForm::AddMenuItem(QMenu &options)
{
    auto *item = new QAction(tr("Check for new version online"), &options);
    item->setObjectName(QStringLiteral("NOnlineCheck"));
    item->setCheckable(true);
    item->setChecked(m_settings.CheckNewVersionsOnline);
    const QList<QAction *> existing = options.actions();
    // Inserted before the first existing action, or appended when the menu is empty.
    options.insertAction(existing.isEmpty() ? nullptr : existing.first(), item);
    connect(item, &QAction::triggered, this, [this] { NOnlineCheckClick(); });
    m_item = item;
    return item;
}

void TUpdateForm::startDownload(const QUrl &url)
{
    // onReadyRead and onFinished read this per-request state, so it is reset before each request.
    m_answer.clear();
    m_refused = false;
    m_timedOut = false;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    // AlwaysNetwork bypasses the manager's cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Redirects may only lead from http to http(s) and from https to https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A redirect chain longer than five ends in an error and counts as a failure.
    request.setMaximumRedirectsAllowed(5);
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &TUpdateForm::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateForm::onFinished);
    // Clamped to at least 1 ms, so a zero or negative timeoutMs still arms the deadline.
    m_deadline->start(std::max(1, m_options.timeoutMs));
}

void TUpdateForm::onReadyRead()
{
    // Data that arrives after a refusal, while the abort takes effect, is ignored.
    if (!m_reply || m_refused)
        return;
    // The Content-Length header is checked on every call, before any byte is kept.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    bool known = false;
    const qint64 total = length.toLongLong(&known);
    // Without a length nothing is fetched; a length over the limit is not read.
    if (!length.isValid() || !known || total > kMaxAnswerBytes) {
        m_refused = true;
        m_reply->abort();
        return;
    }
    // Reads at most one byte past the limit, so a body that outgrows its announced length is
    // caught without being read whole; e.g. with 65 000 bytes kept, at most 537 more are read, and
    // 65 537 trips the test below.
    m_answer += m_reply->read(kMaxAnswerBytes + 1 - m_answer.size());
    if (m_answer.size() > kMaxAnswerBytes) {
        m_refused = true;
        m_reply->abort();
    }
}

void TUpdateForm::onFinished()
{
    // A null m_reply means this reply was already handled, so a repeated finished is ignored.
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Stopped before the final read so the timer cannot abort a reply that has already ended.
    m_deadline->stop();
    // For an empty body, readyRead may never have fired; this call still runs the length check, so
    // a missing Content-Length is refused even then.
    if (reply->error() == QNetworkReply::NoError)
        onReadyRead(); // the rest, or the length check of an empty answer
    // An abort always leaves an error, but the two flags decide the logged reason, a timeout ahead
    // of a refusal.
    const bool complete = reply->error() == QNetworkReply::NoError && !m_refused && !m_timedOut;
    if (!complete)
        ProgramLog().Add(QStringLiteral("Update check failed: ") +
                         (m_timedOut   ? QStringLiteral("no answer in time")
                          : m_refused ? QStringLiteral("answer refused (no length, or over 64 KiB)")
                                      : reply->errorString()));
    // Cleared before finish so that a checkFinished handler sees IsRunning() false and can start a
    // new check.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    finish(readAnswer(complete));
}

int TUpdateForm::readAnswer(bool complete)
{
    // Every finished download counts as the run's check, whether it succeeded or failed.
    m_checkDoneThisRun = true;
    if (!complete)
        return Failure;
    // QSaveFile writes to a temporary file and replaces Update.ini only on commit, so a failed
    // write leaves no partial answer.
    QSaveFile out(AnswerFile());
    if (!out.open(QIODevice::WriteOnly) || out.write(m_answer) != m_answer.size() || !out.commit()) {
        ProgramLog().Add(QStringLiteral("Error: cannot write ") + AnswerFile());
        return Failure;
    }
    // The body is read back through IniFile, so it must be in ini form. The texts are read before
    // the build test and stay set even when the answer then fails.
    const IniFile answer(AnswerFile());
    m_comments = answer.readString(kSection, QStringLiteral("Comments"));
    m_versionName = answer.readString(kSection, QStringLiteral("VersionName"));
    // -1 marks a missing VerBuild and fails the whole answer. The other parts default to major 1,
    // minor 0 and release 0.
    const qint64 build = answer.readInt64(kSection, QStringLiteral("VerBuild"), -1);
    if (build == -1)
        return Failure;
    const qint64 major = answer.readInt64(kSection, QStringLiteral("VerMajor"), 1);
    const qint64 minor = answer.readInt64(kSection, QStringLiteral("VerMinor"), 0);
    const qint64 release = answer.readInt64(kSection, QStringLiteral("VerRelease"), 0);
    // A version no release can have is not stored: it would silence every
    // later announcement.
    if (!VersionInRange(major, minor, release, build)) {
        ProgramLog().Add(QStringLiteral("Update check failed: the answer's version is out of range"));
        return Failure;
    }

    // Stored numbers that are missing default to the program's own version.
    const IniFile stored(m_settings.SettingsFile());
    const qint64 own = VersionNumber(m_settings.VerMajor, m_settings.VerMinor, m_settings.VerRelease);
    const qint64 storedMajor = stored.readInt64(kSection, QStringLiteral("MajorNum"), m_settings.VerMajor);
    const qint64 storedMinor = stored.readInt64(kSection, QStringLiteral("MinorNum"), m_settings.VerMinor);
    const qint64 storedRelease = stored.readInt64(kSection, QStringLiteral("ReleaseNum"), m_settings.VerRelease);
    // Numbers out of range that an earlier answer left behind count for nothing.
    const qint64 announced = VersionInRange(storedMajor, storedMinor, storedRelease)
                                 ? VersionNumber(storedMajor, storedMinor, storedRelease)
                                 : own;
    // The offer must beat the highest of the three; e.g. own 2.5.1 (20501) and stored 2.6.0
    // (20600): an offered 2.6.0 gives NoNewerVersion, and 2.7.0 (20700) gives NewerVersion.
    const qint64 reference = std::max({own, announced, m_announcedThisRun});
    // The range test matters here: minor 100 would make 1.100.0 equal 2.0.0, both 20000.
    const qint64 offered = VersionNumber(major, minor, release);
    if (offered <= reference)
        return NoNewerVersion;
    // Also kept in memory, so the same offer is not announced twice in one run even if the
    // settings file cannot be written.
    m_announcedThisRun = offered;
    // The casts cannot overflow, because VersionInRange has limited every part to 65535.
    storeAnnounced(int(major), int(minor), int(release));
    return NewerVersion;
}

void TUpdateForm::storeAnnounced(int major, int minor, int release)
{
    const QString path = m_settings.SettingsFile();
    IniFile ini;
    // An existing file that cannot be read is left alone rather than replaced.
    if (!ini.load(path) && QFile::exists(path)) {
        ProgramLog().Add(QStringLiteral("Error: cannot read ") + path);
        return;
    }
    // The path is set explicitly so that save targets the settings file whether or not load
    // succeeded.
    ini.setPath(path);
    ini.writeInteger(kSection, QStringLiteral("MajorNum"), major);
    ini.writeInteger(kSection, QStringLiteral("MinorNum"), minor);
    ini.writeInteger(kSection, QStringLiteral("ReleaseNum"), release);
    if (!ini.save())
        ProgramLog().Add(QStringLiteral("Error: cannot write ") + path);
}

void TUpdateForm::showResult()
{
    INoticeBox *notices = m_scene.Hooks().notices;
    switch (m_result) {
    case NewerVersion: {
        // The texts come from the server; the page comes from the settings and is joined with
        // "<br>" only when both are present.
        QString memo = m_comments;
        const QString page = m_settings.UpdatePage.trimmed();
        if (!page.isEmpty())
            memo += (memo.isEmpty() ? QString() : QStringLiteral("<br>")) + page;
        // Added even for a silent check: only the other two results are withheld when silent.
        m_scene.AddUpdateNotice(m_versionName, memo);
        break;
    }
    case NoNewerVersion:
        if (!m_silent && notices)
            notices->ShowNotice(TNoticeKind::Information, Texts().LNG_ConnectionOk, kNoticeSeconds, true, true);
        break;
    case Failure:
        if (!m_silent && notices) {
            // The notice names just the host when the setting parses to one, otherwise the setting
            // as written.
            const QString host = QUrl(m_settings.UpdateServer.trimmed()).host();
            notices->ShowNotice(TNoticeKind::Warning,
                                Texts().LNG_CantConnect + (host.isEmpty() ? m_settings.UpdateServer : host),
                                kNoticeSeconds, true, true);
        }
        break;
    // Running, and any other value, shows nothing.
    default:
        break;
    }
}

void TUpdateForm::finish(int result)
{
    // Stored before showResult, which reads m_result, and before the signal, so handlers see the
    // final ResultCode().
    m_result = result;
    showResult();
    emit checkFinished(result);
}

TUpdateForm *InstallUpdateCheck(QWidget &window, TScene &scene, TProgramSettings &settings)
{
    // Default options apply: a 30-second deadline, the loaded language and the system proxy. The
    // window owns the check.
    auto *check = new TUpdateForm(scene, settings, {}, &window);
    // Without an "NOptionsMenu" child, the check is still made but gets no menu item.
    if (auto *options = window.findChild<QMenu *>(QStringLiteral("NOptionsMenu"))) {
        check->AddMenuItem(*options);
        TranslateMenu(options);
    }
    return check;
}
