// What the sonar test screen's test program and pictures share: the screen opened over a test
// page (in the sequence) or alone with a handle as the GroupManager holds it, the units the
// screen reads at opening, the sensor readings and the supply voltage it refreshes from, an echo
// ping, and the base chart image the sensor monitor would have registered.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "screens/frmSonarTest.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "services/UnitsSettings.h"
#include "sonar/ChartImage.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"

using SonarTestRef = CountedRef<frmSonarTest, DestroyScreen>;

// The units record with the three values the screen reads; the rest as the defaults.
inline void StoreUnits(int32_t speedUnit, int32_t temperatureUnit, int32_t depthUnit)
{
    const MailboxAddress caller(0, 0);
    UnitsRecord units;
    LoadUnitsRecord(caller, units);
    units.values[UnitsSpeedDistance] = speedUnit;
    units.values[UnitsTemperature] = temperatureUnit;
    units.values[UnitsDepth] = depthUnit;
    SaveUnitsRecord(caller, units);
}

// Knots and 1 (nautical), Celsius, feet: the shown values are the values given.
inline void StorePlainUnits() { StoreUnits(1, 1, 0); }

struct SensorReadings {
    float depth = 50.0f;  // feet
    float knots = 60.0f;
    float temperature1 = 99.0f;  // Celsius
    float temperature2 = 10.0f;
    int32_t hundredthsOfVolts = 1350;
    bool depthValid = true;
    bool temperaturesValid = true;
    uint8_t blink = 0;
};

inline void SetReadings(const SensorReadings& r)
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    {
        MutexGuard guard(generator.mutex);
        generator.supplyVoltage = r.hundredthsOfVolts;
        generator.blinkState = r.blink;
    }
    SensorMonitor& monitor = generator.sensorMonitor;
    MutexGuard guard(monitor.mutex);
    monitor.depthA = r.depth;
    monitor.depthAValid = r.depthValid ? 1 : 0;
    monitor.speed = r.knots;
    monitor.temperatures[0] = SensorTemperature{r.temperature1, r.temperaturesValid ? 1 : 0};
    monitor.temperatures[1] = SensorTemperature{r.temperature2, r.temperaturesValid ? 1 : 0};
}

// Channel 0's latest ping as the sensor monitor keeps it.
inline void SetPing(const std::vector<uint8_t>& samples)
{
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    ByteArrayRef block = NewBuffer<uint8_t>(static_cast<int>(samples.size()));
    if (block) std::memcpy(block.Get(), samples.data(), samples.size());
    MutexGuard guard(monitor.mutex);
    monitor.pings[0].samples = block;
    monitor.pings[0].sampleCount = static_cast<int16_t>(samples.size());
}

// A ping of 1280 samples: surface clutter, a fish, a hard bottom at 50 ft and its tail.
inline std::vector<uint8_t> EchoPing()
{
    std::vector<uint8_t> ping(SonarTestSampleCount, 3);
    for (int i = 0; i < 60; ++i) ping[i] = static_cast<uint8_t>(120 - 2 * i);
    for (int i = 430; i < 445; ++i) ping[i] = 70;
    for (int i = 1066; i < 1280; ++i) ping[i] = static_cast<uint8_t>(i < 1090 ? 127 : 127 - (i - 1090) / 2);
    return ping;
}

// The readings taken as the screen takes them at an event.
inline void Refresh(frmSonarTest& screen) { screen.DeliverEvent(EventDepth); }

// The base chart image of owner (0, 0), 320 x 1280 at zoom level 2, as the sensor monitor
// registers it; its bitmap painted with eight bands of 160 rows in grey levels (codes 16 to 31 are
// levels 0 to 15) so that a copy of it shows.
inline SharedHandle RegisterBaseChart()
{
    SharedHandle base;
    SonarRegisterChart(Point(320, 1280), 2, 0, true, false, MailboxAddress(0, 0), base);
    auto* image = dynamic_cast<ChartImage*>(base.Object());
    if (image == nullptr) return base;
    MutexGuard guard(SonarEngine::State().mutex);
    Surface& s = image->drawing;
    constexpr int Levels[8] = {14, 12, 10, 8, 6, 4, 13, 11};
    for (int band = 0; band < 8; ++band) {
        s.SetColourCode(ColourRoleBackground, 16 + Levels[band]);
        s.DrawFramedBox(0, band * 160, 319, band * 160 + 159, BoxStyleBackground);
    }
    return base;
}

inline int EngineImages() { return SonarEngine::State().imageCount; }

// The screen alone, as the pane factory builds it for the tuning start: the handle stands for
// the GroupManager's.
struct AloneSonarTest {
    explicit AloneSonarTest(ScreenHarness& harness)
    {
        ScreenCreateParams params = harness.Params(SonarTestKey);
        params.factory = &factory;
        screen = new frmSonarTest(params);
        if (!screen) return;
        HandleServerAcquire(screen.Get(), handle);
        screen->HandleEvent(ScreenEventOpen);
    }

    RecordingViewFactory factory;
    SonarTestRef screen;
    SharedHandle handle;
};

// The screen's stage set as the keys would have left it, then the stage run by one press.
inline void StepTo(frmSonarTest& screen, int16_t stage)
{
    if (stage == 0) {
        Press(screen, ScreenEventMenuPress);
        return;
    }
    screen.stage = static_cast<int16_t>(stage - 1);
    Press(screen, ScreenEventDownPress);
}
