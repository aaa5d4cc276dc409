/*
 * Takes sonar notices (depth, temperatures, speed, ping samples, sensitivity, chart updates),
 * stores their values in the one SensorMonitor held by the EventGeneratorServer instance, and
 * raises the matching event generator event after each. Depth and ping notices also drive the
 * shallow, deep and zone alerts and the automatic depth range. Speed notices add to a travelled
 * distance that is stored at every step. Everything outside the monitor is reached through the
 * callbacks set by SetSensorMonitorLinks; each one is checked before use and skipped when empty.
 * The member mutex guards all monitor state, and the chart images are released only after it is
 * dropped.
 */
#include "services/SensorMonitor.h"

#include <cmath>

#include "kernel/MailboxRegistry.h"
#include "runtime/Rounding.h"
#include "runtime/UnitsRecord.h"
#include "services/EventGeneratorMessages.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitorLinks.h"
#include "services/UnitsSettings.h"

namespace {

// The callbacks every function below goes through; SetSensorMonitorLinks replaces the whole set at
// once.
SensorMonitorLinks links;

constexpr int32_t DeepAlertId = 0;
constexpr int32_t ShallowAlertId = 1;
constexpr int32_t ZoneAlertId = 2;
// Hysteresis for the depth alarms: with a shallow limit of 10, the alert is raised below 10 but
// removed only above 12.
constexpr float AlarmBandFeet = 2.0f;
// At or above this server load, chart updates alternate between depth and chart column events.
constexpr int32_t LoadBusy = 40;
constexpr int16_t ChartRows = 1280;
constexpr int16_t ChartZoomLevel = 2;
// The engine pairs zoom images with the base image of the same owner; every chart pane is built
// with this one.
const MailboxAddress ChartOwner(0, 0);
// The two factors are reciprocals (0.865625 × 1.1552347 ≈ 1): the shown depth is this share of the
// range span, and a chosen shown depth is turned back into a range end with the other.
constexpr float ShownPerRangeEnd = 0.865625f;
constexpr float RangeEndPerShown = 1.1552347f;
constexpr float RangeTolerance = 0.001f;
constexpr double MillisecondsPerHour = 3600000.0;
constexpr int NoticeTimeoutMs = 12000;

void Raise(int32_t id)
{
    if (links.raiseAlert) links.raiseAlert(id);
}

void Remove(int32_t id)
{
    if (links.removeAlert) links.removeAlert(id);
}

SensorMonitor& Monitor() { return EventGeneratorServer::Instance().sensorMonitor; }

}  // namespace

void SetSensorMonitorLinks(const SensorMonitorLinks& newLinks) { links = newLinks; }

// The alarms are read and passed straight back through EventGeneratorSetSonarAlarms, so the stored
// values are handled as if the user had just set them.
void SensorMonitor::LoadSettings()
{
    SonarAlarmSettings settings;
    EventGeneratorGetSonarAlarms(settings);
    EventGeneratorSetSonarAlarms(settings);
    // The calibration is applied as read (its keel offset held) but not written back: the record
    // keeps what was stored until the user sets a value.
    SensorCalibration loaded;
    EventGeneratorGetCalibration(loaded);
    ApplyCalibration(loaded);
}

// Turning an alarm off clears its raised flag so that turning it on again can raise it anew.
void SensorMonitor::ApplySonarAlarms(const SonarAlarmSettings& settings)
{
    MutexGuard guard(mutex);
    alarms = settings;
    if (!settings.shallowOn) shallowRaised = 0;
    if (!settings.deepOn) deepRaised = 0;
}

void SensorMonitor::ApplyCalibration(const SensorCalibration& value)
{
    MutexGuard guard(mutex);
    calibration = value;
}

void SensorMonitor::SetDistance(double value)
{
    MutexGuard guard(mutex);
    distance = value;
}

// Called while the guard is held, so nothing else can change the distance between zeroing it and
// storing it.
void SensorMonitor::ResetDistance()
{
    // Zeroed and stored in one step, so that a speed notice cannot store its distance in between.
    MutexGuard guard(mutex);
    distance = 0.0;
    StoreDistanceRecord(distance);
}

// Under the lock the listener is swapped and the chart handles are taken out. The old listeners
// are removed only when the earlier registration had made a sonar client. The new client is stored
// before RegisterChartViews, which returns early without one.
void SensorMonitor::Register(const MailboxAddress& address)
{
    MailboxAddress previous;
    bool registered = false;
    SharedHandle oldFull;
    SharedHandle oldHalf;
    {
        MutexGuard guard(mutex);
        previous = listener;
        registered = static_cast<bool>(sonarClient);
        listener = address;
        oldFull = fullWidthChart;
        oldHalf = halfWidthChart;
        fullWidthChart.Release();
        halfWidthChart.Release();
    }
    // The engine holds four images at most: the old ones go before the new ones are made.
    oldFull.Release();
    oldHalf.Release();
    if (registered && links.removeListeners) links.removeListeners(previous);

    ObjectRef client;
    if (links.makeSonarClient) client = links.makeSonarClient(address);
    if (links.addListeners) links.addListeners(address);
    {
        MutexGuard guard(mutex);
        sonarClient = client;
    }
    RegisterChartViews();
}

// The full-width view gets the second-frequency flag and the half-width view gets its opposite.
// The chart listener goes on whichever view was given false: the half view when the second
// frequency is selected, the full view otherwise.
void SensorMonitor::RegisterChartViews()
{
    MailboxAddress address;
    {
        MutexGuard guard(mutex);
        // Either handle still held means the views exist, so calling this again makes no further
        // images.
        if (!sonarClient || !fullWidthChart.IsEmpty() || !halfWidthChart.IsEmpty()) return;
        address = listener;
    }
    const int16_t width = links.displayWidth ? links.displayWidth() : 0;
    const bool second = links.secondFrequencySelected && links.secondFrequencySelected();
    SharedHandle full;
    SharedHandle half;
    if (links.registerChart) {
        links.registerChart(Point{width, ChartRows}, ChartZoomLevel, 0, true, second, ChartOwner, full);
        // Integer halving: a width of 481 gives a half view 240 wide.
        links.registerChart(Point{static_cast<int16_t>(width / 2), ChartRows}, ChartZoomLevel, 0, true, !second,
                            ChartOwner, half);
    }
    if (links.addChartListener) links.addChartListener(0, second ? half : full, address);

    MutexGuard guard(mutex);
    fullWidthChart = full;
    halfWidthChart = half;
}

// The handles are copied into locals under the lock; those copies leave scope only after the
// guard's block has ended.
void SensorMonitor::ReleaseChartViews()
{
    SharedHandle full;
    SharedHandle half;
    {
        MutexGuard guard(mutex);
        full = fullWidthChart;
        half = halfWidthChart;
        fullWidthChart.Release();
        halfWidthChart.Release();
    }
}

// Not busy: the alternation resets and every update raises EventChartColumn. Busy (load 40 or
// more): the updates raise EventDepth, EventChartColumn, EventDepth, and so on.
void SensorMonitor::OnChartUpdated(const Message&)
{
    // Without a server the load counts as not busy.
    const bool busy = server != nullptr && server->loadLevel >= LoadBusy;
    bool depthFirst = false;
    {
        MutexGuard guard(mutex);
        if (!busy) {
            chartAlternation = 0;
        } else {
            depthFirst = chartAlternation == 0;
            chartAlternation = depthFirst ? 1 : 0;
        }
    }
    EventGeneratorServer::RaiseEvent(depthFirst ? EventDepth : EventChartColumn);
}

// The keel offset is added to both depths, but rawDepthA keeps the sensor value for the automatic
// range. Alarms and ranging run only when depth A is valid; the event is raised either way.
void SensorMonitor::OnDepth(const Message& message)
{
    const auto& notice = static_cast<const SonarDepthNotice&>(message);
    {
        MutexGuard guard(mutex);
        const float keel = calibration.keelOffset;
        depthA = notice.depthA + keel;
        depthB = notice.depthB + keel;
        depthAValid = notice.validA;
        depthBValid = notice.validB;
        channelFlag = notice.firstFrequencySelected;
        rawDepthA = notice.depthA;
        if (depthAValid) {
            CheckDepthAlarms(depthA);
            SensorMonitorRange range;
            if (links.getRange) links.getRange(range);
            // Runs with the mutex held, including any send inside it.
            if (range.autoRange) RunAutomaticRange(range.rangeStart, range.rangeEnd);
        }
    }
    EventGeneratorServer::RaiseEvent(EventDepth);
}

void SensorMonitor::CheckDepthAlarms(float depth)
{
    // Outside the band the alert is removed whatever the flag says: switching an alarm off
    // clears its flag but leaves a raised alert in the queue.
    if (alarms.shallowOn) {
        if (depth < alarms.shallowDepth && !shallowRaised) {
            shallowRaised = 1;
            Raise(ShallowAlertId);
        } else if (depth > alarms.shallowDepth + AlarmBandFeet) {
            shallowRaised = 0;
            Remove(ShallowAlertId);
        }
    }
    if (alarms.deepOn) {
        if (depth > alarms.deepDepth && !deepRaised) {
            deepRaised = 1;
            Raise(DeepAlertId);
        } else if (depth < alarms.deepDepth - AlarmBandFeet) {
            deepRaised = 0;
            Remove(DeepAlertId);
        }
    }
}

// With a factor of 1 and a range of 0 to 100, the shown depth is 86.5625. If the depth lies
// outside it and 200 is chosen, the range becomes 0 to about 231.05, and EventAutoRange goes to
// the listener.
void SensorMonitor::RunAutomaticRange(float rangeStart, float rangeEnd)
{
    if (!links.isDepthInRange || !links.selectDepthRange || !links.setRange) return;
    UnitsRecord units;
    LoadUnitsRecord(listener, units);
    const int unit = units.values[UnitsDepth];
    const float factor = UnitsDepthFactor(unit);
    // A range that does not start at the surface is always replaced by one that does.
    const bool forced = rangeStart != 0.0f;
    const float shown = (rangeEnd - rangeStart) * ShownPerRangeEnd * factor;
    const float depth = rawDepthA * factor;
    if (!forced && links.isDepthInRange(shown, depth)) return;
    const float chosen = links.selectDepthRange(shown, depth, unit);
    // A choice within the tolerance of the current shown depth leaves the range alone unless the
    // range is forced.
    if (!forced && std::fabs(chosen - shown) <= RangeTolerance) return;
    links.setRange(0.0f, chosen * RangeEndPerShown / factor);
    MessageRef event = new EventGeneratorRaiseEventMessage(EventAutoRange);
    if (event) MailboxRegistry::Send(listener, event, NoticeTimeoutMs);
}

void SensorMonitor::OnTemperatures(const Message& message)
{
    const auto& notice = static_cast<const SonarTemperatureNotice&>(message);
    {
        MutexGuard guard(mutex);
        for (int i = 0; i < SonarTemperatureCount; ++i) {
            temperatures[i].temperature = notice.temperatures[i].temperature;
            temperatures[i].valid = notice.temperatures[i].valid;
        }
    }
    EventGeneratorServer::RaiseEvent(EventTemperatures);
}

void SensorMonitor::OnSpeed(const Message& message)
{
    const auto& notice = static_cast<const SonarSpeedNotice&>(message);
    {
        MutexGuard guard(mutex);
        // The speed calibration is a percentage: 5 scales the speed by 1.05, and -10 by 0.90.
        speed = notice.speed * static_cast<float>(calibration.speedCalibration + 100) * 0.01f;
        moving = notice.valid;
        if (moving) {
            const uint32_t now = links.now ? links.now() : 0;
            if (speedTimeKept) {
                // Unsigned, so an interval across the wrap of the host milliseconds stays short.
                const uint32_t elapsed = now - lastSpeedTime;
                // Speed is taken per hour: 1,000 ms at a speed of 6 adds 6 × 1000 / 3,600,000 ≈
                // 0.00167.
                distance += static_cast<double>(elapsed) * speed / MillisecondsPerHour;
                StoreDistanceRecord(distance);
            }
            lastSpeedTime = now;
            speedTimeKept = 1;
        } else {
            // An invalid notice stops the timing, so the time until the next valid speed adds no
            // distance.
            speedTimeKept = 0;
        }
    }
    EventGeneratorServer::RaiseEvent(EventSpeedDistance);
}

void SensorMonitor::OnPingSamples(const Message& message)
{
    const auto& notice = static_cast<const PingSamplesNotice&>(message);
    const PingRecord& ping = notice.ping;
    // A channel beyond the stored pings is dropped without an event.
    if (ping.channel >= SensorMonitorChannelCount) return;
    MutexGuard guard(mutex);
    pings[ping.channel] = ping;
    if (alarms.zoneOn) CheckZone(ping);
}

// Zone depths map to sample indexes as (depth − range start) / feet per sample, rounded. For
// example, a range of 0 to 100 over 500 samples gives 0.2 per sample, so a zone from 20 to 30
// scans samples 100 to 149. The alert is raised on every ping with an echo there, with no flag to
// stop repeats.
void SensorMonitor::CheckZone(const PingRecord& ping)
{
    SensorMonitorRange range;
    if (links.getRange) links.getRange(range);
    const int count = ping.samples ? ping.sampleCount : 0;
    const float feetPerSample = count > 0 ? (range.rangeEnd - range.rangeStart) / static_cast<float>(count) : 0.0f;
    bool echo = false;
    // With no samples, or a range of no depth, there is nothing in the zone.
    if (feetPerSample > 0.0f) {
        int first = RoundFloatToShort((alarms.zoneUpperDepth - range.rangeStart) / feetPerSample);
        int last = RoundFloatToShort((alarms.zoneLowerDepth - range.rangeStart) / feetPerSample);
        if (first < 0) first = 0;
        // A first index past the count just leaves the loop empty, so it is not clamped.
        if (last > count) last = count;
        const uint8_t* samples = ping.samples.Get();
        for (int i = first; i < last && !echo; ++i) echo = samples[i] >= ping.chartThreshold;
    }
    if (echo) {
        Raise(ZoneAlertId);
    } else {
        Remove(ZoneAlertId);
    }
}

void SensorMonitor::OnSensitivity(const Message& message)
{
    const auto& notice = static_cast<const SonarSensitivityNotice&>(message);
    {
        MutexGuard guard(mutex);
        sensitivity = notice.sensitivity;
    }
    EventGeneratorServer::RaiseEvent(EventSensitivity);
}

// These free functions forward to the monitor held by the EventGeneratorServer instance.
void SensorMonitorApplySonarAlarms(const SonarAlarmSettings& settings) { Monitor().ApplySonarAlarms(settings); }

void SensorMonitorApplyCalibration(const SensorCalibration& calibration) { Monitor().ApplyCalibration(calibration); }

void SensorMonitorResetDistance() { Monitor().ResetDistance(); }

void SensorMonitorReleaseChartViews() { Monitor().ReleaseChartViews(); }

void SensorMonitorRegisterChartViews() { Monitor().RegisterChartViews(); }

void SensorMonitorLoadSettings() { Monitor().LoadSettings(); }

void SensorMonitorRegister(const MailboxAddress& address) { Monitor().Register(address); }

void SensorMonitorOnChartUpdated(const Message& notice) { Monitor().OnChartUpdated(notice); }

void SensorMonitorOnDepth(const Message& notice) { Monitor().OnDepth(notice); }

void SensorMonitorOnTemperatures(const Message& notice) { Monitor().OnTemperatures(notice); }

void SensorMonitorOnSpeed(const Message& notice) { Monitor().OnSpeed(notice); }

void SensorMonitorOnPingSamples(const Message& notice) { Monitor().OnPingSamples(notice); }

void SensorMonitorOnSensitivity(const Message& notice) { Monitor().OnSensitivity(notice); }

void SensorMonitorSetDistance(double distance) { Monitor().SetDistance(distance); }
