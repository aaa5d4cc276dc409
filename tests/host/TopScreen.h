// The screen on top of the GroupManager's overlay stack in a headless run, as a test looks at it:
// its ViewKey as read at the last quiet, and the screen itself, reached through its SharedHandle
// on the run's task; and in the same way the first pane that holds a sonar chart view.
#pragma once

#include <functional>
#include <vector>

#include "kernel/Mutex.h"
#include "services/SharedHandle.h"
#include "sonar/SonarChartView.h"
#include "tests/host/HeadlessRun.h"
#include "ui/Screen.h"
#include "windowing/GroupManager.h"

// The top overlay's ViewKey at the last quiet; {-1, -1, -1} when none is open. Main thread.
inline ViewKey TopOverlay()
{
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    return overlays.empty() ? ViewKey{-1, -1, -1} : overlays.back();
}

// Runs look on the GroupManager's top overlay under the screen Mutex. At quiet the GroupManager
// waits and the run's task is above it, so its overlay stack holds still while it is read. Task
// only (inside RunOnHeadlessTask); false when no screen is open.
inline bool WithTopScreen(const std::function<void(Screen&)>& look)
{
    const GroupManager& manager = GroupManager::Instance();
    if (manager.overlayCount <= 0) return false;
    const ViewHolder* holder = manager.overlays[manager.overlayCount - 1].holder.Get();
    if (holder == nullptr) return false;
    const SharedHandle view = holder->view;
    SharedObjectRef object;
    HandleServerGetObject(object, view);
    Screen* screen = dynamic_cast<Screen*>(object.Get());
    if (screen == nullptr || screen->mutex == nullptr) return false;
    MutexGuard guard(*screen->mutex);
    look(*screen);
    return true;
}

// Runs look on the first pane's sonar chart view under its screen Mutex; the panes hold still at
// quiet as the overlays do. Task only (inside RunOnHeadlessTask); false when no pane holds one.
inline bool WithFirstChartView(const std::function<void(SonarChartView&)>& look)
{
    const GroupManager& manager = GroupManager::Instance();
    for (int i = 0; i < manager.paneCount; ++i) {
        if (!manager.panes[i].holder) continue;
        SharedObjectRef object;
        HandleServerGetObject(object, manager.panes[i].holder->view);
        auto* chart = dynamic_cast<SonarChartView*>(object.Get());
        if (chart == nullptr || chart->mutex == nullptr) continue;
        MutexGuard guard(*chart->mutex);
        look(*chart);
        return true;
    }
    return false;
}
