// The choice dialog: the one modal question box, a centred window over the screen that asks,
// with a title, an icon, a message and up to four buttons; the chosen button's number (or 0 when
// EXIT cancels) reaches the asking screen's OnDialogResult through Screen::NotifyDialogResult.
//
// The dialog itself comes with its own code. Until then OpenChoiceDialog opens nothing, so no
// question is shown and no answer arrives; the askers are written against this entry already.
// Task only, with the screen Mutex held by the asker.
#pragma once

#include <cstdint>

#include "runtime/TextString.h"

class Screen;

constexpr int ChoiceDialogButtonCount = 4;

// The dialog icons the application registers.
constexpr int32_t ChoiceImageWarning = 48;
constexpr int32_t ChoiceImageInformation = 49;
constexpr int32_t ChoiceImageStop = 50;
constexpr int32_t ChoiceImageQuestion = 51;

struct ChoiceDialogParams {
    Screen* parent = nullptr;
    TextString title;
    TextString message;
    int32_t imageId = ChoiceImageQuestion;
    int32_t awaitedTimerMs = 0;  // 0: no timer
    uint8_t cancelAllowed = 1;
    int16_t defaultButton = 1;  // 1 to 4
    TextString captions[ChoiceDialogButtonCount];  // an empty caption makes no button
};

// Opens the dialog over params.parent. Does nothing until the dialog is built.
inline void OpenChoiceDialog(const ChoiceDialogParams&) {}
