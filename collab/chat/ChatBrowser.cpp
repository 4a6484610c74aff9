#include "collab/chat/ChatBrowser.h"

#include "foundation/ProgramLog.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QDir>
#include <QScrollBar>
#include <QUrl>

namespace {
// The lines keep their colours as six bare digits, as the history file has
// them; the browser reads a colour only with "#". Only the program's own tags
// are touched: a peer's text is escaped and holds no "<font" or "<body".
QString displayed(const QString &html)
{
    static const QRegularExpression colours(
        QStringLiteral("(<font face=\"Tahoma\" color=|<body BgColor=\")([0-9A-Fa-f]{6})"));
    QString out = html;
    out.replace(colours, QStringLiteral("\\1#\\2"));
    return out;
}
} // namespace

TChatBrowser::TChatBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("ChatBrowser"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    connect(this, &QTextBrowser::anchorClicked, this, &TChatBrowser::linkClicked);
    m_scroll.setSingleShot(true);
    m_scroll.setInterval(0);
    connect(&m_scroll, &QTimer::timeout, this, &TChatBrowser::ScrollToEnd);
}

bool TChatBrowser::IsOpenableLink(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void TChatBrowser::linkClicked(const QUrl &url)
{
    if (!IsOpenableLink(url)) {
        ProgramLog().Add(QStringLiteral("Chat link not opened: ") + url.scheme() + QStringLiteral(" address"));
        return;
    }
    if (openUrl)
        openUrl(url);
}

QVariant TChatBrowser::loadResource(int type, const QUrl &name)
{
    // Pictures of the smileys only: nothing a line names is read from elsewhere.
    if (type != QTextDocument::ImageResource || !name.isLocalFile() || imageRoot.isEmpty())
        return QVariant();
    const QString smileys = QDir::cleanPath(imageRoot + QStringLiteral("/Images/Smiles")) + QLatin1Char('/');
    const QString file = QDir::cleanPath(name.toLocalFile());
    if (!file.startsWith(smileys))
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}

void TChatBrowser::ClearPage(const QString &bodyTag)
{
    m_bodyTag = bodyTag;
    m_base.clear();
    m_lines.clear();
    render();
}

void TChatBrowser::AppendHtml(const QString &html)
{
    m_lines.push_back(html);
    if (int(m_lines.size()) > kMaxLines) {
        // The oldest quarter goes at once, so that the page is built again
        // once in a while and never for each line.
        m_lines.erase(m_lines.begin(), m_lines.begin() + kMaxLines / 4);
        m_base.clear();
        render();
    } else {
        QString shown = displayed(html);
        if (shown.endsWith(QLatin1String("<br>")))
            shown.chop(4); // the paragraph ends the line
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        if (!document()->isEmpty())
            end.insertBlock();
        end.insertHtml(shown);
    }
    m_scroll.start();
}

QString TChatBrowser::BodyHtml() const
{
    QString out = m_base;
    for (const QString &l : m_lines)
        out += l;
    return out;
}

void TChatBrowser::SetBodyHtml(const QString &html)
{
    m_base = html;
    m_lines.clear();
    render();
    ScrollToEnd();
}

QString TChatBrowser::BodyOuterHtml() const { return m_bodyTag + BodyHtml() + QLatin1String("</body>"); }

void TChatBrowser::ScrollToEnd() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

void TChatBrowser::render() { setHtml(displayed(QLatin1String("<html>") + BodyOuterHtml() + QLatin1String("</html>"))); }
