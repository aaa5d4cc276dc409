// The "Error" title that the screens reporting a failure share: the chart limits' dialog and the
// card format message.
#pragma once

#include "runtime/TextGroup.h"

extern const TextGroup ErrorTitleText;
