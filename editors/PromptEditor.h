#pragma once
#include "editors/RepeatedEditor.h"

// The property window of a reminder: the repeated event's pages in a layout
// of its own (short weekday captions).
class TdetailPrompt : public TdetailRepeated
{
    Q_OBJECT
public:
    explicit TdetailPrompt(QWidget *parent = nullptr);
};
