// The tuning row of one sonar channel: the values that the gain selection, the noise estimation
// and the sensitivity derive and the per-ping step reads. The backticked names are those under
// which the chart view's parameter list shows them. Plain data, guarded by the engine's owner.
#pragma once

#include <cstdint>

struct ChannelTuning {
    int16_t BLen = 300;             // pulse length
    int16_t pingPeriod = 200;
    int16_t RcvInt = 150;           // receiver interval
    int16_t CCor = 0;               // depth of the ping minimum filter
    int16_t NoiseWindowLength = 20;
    int32_t NoiseDisc = 0;          // discrimination index of the noise window filter
    int32_t ChartDisc = 0;          // discrimination index the gain selection reads
    uint8_t ChartLine = 0;          // chart threshold: samples below it show the background
    bool bottomFound = false;
    int16_t RS = 100;               // noise reference of the automatic sensitivity
    int16_t automaticFloor = 0;     // lowest sensitivity allowed under auto sensitivity
    int16_t sensitivity = 100;      // in force, 0..100
    float DigitalLL = 0.0f;         // feet spanned by the digital column
    int32_t depthBand = 0;          // 0..8, row of the discrimination table
    int16_t POS = 0;
    int32_t columnEnergy = 0;       // samples at or above POS in the last coloured column
};
