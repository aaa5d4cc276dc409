/*
 * Shared vertical slider screen: places it on the display and builds its three-slot form from the
 * subclass's table. It sets the slider's range and value for editing, forwards each slider change
 * to the subclass and announces the subclass's record on completion. It also writes a percentage
 * into the label.
 */
#include "screens/SliderScreen.h"

#include "services/DataStorage.h"

// The percentages are digits and a sign that read the same in every language.
const TextGroup SliderScreenNoCaption{{""}};
const TextGroup SliderScreenLabelCaption{{"100%"}};

namespace {

// The pane factory's parameters with the slider screen's size and place.
ScreenCreateParams Placed(const ScreenCreateParams& given, SliderPlacement placement)
{
    ScreenCreateParams placed = given;
    placed.size = Point(SliderScreenWidth, SliderScreenHeight);
    // Example: an area at y 0 and 320 high gives y 0 + (320 - 133) / 2 = 93, so the screen's top
    // sits at 93.
    if (placement == SliderPlacement::AreaLeftEdge) {
        placed.position = Point(given.position.x,
                                static_cast<int16_t>(given.position.y + (given.size.y - SliderScreenHeight) / 2));
        placed.centre = 0;
    } else {
        placed.centre = 1;
    }
    return placed;
}

}  // namespace

SliderScreen::SliderScreen(const ScreenCreateParams& params, const SliderScreenTable& table, SliderPlacement placement)
    : Screen(Placed(params, placement)), table_(table)
{
    if (placement == SliderPlacement::SurfaceLeftEdge) {
        position.x = 0;
        PlaceBottomRight();
    }
}

VerticalSlider* SliderScreen::Slider() const
{
    return dynamic_cast<VerticalSlider*>(ControlAt(SliderScreenSliderSlot));
}

TextLabel* SliderScreen::Label() const { return dynamic_cast<TextLabel*>(ControlAt(SliderScreenLabelSlot)); }

void SliderScreen::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = SliderScreenSlotCount;
    BuildForm(table_.data());
}

void SliderScreen::Complete()
{
    // A second Complete returns here, so the record's change is announced only once.
    if (completed) return;
    Screen::Complete();
    DataStorageNotifyChange(NotifiedKey(), 0);
}

void SliderScreen::OnExitKey(bool pressed) { OnEnterKey(pressed); }

void SliderScreen::BeginSliderEdit(int minimum, int maximum, int step, int value)
{
    // The label leaves its table font for the value font as editing begins, even when the slider
    // is missing.
    if (TextLabel* label = Label()) label->SetFont(SliderScreenLabelFont);
    VerticalSlider* slider = Slider();
    if (slider == nullptr) return;
    slider->SetRange(minimum, maximum);
    slider->SetStep(step);
    slider->SetValue(value);
    // editMode stays 0 if the slider refuses to enter editing.
    editMode = slider->Edit(true) ? 1 : 0;
}

void SliderScreen::OnControlChanged(int)
{
    if (const VerticalSlider* slider = Slider()) OnSliderChanged(slider->GetValue());
}

void SliderScreen::SetSliderValue(int value)
{
    if (VerticalSlider* slider = Slider()) slider->SetValue(value);
}

void SliderScreen::ShowPercent(int percent)
{
    TextLabel* label = Label();
    if (label == nullptr) return;
    // Example: percent 75 becomes the text "75%".
    TextString text = TextString::FromInt(percent, false);
    text.AppendChar('%');
    label->SetText(text);
}
