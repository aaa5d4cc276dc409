// FrequencySliderScreen: a slider screen that edits a setting of one of the two sonar frequencies
// (the sensitivity and the shadeband), 200 kHz the first and 50 kHz the second.
//
// Load takes the frequency from the second-frequency selector of the sonar feature flags. In the
// dual-frequency group (group 2 of mode 3, as DataStorage holds the current mode and its current
// group) it asks instead: a choice dialog over the screen with the buttons "50 kHz" (answer 1,
// the second frequency) and "200 kHz" (answer 2, the first), the one of the selector's frequency
// focused. Until the answer comes the screen paints nothing and the slider is not set up; EXIT on
// the question closes the screen unchanged. A question that cannot be shown (no heap, no
// registration) is not waited for: the slider is set up at once for the selector's frequency, so
// the screen never sits invisible with a slider that keys could store.
//
// Everything runs under the shared screen Mutex on the task of the event (GroupManager or
// EventGenerator); may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "screens/SliderScreen.h"

// The dialog's answers.
constexpr int FrequencyAnswerSecond = 1;  // "50 kHz"
constexpr int FrequencyAnswerFirst = 2;   // "200 kHz"

// The current mode and group in which the question is asked.
constexpr int DualFrequencyMode = 3;
constexpr int DualFrequencyGroup = 2;

// The unit of the two buttons' frequencies.
extern const TextGroup KilohertzText;

class FrequencySliderScreen : public SliderScreen {
public:
    // The frequency being edited: 1 for the second (50 kHz).
    uint8_t secondFrequency = 0;
    // The frequency question is on and unanswered.
    uint8_t questionPending = 0;

protected:
    // question: the dialog's message.
    FrequencySliderScreen(const ScreenCreateParams& params, const SliderScreenTable& table,
                          const TextGroup& question);

    // The slider of the chosen frequency, in edit mode, showing its value.
    virtual void SetUpSlider() = 0;

    // The frequency question, or the slider at once.
    void Load() override;
    // 0 (EXIT) completes; 1 or 2 chooses the frequency and sets up the slider.
    void OnDialogResult(int answer) override;
    // Nothing while the question is pending.
    void Paint() override;

private:
    // True when the dialog is shown.
    bool AskFrequency();

    const TextGroup& question_;
};
