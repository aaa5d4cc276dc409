// The menu row: load from its record, keys, refresh, paint, and the actions of the item tables.
//
// A row keeps copies of its record's operations, so the tables stay the one place that says what
// each item does. The actions that change a stored setting store it, announce the keys they
// changed and then ask for what the change needs (a reload of the settings or a redraw).
#include "ui/MenuItemControl.h"

#include "graphics/BuiltinBitmaps.h"
#include "graphics/CalloutBox.h"
#include "graphics/DrawingConstants.h"
#include "services/EventGeneratorServer.h"
#include "services/SystemMonitor.h"
#include "ui/ChoiceControls.h"
#include "ui/ChoiceDialog.h"
#include "ui/MenuActions.h"
#include "ui/MenuStack.h"
#include "ui/MenuTexts.h"
#include "ui/ResizeWindow.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"

namespace {

// These are the pixel offsets of a row's caption, check box and submenu arrow from the row's
// edges, used by Load and Paint.
constexpr int RowFont = 11;
constexpr int TitleIndent = 18;
constexpr int TitleDrop = 2;
constexpr int CheckBoxIndent = 2;
constexpr int SubmenuIconInset = 9;
constexpr int SubmenuIconRise = 4;
constexpr int DisabledTextColour = 7;
constexpr int CaptionFlags = TextAboveDescent;
constexpr int ResetAnswerYes = 1;
constexpr int32_t SoftwareInformationImage = ChoiceImageInformation;
constexpr int32_t ResetOptionsImage = ChoiceImageQuestion;

TextString Text(MenuText text, int language) { return MenuTexts[text].String(language); }

const MenuActionLinks& Links() { return CurrentMenuActionLinks(); }

// When there is no link, nothing is announced; the second argument is always 0.
void Notify(int key)
{
    if (Links().notifyChange != nullptr) Links().notifyChange(key, 0);
}

// The record keys the sonar actions announce.
constexpr int FeatureFlagsKey = 5;
constexpr int FirstChannelKey = 6;
constexpr int RangeKey = 7;
constexpr int SecondChannelKey = 71;

}  // namespace

// An id with no item record makes no control, so Load's own lookup can fail only if the table
// changes.
Screen* CreateMenuItemControl(const ScreenCreateParams& params)
{
    if (FindMenuItemRecord(params.viewKey.id) == nullptr) return nullptr;
    return new MenuItemControl(params);
}

// Every new row clears the global resize mode; only ActionResizeWindow sets it.
MenuItemControl::MenuItemControl(const ScreenCreateParams& params) : Screen(params) { ResizeWindowMode = 0; }

void MenuItemControl::OpenScreen(int32_t screenId)
{
    GroupManagerClient(owner).PushOverlay(ViewKey{ViewTypeSetting, ViewKeyMiddle, screenId});
}

void MenuItemControl::CloseMenus() { MenuServerClient().CloseAll(); }

void MenuItemControl::ShowMenu(int32_t menuId) { MenuServerClient().ShowMenu(menuId); }

void MenuItemControl::Load()
{
    const MenuItemRecord* record = FindMenuItemRecord(viewKey.id);
    if (record == nullptr) return;
    caption = record->title->String(language);
    kind = record->kind;
    helpText = record->help != nullptr ? record->help->String(language) : TextString();
    action = record->action;
    disabledTest = record->disabledTest;
    checkState = record->checkState;
    dialogAnswer = record->dialogAnswer;
    // The disabled test is a member-function pointer from the record, called on this row.
    disabled = disabledTest != nullptr && (this->*disabledTest)() ? 1 : 0;
    if (checkState != nullptr) {
        // The box is inset 2 pixels on each side at full row height, and it draws the caption in
        // place of Paint.
        auto* box = new CheckBox(Point(static_cast<int16_t>(position.x + CheckBoxIndent), position.y),
                                 Point(static_cast<int16_t>(size.x - 2 * CheckBoxIndent), size.y), surface);
        checkBox = box;
        // If the allocation fails, the row has no check box and Paint draws the caption itself.
        if (box != nullptr) {
            box->SetFont(RowFont);
            box->SetText(caption);
            box->ticked = (this->*checkState)() ? 1 : 0;
        }
    }
    // The "..." is appended after the check box has copied the caption, so a box text never
    // carries it.
    if (kind == MenuItemOpensScreen) caption.Append(TextString::FromCString("..."));
    active = 0;
}

void MenuItemControl::OnRefresh()
{
    // Other rows can change the stored settings, so the disabled state and tick are read again
    // here.
    if (disabledTest != nullptr) disabled = (this->*disabledTest)() ? 1 : 0;
    auto* box = static_cast<CheckBox*>(checkBox.Get());
    if (box != nullptr && checkState != nullptr) box->ticked = (this->*checkState)() ? 1 : 0;
}

void MenuItemControl::InvokeAction(bool acts, int code)
{
    // A call that does not act only clears toneGiven.
    if (!acts) {
        toneGiven = 0;
        return;
    }
    // The refusal comes before the null-action check, so a disabled row refuses even when it has
    // no action.
    if (disabled) {
        RefuseKey();
        return;
    }
    if (action == nullptr) return;
    if (auto* box = static_cast<CheckBox*>(checkBox.Get())) box->Activate(false);
    (this->*action)(code);
    RequestOverlayRedraw();
}

void MenuItemControl::OnLeftKey(bool pressed) { InvokeAction(pressed, MenuActionLeft); }

// RIGHT acts on release, while LEFT and ENTER act on press.
void MenuItemControl::OnRightKey(bool pressed) { InvokeAction(!pressed, MenuActionRightOrEnter); }

void MenuItemControl::OnEnterKey(bool pressed) { InvokeAction(pressed, MenuActionRightOrEnter); }

void MenuItemControl::OnDialogResult(int answer)
{
    if (dialogAnswer != nullptr) (this->*dialogAnswer)(answer);
}

void MenuItemControl::Paint()
{
    if (!surface) return;
    Surface& s = *surface;
    const int x = position.x;
    const int y = position.y;
    const int right = bottomRight.x;
    const int bottom = bottomRight.y;
    s.SetClip(ClipRect{position.x, position.y, bottomRight.x, bottomRight.y});
    // The row box is filled only when the row is active or visible; otherwise the background is
    // left as it is.
    if (active || visible) s.DrawFramedBox(x, y, right, bottom, active ? BoxStyleFillAlternate : BoxStyleFillSecond);
    s.SetFont(RowFont);
    if (auto* box = static_cast<CheckBox*>(checkBox.Get())) {
        box->focused = visible;
        box->Draw(active != 0);
    } else {
        int flags = CaptionFlags;
        if (visible) flags |= active ? TextRoleColour : TextRoleColour | TextSecondRole;
        if (disabled) flags |= TextShadow;
        s.DrawText(x + TitleIndent, y + TitleDrop, caption, flags, 0);
    }
    if (kind == MenuItemSubmenu) {
        // Three arrow icons: plain when the row is not visible, and one of two coloured ones
        // depending on whether it is active.
        const int icon = !visible ? IconArrowRight : active ? IconArrowRightColour9 : IconArrowRightColour13;
        s.DrawIcon(right - SubmenuIconInset, (y + bottom) / 2 - SubmenuIconRise, icon, false, false);
    }
    // This is set only after the disabled row has been drawn.
    if (disabled) s.SetColour(ColourRoleTextBody, DisabledTextColour);
    // The call-out appears only when help is on and the row has help text.
    if (help && helpText.Length() > 0) DrawCalloutBox(surface, helpText, position, bottomRight);
}

// --- Main menu actions -----------------------------------------------------------------------

void MenuItemControl::ActionSoftwareInformation(int)
{
    TextString name;
    TextString build;
    int version = 0;
    int subVersion = 0;
    ProductVersionPair numbers;
    // Only name and numbers reach the message; version, subVersion and build are fetched but not
    // shown.
    SystemMonitorGetProductInfo(name, version, subVersion, numbers, build);
    ChoiceDialogParams params;
    params.parent = this;
    params.title = Text(MenuTextSoftwareInformation, language);
    params.imageId = SoftwareInformationImage;
    params.awaitedTimerMs = 0;
    params.cancelAllowed = 1;
    TextString& message = params.message;
    message = name;
    message.AppendChar('\n');
    message.Append(Text(MenuTextVersion, language));
    message.AppendChar(' ');
    // The version line joins the three numbers with dots, after the translated label and a space.
    message.AppendInt(numbers.major);
    message.AppendChar('.');
    message.AppendInt(numbers.minor);
    message.AppendChar('.');
    message.AppendInt(numbers.extra);
    message.AppendChar('\n');
    message.Append(TextString::FromCString("Build: PC-Win32"));
    OpenChoiceDialog(params);
}

void MenuItemControl::ActionAskResetOptions(int)
{
    ChoiceDialogParams params;
    params.parent = this;
    params.title = Text(MenuTextWarning, language);
    params.message = Text(MenuTextResetQuestion, language);
    params.imageId = ResetOptionsImage;
    params.awaitedTimerMs = 0;
    params.cancelAllowed = 1;
    params.defaultButton = 2;
    params.captions[0] = Text(MenuTextYes, language);
    params.captions[1] = Text(MenuTextNo, language);
    OpenChoiceDialog(params);
}

void MenuItemControl::AnswerResetOptions(int answer)
{
    // Any other answer, including a cancel, changes nothing.
    if (answer == ResetAnswerYes) ResetAllOptions();
}

void MenuItemControl::ActionTogglePopupHelp(int)
{
    uint8_t on = 0;
    LoadPopupHelpSetting(on);
    // The new state is the stored one inverted, then the popup-help record key is announced.
    GroupManagerClient(owner).SetPopupHelp(on ? 0 : 1);
    Notify(PopupHelpRecordKey);
}

bool MenuItemControl::StatePopupHelp()
{
    uint8_t on = 0;
    LoadPopupHelpSetting(on);
    return on != 0;
}

void MenuItemControl::ActionCustomize(int)
{
    CloseMenus();
    GroupManagerClient(owner).ChooseCustomPane(Point(0, 0));
}

bool MenuItemControl::DisabledCustomize()
{
    int16_t count = 0;
    // The row is disabled while the GroupManager counts no customisable panes.
    GroupManager::Instance().CountCustomisablePanes(count);
    return count == 0;
}

void MenuItemControl::ActionResizeWindow(int)
{
    CloseMenus();
    ResizeWindowMode = 1;
}

// --- Sonar actions -----------------------------------------------------------------------------

void MenuItemControl::ActionToggleSimulator(int)
{
    if (Links().setSimulator == nullptr) return;
    // Each toggle also passes chart 0 and turns position simulation off.
    Links().setSimulator(!StateSimulator(), 0, false);
    GroupManagerClient(owner).ReloadSettings();
}

bool MenuItemControl::StateSimulator() { return Links().getSimulatorOn != nullptr && Links().getSimulatorOn(); }

void MenuItemControl::ActionResetWaterDistance(int)
{
    CloseMenus();
    if (Links().resetDistance != nullptr) Links().resetDistance();
}

void MenuItemControl::ActionShowDepthCursor(int)
{
    if (Links().showDepthCursor != nullptr) {
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        int slot = 0;
        {
            // The chart slot is read under the generator's mutex, and the link is called after the
            // guard has released it.
            MutexGuard guard(generator.mutex);
            slot = generator.chartSlot;
        }
        Links().showDepthCursor(owner, slot);
    }
    // The reload and the menu close happen even when there is no link.
    GroupManagerClient(owner).ReloadSettings();
    CloseMenus();
}

void MenuItemControl::ActionToggleAutoSensitivity(int)
{
    if (Links().setAutoSensitivity == nullptr) return;
    Links().setAutoSensitivity(!StateAutoSensitivity());
    // The setter stores the value in both channels, so both channel keys are announced.
    Notify(FirstChannelKey);
    Notify(SecondChannelKey);
    RequestRedraw();
}

bool MenuItemControl::StateAutoSensitivity()
{
    return Links().getAutoSensitivity != nullptr && Links().getAutoSensitivity();
}

void MenuItemControl::ActionToggleAutoRange(int)
{
    if (Links().getRangeFlags == nullptr || Links().setRangeFlags == nullptr) return;
    bool autoRange = false;
    bool chartRunning = false;
    Links().getRangeFlags(autoRange, chartRunning);
    autoRange = !autoRange;
    Links().setRangeFlags(autoRange, chartRunning);
    bool featuresChanged = false;
    if (Links().getFeatureFlags != nullptr && Links().setFeatureFlags != nullptr) {
        bool automaticFeatures = false;
        bool fishSymbols = false;
        bool fishDepths = false;
        Links().getFeatureFlags(automaticFeatures, fishSymbols, fishDepths);
        // Fish symbols need the automatic range; the automatic chart features follow it on.
        if (!autoRange && fishSymbols) {
            fishSymbols = false;
            fishDepths = false;
            featuresChanged = true;
        } else if (autoRange && !automaticFeatures) {
            automaticFeatures = true;
            featuresChanged = true;
        }
        if (featuresChanged) Links().setFeatureFlags(automaticFeatures, fishSymbols, fishDepths);
    }
    // The feature key is announced only when the features changed, and before the range key.
    if (featuresChanged) Notify(FeatureFlagsKey);
    Notify(RangeKey);
    GroupManagerClient(owner).ReloadSettings();
}

bool MenuItemControl::StateAutoRange()
{
    if (Links().getRangeFlags == nullptr) return false;
    bool autoRange = false;
    bool chartRunning = false;
    Links().getRangeFlags(autoRange, chartRunning);
    return autoRange;
}

void MenuItemControl::ActionToggleStopChart(int)
{
    if (Links().getRangeFlags == nullptr || Links().setRangeFlags == nullptr) return;
    bool autoRange = false;
    bool chartRunning = false;
    Links().getRangeFlags(autoRange, chartRunning);
    // Only the chart-running flag flips; automatic range is written back unchanged.
    Links().setRangeFlags(autoRange, !chartRunning);
    Notify(RangeKey);
    GroupManagerClient(owner).ReloadSettings();
}

bool MenuItemControl::StateChartStopped()
{
    if (Links().getRangeFlags == nullptr) return false;
    bool autoRange = false;
    bool chartRunning = true;
    Links().getRangeFlags(autoRange, chartRunning);
    return !chartRunning;
}
