// The alarm pop-up {2, 8, 0}: the overlay that shows the text of the alert queue's head in a
// dialog frame titled "Alarm", with the warning icon (image 48) on its left. EXIT removes the
// alert it shows; the queue then shows the next one or pops the pop-up.
//
// The queue pushes the pop-up anew whenever the head with a text changes, so each one lays out
// a single alert once, when it opens; it keeps its own copy of the text. When the queue is empty
// at that moment (or the head has no text) the pop-up has no size, paints nothing and its EXIT
// removes nothing.
//
// Concurrency: runs on the GroupManager's task under the screen Mutex; it takes the queue's head
// and that head's reference together under the queue Mutex, so the raising task cannot free the
// node in between.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "ui/Screen.h"

// The title, in the eleven languages.
extern const TextGroup AlarmTitleText;

constexpr int AlarmPopupFont = 11;
constexpr int AlarmPopupWrapWidth = 221;

class AlarmPopup : public Screen {
public:
    // The Screen at (0, 0) with size (1, 1) whatever the factory's geometry, choosable.
    explicit AlarmPopup(const ScreenCreateParams& params);

    // The wrapped text and the AlertId it belongs to; -1 when no alert was shown.
    TextString shownText;
    int32_t shownAlertId = -1;

protected:
    // On the release: removes the shown alert (screen Mutex held; takes the queue's).
    void OnExitKey(bool pressed) override;
    // The layout (screen Mutex held; takes the queue's).
    void Load() override;
    void Paint() override;
};
