#pragma once
#include <QString>
#include <functional>

class TdmDB;

// What the dialogs of the server projects show besides themselves: a warning
// notice for some seconds and a Yes/No question (caption "Question"). The
// program's are the notice box of the scene and the question box; tests put
// their own.
struct TDialogPrompts {
    std::function<void(const QString &text, double seconds)> Warn;
    std::function<bool(const QString &question)> Ask;

    static TDialogPrompts Program(TdmDB &db);
};
