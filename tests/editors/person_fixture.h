#pragma once
// Contacts and historic persons for the person editors' tests, with a face
// archive of plain pictures (record n is a 48 x 48 square of grey n) and the
// date format "dd.MM.yyyy".
#include "editors_fixture.h"
#include "foundation/DateFormats.h"
#include "platform/kit/ImageList.h"
#include "scene/Persons.h"

namespace editors_test {

class PersonFixture : public EditorsFixture {
protected:
    kit::ImageList faces{QStringLiteral("IcoFaces")};
    TFormatSettings savedFormats;

    void SetUp() override
    {
        EditorsFixture::SetUp();
        MakeFaces(37);
        savedFormats = FormatSettings();
        SetFormatSettings(FixedFormatSettings());
    }
    void TearDown() override
    {
        EditorsFixture::TearDown();
        SetFormatSettings(savedFormats);
    }

    void MakeFaces(int count)
    {
        faces.Clear();
        for (int i = 0; i < count; ++i) {
            QImage picture(48, 48, QImage::Format_ARGB32_Premultiplied);
            picture.fill(QColor(i, i, i));
            faces.Add(kit::KitImage::FromPicture(QStringLiteral("face%1").arg(i), picture));
        }
        opener.Environment().faces = &faces;
    }

    template <class T> T *person(const QString &name)
    {
        TCreateArgs a;
        a.name = name;
        a.mode = TPlaceMode::ExactCell;
        a.parent = root();
        return scene->Make<T>(a);
    }
};

} // namespace editors_test
