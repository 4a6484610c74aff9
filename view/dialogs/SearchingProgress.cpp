#include "view/dialogs/SearchingProgress.h"

#include "foundation/ProgramTexts.h"
#include "foundation/ui/SkinButtons.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>

TFormSearchingProgress::TFormSearchingProgress(QWidget *parent) : TFormSkinned(parent)
{
    // The names keep the texts from the translator: the caption comes from
    // the program's texts, the path from the disk.
    setObjectName(QStringLiteral("FormSearchingProgress"));
    setWindowTitle(Texts().LNG_FileSearching);
    m_heading = new QLabel(Texts().LNG_FileSearching, this);
    m_heading->setObjectName(QStringLiteral("LabelCaption_notranslate"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setGeometry(20, 44, kPathWidth, kPathHeight);
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("LabelCurrentPath_notranslate"));
    m_path->setTextFormat(Qt::PlainText);
    m_path->setGeometry(20, 66, kPathWidth, kPathHeight);
    ButtonOk()->hide();
    resize(kPathWidth + 40, 140);
    setWindowModality(Qt::ApplicationModal);
    // Cancel, the close button and Esc all close the window: each ends the search.
    connect(this, &QDialog::finished, this, [this] { CancelSearch(); });
}

void TFormSearchingProgress::Begin(MovedFileSearch &search)
{
    m_search = &search;
    m_cancelled = false;
    m_path->clear();
    ResultCode = mrCancel;
    show();
    raise();
}

void TFormSearchingProgress::ShowPath(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    m_path->setText(QFontMetrics(m_path->font()).elidedText(shown, Qt::ElideMiddle, kPathWidth));
    m_path->setToolTip(shown);
}

void TFormSearchingProgress::End()
{
    // Closed by the program, not by the user: nothing to cancel any more.
    m_search = nullptr;
    hide();
}

void TFormSearchingProgress::CancelSearch()
{
    if (!m_search)
        return;
    m_cancelled = true;
    m_search->Cancel();
    m_search = nullptr;
}
