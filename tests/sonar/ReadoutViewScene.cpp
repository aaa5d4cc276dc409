/*
 * Writes the state the readout views read: the units record saved for mailbox address (0, 0), the
 * sensor monitor's values under its mutex, then the EventGenerator's voltage and blink state under
 * the generator's mutex. SetBlinkState changes the blink state alone, and Characters flattens a
 * text string's cells into plain characters.
 */
#include "tests/sonar/ReadoutViewScene.h"

#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"

void SetReadoutWorld(const ReadoutWorld& world)
{
    UnitsRecord units;
    units.values[UnitsSpeedDistance] = world.speedUnit;
    units.values[UnitsTemperature] = world.temperatureUnit;
    units.values[UnitsDepth] = world.depthUnit;
    SaveUnitsRecord(MailboxAddress(0, 0), units);
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    {
        SensorMonitor& monitor = generator.sensorMonitor;
        MutexGuard guard(monitor.mutex);
        // With the defaults the monitor's depth is 61.5 + 1.5 = 63.0, while the raw depth keeps
        // 61.5.
        monitor.depthA = world.depth + world.keelOffset;
        monitor.rawDepthA = world.depth;
        monitor.depthAValid = world.depthValid ? 1 : 0;
        monitor.calibration.keelOffset = world.keelOffset;
        monitor.speed = world.speed;
        monitor.moving = world.moving ? 1 : 0;
        monitor.distance = world.distance;
        for (int i = 0; i < 3; ++i) {
            monitor.temperatures[i].temperature = world.temperatures[i];
            monitor.temperatures[i].valid = world.temperaturesValid[i] ? 1 : 0;
        }
        monitor.alarms.shallowDepth = world.shallowDepth;
        monitor.alarms.deepDepth = world.deepDepth;
        monitor.shallowRaised = world.shallowRaised ? 1 : 0;
        monitor.deepRaised = world.deepRaised ? 1 : 0;
    }
    MutexGuard guard(generator.mutex);
    generator.supplyVoltage = world.supplyVoltage;
    generator.blinkState = world.blink ? 1 : 0;
}

void SetBlinkState(bool on)
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    generator.blinkState = on ? 1 : 0;
}

std::string Characters(const TextString& text)
{
    std::string s;
    // Each cell yields only its character byte, so cells on different pages compare alike.
    for (int i = 0; i < text.Length(); ++i) s += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return s;
}
