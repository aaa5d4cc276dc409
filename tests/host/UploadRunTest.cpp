// Uploads over serial port 1 in the headless virtual-time run, the test playing the host computer
// on the run's pseudo terminal:
// - an upload of 20,480 bytes loads the software update page (group (7, 0)) over the chart, its
//   frame halfway through equals the golden in tests/host/golden/ (T7_WRITE_GOLDEN=1
//   UploadRunTest replaces it), and the verified block reaches the applyUpload link once, whole;
// - a header for another product shows the page with its text and applies nothing.
// Each case boots the kernel once, so runs in its own process.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/Crc.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/FrameGolden.h"
#include "tests/host/HeadlessRun.h"
#include "windowing/GroupManager.h"

namespace {

constexpr uint32_t UploadLength = 20480;

std::vector<uint8_t> Header(uint32_t length, uint8_t productType)
{
    std::vector<uint8_t> frame{0xAA, 0x55, 2, static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length), productType, 0x37};
    frame.push_back(Crc8(frame.data(), 8));
    return frame;
}

std::vector<uint8_t> Block(uint32_t length)
{
    std::vector<uint8_t> block(length);
    for (uint32_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint16_t crc = Crc16(block.data(), length);
    block.push_back(static_cast<uint8_t>(crc >> 8));
    block.push_back(static_cast<uint8_t>(crc));
    return block;
}

std::atomic<int> applied{0};
std::atomic<int> appliedLength{0};

void CountApply(const uint8_t*, int length)
{
    ++applied;
    appliedLength = length;
}

int32_t CurrentGroup()
{
    int32_t group = -1;
    EXPECT_TRUE(RunOnHeadlessTask([&group] { group = GroupManager::Instance().currentGroup; }));
    return group;
}

void Start()
{
    HeadlessSettings settings;
    settings.applyUpload = CountApply;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    // Past the port's reopens at start, each of which clears what has been received.
    ASSERT_TRUE(RunHeadlessFor(1000));
}

TEST(UploadRun, AnUploadShowsTheUpdatePageAndAppliesTheBlockOnce)
{
    Start();
    const std::vector<uint8_t> block = Block(UploadLength);
    ASSERT_TRUE(HeadlessPeerSend(Header(UploadLength, 2)));
    const std::vector<uint8_t> firstHalf(block.begin(), block.begin() + UploadLength / 2);
    ASSERT_TRUE(HeadlessPeerSend(firstHalf));
    ASSERT_TRUE(RunHeadlessFor(500));
    EXPECT_EQ(GroupManager::CurrentMode(), 7);
    EXPECT_EQ(CurrentGroup(), 0);
    ExpectFrameAsGolden("upload_halfway", HeadlessFrame());
    EXPECT_EQ(applied, 0);

    const std::vector<uint8_t> rest(block.begin() + UploadLength / 2, block.end());
    ASSERT_TRUE(HeadlessPeerSend(rest));
    ASSERT_TRUE(RunHeadlessFor(500));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(appliedLength, static_cast<int>(UploadLength));
    RemoveHeadlessFiles();
}

TEST(UploadRun, AnotherProductsHeaderShowsItsText)
{
    Start();
    ASSERT_TRUE(HeadlessPeerSend(Header(1000, 1)));
    ASSERT_TRUE(RunHeadlessFor(500));
    EXPECT_EQ(GroupManager::CurrentMode(), 7);
    ExpectFrameAsGolden("upload_wrong_product", HeadlessFrame());
    EXPECT_EQ(applied, 0);
    RemoveHeadlessFiles();
}

}  // namespace
