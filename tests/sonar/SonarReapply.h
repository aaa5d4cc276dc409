// The start-up re-apply of the stored sonar settings, for tests and the benchmark.
//
// The EventGenerator does this once the DataStorage, Graphics and Sonar servers are ready; the
// programs that run the sonar engine without the EventGenerator and need the stored settings in
// force (the simulator switched on, above all) call this instead. It is the EventGenerator's own
// step, SonarReapplyStoredSettings (sonar/SonarStartup.h). Task only: takes the record store's
// and the engine's mutexes in turn.
#pragma once

void ReapplyStoredSonarSettings();
