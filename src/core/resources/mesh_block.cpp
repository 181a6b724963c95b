// What the mesh loaders share: reading packed vertexes, and putting a cache block together.
#include "core/resources/mesh_block.h"

#include <cstring>

#include "core/text.h"
#include "platform/sanitizer.h"

void Mesh_ReadPose(byte_reader& in, int vertex_count, std::vector<mesh_vertex>& vertices)
{
    for (int index = 0; index < vertex_count; index++)
        vertices.push_back({in.Uint8(), in.Uint8(), in.Uint8(), in.Uint8()});
}

void mesh_block::MoveToCache(model_t& model) const
{
    // The hunk's own headers lie between the arrays, and are copied along.
    Sys_AllowAccess({reinterpret_cast<const byte*>(contents.data()), contents.size()});
    std::memcpy(Cache_Alloc(model.cache, std::ssize(contents), COM_FileBase(model.name)), contents.data(),
                contents.size());
}
