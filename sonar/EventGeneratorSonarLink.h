// The sonar side of the EventGenerator's records: what record 9 and the demo switch-off do to the
// sonar engine. The EventGenerator (services/) cannot call the engine directly, since the engine
// is built on services; SonarLinkEventGenerator hands it these steps instead.
#pragma once

// Installs SonarSetAlarmSettings, SonarLeaveDemo and the start-up steps of sonar/SonarStartup.h
// as the EventGenerator's sonar link. Not
// locked: call it before the tasks start (the host does at kernel start; tests before they
// switch the demo).
void SonarLinkEventGenerator();

// The engine's part of leaving the demo, in this order: the stored simulator settings written
// back with the simulator off and the chart index kept, the range record set to its default, the
// first frequency's sensitivity raised by 2, and GroupManager command 13 (reload settings and
// redraw). Takes the record store's mutex and the engine's (recursive, so the Sonar task may
// hold it), one at a time, and the kernel lock for the send; task only; may switch tasks.
void SonarLeaveDemo();
