/*
 * Lists the thirteen rows that RunTaskTable starts and, in Initialization, sets up the links
 * between servers before walking them. A row with a task function names a stack area and its size.
 * A stackless row names a start function and carries null and 0 in those places instead. Every row
 * also has a leading number and a name.
 */
#include "host/TaskTable.h"

#include <cstdint>

#include "graphics/GraphicsServer.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/IdleTask.h"
#include "services/AudioServer.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorServer.h"
#include "services/SystemMonitor.h"
#include "sonar/SonarApplication.h"
#include "sonar/SonarTask.h"
#include "ui/AlarmsServer.h"
#include "ui/KeyServer.h"
#include "ui/MenuServer.h"
#include "ui/ModeServer.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/GroupManagerNeighbours.h"

namespace {

// The stack areas the table names. The host threads have stacks of their own; these only mark
// a row as a task.
alignas(8) uint8_t IdleStack[3000];
alignas(8) uint8_t ComponentServerStack[500];
alignas(8) uint8_t SonarStack[4096];
alignas(8) uint8_t DataStorageStack[4096];
alignas(8) uint8_t EventGeneratorStack[10240];
alignas(8) uint8_t GroupManagerStack[10240];

// Handed to the audio server as a plain function pointer. It reaches the group manager through a
// client made for each call, so the audio server needs no windowing header.
void SendGroupManagerAudioSettings(const AudioSettings& settings) { GroupManagerClient().SetAudioSettings(settings); }

}  // namespace

const TaskTableRecord TaskTable[TaskTableSize] = {
    {0, Idle, nullptr, IdleStack, sizeof IdleStack, "Idle"},
    {255, ComponentServer, nullptr, ComponentServerStack, sizeof ComponentServerStack, "ComponentServer"},
    {210, nullptr, AudioServerStart, nullptr, 0, "Audio"},
    {200, nullptr, KeyServer, nullptr, 0, "KeyServer"},
    {190, Sonar, nullptr, SonarStack, sizeof SonarStack, "Sonar"},
    {70, nullptr, TestsServer, nullptr, 0, "Tests"},
    {180, nullptr, GraphicsServerStart, nullptr, 0, "Graphics"},
    {160, DataStorageTask, nullptr, DataStorageStack, sizeof DataStorageStack, "DataStorage"},
    {150, nullptr, MenuServer, nullptr, 0, "MenuServer"},
    {150, nullptr, ModeServer, nullptr, 0, "ModeServer"},
    {140, EventGeneratorServer::Task, nullptr, EventGeneratorStack, sizeof EventGeneratorStack, "EventGenerator"},
    {130, nullptr, StartAlarmsServer, nullptr, 0, "Alarms"},
    {100, GroupManager::Task, nullptr, GroupManagerStack, sizeof GroupManagerStack, "GroupManager"},
};

void Initialization()
{
    // Both links are set before RunTaskTable, so they are already in place when any row it starts
    // begins to run.
    SetGroupManagerNeighbours(&TheSonarApplication());
    AudioServerLinks audio;
    audio.sendGroupManagerSettings = SendGroupManagerAudioSettings;
    SetAudioServerLinks(audio);
    RunTaskTable(TaskTable, TaskTableSize);
}
