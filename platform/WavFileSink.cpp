/*
 * Writes the WAV file behind the paced sink. Open writes the header once with zero sizes, and Play
 * appends each block and counts the bytes the file accepted. WriteSizes patches both size fields
 * from that count and runs at each Close and in the destructor.
 */
#include "platform/WavFileSink.h"

#include <array>

namespace {

constexpr int HeaderBytes = 44;
constexpr long RiffSizeOffset = 4;
constexpr long DataSizeOffset = 40;

// Little-endian: 0x1F40 is stored as 40 1F.
void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    Put16(at, static_cast<uint16_t>(value));
    Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

void PutTag(uint8_t* at, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(tag[i]);
}

}  // namespace

WavFileSink::~WavFileSink()
{
    if (file_ == nullptr) return;
    WriteSizes();
    std::fclose(file_);
}

bool WavFileSink::Open()
{
    PacedSink::Open();
    // An open file is kept, so a later session appends to it.
    if (file_ != nullptr) return true;
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) return false;
    std::array<uint8_t, HeaderBytes> header{};
    PutTag(&header[0], "RIFF");
    // The RIFF size leaves out its first 8 bytes ("RIFF" and this field): 36 before any data.
    Put32(&header[RiffSizeOffset], HeaderBytes - 8);
    PutTag(&header[8], "WAVE");
    PutTag(&header[12], "fmt ");
    Put32(&header[16], 16);  // the size of the format chunk
    Put16(&header[20], 1);   // PCM
    Put16(&header[22], 1);   // mono
    Put32(&header[24], WaveSampleRate);
    Put32(&header[28], WaveSampleRate);  // bytes a second
    Put16(&header[32], 1);               // bytes a frame
    Put16(&header[34], 8);               // bits a sample
    PutTag(&header[36], "data");
    Put32(&header[DataSizeOffset], 0);
    std::fwrite(header.data(), 1, header.size(), file_);
    dataBytes_ = 0;
    return true;
}

void WavFileSink::Play(const uint8_t* bytes, int length)
{
    // Only the bytes fwrite took are counted, so the sizes match the file.
    if (file_ != nullptr && length > 0)
        dataBytes_ += static_cast<uint32_t>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file_));
    PacedSink::Play(bytes, length);
}

void WavFileSink::Close()
{
    if (file_ != nullptr) WriteSizes();
}

void WavFileSink::WriteSizes()
{
    uint8_t size[4];
    Put32(size, HeaderBytes - 8 + dataBytes_);
    std::fseek(file_, RiffSizeOffset, SEEK_SET);
    std::fwrite(size, 1, sizeof size, file_);
    Put32(size, dataBytes_);
    std::fseek(file_, DataSizeOffset, SEEK_SET);
    std::fwrite(size, 1, sizeof size, file_);
    // Back to the end, so the next Play appends after the data rather than over the header.
    std::fseek(file_, 0, SEEK_END);
    std::fflush(file_);
}
