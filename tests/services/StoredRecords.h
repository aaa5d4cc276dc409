// Test helpers that read and write a settings record's stored bytes directly (sub-index 0), to
// check exactly what a loader wrote back and to plant damaged records for it to read.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"

using RecordBytes = std::vector<uint8_t>;

// The bytes of record key, empty when it is missing.
inline RecordBytes Stored(int key)
{
    RecordStream stream;
    if (DataStorageReadRecord(key, 0, stream) != DataStorageDone) return {};
    return RecordBytes(stream.Data(), stream.Data() + stream.Length());
}

// Stores bytes as record key; a failure fails the test.
inline void Store(int key, const RecordBytes& bytes)
{
    RecordStream stream;
    ASSERT_TRUE(stream.Load(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(DataStorageWriteRecord(key, 0, stream), DataStorageDone);
}
