/*
 * Runs the Sonar task's loop: it blocks on its mailbox, takes each message and hands it to
 * Dispatch. Dispatch checks the server type and command, then downcasts to the message's class
 * before calling the matching SonarEngine operation. The mailbox address goes to the engine before
 * Reset and registration.
 */
#include "sonar/SonarTask.h"

#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarMessages.h"

namespace {

void Dispatch(Message& message)
{
    if (message.type != ServerSonar) return;
    switch (message.command) {
    case SonarPingReadyCommand:
        SonarEngine::ProcessPing();
        break;
    case SonarTickCommand:
        SonarEngine::RunSimulator();
        break;
    case SonarSpeedCommand:
        // A failed downcast yields null, so a command sent with the wrong message class does
        // nothing.
        if (const auto* speed = dynamic_cast<const SonarSpeedMessage*>(&message)) {
            SonarEngine::PostSpeed(speed->speed, speed->valid != 0);
        }
        break;
    case SonarTemperatureCommand:
        if (const auto* pairs = dynamic_cast<const SonarTemperatureMessage*>(&message)) {
            float temperatures[SonarTemperatureCount];
            bool valid[SonarTemperatureCount];
            // Unpacks the pairs into the two parallel arrays that PostTemperatures takes.
            for (int i = 0; i < SonarTemperatureCount; ++i) {
                temperatures[i] = pairs->temperatures[i].temperature;
                valid[i] = pairs->temperatures[i].valid != 0;
            }
            SonarEngine::PostTemperatures(temperatures, valid);
        }
        break;
    case SonarDepthCommand:
        if (const auto* depth = dynamic_cast<const SonarDepthMessage*>(&message)) {
            SonarEngine::PostDepth(depth->depth, depth->valid != 0, depth->channel);
        }
        break;
    default:
        break;
    }
}

}  // namespace

void Sonar()
{
    Mailbox* mailbox = new Mailbox;
    if (mailbox == nullptr) return;
    SonarEngine::SetMailbox(mailbox->Address());
    SonarEngine::Reset();
    ComponentRegistry::Register(ServerSonar, RegistrationPriority, mailbox->Address(), {1, 0});
    for (;;) {
        // A failed wait just waits again. The loop never exits.
        if (mailbox->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        // A failed get or an empty reference skips the message without dispatching it.
        if (mailbox->Get(message) != KernelSuccess || !message) continue;
        Dispatch(*message);
    }
}
