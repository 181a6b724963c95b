// What the mesh loaders share: reading packed vertexes, and putting a cache block together.
#pragma once

#include <algorithm>

#include "core/byte_reader.h"
#include "core/hunk.h"
#include "core/resources/mesh.h"

// A record that is nothing but 32-bit words, in the file's order.
template <typename T>
T Mesh_ReadWords(byte_reader& in)
{
    std::array<std::int32_t, sizeof(T) / sizeof(std::int32_t)> words;
    std::ranges::generate(words, [&] { return in.Int32(); });
    return std::bit_cast<T>(words);
}

// Appends one pose to the list.
void Mesh_ReadPose(byte_reader& in, int vertex_count, std::vector<mesh_vertex>& vertices);

// Gathers a mesh's data on the hunk, its header first, and moves it into the cache in one piece.
class mesh_block {
public:
    mesh_block() = default;
    mesh_block(const mesh_block&) = delete;
    mesh_block& operator=(const mesh_block&) = delete;
    ~mesh_block() { Hunk_FreeToLowMark(mark); }

    template <typename T>
    T& AddHeader()
    {
        return Add<T>(1)[0];
    }

    template <typename T>
    std::span<T> AddArray(block_array<T>& array, std::size_t count)
    {
        const std::span<T> items = Add<T>(count);
        array.PointAt(items);
        return items;
    }

    template <typename T>
    void Store(block_array<T>& array, const std::vector<T>& items)
    {
        std::ranges::copy(items, AddArray(array, items.size()).begin());
    }

    void MoveToCache(model_t& model) const;

private:
    template <typename T>
    std::span<T> Add(std::size_t count)
    {
        const std::span<T> items = Hunk_AllocArray<T>(count, "mesh");
        const std::span<const std::byte> added = std::as_bytes(items);
        contents = {contents.empty() ? added.data() : contents.data(), added.data() + added.size()};
        return items;
    }

    int mark = Hunk_LowMark();
    std::span<const std::byte> contents;
};
