#include "ui/MenuStack.h"

#include "services/ViewKey.h"
#include "windowing/GroupManagerClient.h"

namespace {

constexpr ViewKey MenuWindowKey{1, ViewKeyMiddle, 0};

}  // namespace

Mutex MenuStack::mutex_;
int16_t MenuStack::depth_ = 0;
int32_t MenuStack::ids_[MenuStackCapacity] = {};

void MenuStack::Pop()
{
    MutexGuard guard(mutex_);
    if (depth_ == 0) return;
    --depth_;
    GroupManagerClient().PopOverlay(MenuWindowKey);
}

int32_t MenuStack::GetTop()
{
    MutexGuard guard(mutex_);
    return depth_ > 0 ? ids_[depth_ - 1] : -1;
}

void MenuStack::ReplaceTop(int32_t menuId)
{
    MutexGuard guard(mutex_);
    if (depth_ > 0) ids_[depth_ - 1] = menuId;
}

int MenuStack::Depth()
{
    MutexGuard guard(mutex_);
    return depth_;
}

void MenuServerClient::ShowMenu(int32_t menuId)
{
    MutexGuard guard(MenuStack::mutex_);
    if (MenuStack::depth_ >= MenuStackCapacity) return;
    MenuStack::ids_[MenuStack::depth_++] = menuId;
    GroupManagerClient().PushOverlay(MenuWindowKey);
}

void MenuServerClient::CloseAll()
{
    MutexGuard guard(MenuStack::mutex_);
    if (MenuStack::depth_ == 0) return;
    GroupManagerClient groupManager;
    while (MenuStack::depth_ > 0) {
        groupManager.PopOverlay(MenuWindowKey);
        --MenuStack::depth_;
    }
}
