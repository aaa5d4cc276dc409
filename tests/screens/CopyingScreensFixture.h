// What the tests and pictures of the copying box share: a parent form on the harness whose
// children register with a recording factory (which holds the child's handle as the GroupManager
// would), and the copying box opened over it with a progress function that reads a counter the
// test sets.
#pragma once

#include <cstdint>

#include "screens/frmCopying.h"
#include "tests/screens/SonarRangeWorld.h"
#include "tests/ui/ScreenHarness.h"

using CopyingRef = CountedRef<frmCopying, DestroyScreen>;

// The amount the test progress function reports, and the parent it was last asked with.
inline int32_t copiedSoFar = 0;
inline Screen* progressAskedOf = nullptr;

inline int32_t CopiedSoFar(Screen& parent)
{
    progressAskedOf = &parent;
    return copiedSoFar;
}

struct CopyingWorld {
    explicit CopyingWorld(ScreenHarness& harness, int32_t language = LanguageEnglish)
    {
        ScreenCreateParams params = harness.Params(ViewKey{ViewTypeView, ViewKeyMiddle, 1000});
        params.factory = &factory;
        params.language = language;
        parent = new FormScreen(params, nullptr, 0);
        parent->HandleEvent(ScreenEventOpen);
    }

    // The box over the parent for a copy of total, opened as the GroupManager opens what it is
    // asked to push.
    CopyingRef Open(const char* fileName, int32_t total, CopyingProgress progress = CopiedSoFar)
    {
        CopyingRef box = Screen::OpenChild<frmCopying>(*parent, TextString::FromCString(fileName), total, progress);
        if (box) box->HandleEvent(ScreenEventOpen);
        return box;
    }

    RecordingViewFactory factory;
    FormScreenRef parent;
};
