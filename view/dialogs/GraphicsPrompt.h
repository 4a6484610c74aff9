#pragma once
#include "foundation/ui/FormSkinned.h"

#include <QString>
#include <QUrl>
#include <functional>

class QCheckBox;
class QLabel;

// The prompt shown at start when the graphics runtime is too old to draw the
// scene: download it (the maker's page opens and the program ends), exit, or
// go on regardless, optionally never asking again. The runtime here is part of
// the program, so the start-up check never calls for it; the window stays for
// systems where that changes.
class TfrmDirectX9Prompt : public TFormSkinned
{
    Q_OBJECT
public:
    // The download page: the maker's site + "/locales/" + the language's
    // WebMainPage + "/download.shtml#getdirectx".
    static constexpr char kMakerSite[] = "https://quorvane.example"; // the update page's host

    explicit TfrmDirectX9Prompt(QWidget *parent = nullptr);
    ~TfrmDirectX9Prompt() override;

    // The language read when the window was made ([OPTIONS] CurrentLanguage).
    const QString &Language() const { return m_language; }
    QLabel *LabelMsg() const { return m_message; }
    QCheckBox *CheckboxDontCheckDirectX() const { return m_dontCheck; }
    QUrl DownloadPage() const;

    void ButtonYesClick();
    void ButtonNoClick();
    void ButtonCancelWideClick();

    // Open a web page with the desktop, and end the process; tests put their
    // own here so nothing is opened or ended.
    static std::function<void(const QUrl &page)> OpenPage;
    static std::function<void(int exitCode)> EndProcess;

protected:
    void FormShow() override;

private:
    QString m_language;
    QLabel *m_message = nullptr;
    QCheckBox *m_dontCheck = nullptr;
};

// Makes the prompt, shows it modally and frees it. Returns when the user chose
// to go on (the other choices end the process).
void ShowDirectX9Prompt(QWidget *parent = nullptr);
