// ViewFactory: what the screens need of the application that builds them, without knowing it.
//
// The sonar application implements it; tests fake it. A screen opened over another one asks it
// for registration, which gives the screen a SharedHandle and the identity under which it asks
// the GroupManager to refresh it.
#pragma once

#include "windowing/GroupManagerMessages.h"

class Screen;

constexpr int ViewRegistered = 0;
constexpr int ViewRegistrationRefused = 5;

class ViewFactory {
public:
    // Makes a first SharedHandle to screen and fills view with it, the application's mailbox
    // address and the next view serial; the screen's overlay handle takes the address and the
    // serial. ViewRegistered, or ViewRegistrationRefused with view left empty when no handle
    // could be made. Runs on the calling screen's task with the screen Mutex held; may switch
    // tasks; not on an interrupt path.
    virtual int RegisterView(Screen& screen, ViewRecord& view) = 0;

protected:
    ~ViewFactory() = default;
};
