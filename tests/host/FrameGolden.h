// The frame checks of the headless run tests: a frame against its golden in tests/host/golden, or
// written there under T7_WRITE_GOLDEN=1 (on purpose, after the new frame has been looked at). A
// test target that includes this defines T7_GOLDEN_DIR and T7_FRAME_OUTPUT_DIR, where a mismatch
// writes the actual frame and the difference.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/graphics/Pgm.h"

// Compares frame with the golden name.pgm, or writes it under T7_WRITE_GOLDEN=1.
inline void ExpectFrameAsGolden(const std::string& name, const GreyImage& frame)
{
    const std::string golden = std::string(T7_GOLDEN_DIR) + "/" + name + ".pgm";
    const char* write = std::getenv("T7_WRITE_GOLDEN");
    if (write != nullptr && std::string(write) == "1") {
        ASSERT_TRUE(WritePgm(golden, frame));
        return;
    }
    const std::string failure = CompareWithGoldenFile(golden, frame, std::string(T7_FRAME_OUTPUT_DIR) + "/" + name);
    EXPECT_TRUE(failure.empty()) << failure;
}
