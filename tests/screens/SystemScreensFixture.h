// Steps the system setup screens' tests share: the commands of the calls the harness took, the
// check that every caption of a form (slider captions and labels too) and every row of its list
// stand whole in their controls, and the keys that move a list's selection and end its edit.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/screens/SetupScreenFixture.h"
#include "ui/ListBox.h"

constexpr int CommandLoadGroup = 1;
constexpr int CommandPopOverlay = 4;
constexpr int CommandChooseCustomPane = 9;
constexpr int CommandErrorTone = 12;
constexpr int CommandReloadSettings = 13;
constexpr int CommandRestart = 19;
constexpr int CommandRefreshOverlay = 22;

// The command numbers of calls, in order.
inline std::vector<int> Commands(const std::vector<GroupManagerCall>& calls)
{
    std::vector<int> commands;
    for (const GroupManagerCall& call : calls) commands.push_back(call.command);
    return commands;
}

// ExpectTextsFit, and every caption no wider than its control, and the rows of every list box
// without a sideways scroll bar.
inline void ExpectFormFits(Screen& screen)
{
    ExpectTextsFit(screen);
    for (int slot = 0; slot < screen.controlCount; ++slot) {
        const Control* control = screen.ControlAt(slot);
        if (control == nullptr) continue;
        EXPECT_LE(control->textWidth, control->width) << "slot " << slot;
        if (const auto* list = dynamic_cast<const ListBox*>(control)) {
            EXPECT_EQ(list->horizontalBar.visible, 0) << "slot " << slot << ": a row is wider than the list";
        }
    }
}

// calls without the overlay redraws that every key asks for.
inline std::vector<GroupManagerCall> WithoutRedraws(const std::vector<GroupManagerCall>& calls)
{
    std::vector<GroupManagerCall> kept;
    for (const GroupManagerCall& call : calls)
        if (call.command != CommandRefreshOverlay) kept.push_back(call);
    return kept;
}

// The list's selection moved down rows rows in edit mode (what those keys sent is taken), then
// ENTER, which ends the edit; returns what ENTER sent, without the overlay redraws.
inline std::vector<GroupManagerCall> ChooseRow(ScreenHarness& harness, Screen& screen, int rows)
{
    for (int i = 0; i < rows; ++i) Press(screen, ScreenEventDownPress);
    harness.TakeCalls();
    Press(screen, ScreenEventEnterPress);
    return WithoutRedraws(harness.TakeCalls());
}
