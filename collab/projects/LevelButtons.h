#pragma once

class QRadioButton;

// The radio buttons that choose an access level in the project and rights
// dialogs (any of them may be missing). Unlike plain radio buttons they can
// show no level at all.
struct TLevelButtons {
    QRadioButton *admin = nullptr;
    QRadioButton *full = nullptr;
    QRadioButton *readOnly = nullptr;
    QRadioButton *none = nullptr;

    // Admin 3, Full 2, Read-Only 1, none or "No Access" 0.
    int Checked() const;
    // Checks the button of the level and only that one; nothing for a level
    // without a button.
    void Check(int level) const;
};
