// The two item tables: ids 0 to 12 (the main menu's items) and 1000 to 1020 (the sonar items).
//
// Each record names its row's texts, kind and operations; an empty slot has no title. Item ids
// and setting screen ids are separate number spaces: item 1001 opens screen 1008.
#include "ui/MenuItemControl.h"
#include "ui/MenuTexts.h"

namespace {

using Row = MenuItemControl;

// Builds a kind 0 record from a title, a help text and an action. The other fields keep the struct
// defaults: no dialog answer, no disabled test and no check state. Item 0 passes a null action
// here.
constexpr MenuItemRecord Opens(MenuText title, MenuText help, void (Row::*action)(int))
{
    MenuItemRecord record;
    record.title = &MenuTexts[title];
    record.kind = MenuItemOpensScreen;
    record.action = action;
    record.help = &MenuTexts[help];
    return record;
}

// Builds a kind 1 record. A dialog answer is given only to an action that asks a question; reset
// options pairs ActionAskResetOptions with AnswerResetOptions.
constexpr MenuItemRecord Acts(MenuText title, MenuText help, void (Row::*action)(int),
                              void (Row::*dialogAnswer)(int) = nullptr)
{
    MenuItemRecord record = Opens(title, help, action);
    record.kind = MenuItemAction;
    record.dialogAnswer = dialogAnswer;
    return record;
}

// Builds a kind 2 record. Its state reader is what makes the row a check box row.
constexpr MenuItemRecord Checks(MenuText title, MenuText help, void (Row::*action)(int), bool (Row::*state)())
{
    MenuItemRecord record = Opens(title, help, action);
    record.kind = MenuItemCheckBox;
    record.checkState = state;
    return record;
}

// Builds a kind 4 record whose action opens a further menu: item 5 shows menu 2, and item 1019
// shows menu 6.
constexpr MenuItemRecord Submenu(MenuText title, MenuText help, void (Row::*action)(int))
{
    MenuItemRecord record = Opens(title, help, action);
    record.kind = MenuItemSubmenu;
    return record;
}

// Wraps a record built by another builder and adds only the disabled test; item 7 is the one row
// built this way.
constexpr MenuItemRecord Disabled(MenuItemRecord record, bool (Row::*test)())
{
    record.disabledTest = test;
    return record;
}

// Every field keeps its default, so the title is null and FindMenuItemRecord treats the slot as
// absent.
constexpr MenuItemRecord Empty{};

}  // namespace

// Slot i is item i, so the two Empty entries are items 9 and 10, and the last entry is item 12.
const MenuItemRecord MainMenuTable[MainMenuCount] = {
    Opens(MenuTextHelp, MenuHelpHelp, nullptr),
    Opens(MenuTextSoftwareInformation, MenuHelpSoftwareInformation, &Row::ActionSoftwareInformation),
    Opens(MenuTextScreen, MenuHelpScreen, &Row::ActionOpenScreen<4>),
    Opens(MenuTextSounds, MenuHelpSounds, &Row::ActionOpenScreen<5>),
    Acts(MenuTextResetOptions, MenuHelpResetOptions, &Row::ActionAskResetOptions, &Row::AnswerResetOptions),
    Submenu(MenuTextSystemSetup, MenuHelpSystemSetup, &Row::ActionShowMenu<2>),
    Checks(MenuTextPopupHelp, MenuHelpPopupHelp, &Row::ActionTogglePopupHelp, &Row::StatePopupHelp),
    Disabled(Opens(MenuTextCustomize, MenuHelpCustomize, &Row::ActionCustomize), &Row::DisabledCustomize),
    Opens(MenuTextSetLanguage, MenuHelpSetLanguage, &Row::ActionOpenScreen<11>),
    Empty,
    Empty,
    Opens(MenuTextOverlayData, MenuHelpOverlayData, &Row::ActionOpenScreen<21>),
    Opens(MenuTextResizeWindow, MenuHelpResizeWindow, &Row::ActionResizeWindow),
};

// Slot i is item 1000 + i, so the Empty entry at index 15 is item 1015 and index 20 is item 1020.
// The screen ids in the template arguments are not item ids: item 1001 opens screen 1008.
const MenuItemRecord SonarMenuTable[SonarMenuCount] = {
    Checks(MenuTextSonarSimulator, MenuHelpSonarSimulator, &Row::ActionToggleSimulator, &Row::StateSimulator),
    Opens(MenuTextSetKeelOffset, MenuHelpSetKeelOffset, &Row::ActionCloseMenusAndOpenScreen<1008>),
    Opens(MenuTextCalibrateWaterSpeed, MenuHelpCalibrateWaterSpeed, &Row::ActionCloseMenusAndOpenScreen<1009>),
    Acts(MenuTextResetWaterDistance, MenuHelpResetWaterDistance, &Row::ActionResetWaterDistance),
    Opens(MenuTextSonarFeatures, MenuHelpSonarFeatures, &Row::ActionOpenScreen<1001>),
    Opens(MenuTextChartDataShown, MenuHelpChartDataShown, &Row::ActionOpenScreen<1002>),
    Acts(MenuTextDepthCursor, MenuHelpDepthCursor, &Row::ActionShowDepthCursor),
    Opens(MenuTextSensitivity, MenuHelpSensitivity, &Row::ActionCloseMenusAndOpenScreen<1003>),
    Checks(MenuTextAutoSensitivity, MenuHelpAutoSensitivity, &Row::ActionToggleAutoSensitivity,
           &Row::StateAutoSensitivity),
    Opens(MenuTextShadeband, MenuHelpShadeband, &Row::ActionCloseMenusAndOpenScreen<1004>),
    Opens(MenuTextDepthRange, MenuHelpDepthRange, &Row::ActionCloseMenusAndOpenScreen<1005>),
    Checks(MenuTextAutoDepthRange, MenuHelpAutoDepthRange, &Row::ActionToggleAutoRange, &Row::StateAutoRange),
    Opens(MenuTextUpperAndLowerLimits, MenuHelpUpperAndLowerLimits, &Row::ActionOpenScreen<1007>),
    Checks(MenuTextStopChart, MenuHelpStopChart, &Row::ActionToggleStopChart, &Row::StateChartStopped),
    Opens(MenuTextChartSpeed, MenuHelpChartSpeed, &Row::ActionCloseMenusAndOpenScreen<1006>),
    Empty,
    Opens(MenuTextUnitsOfMeasure, MenuHelpUnitsOfMeasure, &Row::ActionOpenScreen<1000>),
    Opens(MenuTextSonarAlarms, MenuHelpSonarAlarms, &Row::ActionOpenScreen<1010>),
    Opens(MenuTextTransducerType, MenuHelpTransducerType, &Row::ActionOpenScreen<1016>),
    Submenu(MenuTextSonarSetup, MenuHelpSonarSetup, &Row::ActionShowMenu<6>),
    Opens(MenuTextPingSpeed, MenuHelpPingSpeed, &Row::ActionCloseMenusAndOpenScreen<1018>),
};

// Picks a table by range and then rejects a slot with no title. Id 1005 gives SonarMenuTable[5].
// Ids 13 and 999 fall in neither range and give null. Id 9 finds an Empty slot, and the title test
// turns it to null.
const MenuItemRecord* FindMenuItemRecord(int32_t itemId)
{
    const MenuItemRecord* record = nullptr;
    if (itemId >= MainMenuFirstId && itemId < MainMenuFirstId + MainMenuCount)
        record = &MainMenuTable[itemId - MainMenuFirstId];
    else if (itemId >= SonarMenuFirstId && itemId < SonarMenuFirstId + SonarMenuCount)
        record = &SonarMenuTable[itemId - SonarMenuFirstId];
    return record != nullptr && record->title != nullptr ? record : nullptr;
}
