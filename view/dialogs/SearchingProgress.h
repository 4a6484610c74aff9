#pragma once
#include "foundation/ui/FormSkinned.h"
#include "scene/MovedFileSearch.h"

class QLabel;

// The small window shown while the program looks for a link's file that has
// gone: the folder being searched, shortened in its middle when long, and
// Cancel. Cancel and the header's close button both end the search. It keeps
// the rest of the program from input while it shows.
class TFormSearchingProgress : public TFormSkinned, public ISearchProgress {
    Q_OBJECT
public:
    static constexpr int kPathWidth = 390, kPathHeight = 17;

    explicit TFormSearchingProgress(QWidget *parent = nullptr);

    void Begin(MovedFileSearch &search) override;
    void ShowPath(const QString &folder) override;
    void End() override;

    QLabel *LabelCurrentPath() const { return m_path; }
    // Whether the user ended the search from this window.
    bool Cancelled() const { return m_cancelled; }

private:
    void CancelSearch();

    QLabel *m_heading = nullptr;
    QLabel *m_path = nullptr;
    MovedFileSearch *m_search = nullptr;
    bool m_cancelled = false;
};
