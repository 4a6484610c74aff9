#pragma once
#include "scene/ObjectHandle.h"

#include <QRect>
#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QRadioButton;
class TButtonPNG;
class TPersonObject;
class TScene;
namespace kit {
class ImageList;
}

// Where the face picker opens for an image (screen coordinates): under the
// image, one pixel left of its left edge and two pixels above its bottom
// edge; when that would pass the bottom of the screen, with its own bottom at
// the image's top.
QPoint FacePickerPosition(const QRect &image, const QSize &picker, const QRect &screen);

// The face picker of the person editors (TForm_LookUpPick): a borderless
// pop-up with the parts of a face in four captioned rows (hat, head, neck,
// body), each choice drawn as the whole face with that part (the other rows'
// choices as checked) from the face archive for the person's sex, a radio
// button under each, and OK. A click on any part writes all four choices into the person at once;
// OK or losing the focus hides the picker. The person is held by its handle.
class TForm_LookUpPick : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_LookUpPick(QWidget *parent = nullptr);

    // Opens at the image for the person, with the person's parts checked.
    // picked runs after every change the picker makes (the editor recomposes
    // its face then).
    void LookupPopup(QWidget *image, TPersonObject &person, const kit::ImageList *faces,
                     std::function<void()> picked);

    // Radio buttons by group (1 hat, 2 head, 3 neck, 4 body) and number from 1:
    // Radio11 is "no hat", Radio21..Radio25 the heads.
    QRadioButton *Radio(int group, int number) const;
    QLabel *SCImageBox() const { return m_box; }
    TButtonPNG *SkinButtonOk() const { return m_ok; }

    // A part was clicked: the checked part of every group goes to the person.
    void Radio11MouseDown();
    void SkinButtonOkClick();

    // The top left of a choice's picture in the picture box.
    QPoint CellAt(int group, int index) const;

private:
    TPersonObject *Person() const;
    void LayOut();
    void DrawPreview();
    void CheckParts(const TPersonObject &person);

    static constexpr int kGroups = 4;
    std::array<QButtonGroup *, kGroups> m_groups{};
    std::array<QLabel *, kGroups> m_captions{};
    int m_cellsLeft = 0;
    bool m_male = true;
    const kit::ImageList *m_faces = nullptr;
    QLabel *m_box = nullptr;
    QLabel *m_bottom = nullptr;
    TButtonPNG *m_ok = nullptr;
    TScene *m_scene = nullptr;
    ObjectHandle m_person;
    std::function<void()> m_picked;
};
