// Not a test: how long the tone generator holds the kernel lock. The audio thread renders one
// element under the lock each time a buffer has played, so the longest built-in element (the
// deep alarm song's 767 Hz note of 4,352 ms, 218 blocks) sets its longest hold; Play renders up
// to two elements. Prints the median and the 99th percentile of 1000 renders of that element
// and of 200 Plays of two of them. The goal is a 99th percentile of at most 1 ms for the element
// in a release build (5 % of a 20 ms tick).
//
// The generator plays into the recording output on this thread, with the kernel not running, so
// the figures are the rendering itself, without waiting for the lock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tests/services/AudioRender.h"

namespace {

constexpr uint16_t LongestHz = 767;
constexpr int16_t LongestMs = 4352;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Print(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    const double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::printf("%-40s median %.3f ms, 99th percentile %.3f ms (%zu runs)\n", what, median, p99, ms.size());
}

}  // namespace

int main()
{
    auto* generator = new ToneGenerator;
    RecordingOutput::Install(*generator);
    PlayToEnd(*generator, *StartUpEnvelope());

    // An endless loop of the element: each completion renders it once more.
    const SoundSequenceRef loop =
        SequenceOf({new LoopStartElement, new ToneElement(LongestHz, LongestMs), new LoopEndElement(-1)});
    int32_t handle = -1;
    generator->Play(*loop, 0, handle);
    std::vector<double> element;
    for (int i = 0; i < 1000; ++i) {
        RecordingOutput::FinishOldest();
        const Clock::time_point start = Clock::now();
        generator->OnCompletion();
        element.push_back(Ms(Clock::now() - start));
        RecordingOutput::written.clear();
    }
    generator->Stop(handle);
    const std::size_t expectedBytes = (LongestMs + ToneBlockMs - 1) / ToneBlockMs * ToneBlockSamples;

    const SoundSequenceRef pair = SequenceOf({new ToneElement(LongestHz, LongestMs), new ToneElement(LongestHz, LongestMs)});
    std::vector<double> play;
    for (int i = 0; i < 200; ++i) {
        RecordingOutput::written.clear();
        const Clock::time_point start = Clock::now();
        generator->Play(*pair, 0, handle);
        play.push_back(Ms(Clock::now() - start));
    }
    const bool whole = RecordingOutput::written.size() == 2 && RecordingOutput::written[0].size() == expectedBytes;

    std::printf("longest built-in element: %u Hz for %d ms, %zu bytes%s\n", LongestHz, LongestMs, expectedBytes,
                whole ? "" : " (NOT rendered whole)");
    Print("lock hold, one element (audio thread)", element);
    Print("lock hold, Play of two elements", play);
    return whole ? 0 : 1;
}
