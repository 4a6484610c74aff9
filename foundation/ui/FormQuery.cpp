/*
 * Shows a skinned modal question with a glyph, a word-wrapped text and Yes/No or Yes/No/Cancel
 * buttons, and turns how the window closed into an answer of 1, 2 or 3. The constructor swaps the
 * base's OK/Cancel pair for Yes/No. Each question goes through Ask, which sizes the window for the
 * text with AlignWindow before the text is set and then runs the modal loop. ResultCode is reset
 * to mrCancel before each show, so a window closed without a button answers Cancel. FormQuery()
 * hands out the window kept by GlobalWindow.
 */
#include "FormQuery.h"

#include "GlobalWindow.h"

#include "SkinButtons.h"
#include "SkinFileNames.h"
#include "SkinFiles.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

using namespace SkinGeometry;

namespace {
constexpr int kLabelLeft = 94, kLabelTop = 40;
constexpr int kGlyphLeft = 20, kGlyphTop = 48, kGlyphSize = 65;

// Copies the base font and changes only its point size, so family and style stay those of the
// label.
QFont questionFont(const QFont &base, int pointSize)
{
    QFont font = base;
    font.setPointSize(pointSize);
    return font;
}
} // namespace

TFormQuery::TFormQuery(QWidget *parent)
    : TFormSkinned(parent)
{
    setObjectName(QStringLiteral("FormQuery"));
    setMinimumSize(kQueryMinWidth, kQueryMinHeight);
    setMaximumSize(kQueryMaxWidth, kQueryMaxHeight);
    resize(kQueryMaxWidth, kQueryMinHeight);

    m_glyph = new QLabel(this);
    m_glyph->setObjectName(QStringLiteral("ImageGlyph"));
    m_glyph->setGeometry(kGlyphLeft, kGlyphTop, kGlyphSize, kGlyphSize);

    // The form translator skips object names containing "_notranslat", so it never overwrites the
    // question text that Ask sets.
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("LabelQuery_notranslate"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont labelFont = font();
    // This pixel size only lasts until the first AlignWindow, which sets a point size chosen for
    // the text.
    labelFont.setPixelSize(17);
    m_label->setFont(labelFont);
    m_label->setGeometry(kLabelLeft, kLabelTop, kQueryLabelWidth, 69);

    // The bottom bar's OK and Cancel stay hidden; only the Yes/No buttons, plus the wide Cancel
    // when asked for, are used here.
    ButtonOk()->hide();
    ButtonCancel()->hide();
    ButtonYes()->show();
    ButtonNo()->show();
}

int TFormQuery::AnswerFromResultCode(int resultCode)
{
    if (resultCode == mrYes)
        return AnswerYes;
    if (resultCode == mrCancel)
        return AnswerCancel;
    return AnswerNo;
}

int TFormQuery::QuestionYesNo(const QString &text, const QString &caption, int glyphKind)
{
    return Ask(text, caption, glyphKind, false);
}

int TFormQuery::QuestionYesNoCancel(const QString &text, const QString &caption, int glyphKind)
{
    return Ask(text, caption, glyphKind, true);
}

int TFormQuery::Ask(const QString &text, const QString &caption, int glyphKind, bool withCancel)
{
    // The running question's text, glyph and buttons are left untouched.
    if (isVisible())
        return AnswerCancel;
    LoadGlyph(glyphKind);
    ButtonYes()->show();
    ButtonNo()->show();
    // The wide Cancel is shown only for Yes/No/Cancel and hidden again for a later Yes/No
    // question.
    ButtonCancelWide()->setVisible(withCancel);
    // The window is sized and the font chosen before the text goes into the label.
    AlignWindow(text);
    m_label->setText(text);
    setWindowTitle(caption);
    // Without this reset, the answer from the previous question would be reported when the window
    // is closed without a button.
    ResultCode = mrCancel;
    // If the window is destroyed during the modal loop, ResultCode is not read from the freed
    // object and the answer is Cancel.
    QPointer<TFormQuery> self(this);
    ShowModal();
    return self ? AnswerFromResultCode(ResultCode) : AnswerCancel;
}

void TFormQuery::LoadGlyph(int kind)
{
    // For kinds other than warning and plain, the function returns here and the last glyph stays
    // shown.
    QLatin1String file;
    if (kind == GlyphWarning)
        file = SkinNames::GlyphQuestionRed;
    else if (kind == GlyphPlain)
        file = SkinNames::GlyphQuestionGreen;
    else
        return;
    const QImage image = LoadSkinImage(file);
    // A skin image that fails to load leaves the previous glyph in place.
    if (!image.isNull())
        m_glyph->setPixmap(QPixmap::fromImage(image));
}

void TFormQuery::AlignWindow(const QString &text)
{
    // The text is measured at 9 points on one line: CR LF, lone CR and lone LF each count as one
    // space. QueryLayoutFor then turns that width into a font size, a label height and a window
    // height.
    const QFont small = questionFont(m_label->font(), 9);
    QString oneLine = text;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const int natural = QFontMetrics(small).horizontalAdvance(oneLine);
    const QueryLayout layout = QueryLayoutFor(text, natural);
    m_label->setFont(questionFont(m_label->font(), layout.fontSize));
    m_label->setGeometry(kLabelLeft, kLabelTop, kQueryLabelWidth, layout.labelHeight);
    // Only the height changes; the width stays as it is, within the minimum and maximum sizes set
    // in the constructor.
    resize(width(), layout.windowHeight);
}

void TFormQuery::FormShow()
{
    TFormSkinned::FormShow();
    // Focus moves to Yes only after the base has laid out, re-fonted and translated the window.
    ButtonYes()->setFocus();
}

TFormQuery *FormQuery()
{
    return GlobalWindow<TFormQuery>();
}
