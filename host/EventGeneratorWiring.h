// The EventGenerator's reach into the layers above services on the emulator: its Surface, the
// backlight, the GroupManager's load-group and redraw commands, the alert queue, the key activity
// and Reset Options; and its sensor monitor's: the sonar engine, the display width and the alert
// queue. Serial port 1's reopen, and the services' rate changes and sends, go to the host's serial
// ports. A verified upload has nothing to be applied to on the host, so that link stays empty.
#pragma once

// Installs the links. Not locked: before the first task runs.
void LinkEventGenerator();
