// The sonar side of the menu rows' links: the simulator, channel, range and feature records
// through the flat sonar API, and the chart view's zoom state for Depth Cursor. The rows (ui/)
// cannot call the sonar modules directly, since those are built on ui.
#pragma once

struct MenuActionLinks;

// Fills the sonar entries of links and leaves the others as they are. Not locked: before the
// tasks start, by whoever installs the links (the host, or a test).
void SonarFillMenuActionLinks(MenuActionLinks& links);
