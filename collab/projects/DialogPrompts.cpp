/*
 * Builds the program's standard prompts. Warn shows a timed warning notice through the scene and
 * does nothing when there is no scene; Ask puts a yes/no question and is true only for Yes.
 */
#include "collab/projects/DialogPrompts.h"

#include "collab/DataModule.h"
#include "foundation/ui/FormQuery.h"
#include "scene/Scene.h"

TDialogPrompts TDialogPrompts::Program(TdmDB &db)
{
    TDialogPrompts p;
    p.Warn = [&db](const QString &text, double seconds) {
        if (TScene *s = db.Scene())
            s->Hooks().notices->ShowNotice(TNoticeKind::Warning, text, seconds, false, false);
    };
    p.Ask = [](const QString &question) {
        return FormQuery()->QuestionYesNo(question, QStringLiteral("Question"), TFormQuery::GlyphWarning) ==
               TFormQuery::AnswerYes;
    };
    return p;
}
