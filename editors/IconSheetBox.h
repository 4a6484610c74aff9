#pragma once
#include <QComboBox>
#include <QImage>
#include <QStringList>

class QFrame;
class QLabel;
class QScrollArea;

// A read-only drop-down of icon names whose list is a sheet of icons
// (PanelIcons holding ImageIcons): 48-pixel cells, a fixed number to a row,
// each cell the icon of the name at that index. A click on a cell picks it.
class TIconSheetBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kCell = 48;
    static constexpr int kColumns = 8;

    TIconSheetBox(QWidget *parent, const char *name, QRect geometry);

    // The sheet's picture and the names of its cells, in cell order, so many
    // cells a row (the folder sheet has 8, the event sheet 4).
    void SetSheet(const QImage &sheet, const QStringList &names, int columns = kColumns);
    int Columns() const { return m_columns; }
    const QStringList &Names() const { return m_names; }
    // The name shown (need not be one of the sheet's).
    QString IconName() const { return currentText(); }
    void SetIconName(const QString &name);

    // The cell under a point of the sheet: x div 48 + (y div 48) x columns;
    // -1 outside the picture.
    int CellAt(QPoint p) const;
    // A click on the sheet (ImageIconsClick): a cell with a name picks it.
    void ImageIconsClick(QPoint p);

    QFrame *PanelIcons() const { return m_panel; }
    QLabel *ImageIcons() const { return m_image; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void IconPicked(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_names;
    QImage m_sheet;
    int m_columns = kColumns;
    QFrame *m_panel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_image = nullptr;
};
