#pragma once
#include "foundation/ui/FormSkinned.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;

// The loading window: progress of a server project's load or of an upload.
// The user cannot dismiss it (Cancel disabled, OK hidden); one at a time.
class TfrmLoading : public TFormSkinned {
    Q_OBJECT
public:
    explicit TfrmLoading(QWidget *parent = nullptr);
    static TfrmLoading *Current();

    // Brings an open window to the front, keeping its text; else opens one
    // with this text (not modal).
    static void ShowLoading(const QString &text);
    // Sets the text of an open window; nothing without one.
    static void SetLoadingText(const QString &text);
    static void CloseLoading();

    QLabel *lblLoading() const { return m_label; }

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label;
    bool m_closing = false;
};

// The message-queue window: every message received while it is open, one
// comma-text line each, after the scene's undo records.
class TfrmMessageQueue : public TFormSkinned {
    Q_OBJECT
public:
    explicit TfrmMessageQueue(QWidget *parent = nullptr);
    static TfrmMessageQueue *Current();

    // Shows the window (made when needed) in front with "--- Undo ---" and
    // the undo records, one a line, in an emptied memo.
    static void ShowMessageQueue(const QStringList &undoList);
    // Appends a received message when the window is open.
    static void AddMessage(const QStringList &fields);

    QPlainTextEdit *SCMemo1() const { return m_memo; }

private:
    QPlainTextEdit *m_memo;
};

// The server log window: the traffic with the server while it is open, sent
// lines with "> " (passwords masked before they get here), received with "< ".
// Stays on top; closing frees it.
class TfrmServerLog : public TFormSkinned {
    Q_OBJECT
public:
    explicit TfrmServerLog(QWidget *parent = nullptr);
    static TfrmServerLog *Current();

    // Opens the window when none is open.
    static void ShowServerLog();
    static void AddSent(const QStringList &shownFields);
    static void AddReceived(const QStringList &fields);

    QPlainTextEdit *Memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo;
};
