// The menu actions other modules start, as far as their callers exist. The menu item tables and
// their actions come with their own code; until then Reset Options does nothing. Task only.
#pragma once

// Puts every option back to its factory setting and applies the settings again.
inline void ResetAllOptions() {}
