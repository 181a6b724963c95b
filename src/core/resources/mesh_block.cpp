// What the mesh loaders share: reading packed vertexes, and putting a cache block together.
#include "core/resources/mesh_block.h"

#include <cstring>

#include "core/text.h"

void Mesh_ReadPose(byte_reader& in, int vertex_count, std::vector<mesh_vertex>& vertices)
{
    for (int index = 0; index < vertex_count; index++) {
        vertices.push_back({in.Uint8(), in.Uint8(), in.Uint8(), in.Uint8()});
        if (vertices.back().normal_index >= VERTEX_NORMAL_COUNT)
            Damaged("there is no vertex normal %i", vertices.back().normal_index);
    }
}

void mesh_block::MoveToCache(model_t& model) const
{
    std::memcpy(Cache_Alloc(model.cache, std::ssize(contents), COM_FileBase(model.name)), contents.data(),
                contents.size());
}
