#include "editors/DetailOpener.h"
#include "editors/EventEditor.h"
#include "editors/FolderEditor.h"

// Each object class names its editor here; a class without a line opens no
// editor yet (its objects show a notice).
void RegisterProgramEditors(TDetailOpener &opener)
{
    opener.RegisterEditorClass("TArea", &MakeEditor<TdetailFolder>);
    for (const char *eventClass : {"TEventObject", "TRepeatedEvent", "TEventTask", "TEventPrompt", "TEventHoliday",
                                   "TEventFlag"})
        opener.RegisterEditorClass(eventClass, &MakeEditor<TdetailEvent>);
}
