// Reset Options and the links of the menu actions.
//
// The reset deletes a fixed list of keys, so the demo flag, the run time and the records the
// list leaves out survive it; the GroupManager's restart then rebuilds the layout in English.
#include "ui/MenuActions.h"

#include "ui/MenuStack.h"
#include "windowing/GroupManagerClient.h"

namespace {

MenuActionLinks links;

constexpr int32_t ResetLanguage = 0;

}  // namespace

void SetMenuActionLinks(const MenuActionLinks& newLinks) { links = newLinks; }

const MenuActionLinks& CurrentMenuActionLinks() { return links; }

void ResetAllOptions()
{
    DataStorageDeleteRecords(ResetOptionsKeys.data(), static_cast<int>(ResetOptionsKeys.size()));
    MenuServerClient().CloseAll();
    if (links.reloadEventGenerator != nullptr) links.reloadEventGenerator();
    GroupManagerClient groupManager;
    groupManager.Restart(ResetLanguage);
    groupManager.ReloadSettings();
}
