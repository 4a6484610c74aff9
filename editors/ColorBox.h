#pragma once
#include <QComboBox>
#include <cstdint>
#include <optional>

class QToolButton;

// The editors' colour box: "Automatic" (a colour the editor names), the
// sixteen basic colours, the "more" colour (the last one picked in the colour
// dialog) and the object's own colour where it is none of these, in a
// drop-down, and a button
// beside it that opens the colour dialog. Colours are $00BBGGRR.
class TColorBox : public QWidget
{
    Q_OBJECT
public:
    TColorBox(QWidget *parent, const char *name, QRect geometry);

    // The picked colour; the automatic colour while Automatic is picked.
    uint32_t SelectedColor() const;
    bool IsAutomatic() const;
    // Picks a colour without raising SelectedColorChange: a basic colour,
    // the "more" colour, or else an entry of its own after them.
    void SetSelectedColor(uint32_t color);
    void SetAutomatic();
    uint32_t AutomaticColor() const { return m_automatic; }
    void SetAutomaticColor(uint32_t color);
    uint32_t MoreColor() const { return m_more; }
    void SetMoreColor(uint32_t color);

    QComboBox *Combo() const { return m_combo; }
    QToolButton *MoreButton() const { return m_moreButton; }

    // The colour dialog on the picked colour; a confirmed colour becomes the
    // "more" colour and the picked one (raising SelectedColorChange). The
    // dialog is TColorPicker::AskColor, which tests answer.
    void MoreButtonClick();
    // Picks an entry of the drop-down as the user does.
    void PickIndex(int index);
    // The automatic entry's text, from the language.
    void Retranslate();

signals:
    // The user picked a colour (not raised by the setters).
    void SelectedColorChange();

protected:
    // A language loaded: the automatic entry's text follows.
    void changeEvent(QEvent *event) override;

private:
    void Fill(int current);
    QIcon AutomaticIcon() const;
    int IndexOf(uint32_t color) const;

    QComboBox *m_combo = nullptr;
    QToolButton *m_moreButton = nullptr;
    uint32_t m_automatic = 0;
    uint32_t m_more = 0x000080;
    std::optional<uint32_t> m_custom;
    bool m_filling = false;
};
