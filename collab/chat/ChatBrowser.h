#pragma once
#include <QTextBrowser>
#include <QTimer>
#include <deque>
#include <functional>

class QUrl;

// A chat page: the opening body tag and the lines appended to it, shown in a
// text browser. The browser never follows a link itself: web and mail
// addresses go to the program's opener, anything else (file:, javascript:,
// relative names) is dropped. Only the smiley pictures below the image root
// are loaded.
class TChatBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TChatBrowser(QWidget *parent = nullptr);

    // Opens an address outside the program (the desktop's handler by default).
    std::function<bool(const QUrl &)> openUrl;
    QString imageRoot;

    // Whether a link of a chat line may be opened: http, https and mailto only.
    static bool IsOpenableLink(const QUrl &url);

    // An empty page with this body tag.
    void ClearPage(const QString &bodyTag);
    // The lines a page keeps; older ones go (the history file keeps them all).
    static constexpr int kMaxLines = 1000;
    // Appends one line to the end of the body (in a paragraph of its own, so
    // that a line costs the same however long the page is) and scrolls to
    // the end once the lines that arrive together are in.
    void AppendHtml(const QString &html);
    // The body as it was built, without its tags: the last kMaxLines lines.
    QString BodyHtml() const;
    int LineCount() const { return int(m_lines.size()); }
    void SetBodyHtml(const QString &html);
    // "<body ...>" + the lines + "</body>".
    QString BodyOuterHtml() const;
    void ScrollToEnd();

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void linkClicked(const QUrl &url);
    void render();

    QString m_bodyTag;
    // What the page was set to (SetBodyHtml), then the lines appended since.
    QString m_base;
    std::deque<QString> m_lines;
    QTimer m_scroll;
};
