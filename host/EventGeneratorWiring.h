// The EventGenerator's reach into the layers above services on the emulator: its Surface, the
// backlight, the GroupManager's load-group and redraw commands, the alert queue, the key activity
// and Reset Options; and its sensor monitor's: the sonar engine, the display width and the alert
// queue. Serial port 1 has no host port yet, so its reopen is left out.
#pragma once

// Installs the links. Not locked: before the first task runs.
void LinkEventGenerator();
