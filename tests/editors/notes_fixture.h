#pragma once
// The editors' scene with the program's desktop note windows instead of the
// scene tests' stand-ins.
#include "editors/DesktopNote.h"
#include "editors_fixture.h"

namespace editors_test {

class DesktopNotesFixture : public EditorsFixture {
protected:
    TDesktopNotes desktop;

    void SetUp() override
    {
        RegisterProgramEditors(opener);
        SceneHooks h = fakes.hooks();
        h.editors = &opener;
        h.desktopNotes = &desktop;
        scene = std::make_unique<TScene>(h);
    }
};

} // namespace editors_test
