// What a factory test screen does with EXIT before it completes: the test page that opens the
// screens as its children gives each one the step that opens the next test screen over it, so
// the next one is already on the overlay stack when the old one goes. Without a step EXIT only
// completes the screen, which leaves the page under it and changes no setting. A next screen that
// the heap or the factory refuses keeps the operator on the screen they are leaving, with the
// error tone, rather than on the empty page beneath.
#pragma once

class Screen;

// Runs with the screen Mutex held on the GroupManager's task, given the test page (the screen's
// parent); may switch tasks. True when the next test screen is shown.
using TestScreenExit = bool (*)(Screen& page);

// The step of screen's EXIT: true when screen may complete (no step, no page, or the next screen
// shown); false, with the error tone, when the next screen was refused. Same contract as the step.
bool TakeTestScreenExit(Screen& screen, TestScreenExit step);
