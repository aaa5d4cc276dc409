// The ping cycle: the 60 ms trigger with its noise step, the simulator's tick, the per-ping step,
// the notices and the column resampling.
//
// The ready flag keeps one ping at a time: the Sonar task's tick command clears it before the
// simulator pings, and the per-ping step sets it again at its very end, so every trigger in
// between does nothing (no tick, no noise step, no sensitivity notice). A charted ping is one in
// 9 - chart speed; the others only re-arm the trigger. The per-ping step raises the fish alerts
// and leaves demo mode after it has released the engine mutex: both reach the EventGenerator,
// which calls the engine's setters while it holds its own mutex, so doing them under the engine
// mutex could leave each task waiting for the other.
#include <algorithm>
#include <cstring>

#include "kernel/KernelLock.h"
#include "kernel/MailboxRegistry.h"
#include "runtime/Random.h"
#include "runtime/RecordStream.h"
#include "runtime/Rounding.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "sonar/GainTables.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarMessages.h"
#include "sonar/SonarSimulator.h"

namespace {

// The chart threshold pair {low, high} of each channel.
struct ThresholdPair {
    int16_t low;
    int16_t high;
};
// Only channel 0 has a span (3 to 200, 197 wide); the {0, 0} pairs of channels 1 and 2 fail the
// high > low test in ProcessPing, so their floor and chart line are left as the noise step set
// them.
constexpr ThresholdPair ThresholdTable[SonarChannelCount] = {{3, 200}, {0, 0}, {0, 0}};

// The bound handed to RandomBelowBytes when Tick fills the noise window.
constexpr int NoiseValueRange = 20;
// The transducer check sums TransducerCheckRows bytes of channel 1's digital column from this row
// on; a sum above TransducerEchoSum, an average above 165 per row, counts as an echo.
constexpr int TransducerCheckRow = 1280;
constexpr int TransducerCheckRows = 80;
constexpr int TransducerEchoSum = 13200;

// Every method here reaches the one engine state through this.
SonarEngineState& S() { return SonarEngine::State(); }

// Any index outside 0..SonarChannelCount - 1 is taken as channel 0, so a current channel of -1 or
// SonarChannelCount uses channel 0's buffers and tuning.
int16_t Channel(int16_t channel) { return channel >= 0 && channel < SonarChannelCount ? channel : 0; }

// The ready flag is guarded by the kernel lock, not the engine mutex, so testing or setting it
// never waits on a ping in progress.
void SetReady(bool ready)
{
    KernelLock();
    S().ready = ready;
    KernelUnlock();
}

bool IsReady()
{
    KernelLock();
    const bool ready = S().ready;
    KernelUnlock();
    return ready;
}

// Wraps the message in a MessageRef and sends it with the notice timeout; every notice and command
// in this file goes out through here except the ping-ready message.
void Send(const MailboxAddress& to, Message* message)
{
    MessageRef hold(message);
    MailboxRegistry::Send(to, hold, SonarNoticeTimeoutMs);
}

// What the per-ping step leaves to be done once the engine mutex is released.
struct AfterPing {
    bool raiseFishAlerts = false;
    int32_t column = 0;
    bool leaveDemo = false;
};

}  // namespace

uint8_t* SonarEngine::PingBuffer(int16_t channel) { return S().pingBuffer[Channel(channel)]; }
float SonarEngine::RangeStart() { return S().range.rangeStart; }
float SonarEngine::RangeEnd() { return S().range.rangeEnd; }
float SonarEngine::FeetPerSample() { return S().feetPerSample; }

// Runs on the trigger and does nothing unless the ready flag is set. In simulator mode it first
// posts a tick message to the engine's mailbox, and ProcessNoise then zeroes the window filled
// here, so the random values only reach the noise step on hardware.
void SonarEngine::Tick()
{
    SonarEngineState& s = S();
    if (!IsReady()) return;
    if (s.simulatorMode) Send(s.mailbox, new SonarTickMessage());
    uint8_t* window = s.noiseWindow[Channel(s.currentChannel)];
    // The window holds SonarNoiseSamples + 1 bytes; the extra byte is zeroed before the fill and
    // then set to a copy of the first sample.
    window[SonarNoiseSamples] = 0;
    RandomBelowBytes(NoiseValueRange, window, SonarNoiseSamples);
    window[SonarNoiseSamples] = window[0];
    ProcessNoise();
    // Hardware pings go out only when enabled and not simulating; RunSimulator drives the
    // simulator instead.
    if (s.hardwarePingEnabled && !s.simulatorMode) HardwarePing();
}

// While the chart runs, the noise window is minimum-filtered over pings with the correction for
// the channel's depth band and noise discrimination, then handed to the bottom tracker together
// with pointers to the channel's discriminations, chart line, noise statistics, RS, POS,
// sensitivity and floor.
void SonarEngine::ProcessNoise()
{
    SonarEngineState& s = S();
    const int16_t channel = Channel(s.currentChannel);
    ChannelTuning& tuning = s.tuning[channel];
    const SonarChannelSettings& settings = s.channelSettings[channel];
    uint8_t* window = s.noiseWindow[channel];
    if (s.simulatorMode) std::memset(window, 0, SonarNoiseSamples + 1);
    if (s.range.chartRunning) {
        s.noiseFilter.MinOverPings(window, SonarNoiseSamples, DiscriminationAt(tuning.depthBand, tuning.NoiseDisc).CCor);
        NoiseStepFields fields;
        fields.storedSensitivity = s.sensitivity.sensitivity;
        fields.autoSensitivity = settings.autoSensitivity;
        fields.automaticOffset = s.sensitivity.automaticOffset;
        fields.noiseRejection = settings.noiseRejection;
        fields.automaticFeatures = s.featureFlags.automaticChartFeatures ? 1 : 0;
        fields.debugFlag = s.debug.flags[SonarDebugDisableDigital] ? 1 : 0;
        fields.channel = channel;
        fields.columnEnergy = tuning.columnEnergy;
        fields.chartDisc = &tuning.ChartDisc;
        fields.noiseDisc = &tuning.NoiseDisc;
        fields.chartLine = &tuning.ChartLine;
        fields.maxNoiseValue = &s.maxNoiseValue[channel];
        fields.noiseAverage = &s.noiseAverage[channel];
        fields.rs = &tuning.RS;
        fields.pos = &tuning.POS;
        fields.sensitivity = &tuning.sensitivity;
        fields.automaticFloor = &tuning.automaticFloor;
        s.bottomTracker.UpdateNoise(window, fields);
    }
    // With auto sensitivity the tracked sensitivity becomes the stored one; otherwise only the
    // offset is stored, e.g. sensitivity 80 with RS 70 stores 10.
    if (settings.autoSensitivity) {
        s.sensitivity.sensitivity = tuning.sensitivity;
    } else {
        s.sensitivity.automaticOffset = static_cast<int16_t>(tuning.sensitivity - tuning.RS);
    }
    SendSensitivityNotices();
    // Applied after the noise step, so the debug override replaces whatever chart discrimination
    // that step left.
    if (s.debug.flags[SonarDebugOverrideDisc]) tuning.ChartDisc = s.overrideDisc;
}

void SonarEngine::HardwarePing()
{
    SonarEngineState& s = S();
    // A pending transducer check uses up this trigger: it tests the echo sum, sets the echo and
    // demo switch-off flags when the sum is exceeded, clears the check and returns without a
    // ping-ready message.
    if (s.transducerCheckPending) {
        const uint8_t* rows = s.digitalColumn[1] + TransducerCheckRow;
        int sum = 0;
        for (int i = 0; i < TransducerCheckRows; ++i) sum += rows[i];
        if (sum > TransducerEchoSum) {
            s.transducerEchoSeen = true;
            s.demoSwitchOffPending = true;
        }
        s.transducerCheckPending = false;
        return;
    }
    // No ping-ready message is sent while the engine's mailbox is still the default address.
    if (s.mailbox.Equals(MailboxAddress())) return;
    MessageRef message(new SonarPingReadyMessage());
    // A non-zero result from the send re-arms the ready flag here rather than in the per-ping
    // step.
    if (MailboxRegistry::Send(s.mailbox, message, SonarNoticeTimeoutMs) != 0) SetReady(true);
}

void SonarEngine::RunSimulator()
{
    SonarEngineState& s = S();
    // The flag is cleared before the mutex is taken, so triggers arriving while this waits find it
    // down; with the chart stopped it is re-armed at once.
    if (!IsReady()) return;
    SetReady(false);
    MutexGuard guard(s.mutex);
    if (!s.range.chartRunning) {
        SetReady(true);
        return;
    }
    // A transducer check is armed only in simulator mode, with none pending, no echo seen yet, the
    // transducer not set by hand and demo mode not yet checked.
    if (!s.transducerCheckPending && !s.transducerByHand && !s.transducerEchoSeen && !s.demoChecked &&
        s.simulatorMode) {
        s.transducerCheckPending = true;
    }
    // A false return from the simulator re-arms the flag here.
    if (!SonarSimulator::Instance().Ping(s.currentChannel)) SetReady(true);
}

// Below chart speed 8 the ping and digital buffers are cleared; the skip count becomes 8 - speed,
// e.g. speed 5 skips 3 pings and charts the fourth, speed 8 charts every ping. ProcessPing calls
// this with the engine mutex already held, so the guard here has to let the same task take it
// again.
int16_t SonarEngine::StartColumn(int16_t channel)
{
    SonarEngineState& s = S();
    MutexGuard guard(s.mutex);
    channel = Channel(channel);
    if (s.range.chartSpeed != 8) {
        std::memset(s.pingBuffer[channel], 0, SonarPingSamples);
        std::memset(s.digitalColumn[channel], 0, SonarDigitalRows);
    }
    s.skipCounter[channel] = static_cast<int16_t>(8 - s.range.chartSpeed);
    return s.skipCounter[channel];
}

void SonarEngine::ProcessPing()
{
    SonarEngineState& s = S();
    AfterPing after;
    {
        MutexGuard guard(s.mutex);
        const int16_t channel = Channel(s.currentChannel);
        ChannelTuning& tuning = s.tuning[channel];
        uint8_t* ping = s.pingBuffer[channel];

        // Clearing the flag first makes one request give one write; the state is copied under the
        // kernel lock and written as record 77 at sub-index 0.
        if (s.storeSensitivity) {
            s.storeSensitivity = false;
            KernelLock();
            const SonarSensitivityState state = s.sensitivity;
            KernelUnlock();
            RecordStream stream;
            WriteShortPair(stream, state);
            DataStorageWriteRecord(SonarSensitivityStateKey, 0, stream);
        }

        const ThresholdPair pair = ThresholdTable[channel];
        if (s.simulatorMode && pair.high > pair.low) {
            const int span = pair.high - pair.low;
            tuning.automaticFloor = static_cast<int16_t>((pair.low - s.bottomTracker.CurrentThreshold()) * 100 / span + 100);
            tuning.ChartLine = static_cast<uint8_t>(pair.low + (100 - tuning.sensitivity) * span / 100);
        }

        bool charted = false;
        if (s.range.chartRunning) {
            // While the ping counter has not passed noChartUntil, each ping restarts the column;
            // after that the skip count runs down and the ping that finds it at 0 is charted.
            if (s.noChartUntil >= s.pingCounter) {
                StartColumn(channel);
            } else if (s.skipCounter[channel] != 0) {
                --s.skipCounter[channel];
            } else {
                charted = true;
            }
        }

        if (charted) {
            const float start = s.range.rangeStart;
            const float end = s.range.rangeEnd;
            const float feetPerSample = s.feetPerSample;
            uint8_t* digital = s.digitalColumn[channel];
            const bool unfiltered = s.debug.flags[SonarDebugUnfilteredChart];

            // The simulator builds the digital column here: the rows above the range start, 2000 x
            // start / end of them (start 10 ft, end 100 ft clears 200), are cleared and the ping
            // is resampled into the rest.
            if (s.simulatorMode) {
                tuning.DigitalLL = end;
                int rows = 0;
                if (start > 0.0f) {
                    // A usable range has start < end, so this stays below the column; the clamp
                    // keeps a column that cannot be charted from clearing past it.
                    rows = std::clamp(RoundFloatToInt(start / (tuning.DigitalLL * 0.0005f)), 0, SonarDigitalRows);
                    std::memset(digital, 0, rows);
                }
                ResampleColumn(SonarPingSamples, ping, static_cast<int16_t>(SonarDigitalRows - rows), digital + rows);
            }

            float reportedDepth = 0.0f;
            float surfaceDepth = 0.0f;
            float bottomDepth = 0.0f;
            bool found = s.bottomTracker.DetectBottom(ping, feetPerSample, start, end, channel, digital,
                                                      0.0005f * tuning.DigitalLL, s.noiseAverage[channel].Average(),
                                                      s.maxNoiseValue[channel], tuning.ChartLine,
                                                      unfiltered ? 1 : 0, reportedDepth, surfaceDepth, bottomDepth);
            tuning.bottomFound = found;
            bool postDepth = true;
            // In simulator mode the tracker's result is replaced by the last posted depth A, no
            // depth is posted from here, and a bottom within 2 ft of the range end, e.g. depth 99
            // with end 100, is drawn at the end.
            if (s.simulatorMode) {
                postDepth = false;
                found = s.validA;
                tuning.bottomFound = found;
                if (s.validA && s.depthA + 2.0f > end) bottomDepth = end;
            }
            if (!found) surfaceDepth = 0.0f;
            // A running simulator draws the surface at 6.8 ft even when no bottom was found.
            if (s.simulatorMode && SonarSimulator::Instance().IsRunning()) surfaceDepth = 6.8f;

            // Rows count ping samples from the range start; with no bottom the bottom row is
            // SonarDigitalRows.
            const int16_t surfaceRow = RoundFloatToShort((surfaceDepth - start) / feetPerSample);
            const int16_t bottomRow = found ? RoundFloatToShort((bottomDepth - start) / feetPerSample)
                                            : static_cast<int16_t>(SonarDigitalRows);

            // Order matters: listeners get the samples after the minimum filter but before the
            // surface filter and colouring, and fish are scanned on the filtered but uncoloured
            // ping.
            if (!unfiltered) s.pingFilter.MinOverPings(ping, SonarPingSamples, tuning.CCor);
            PostSamples(tuning.ChartLine, bottomRow, surfaceRow);
            if (!unfiltered && (found || !s.featureFlags.fishDepths)) s.pingFilter.Apply(ping, surfaceRow);
            const int32_t column = static_cast<int32_t>(s.columnCounter[channel]);
            if (found) {
                s.fishTracker.ScanColumn(ping, tuning.ChartLine, surfaceRow, bottomRow, column, s.featureFlags.fishId);
            }
            if (!unfiltered) {
                // Fish symbols hide the water column only with a bottom found, fish id on and the
                // keep-column debug flag off.
                const bool hideWaterColumn = found && s.featureFlags.fishId && !s.debug.flags[SonarDebugFishKeepColumn];
                s.palette.ColourColumn(ping, tuning.ChartLine, surfaceRow, bottomRow, hideWaterColumn, tuning.POS,
                                       SonarPingSamples, 0, tuning.columnEnergy);
            }
            if (s.alarms.fishOn) {
                after.raiseFishAlerts = true;
                after.column = column;
            }
            // Demo mode is left at most once, since demoChecked stays set; the switch itself waits
            // until the mutex is released.
            if (!s.demoChecked && s.demoSwitchOffPending) {
                s.demoChecked = true;
                after.leaveDemo = true;
            }
            ScrollChartImages(surfaceRow, bottomRow);
            ++s.columnCounter[channel];
            // The next column starts right after this one, which resets its skip count.
            StartColumn(channel);
            if (postDepth) PostDepth(reportedDepth, found, static_cast<uint8_t>(channel));
            PostChartUpdated();
        }
        // The ping counter advances on every ping that gets this far, charted or not.
        ++s.pingCounter;
    }
    if (after.raiseFishAlerts) s.fishTracker.RaiseFishAlerts(after.column);
    if (after.leaveDemo) EventGeneratorSetDemoMode(false);
    SetReady(true);
}

// Outside simulator mode the selected frequency's channel (1 when the second frequency is
// selected, else 0) updates depth A and any other channel depth B; the simulator sets both. Each
// depth listener gets both pairs.
void SonarEngine::PostDepth(float depth, bool valid, uint8_t channel)
{
    SonarEngineState& s = S();
    MutexGuard guard(s.mutex);
    if (s.simulatorMode) {
        s.depthA = s.depthB = depth;
        s.validA = s.validB = valid;
    } else if (channel == (s.featureFlags.secondFrequency ? 1 : 0)) {
        s.depthA = depth;
        s.validA = valid;
    } else {
        s.depthB = depth;
        s.validB = valid;
    }
    for (int i = 0; i < s.depthListeners.Count(); ++i) {
        const Subscriber& entry = s.depthListeners.At(i);
        auto* notice = new SonarDepthNotice(static_cast<int16_t>(entry.key));
        if (notice != nullptr) {
            notice->depthA = s.depthA;
            notice->validA = s.validA ? 1 : 0;
            notice->depthB = s.depthB;
            notice->validB = s.validB ? 1 : 0;
            notice->firstFrequencySelected = s.featureFlags.secondFrequency ? 0 : 1;
        }
        Send(entry.address, notice);
    }
}

// Stores the three readings without taking the engine mutex, then sends each temperature listener
// all three with their valid flags.
void SonarEngine::PostTemperatures(const float temperatures[3], const bool valid[3])
{
    SonarEngineState& s = S();
    for (int i = 0; i < SonarTemperatureCount; ++i) {
        s.temperatures[i] = temperatures[i];
        s.temperatureValid[i] = valid[i];
    }
    for (int i = 0; i < s.temperatureListeners.Count(); ++i) {
        const Subscriber& entry = s.temperatureListeners.At(i);
        auto* notice = new SonarTemperatureNotice(static_cast<int16_t>(entry.key));
        if (notice != nullptr) {
            for (int k = 0; k < SonarTemperatureCount; ++k) {
                notice->temperatures[k].temperature = s.temperatures[k];
                notice->temperatures[k].valid = s.temperatureValid[k] ? 1 : 0;
            }
        }
        Send(entry.address, notice);
    }
}

void SonarEngine::PostSpeed(float speed, bool valid)
{
    SonarEngineState& s = S();
    s.waterSpeed = speed;
    s.speedValid = valid;
    for (int i = 0; i < s.speedListeners.Count(); ++i) {
        const Subscriber& entry = s.speedListeners.At(i);
        Send(entry.address, new SonarSpeedNotice(static_cast<int16_t>(entry.key), speed, valid ? 1 : 0));
    }
}

void SonarEngine::PostSensitivity()
{
    MutexGuard guard(S().mutex);
    SendSensitivityNotices();
}

// Reports channel 0's tuned sensitivity whatever the current channel is; PostSensitivity is the
// same send under the engine mutex.
void SonarEngine::SendSensitivityNotices()
{
    SonarEngineState& s = S();
    for (int i = 0; i < s.sensitivityListeners.Count(); ++i) {
        const Subscriber& entry = s.sensitivityListeners.At(i);
        Send(entry.address, new SonarSensitivityNotice(static_cast<int16_t>(entry.key), s.tuning[0].sensitivity));
    }
}

void SonarEngine::PostChartUpdated()
{
    SonarEngineState& s = S();
    MutexGuard guard(s.mutex);
    for (int i = 0; i < s.chartListeners.Count(); ++i) {
        const Subscriber& entry = s.chartListeners.At(i);
        Send(entry.address, new SonarChartUpdatedNotice(static_cast<int16_t>(entry.key)));
    }
}

// Sends each samples listener the current ping, reduced to its requested width when that is below
// SonarPingSamples; the surface and bottom rows are scaled alike, so with 1280 samples and width
// 320 row 640 becomes 160.
void SonarEngine::PostSamples(uint8_t threshold, int16_t bottomRow, int16_t surfaceRow)
{
    SonarEngineState& s = S();
    MutexGuard guard(s.mutex);
    const uint8_t* ping = s.pingBuffer[Channel(s.currentChannel)];
    for (int i = 0; i < s.samplesListeners.Count(); ++i) {
        const Subscriber& entry = s.samplesListeners.At(i);
        auto* filter = static_cast<const ListenerWidthFilter*>(entry.context.Get());
        // Only a width of 1..1279 asks for fewer samples; -1 and anything else not positive take all.
        const int16_t width = filter != nullptr ? filter->width : -1;
        const bool reduce = width > 0 && width < SonarPingSamples;
        auto* notice = new PingSamplesNotice(static_cast<int16_t>(entry.key));
        if (notice != nullptr) {
            PingRecord& record = notice->ping;
            record.chartThreshold = threshold;
            record.rangeStart = s.range.rangeStart;
            record.rangeEnd = s.range.rangeEnd;
            // The record reports channel 0 whatever channel was pinged.
            record.channel = 0;
            const int16_t count = reduce ? width : static_cast<int16_t>(SonarPingSamples);
            record.bottomRow = reduce ? static_cast<int16_t>(bottomRow * width / SonarPingSamples) : bottomRow;
            record.surfaceRow = reduce ? static_cast<int16_t>(surfaceRow * width / SonarPingSamples) : surfaceRow;
            record.samples = NewBuffer<uint8_t>(count);
            if (record.samples) {
                record.sampleCount = count;
                if (reduce) {
                    ResampleColumn(SonarPingSamples, ping, count, record.samples.Get());
                } else {
                    std::memcpy(record.samples.Get(), ping, SonarPingSamples);
                }
            }
        }
        Send(entry.address, notice);
    }
}

// A source or target length of 0 or less returns with the target untouched.
void ResampleColumn(int sourceLength, const uint8_t* source, int16_t targetLength, uint8_t* target)
{
    const int n = sourceLength;
    const int m = targetLength;
    if (n <= 0 || m <= 0) return;
    if (n == m) {
        std::memcpy(target, source, static_cast<size_t>(n));
        return;
    }
    // Shrinking keeps the largest byte of each group, so no peak is lost: with n = 5 and m = 2,
    // target 0 takes the largest of sources 0 and 1 and target 1 the largest of sources 2 to 4.
    if (m < n) {
        int accumulator = 0;
        int s = 0;
        for (int t = 0; t < m; ++t) {
            accumulator += n;
            uint8_t largest = 0;
            while (accumulator >= m && s < n) {
                largest = std::max(largest, source[s++]);
                accumulator -= m;
            }
            target[t] = largest;
        }
        return;
    }
    if (m < 2 * n) {
        // Each source byte fills one target byte or two: it takes the second when its share of
        // the target, (s + 1) x m / n less s x m / n, is 1 + the carry of adding m - n to the
        // remainder. The second byte is written before that is known, since the next source byte
        // overwrites it where it was not due; the last source byte fills whatever is left.
        const int extra = m - n;
        int remainder = 0;
        uint8_t* out = target;
        // With n = 4 and m = 6 the remainder runs 2, then 4 (a carry, back to 0), then 2, so the
        // target reads s0 s1 s1 s2 s3 s3, the last source byte filling the two bytes left.
        for (int s = 0; s < n - 1; ++s) {
            const uint8_t value = source[s];
            out[0] = value;
            out[1] = value;
            remainder += extra;
            const bool twice = remainder >= n;
            remainder -= twice ? n : 0;
            out += twice ? 2 : 1;
        }
        std::memset(out, source[n - 1], static_cast<size_t>(target + m - out));
        return;
    }
    // Stretching to twice or more repeats each source byte m / n times or one more by the same
    // accumulator: n = 2 and m = 5 give s0 s0 s1 s1 s1.
    int accumulator = 0;
    int t = 0;
    for (int s = 0; s < n; ++s) {
        accumulator += m;
        while (accumulator >= n && t < m) {
            target[t++] = source[s];
            accumulator -= n;
        }
    }
}
