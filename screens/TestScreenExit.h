// What a factory test screen does with EXIT before it completes: the test page that opens the
// screens as its children gives each one the step that opens the next test screen over it, so
// the next one is already on the overlay stack when the old one goes. Without a step EXIT only
// completes the screen, which leaves the page under it and changes no setting.
#pragma once

class Screen;

// Runs with the screen Mutex held on the GroupManager's task, given the test page (the screen's
// parent); may switch tasks.
using TestScreenExit = void (*)(Screen& page);
