// The sonar engine's part of the EventGenerator's start-up and demo duties, through the flat
// sonar API: the re-apply of every stored setting, the demo start and the chart stop for an
// upload. Each setting is read through its getter and written back through its setter, which
// applies it. Task only: takes the record store's and the engine's mutexes in turn, never
// together with the EventGenerator's; may switch tasks.
#pragma once

// Feature flags, first and second channel settings, range, colour scheme, debug settings with
// all six flags cleared, simulator settings with the on flag 0 and chart -1, automatic transducer
// type, palette, palette set, the chart overlay options of chart slots 0 and 1 with their ninth
// flag cleared, and last the sensitivity reloaded.
void SonarReapplyStoredSettings();
// Simulator on with chart 0; the range with automatic range off and the end that places a 60 ft
// lower limit below a surface start.
void SonarStartDemo();
// The range written back with its chart-running byte 0.
void SonarStopChart();

// The chart view's step of the re-apply: record 15 of slot read and written back with its ninth
// display flag (zone adjust) cleared, so no start begins in the middle of a zone adjustment.
void ChartViewReapplyOverlayOptions(int slot);
