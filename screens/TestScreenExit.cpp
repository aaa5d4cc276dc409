/*
 * Runs a test screen's EXIT step over its parent page; refusal gives the error tone.
 */
#include "screens/TestScreenExit.h"

#include "ui/Screen.h"

bool TakeTestScreenExit(Screen& screen, TestScreenExit step)
{
    if (step == nullptr || !screen.parent || step(*screen.parent)) return true;
    screen.PlayErrorTone();
    return false;
}
