// The start-up re-apply of the stored sonar settings, for tests and the benchmark.
//
// The EventGenerator does this once the DataStorage, Graphics and Sonar servers are ready; until
// it does, the programs that need the stored settings in force (the simulator switched on, above
// all) call this instead. Every setting is read through its getter and written back through its
// setter, which applies it, in the EventGenerator's order: feature flags, first and second
// channel settings, range, colour scheme, debug settings with all six flags cleared, simulator
// settings with the on flag 0 and chart -1, automatic transducer type, palette, palette set, then
// the sensitivity is reloaded. The chart overlay options the EventGenerator also rewrites belong
// to the chart view and are left out. Task only: takes the record store's and the engine's
// mutexes in turn.
#pragma once

void ReapplyStoredSonarSettings();
