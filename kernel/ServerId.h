// The numbers under which servers register, and the type of the messages their interfaces
// define. 18 (the handle server) and 24 (the sonar application) belong to server loops that are
// never started; 23 is watched but registered by nobody.
#pragma once

enum ServerId : int {
    ServerComponentServer = 1,
    ServerAlarms = 2,
    ServerAudio = 3,
    ServerDataStorage = 6,
    ServerGraphics = 10,
    ServerGroupManager = 11,
    ServerKeyServer = 12,
    ServerModeServer = 13,
    ServerMenuServer = 14,
    ServerHandleServer = 18,
    ServerSonar = 20,
    ServerTests = 22,
    ServerApplication = 24,
    ServerEventGenerator = 25,
};
