// A fixed number of records, of which the live ones stand together from oldest to newest.
#pragma once

#include <algorithm>

#include "core/hunk.h"

template <typename T>
class record_pool {
public:
    void Allocate(int capacity, std::string_view name)
    {
        storage = Hunk_AllocArray<T>(capacity, name);
        count = 0;
    }

    void Clear() { count = 0; }
    bool IsFull() const { return count == storage.size(); }

    // Adding moves no record, so it may happen while these are being walked.
    std::span<T> Live() const { return storage.first(count); }

    // There must be room.
    void Add(const T& record) { storage[count++] = record; }

    // Drops the records whose `ended` is set.
    void Sweep()
    {
        const std::span<T> live = Live();
        count = std::remove_if(live.begin(), live.end(), [](const T& record) { return record.ended; }) - live.begin();
    }

private:
    std::span<T> storage;
    std::size_t count = 0;
};
