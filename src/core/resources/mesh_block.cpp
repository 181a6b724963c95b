// What the mesh loaders share: reading packed vertexes, and putting a cache block together.
#include "core/resources/mesh_block.h"

#include <cstring>

#include "core/cache.h"
#include "core/text.h"
#include "core/upcalls.h"
#include "platform/sanitizer.h"

void Mesh_ReadPose(byte_reader& in, int vertex_count, std::vector<mesh_vertex>& vertices)
{
    for (int index = 0; index < vertex_count; index++)
        vertices.push_back({in.Uint8(), in.Uint8(), in.Uint8(), in.Uint8()});
}

// The cache needs room for a copy while the mesh is still on the hunk, and a mesh within every limit of its format can
// need more than a small heap holds.
void mesh_block::MoveToCache(model_t& model) const
{
    if (!Cache_HasRoomFor(std::ssize(contents)))
        Host_Error("%s is too large for the memory that is free: its mesh takes %i bytes", model.name,
                   static_cast<int>(contents.size()));
    // The hunk's own headers lie between the arrays, and are copied along.
    Sys_AllowAccess({reinterpret_cast<const byte*>(contents.data()), contents.size()});
    std::memcpy(Cache_Alloc(model.cache, std::ssize(contents), COM_FileBase(model.name)), contents.data(),
                contents.size());
}
