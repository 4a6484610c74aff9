#pragma once
#include <QMenu>
#include <functional>

class QAbstractButton;

// The smileys a chat line may hold, each with its picture; choosing one hands
// its code to the input (the line shows the picture once it is sent).
class TSmileyMenu : public QMenu {
    Q_OBJECT
public:
    explicit TSmileyMenu(QWidget *parent = nullptr);

    std::function<void(const QString &code)> chosen;

    // The pictures below imageRoot + "Images/Smiles/"; a missing one leaves
    // its item with the code alone.
    void SetImageRoot(const QString &imageRoot);
    // Opens below the button.
    void PopupBelow(QAbstractButton &button);
};
