// frmLanguage {1, 8, 11}: the user-interface language (record 64), a 200 x 276 list centred on
// the display that names the offered languages in the current one.
//
// The list holds the languages of LanguageOrder, each named through LanguageNames (one TextGroup a
// named language, its name in every display language), and opens on the current language, centred,
// in edit mode. Completing with the current language (or with the first row untouched when the
// current language has no row, as Czech, which can only come from a stored record 64, has none)
// just closes the screen. Any other language is handed to GroupManagerClient::Restart, which
// stores it and has the GroupManager rebuild everything in it; that rebuild removes this screen,
// so the screen does not pop itself then.
//
// Everything runs under the screen Mutex on the task that delivers the screen's events: task
// only, may switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "ui/ListBox.h"
#include "ui/Screen.h"

// The screen's ViewKey id (type 1).
constexpr int32_t LanguageScreenId = 11;

// The languages offered, in list order; Czech is not among them.
constexpr int LanguageOrderCount = 10;
extern const int32_t LanguageOrder[LanguageOrderCount];

// The name of every language (by its number) in every display language.
extern const TextGroup LanguageNames[LanguageCount];

class frmLanguage : public Screen {
public:
    enum Slot : int { SlotList = 0, SlotTitle = 1, SlotCount = 2 };

    explicit frmLanguage(const ScreenCreateParams& params);

    ListBox* List() const;

protected:
    void Build() override;
    void Load() override;
    // The chosen language restarts the GroupManager when it is another one; else pops the screen.
    void Complete() override;

private:
    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    // The row selected at Load, and whether it is the current language's own row.
    int16_t startRow_ = 0;
    bool currentListed_ = false;
};
