// frmSonarTransducerType {1, 8, 1016}: the transducer type the sonar uses while its transducer
// selection (key 70) is automatic, as three radio buttons, and otherwise only a notice of the
// type selected.
//
// With the selection automatic, the form selects the button of the automatic type (key 72); each
// new choice is stored and applied at once (SonarSetAutoTransducerType) and the views are asked to
// reload their settings; choosing the type already in use stores nothing. With a fixed selection
// the form stays hidden: Load pushes the "Transducer AutoDetect" notice, a choice dialog without
// buttons that EXIT closes, naming the type selected by the caption of its radio button, and the
// screen completes at once, leaving the notice on the display.
//
// Stored values are outside input: a selection outside 0 to 3, or an automatic type outside 0 to
// 2, names no type, so the form is shown with no button selected; any choice then stores.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task; the
// sonar API takes DataStorage's mutex and the engine's. Task only; may switch tasks; never on an
// interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "ui/ControlDescriptor.h"
#include "ui/Screen.h"

constexpr int32_t SonarTransducerTypeScreenId = 1016;

enum TransducerTypeText : int {
    TransducerTypeTextTitle,
    TransducerTypeTextNoticeTitle,
    // The notice's message: the selected type's caption follows after a blank.
    TransducerTypeTextConnected,
    TransducerTypeTextCount
};
extern const TextGroup TransducerTypeTexts[TransducerTypeTextCount];

class frmSonarTransducerType : public Screen {
public:
    static constexpr int DualSlot = 0;
    static constexpr int SecondOnlySlot = 1;
    static constexpr int FirstOnlySlot = 2;
    static constexpr int TitleSlot = 3;
    static constexpr int SlotCount = 4;
    static const ControlDescriptor Form[SlotCount];
    // The transducer type of each radio button's slot.
    static const int32_t SlotTypes[TitleSlot];

    // 233 x 97, centred.
    explicit frmSonarTransducerType(const ScreenCreateParams& params);

    // The slot of type's radio button; -1 for a type outside 0 to 2.
    static int SlotOfType(int32_t type);
    // The slot of the selected radio button; -1 when none is.
    int SelectedSlot() const;

    // The automatic type the form shows; -1 when it shows none.
    int32_t transducerType = -1;
    // Set when the selection is fixed: Paint draws nothing.
    uint8_t formHidden = 0;

protected:
    void Build() override;
    // The form with key 72's button, or the notice and the completion.
    void Load() override;
    void Paint() override;
    // A new type stored and applied, then command 13.
    void OnControlChanged(int slot) override;
    void OnDialogResult(int answer) override;
    // Once: DataStorage told of key 72, then the pop.
    void Complete() override;

private:
    void OpenNotice(int32_t selection);

    ControlRef slots[SlotCount];
    int16_t rows[SlotCount][4] = {};
};
