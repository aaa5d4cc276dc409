// The Audio server's row and the tone generator with their real threads: the row registers id 3
// without a mailbox and starts "AudioThread", and a key click played from a task reaches the wave
// output's sink through the writer and the audio thread byte for byte as the golden run renders
// it, after which the output closes. The sink takes every block at once, so the run takes no
// longer than the machine needs and its bytes do not depend on how the threads interleave.
#include <dirent.h>

#include <atomic>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/ServerId.h"
#include "platform/WaveOutput.h"
#include "services/AudioServer.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/services/AudioRender.h"

namespace {

// Called on the writer thread only; read once the writer is idle.
class CaptureSink : public WaveSink {
public:
    void Play(const uint8_t* bytes, int length) override { samples.insert(samples.end(), bytes, bytes + length); }
    Samples samples;
};

std::atomic<bool> played{false};
MailboxAddress registeredAddress;
RegistrationInfo registeredInfo;
int lookup = -1;

void PlayTheKeyClick()
{
    StacklessServerStart start{nullptr, -1, nullptr};
    AudioServerStart(start);
    lookup = ComponentRegistry::Lookup(ServerAudio, registeredAddress, registeredInfo);
    AudioClient::Play(*StartUpEnvelope(), 0);
    AudioClient::Play(*SequenceOf({new ToneElement(0, 10), new ToneElement(2048, 50)}), 0);
    played = true;
    WaitForever();
}

bool ThreadNamed(const std::string& name)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    bool found = false;
    while (dirent* entry = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name) found = true;
    }
    closedir(tasks);
    return found;
}

TEST(AudioThread, AKeyClickFromATaskReachesTheSinkAndTheOutputCloses)
{
    // Rendered before the kernel runs: afterwards only tasks may take the generator's mutex.
    const Samples expected = GoldenSounds.front().render();
    static CaptureSink sink;
    WaveOutput::SetTestSink(&sink);

    BootKernel(PlayTheKeyClick);
    ASSERT_TRUE(WaitUntil([] { return played.load() && ToneGenerator::Instance().playing == 0; }));
    WaveOutput::WaitUntilWriterIdle();

    EXPECT_EQ(lookup, 0);
    EXPECT_EQ(registeredAddress.index, -1);
    EXPECT_EQ(registeredInfo.value, AudioServerInfo);
    EXPECT_TRUE(ThreadNamed("AudioThread"));
    EXPECT_FALSE(WaveOutput::IsOpen());
    EXPECT_EQ(sink.samples.size(), 1440u);
    EXPECT_EQ(sink.samples, expected);
}

}  // namespace
