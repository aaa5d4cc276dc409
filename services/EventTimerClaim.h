// EventTimerClaim: a screen's hold on the EventGenerator's one event timer (event 0). The timer
// is shared: whoever starts it last owns it, so a screen that armed it cancels it only while it
// is still the timer it armed (same id, still armed), and leaves alone one that expired or that
// another screen started since.
//
// Concurrency: the timer is armed only by screens, under the screen Mutex, so between the look
// and the cancel nobody re-arms it. Every call runs under the screen Mutex on a task and takes the
// EventGenerator's mutex; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

class EventTimerClaim {
public:
    // Starts the timer for ms and holds it; false (and nothing held) when it could not start.
    bool Start(int32_t ms);
    // Cancels the timer when it is still the one held; holds nothing afterwards.
    void Cancel();
    // The held timer expired (event 0 came): what is armed from now on is somebody else's.
    void Expired() { held_ = 0; }

private:
    uint8_t held_ = 0;
    int16_t id_ = 0;
};
