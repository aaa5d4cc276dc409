/*
 * Chooses which sonar frequency a slider screen edits. The choice comes from the feature flags'
 * second-frequency selector or, in the dual-frequency mode and group, from a choice dialog.
 * OnDialogResult records the answer and sets up the slider, or completes on EXIT; Paint stays
 * blank meanwhile.
 */
#include "screens/FrequencySliderScreen.h"

#include "runtime/TextMarkup.h"
#include "services/DataStorage.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartView.h"
#include "ui/ChoiceDialog.h"

const TextGroup KilohertzText{{Markup<"kHz">, Markup<"kHz">, Markup<"kHz">, Markup<"kHz">, Markup<"kHz">,
                               Markup<"kHz">, Markup<"kHz">, Markup<"кГц">, Markup<"kHz">, Markup<"kHz">,
                               Markup<"kHz">}};

namespace {

// A button's caption: the frequency's number, a blank and the unit.
TextString FrequencyCaption(const char* number, int language)
{
    // The number carries its own trailing blank: "50 " plus "kHz" gives "50 kHz".
    TextString caption = TextString::FromCString(number);
    caption.Append(KilohertzText.String(language));
    return caption;
}

bool InDualFrequencyGroup()
{
    // The -1 starting values never matter: each one is only used after its getter returned
    // DataStorageDone.
    int mode = -1;
    int group = -1;
    if (DataStorageGetCurrentMode(mode) != DataStorageDone || mode != DualFrequencyMode) return false;
    return DataStorageGetCurrentGroup(mode, group) == DataStorageDone && group == DualFrequencyGroup;
}

}  // namespace

FrequencySliderScreen::FrequencySliderScreen(const ScreenCreateParams& params, const SliderScreenTable& table,
                                             const TextGroup& question)
    : SliderScreen(params, table, SliderPlacement::AreaLeftEdge), question_(question)
{
}

void FrequencySliderScreen::Load()
{
    SonarFeatureFlags flags;
    SonarGetFeatureFlags(flags);
    secondFrequency = flags.secondFrequency ? 1 : 0;
    questionPending = InDualFrequencyGroup() && AskFrequency() ? 1 : 0;
    if (!questionPending) SetUpSlider();
}

bool FrequencySliderScreen::AskFrequency()
{
    ChoiceDialogParams params;
    params.parent = this;
    params.title = ChartViewTexts[ChartTextQuestionTitle].String(language);
    params.message = question_.String(language);
    params.imageId = ChoiceImageQuestion;
    params.awaitedTimerMs = 0;
    params.cancelAllowed = 1;
    params.defaultButton = static_cast<int16_t>(secondFrequency ? FrequencyAnswerSecond : FrequencyAnswerFirst);
    // Captions are indexed by answer minus one, so answer 1 fills slot 0 and answer 2 slot 1.
    params.captions[FrequencyAnswerSecond - 1] = FrequencyCaption("50 ", language);
    params.captions[FrequencyAnswerFirst - 1] = FrequencyCaption("200 ", language);
    return static_cast<bool>(OpenChild<ChoiceDialog>(params));
}

void FrequencySliderScreen::OnDialogResult(int answer)
{
    // Completes without SetUpSlider, so no slider exists whose value a key could store.
    if (answer == 0) {
        Complete();
        return;
    }
    // Cleared before SetUpSlider so that Paint draws the slider screen again.
    questionPending = 0;
    secondFrequency = answer == FrequencyAnswerSecond ? 1 : 0;
    SetUpSlider();
}

void FrequencySliderScreen::Paint()
{
    if (!questionPending) SliderScreen::Paint();
}
