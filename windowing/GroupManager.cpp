#include "windowing/GroupManager.h"

void GroupManager::RequestRedraw(int) { redrawPending_ = true; }

bool GroupManager::TakeRedrawRequest() { return redrawPending_.exchange(false); }
