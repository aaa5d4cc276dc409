// TestSequencer: the step of the factory test cycle. Each step puts the sonar back into the test
// state (the range, debug, feature, calibration and colour settings stored as the tests expect
// them, whatever the screen before changed) and opens the next of the six test screens over the
// test page as its child: keys, display, backlight and audio, sonar, serial port, card, then the
// keys again. The test page runs the first step when it opens; every test screen runs one on EXIT
// before it completes, so the next screen is on the overlay stack before the old one goes.
//
// Concurrency: runs with the screen Mutex held on the GroupManager's task; stores through the
// sonar's and the EventGenerator's flat calls (their own locks). Task only; may switch tasks;
// never on an interrupt path.
#pragma once

#include <cstdint>

class Screen;

constexpr int16_t TestScreenCount = 6;

// Stores the range every test starts from: 0 to 60 ft, fastest chart, no automatic range, no
// ping speed; the chart running or stopped.
void StoreTestRange(bool chartRunning);

// The stored test state, then the screen counter names opened over page; counter moves to the
// next screen (0 after the last). False when the heap or the factory refused the screen: counter
// stays, so the next try opens the same screen.
bool TestSequencer(Screen& page, int16_t& counter);
