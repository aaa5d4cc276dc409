// BlankView: an empty pane, a raised box tiled with pattern 1 inside its edge, for the view id 0.
// It takes no events, is not choosable and keeps the base keys of a view.
//
// Painting runs with the screen Mutex held (Screen takes it) on the GroupManager's task: task
// only, may switch tasks, never on an interrupt path.
#pragma once

#include "ui/Screen.h"

class BlankView : public Screen {
public:
    explicit BlankView(const ScreenCreateParams& params);

protected:
    void Paint() override;
};
