// The Audio server's entries (server 3): playing and stopping sounds on the tone generator and
// the audio settings (record 3). There is no task and no mailbox behind them: every call runs on
// the caller's task, under the locks each names.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "services/SoundSequence.h"

constexpr int AudioSettingsKey = 3;

// Record 3: key sounds, alarm sounds, volume (1024 = unity), alarm style (0 beeps, 1 effects,
// 2 songs). Stored as byte, byte, unsigned short, short.
struct AudioSettings {
    uint8_t keySounds = 1;
    uint8_t alarmSounds = 1;
    uint16_t volume = 1024;
    int32_t alarmStyle = 0;
};

// The proxy callers make before they call; it keeps nothing.
class AudioClient {
public:
    explicit AudioClient(const MailboxAddress& = MailboxAddress()) {}

    // Plays sequence (made in the arena; the generator holds it while it plays). With yield 1,
    // while a sound is playing, nothing is played and handle is -1; otherwise handle names the
    // sound for AudioStop. Takes the tone generator's mutex, then the kernel lock; task only.
    static void Play(const SoundSequence& sequence, uint8_t yield, int32_t& handle);
    // As above, for callers that never stop the sound.
    static void Play(const SoundSequence& sequence, int yield);
};

// Stops the sound handle names when it is still the one playing. Locks as Play; task only.
void AudioStop(int32_t handle);

// The defaults, then record 3 as far as it goes; a record that is missing or too short is written
// back as the values then stand. Takes DataStorage's mutex; task only; may switch tasks.
void AudioGetSettings(AudioSettings& out);
// Writes record 3, sends the GroupManager its copy (command 11, through the link host/ installs),
// copies them into the EventGenerator under its mutex and sets the tone generator's volume.
// Task only; may switch tasks.
void AudioSetSettings(const AudioSettings& settings);
