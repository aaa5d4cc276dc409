#include "sonar/DepthRangeTable.h"

const int16_t DepthRangeTable::ranges[DepthRangeUnitCount][DepthRangeEntryCount] = {
    {5, 10, 20, 30, 40, 60, 100, 150, 200, 300, 500, 800, 1000, 1500, 2000, 4000, 8000, 10000},
    {1, 2, 4, 8, 10, 15, 20, 30, 40, 60, 80, 100, 150, 200, 300, 500, 1000, 1500},
    {2, 5, 10, 12, 15, 20, 30, 40, 60, 100, 150, 200, 300, 500, 800, 1000, 2000, 3000},
};

int DepthRangeTable::usableCount = DepthRangeEntryCount - 1;

namespace {

constexpr int16_t DeepestUsableFeet = 1000;

// The table is trimmed before main, so every reader sees the final count.
struct DepthRangeTableTrim {
    DepthRangeTableTrim() { TrimDepthRangeTable(); }
} depthRangeTableTrim;

}  // namespace

void TrimDepthRangeTable()
{
    while (DepthRangeTable::usableCount > 0 &&
           DepthRangeTable::ranges[0][DepthRangeTable::usableCount] > DeepestUsableFeet) {
        --DepthRangeTable::usableCount;
    }
}

float SelectDepthRange(float currentRange, float depth, int unitRow)
{
    if (unitRow < 0 || unitRow >= DepthRangeUnitCount) unitRow = 0;
    const int16_t* entries = DepthRangeTable::ranges[unitRow];
    const int n = DepthRangeTable::usableCount;

    int i = 0;
    while (i < n && entries[i] < currentRange) ++i;

    // A step down that the depth would undo at once ends the walk where it began, so the walk
    // never oscillates between two entries.
    for (;;) {
        int j = i;
        if (0.4 * entries[j] > depth && j > 0) --j;
        if (depth > 0.95 * entries[j] && j < n) ++j;
        if (j == i) return entries[i];
        i = j;
    }
}

bool IsDepthInRange(float range, float depth) { return 0.4 * range <= depth && depth <= 0.95 * range; }
