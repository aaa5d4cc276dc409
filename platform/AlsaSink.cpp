/*
 * Plays blocks through an ALSA PCM device and, once the device fails for good, hands every later
 * block to the paced fallback sink. Open sets up the device, Play writes until the block is taken,
 * Drop discards what is queued and Close drains it; failed_ picks the fallback path in each, and
 * Open and Close clear it.
 */
#include "platform/AlsaSink.h"

#include <alsa/asoundlib.h>

namespace {

// One block per period; in unsigned 8-bit mono a frame is one byte, so the block's byte count is
// its frame count.
constexpr snd_pcm_uframes_t PeriodFrames = WaveBlockBytes;
constexpr snd_pcm_uframes_t RingFrames = 4 * PeriodFrames;

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool AlsaSink::Open()
{
    // The handler is installed once per process, before the first open, by the initialiser of a
    // function-local static.
    static const bool silenced = [] {
        snd_lib_error_set_handler(IgnoreAlsaError);
        return true;
    }();
    (void)silenced;
    failed_ = false;
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        pcm_ = nullptr;
        return false;
    }
    if (!Configure()) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        return false;
    }
    return true;
}

bool AlsaSink::Configure()
{
    snd_pcm_hw_params_t* hardware = nullptr;
    snd_pcm_hw_params_alloca(&hardware);
    unsigned rate = WaveSampleRate;
    snd_pcm_uframes_t period = PeriodFrames;
    snd_pcm_uframes_t ring = RingFrames;
    // A device that only comes near the rate is refused as well, because the sound would play at
    // the wrong speed.
    return snd_pcm_hw_params_any(pcm_, hardware) >= 0 &&
           snd_pcm_hw_params_set_access(pcm_, hardware, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
           snd_pcm_hw_params_set_format(pcm_, hardware, SND_PCM_FORMAT_U8) >= 0 &&
           snd_pcm_hw_params_set_channels(pcm_, hardware, 1) >= 0 &&
           snd_pcm_hw_params_set_rate_near(pcm_, hardware, &rate, nullptr) >= 0 && rate == WaveSampleRate &&
           snd_pcm_hw_params_set_period_size_near(pcm_, hardware, &period, nullptr) >= 0 &&
           snd_pcm_hw_params_set_buffer_size_near(pcm_, hardware, &ring) >= 0 &&
           snd_pcm_hw_params(pcm_, hardware) >= 0;
}

void AlsaSink::Play(const uint8_t* bytes, int length)
{
    if (failed_) {
        fallback_.Play(bytes, length);
        return;
    }
    snd_pcm_uframes_t left = static_cast<snd_pcm_uframes_t>(length);
    while (left > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(pcm_, bytes, left);
        // An underrun (the writer stood idle with the device open) or a suspend is recovered
        // quietly; anything else ends the device for this run.
        if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
        if (written < 0) {
            Fail();
            // The part of the block not yet written still goes to the fallback, so it takes its
            // time as if it had been played.
            fallback_.Play(bytes, static_cast<int>(left));
            return;
        }
        bytes += written;
        left -= static_cast<snd_pcm_uframes_t>(written);
    }
}

void AlsaSink::Drop()
{
    if (failed_) return;
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
}

void AlsaSink::Close()
{
    if (!failed_) {
        snd_pcm_drain(pcm_);
        snd_pcm_close(pcm_);
    }
    pcm_ = nullptr;
    failed_ = false;
}

void AlsaSink::Fail()
{
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    failed_ = true;
    fallback_.Open();
}
