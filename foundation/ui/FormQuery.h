#pragma once
#include "FormSkinned.h"

class QLabel;

// The question box behind every Yes/No and Yes/No/Cancel question of the
// program. Modal and not re-entrant: a question asked while another one is
// showing is answered "cancelled" at once.
class TFormQuery : public TFormSkinned
{
    Q_OBJECT
public:
    // Answers.
    enum { AnswerYes = 1, AnswerNo = 2, AnswerCancel = 3 };
    // Glyph kinds: a warning question (such as deleting) and a plain one; any
    // other kind keeps the glyph shown last.
    enum { GlyphWarning = 1, GlyphPlain = 2 };

    explicit TFormQuery(QWidget *parent = nullptr);

    int QuestionYesNo(const QString &text, const QString &caption, int glyphKind);
    int QuestionYesNoCancel(const QString &text, const QString &caption, int glyphKind);
    // Sizes the box and the question's font for the text.
    void AlignWindow(const QString &text);

    QLabel *LabelQuery() const { return m_label; }
    QLabel *ImageGlyph() const { return m_glyph; }

    // 6 (Yes) gives 1, 2 (any kind of cancel) gives 3, anything else (No) 2.
    static int AnswerFromResultCode(int resultCode);

protected:
    void FormShow() override;

private:
    int Ask(const QString &text, const QString &caption, int glyphKind, bool withCancel);
    void LoadGlyph(int kind);

    QLabel *m_glyph = nullptr;
    QLabel *m_label = nullptr;
};

// The program's one question box, made on first use and freed when the
// application quits.
TFormQuery *FormQuery();
