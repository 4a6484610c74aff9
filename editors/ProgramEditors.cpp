#include "editors/DetailOpener.h"
#include "editors/EventEditor.h"
#include "editors/FolderEditor.h"
#include "editors/HolidayEditor.h"
#include "editors/PromptEditor.h"
#include "editors/TaskEditor.h"
#include "editors/LinkEditor.h"
#include "editors/ContactEditor.h"
#include "editors/IndividualityEditor.h"

#include "editors/NoteEditor.h"

// Each object class names its editor here; a class without a line opens no
// editor yet (its objects show a notice).
void RegisterProgramEditors(TDetailOpener &opener)
{
    opener.RegisterEditorClass("TArea", &MakeEditor<TdetailFolder>);
    // A repeated event without a class of its own opens as an event.
    opener.RegisterEditorClass("TEventObject", &MakeEditor<TdetailEvent>);
    opener.RegisterEditorClass("TRepeatedEvent", &MakeEditor<TdetailEvent>);
    opener.RegisterEditorClass("TEventTask", &MakeEditor<TdetailEventTask>);
    opener.RegisterEditorClass("TEventPrompt", &MakeEditor<TdetailPrompt>);
    opener.RegisterEditorClass("TEventHoliday", &MakeEditor<TdetailHoliday>);
    opener.RegisterEditorClass("TEventFlag", &MakeEditor<TdetailHoliday>);
    for (const char *link : {"TFile", "TDirectory", "TShortCut"})
        opener.RegisterEditorClass(link, &MakeEditor<TdetailLocalLink>);
    opener.RegisterEditorClass("TContact", &MakeEditor<TdetailContact>);
    opener.RegisterEditorClass("TIndividuality", &MakeEditor<TdetailIndividuality>);

    opener.RegisterEditorClass("TNote", &MakeEditor<TdetailNote>);
}
