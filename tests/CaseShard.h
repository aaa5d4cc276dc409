// A long table of cases run as several ctest cases, so that ctest spreads them over the cores and
// none of them alone comes near its time-out. Shard s of n takes the cases from count * s / n up
// to count * (s + 1) / n: the shards together take every case once, in the table's order.
#pragma once

struct CaseShard {
    int begin;
    int end;
};

inline CaseShard ShardOf(int count, int shard, int shards)
{
    return {count * shard / shards, count * (shard + 1) / shards};
}
