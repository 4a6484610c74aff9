#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QUrl;
class QWidget;
class TProgramSettings;
class TScene;

struct TUpdateFormOptions {
    // The longest a whole check may take before it counts as failed.
    int timeoutMs = 30000;
    // The current language's name; null: the loaded language ("English" before any).
    std::function<QString()> languageName;
    // Go through the desktop's proxy configuration (tests talk to the loopback
    // address directly).
    bool systemProxy = true;
};

// The online update check. One check at a time asks the update server
// (UpdateServer + "/check.php" with a query describing this copy) over HTTP,
// keeps the small ini answer as Update.ini and reads it back. A version newer
// than the program's own and than every one announced before is stored in the
// settings file and announced once as an important task in the tasks folder.
// The manual check also reports "no newer version" and failures in the notice
// box; the automatic one stays silent.
//
// Nothing in the answer is ever run or opened: its texts become the task's
// name and memo as plain text, and the download page the task names comes
// from the settings (UpdatePage), never from the answer. Answers over
// kMaxAnswerBytes, without a Content-Length, without VerBuild, or that do not
// arrive within the timeout count as failures.
class TUpdateForm : public QObject {
    Q_OBJECT
public:
    enum Result { NewerVersion = 0, NoNewerVersion = 1, Failure = 2, Running = 3 };
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;

    TUpdateForm(TScene &scene, TProgramSettings &settings, TUpdateFormOptions options = {},
                QObject *parent = nullptr);
    ~TUpdateForm() override;

    // Starts a check and returns at once. Refused while one runs; without force
    // only the first finished check of a run is made.
    void CheckForUpdates(bool silent, bool force);
    // The main window's periodic call: the one silent check of a run, while
    // CheckNewVersionsOnline is set.
    void AutomaticCheck();
    // The Options menu's switch: off stops the automatic check, on checks at once.
    void NOnlineCheckClick();

    // The switch in the Options menu (NOnlineCheck), first in it.
    QAction *AddMenuItem(QMenu &options);

    bool IsRunning() const { return m_reply != nullptr; }
    int ResultCode() const { return m_result; }
    bool CheckDoneThisRun() const { return m_checkDoneThisRun; }
    const QString &VersionName() const { return m_versionName; }
    const QString &Comments() const { return m_comments; }
    // Update.ini in the settings folder: the last answer as it came.
    static QString AnswerFile();
    // The query the server gets: ver, mark, lang, os, res, rnd, each value
    // percent-encoded.
    QString Query() const;
    // The version as the answer and the stored numbers are compared.
    static qint64 VersionNumber(qint64 major, qint64 minor, qint64 release)
    {
        return major * 10000 + minor * 100 + release;
    }
    // Whether a version can be a real one: each part as a version resource
    // holds it (16 bits), minor and release below 100 so that the number
    // above orders them. Anything else is a damaged or hostile answer.
    static bool VersionInRange(qint64 major, qint64 minor, qint64 release, qint64 build = 0)
    {
        return major >= 0 && major <= 65535 && minor >= 0 && minor <= 99 && release >= 0 &&
               release <= 99 && build >= 0 && build <= 65535;
    }

signals:
    // After the result has been shown (or withheld for a silent check).
    void checkFinished(int result);

private:
    void startDownload(const QUrl &url);
    void onReadyRead();
    void onFinished();
    int readAnswer(bool complete);
    void storeAnnounced(int major, int minor, int release);
    void showResult();
    void finish(int result);

    TScene &m_scene;
    TProgramSettings &m_settings;
    TUpdateFormOptions m_options;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr; // the running job
    QTimer *m_deadline = nullptr;
    QPointer<QAction> m_item;
    QByteArray m_answer;
    bool m_refused = false; // too large, or no Content-Length
    bool m_timedOut = false;
    int m_result = NoNewerVersion;
    bool m_silent = true;
    bool m_checkDoneThisRun = false;
    qint64 m_announcedThisRun = 0; // floor should the settings file not take the numbers
    QString m_versionName;
    QString m_comments;
};

// Makes the main window's update check and its Options menu item; the check
// is a child of the window (found with findChild<TUpdateForm *>()).
TUpdateForm *InstallUpdateCheck(QWidget &window, TScene &scene, TProgramSettings &settings);
