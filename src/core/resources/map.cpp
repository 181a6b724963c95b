// The map loader: geometry, tree and clipping hulls of versions 29 and 30.
#include <algorithm>

#include "core/arguments.h"
#include "core/byte_reader.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/resources/loaders.h"
#include "core/resources/texture.h"
#include "core/resources/upcalls.h"
#include "core/text.h"

namespace {

// Loads a map in one pass over its lumps, in an order set by what refers to what, so that each
// record is checked against arrays already in place and its numbers become pointers or spans into
// them. Lump bounds are checked first, then each record's own values, and last the shape of the
// trees, which no single record can show. The results live in hunk arrays that the map's spans
// refer to. The tree checks in MakeHulls must come before Mod_SetParent, whose recursion relies on
// them. Damage ends the load by an exception, while an unknown version gives a message and false.
constexpr int VERSION_29 = 29;
constexpr int VERSION_30 = 30;
// The version number and then an offset and a length for each of the 15 lumps: 4 + 15 * 8 = 124.
constexpr int HEADER_SIZE = 124;
constexpr int NO_OFFSET = -1;
constexpr int MAX_SURFACE_EXTENT = 4095;
// Liquid surfaces get this fixed range in place of their measured one: 16384 texels that begin at
// -8192, so centred on zero.
constexpr int LIQUID_TEXTURE_MIN = -8192;
constexpr int LIQUID_EXTENT = 16384;

// Far beyond any real map; they keep a damaged one from exhausting the stack or the memory of those who walk it.
constexpr int MAX_TREE_DEPTH = 2048;
constexpr float MAX_COORDINATE = 65536;
// Floats hold whole numbers exactly up to this size, and it also leaves the later conversion to
// int far from overflow.
constexpr double MAX_TEXEL_COORDINATE = 1 << 24;

// Where a lump stands in the header's table, how long one of its records is in the file, and what
// messages call it. A record size of 1 marks a lump that is taken as plain bytes.
struct lump_kind {
    int index;
    int record_size;
    const char* name;
};

constexpr lump_kind ENTITIES{0, 1, "entities"};
constexpr lump_kind PLANES{1, 20, "planes"};
constexpr lump_kind TEXTURES{2, 1, "textures"};
constexpr lump_kind VERTEXES{3, 12, "vertexes"};
constexpr lump_kind VISIBILITY{4, 1, "visibility"};
constexpr lump_kind NODES{5, 24, "nodes"};
constexpr lump_kind TEXINFO{6, 40, "texture mappings"};
constexpr lump_kind FACES{7, 20, "faces"};
constexpr lump_kind LIGHTING{8, 1, "lighting"};
constexpr lump_kind CLIPNODES{9, 8, "clip nodes"};
constexpr lump_kind LEAFS{10, 28, "leaves"};
constexpr lump_kind MARKSURFACES{11, 2, "leaf surfaces"};
constexpr lump_kind EDGES{12, 4, "edges"};
constexpr lump_kind SURFEDGES{13, 4, "surface edges"};
constexpr lump_kind SUBMODELS{14, 64, "models"};

struct hull_box {
    vec3 mins;
    vec3 maxs;
};

// Indexed by hull number. Hull 0 is for points and so has an empty box.
constexpr hull_box HULL_BOXES_29[MAX_MAP_HULLS] = {
    {}, {{-16, -16, -24}, {16, 16, 32}}, {{-32, -32, -24}, {32, 32, 64}}, {{-16, -16, -24}, {16, 16, 32}}};
constexpr hull_box HULL_BOXES_30[MAX_MAP_HULLS] = {
    {}, {{-16, -16, -36}, {16, 16, 36}}, {{-32, -32, -32}, {32, 32, 32}}, {{-16, -16, -18}, {16, 16, 18}}};

// Finds the bytes of a lump and refuses a length that is not a whole number of records, which lets
// LoadRecords divide without a remainder. The result points into the file and is not a copy.
byte_span LumpBytes(const model_t& map, byte_span file, const lump_kind& kind)
{
    byte_reader header(file);
    // The entry follows the version number and the entries before it. For the faces, index 7, that
    // is 4 * (1 + 14) = byte 60.
    header.Seek(sizeof(std::int32_t) * (1 + 2 * kind.index));
    const std::int64_t offset = header.Int32();
    const std::int64_t length = header.Int32();
    if (length % kind.record_size != 0)
        Damaged("MOD_LoadBmodel: funny lump size in %s", map.name);
    // This comes before the check of the offset, so an empty lump may have any offset at all.
    if (length == 0)
        return {};
    // A negative multiple of the record size passes the remainder test above and is caught here.
    // The sum is made in 64 bits, so two large values cannot wrap round to a small one.
    if (offset < 0 || length < 0 || offset + length > header.Size())
        Damaged("the lump of its %s lies outside the file", kind.name);
    return file.subspan(offset, length);
}

// Fills one of the map's arrays, which is in place meanwhile so that records can refer to each other.
template <typename T>
void LoadRecords(model_t& map, byte_span file, const lump_kind& kind, std::span<T>& records,
                 T (*read)(byte_reader& in, const model_t& map))
{
    byte_reader in(LumpBytes(map, file, kind));
    // The span is set before the first record is read, since nodes and clip nodes may refer to
    // later ones of their own kind. Such a reader may check the number or take the address, but
    // must not read what the other record holds.
    records = Hunk_AllocArray<T>(in.Size() / kind.record_size, COM_FileBase(map.name));
    try {
        // worded_damage derives from damaged_data, so its handler has to stand first, or its fixed
        // wording would get the lump's name put before it.
        for (T& record : records)
            record = read(in, map);
    } catch (const worded_damage&) {
        throw;
    } catch (const damaged_data& damage) {
        Damaged("in its %s, %s", kind.name, damage.what());
    }
}

// Gives the map bytes of its own, which do not depend on the file's buffer. The leaves keep spans
// into the visibility data made this way.
byte_span CopyToHunk(const model_t& map, byte_span bytes)
{
    const std::span<byte> copy = Hunk_AllocArray<byte>(std::ssize(bytes), COM_FileBase(map.name));
    std::ranges::copy(bytes, copy.begin());
    return copy;
}

// Checked access for numbers read from the file. The index is 64 bits wide so that callers can
// pass sums and absolute values that would overflow an int.
template <typename T>
T& At(std::span<T> records, std::int64_t index, const char* what)
{
    if (index < 0 || index >= std::ssize(records))
        Damaged("there is no %s %lld", what, static_cast<long long>(index));
    return records[index];
}

template <typename T>
std::span<T> Range(std::span<T> records, std::int64_t first, std::int64_t count, const char* what)
{
    // An empty range is accepted whatever its first number is, because nothing will be read
    // through it.
    if (count == 0)
        return {};
    At(records, first, what);
    // Checking both ends covers what lies between. With 10 records, first 8 and count 3, record 8
    // passes and record 10 is refused. A negative count is itself passed as the index, which is
    // sure to fail.
    At(records, count > 0 ? first + count - 1 : count, what);
    return records.subspan(first, count);
}

float ReadFinite(byte_reader& in)
{
    const float value = in.Float();
    if (!std::isfinite(value))
        Damaged("a number is not finite");
    return value;
}

vec3 ReadVector(byte_reader& in)
{
    // Braces fix the order of evaluation from left to right, so the three reads follow the file.
    // As arguments in round brackets they could happen in another order. The same holds for the
    // other readers here that build a value from several reads.
    return {ReadFinite(in), ReadFinite(in), ReadFinite(in)};
}

vec3 ReadShortVector(byte_reader& in)
{
    return {static_cast<float>(in.Int16()), static_cast<float>(in.Int16()), static_cast<float>(in.Int16())};
}

bsp_vertex_t ReadVertex(byte_reader& in, const model_t&)
{
    const vec3 position = ReadVector(in);
    if (std::max({std::abs(position.x), std::abs(position.y), std::abs(position.z)}) > MAX_COORDINATE)
        Damaged("one lies outside any world");
    return {position};
}

bsp_edge_t ReadEdge(byte_reader& in, const model_t&)
{
    return {{in.Uint16(), in.Uint16()}};
}

// The vertexes are checked here and not with the edges, since edge 0 is often a filler that nothing uses.
int ReadSurfedge(byte_reader& in, const model_t& map)
{
    // The number is widened before std::abs, since the lowest int has no positive counterpart. The
    // sign is kept in the result, although both signs refer to the same edge.
    const int edge = in.Int32();
    for (const int vertex : At(map.edges, std::abs(std::int64_t{edge}), "edge").vertexes)
        At(map.vertexes, vertex, "vertex");
    return edge;
}

bsp_plane_t ReadPlane(byte_reader& in, const model_t&)
{
    const vec3 normal = ReadVector(in);
    return {normal, ReadFinite(in), static_cast<byte>(in.Int32()), PlaneSignBits(normal)};
}

// Gives a larger step the fewer texels a texture has to a unit of the world, taken as the mean
// length of its two axes. Axes of length 1 give 1, of length 0.5 give 2, and of length 0.25 give
// 4.
float MipAdjust(const bsp_texinfo_t& texinfo)
{
    const float density = (VectorLength(texinfo.axes[0].direction) + VectorLength(texinfo.axes[1].direction)) / 2;
    return density < 0.32f ? 4 : density < 0.49f ? 3 : density < 0.99f ? 2 : 1;
}

bsp_texinfo_t ReadTexinfo(byte_reader& in, const model_t& map)
{
    bsp_texinfo_t texinfo;
    for (texture_axis& axis : texinfo.axes)
        axis = {ReadVector(in), ReadFinite(in)};
    texinfo.mip_adjust = MipAdjust(texinfo);

    // Read as unsigned, so that a negative number turns into a huge one and fails the single
    // comparison below.
    const std::uint32_t texture_number = in.Uint32();
    texinfo.flags = in.Int32();
    if (!map.textures.empty()) {
        if (texture_number >= map.textures.size())
            throw worded_damage("miptex >= loadmodel->numtextures");
        texinfo.texture = map.textures[texture_number];
    }
    // Reached when the map has no textures or when the slot is empty. Each mapping thus leaves
    // with a texture, and ReadFace can read its name without a test. Clearing the flags also drops
    // TEXINFO_SPECIAL, so the limit on extents applies to these faces.
    if (!texinfo.texture) {
        checker_texture.texture_number = GL_LoadCheckerTexture();
        texinfo.texture = &checker_texture;
        texinfo.flags = 0;
    }
    return texinfo;
}

void Mod_CalcSurfaceExtents(const model_t& map, bsp_surface_t& surface)
{
    for (int axis = 0; axis < 2; axis++) {
        const auto& [direction, offset] = surface.texinfo->axes[axis];
        double low = MAX_TEXEL_COORDINATE;
        double high = -MAX_TEXEL_COORDINATE;
        for (int corner = 0; corner < surface.edge_count; corner++) {
            // Summed in double and rounded once, as the tools that sized the lightmap do.
            const vec3& point = map.SurfaceVertex(surface, corner);
            const double sum =
                double{point.x} * direction.x + double{point.y} * direction.y + double{point.z} * direction.z + offset;
            // The mapping's numbers are finite but may be enormous, so the clamp keeps the
            // conversions to float and int within range.
            const double texel = static_cast<float>(std::clamp(sum, -MAX_TEXEL_COORDINATE, MAX_TEXEL_COORDINATE));
            low = std::min(low, texel);
            high = std::max(high, texel);
        }
        const int first = Truncate(std::floor(low / LIGHT_SAMPLE_SPACING));
        const int last = Truncate(std::ceil(high / LIGHT_SAMPLE_SPACING));
        surface.texture_mins[axis] = first * LIGHT_SAMPLE_SPACING;
        surface.extents[axis] = (last - first) * LIGHT_SAMPLE_SPACING;
        if (!(surface.texinfo->flags & TEXINFO_SPECIAL) && surface.extents[axis] > MAX_SURFACE_EXTENT)
            throw worded_damage("Bad surface extents");
    }
}

// Matches lower case, which is how LoadTexture stores the names. The first match wins.
// SURFACE_TILED goes to sky and liquids, and later leads to no light samples and to subdivision
// for warping.
int FlagsOfTexture(std::string_view name)
{
    if (name.starts_with("sky"))
        return SURFACE_SKY | SURFACE_TILED;
    if (name.starts_with("window02_1") || name.starts_with("mirror"))
        return SURFACE_MIRROR;
    if (name.starts_with("grx_"))
        return SURFACE_GRASS;
    if (name.starts_with('*') || name.starts_with('!'))
        return SURFACE_LIQUID | SURFACE_TILED;
    return 0;
}

const byte* LightSamples(const model_t& map, const bsp_surface_t& surface, std::int64_t offset)
{
    if (offset == NO_OFFSET || map.lightdata.empty() || surface.flags & SURFACE_TILED)
        return nullptr;
    // The styles in use end at the first NO_LIGHT_STYLE, or fill the whole array if there is none.
    // The face has one full lightmap for each of them, stored one after another.
    const std::int64_t styles = std::ranges::find(surface.styles, NO_LIGHT_STYLE) - surface.styles.begin();
    const std::int64_t size = styles * surface.LightmapSize(0) * surface.LightmapSize(1) * LIGHT_SAMPLE_BYTES;
    // Version 29 counts its offsets in samples of one byte, but Mod_LoadLighting has stored
    // LIGHT_SAMPLE_BYTES for each, so the offset grows by the same factor. Version 30 already
    // counts in bytes.
    return Range(map.lightdata, map.version30 ? offset : offset * LIGHT_SAMPLE_BYTES, size, "light byte").data();
}

bsp_surface_t ReadFace(byte_reader& in, const model_t& map)
{
    // Members in braces are set in the order written, which here is also the order of the fields
    // in the file. Moving one would shift the reads after it.
    bsp_surface_t surface{
        .plane = &At(map.planes, in.Uint16(), "plane"),
        .flags = in.Int16() != 0 ? SURFACE_PLANE_BACK : 0,
        .first_edge = in.Int32(),
        .edge_count = in.Int16(),
        .texinfo = &At(map.texinfo, in.Uint16(), "texture mapping"),
        .styles = {in.Uint8(), in.Uint8(), in.Uint8(), in.Uint8()},
    };
    // Has to come before the extents are worked out, which walk these edges and need at least one.
    if (Range(map.surfedges, surface.first_edge, surface.edge_count, "surface edge").empty())
        Damaged("one has no edges");
    Mod_CalcSurfaceExtents(map, surface);
    // The flags must be known before the light samples are looked up, as tiled surfaces get none.
    surface.flags |= FlagsOfTexture(surface.texinfo->texture->name);
    surface.samples = LightSamples(map, surface, in.Int32());
    // Done last, so that the fixed extent is not held against MAX_SURFACE_EXTENT, which the
    // measured one was.
    if (surface.flags & SURFACE_LIQUID) {
        surface.texture_mins.fill(LIQUID_TEXTURE_MIN);
        surface.extents.fill(LIQUID_EXTENT);
    }
    return surface;
}

bsp_surface_t* ReadMarksurface(byte_reader& in, const model_t& map)
{
    const std::size_t number = in.Uint16();
    if (number >= map.surfaces.size())
        throw worded_damage("Mod_ParseMarksurfaces: bad surface number");
    return &map.surfaces[number];
}

// Reads a leaf and also changes surfaces that are already loaded: those it lists are flagged as
// underwater if it is not empty space. A surface listed by several leaves keeps the flag once one
// of them has set it.
bsp_leaf_t ReadLeaf(byte_reader& in, const model_t& map)
{
    bsp_leaf_t leaf;
    leaf.contents = in.Int32();
    if (!leaf.IsLeaf())
        Damaged("one has the contents %i", leaf.contents);
    if (const int offset = in.Int32(); offset != NO_OFFSET && !map.visdata.empty()) {
        At(map.visdata, offset, "visibility byte");
        // The file gives no length for a leaf's row, so the span runs on to the end of the
        // visibility data.
        leaf.compressed_vis = map.visdata.subspan(offset);
    }
    leaf.mins = ReadShortVector(in);
    leaf.maxs = ReadShortVector(in);
    const int first_mark = in.Uint16();
    leaf.mark_surfaces = Range(map.marksurfaces, first_mark, in.Uint16(), "leaf surface");
    std::ranges::copy(in.Bytes(AMBIENT_KINDS), leaf.ambient_levels.begin());

    if (leaf.contents != CONTENTS_EMPTY) {
        for (bsp_surface_t* surface : leaf.mark_surfaces)
            surface->flags |= SURFACE_UNDERWATER;
    }
    return leaf;
}

bsp_node_t ReadNode(byte_reader& in, const model_t& map)
{
    bsp_node_t node;
    node.plane = &At(map.planes, in.Int32(), "plane");
    for (bsp_tree_item*& child : node.children) {
        // Zero and above is a node, and below zero a leaf counted from -1: -1 is leaf 0 and -5 is
        // leaf 4. The leaves must be loaded by now, while a node further on may still be unread,
        // as only its address is taken.
        if (const int number = in.Int16(); number >= 0)
            child = &At(map.nodes, number, "node");
        else
            child = &At(map.leafs, -1 - number, "leaf");
    }
    node.mins = ReadShortVector(in);
    node.maxs = ReadShortVector(in);
    const int first_surface = in.Uint16();
    node.surfaces = Range(map.surfaces, first_surface, in.Uint16(), "face");
    return node;
}

bsp_clipnode_t ReadClipnode(byte_reader& in, const model_t& map)
{
    const bsp_clipnode_t node{in.Int32(), {in.Int16(), in.Int16()}};
    At(map.planes, node.plane_number, "plane");
    // A negative child is no clip node but the contents of the space on that side, so there is
    // nothing to look up.
    for (const int child : node.children) {
        if (child >= 0)
            At(map.clipnodes, child, "clip node");
    }
    return node;
}

// Reads one model of the map, the first being the world. Head node 0 is a number in the drawing
// tree and the others are numbers in the clip nodes, so each is checked against its own array.
bsp_submodel_t ReadSubmodel(byte_reader& in, const model_t& map)
{
    constexpr vec3 MARGIN{1, 1, 1};
    bsp_submodel_t submodel{.mins = ReadVector(in) - MARGIN, .maxs = ReadVector(in) + MARGIN};
    in.Vec3();  // an origin, which nothing uses

    submodel.head_nodes[0] = in.Int32();
    At(map.nodes, submodel.head_nodes[0], "node");
    for (int& head : std::span(submodel.head_nodes).subspan(1)) {
        head = in.Int32();
        // Without clip nodes a head number would lead nowhere, so these hulls count as empty space
        // throughout.
        if (map.clipnodes.empty())
            head = CONTENTS_EMPTY;
        if (head >= 0)
            At(map.clipnodes, head, "clip node");
    }

    submodel.visible_leaf_count = in.Int32();
    // The count has to be a valid leaf number itself, which makes sure that leaves 1 up to the
    // count exist.
    At(map.leafs, submodel.visible_leaf_count, "leaf");
    if (submodel.visible_leaf_count > MAX_VISIBILITY_BYTES * 8)
        Damaged("one has more leaves than a visibility row holds");
    const int first_face = in.Int32();
    submodel.surfaces = Range(map.surfaces, first_face, in.Int32(), "face");
    return submodel;
}

// Takes nodes from the top, each once all that lead to it are taken; the nodes of a cycle never are. Clip nodes may
// share branches. Drawing visits every branch, and would take exponential time over shared ones.
void CheckTree(std::span<const bsp_clipnode_t> nodes, bool may_share, const char* what)
{
    // Holds for each node how many links to it have not been followed yet. A node is taken when
    // this falls to zero.
    std::vector<int> parents(nodes.size());
    for (const bsp_clipnode_t& node : nodes) {
        for (const int child : node.children) {
            if (child >= 0)
                parents[child]++;
        }
    }
    // Must be worked out before the loop below counts these numbers down.
    const bool shares = std::ranges::any_of(parents, [](int count) { return count > 1; });

    struct visit {
        int node;
        int depth;
    };
    std::vector<visit> taken;
    for (int node = 0; node < std::ssize(nodes); node++) {
        if (parents[node] == 0)
            taken.push_back({node, 1});
    }
    // The vector serves as a queue and grows during the walk, hence the index and the copy of the
    // entry. Nodes come out in order of depth, and one with several parents is added by its last,
    // so its depth is that of the longest path to it.
    for (std::size_t next = 0; next < taken.size(); next++) {
        const auto [node, depth] = taken[next];
        if (depth > MAX_TREE_DEPTH)
            Damaged("its %s are nested more than %i deep", what, MAX_TREE_DEPTH);
        for (const int child : nodes[node].children) {
            if (child >= 0 && --parents[child] == 0)
                taken.push_back({child, depth + 1});
        }
    }
    if (taken.size() < nodes.size())
        Damaged("its %s form a cycle", what);
    if (shares && !may_share)
        Damaged("its %s share a branch", what);
}

// Recurses as deep as the tree, which MakeHulls has limited to MAX_TREE_DEPTH and found free of
// cycles. Leaves may be shared even in the drawing tree, and such a leaf keeps the parent that was
// visited last.
void Mod_SetParent(bsp_tree_item& item, bsp_node_t* parent)
{
    item.parent = parent;
    if (!item.IsLeaf()) {
        for (bsp_tree_item* child : item.Node().children)
            Mod_SetParent(*child, &item.Node());
    }
}

// The drawing tree as a hull for points. With -maphack, both sides of a sky face count as sky.
std::span<bsp_clipnode_t> Mod_MakeHull0(const model_t& map)
{
    const bool sky_hack = COM_CheckParm("-maphack") != 0;
    const auto clip_nodes = Hunk_AllocArray<bsp_clipnode_t>(std::ssize(map.nodes), COM_FileBase(map.name));
    std::ranges::transform(map.nodes, clip_nodes.begin(), [&](const bsp_node_t& node) {
        // Only the node's first surface is looked at, and the change affects children that are
        // leaves, not nodes further down.
        const bool sky = sky_hack && !node.surfaces.empty() && node.surfaces[0].flags & SURFACE_SKY;
        // Turns a pointer back into the number form of clip nodes: a node gives its place in the
        // array, a leaf gives its contents. Clip node n thus matches node n, and a model's head
        // node 0 serves for this hull too.
        const auto number = [&](const bsp_tree_item* child) -> int {
            if (!child->IsLeaf())
                return static_cast<int>(&child->Node() - map.nodes.data());
            return sky ? CONTENTS_SKY : child->contents;
        };
        return bsp_clipnode_t{static_cast<int>(node.plane - map.planes.data()),
                              {number(node.children[0]), number(node.children[1])}};
    });
    return clip_nodes;
}

void MakeHulls(model_t& map)
{
    // The points' hull has the same links as the drawing tree, so checking it checks the tree
    // itself, which must not share branches.
    const std::span<bsp_clipnode_t> point_nodes = Mod_MakeHull0(map);
    CheckTree(point_nodes, false, NODES.name);
    CheckTree(map.clipnodes, true, CLIPNODES.name);
    for (int hull = 0; hull < MAX_MAP_HULLS; hull++) {
        // The hulls above 0 use one common array and differ in their box and in the head node from
        // which a model enters it.
        const std::span<bsp_clipnode_t> nodes = hull == 0 ? point_nodes : map.clipnodes;
        const hull_box& box = (map.version30 ? HULL_BOXES_30 : HULL_BOXES_29)[hull];
        map.hulls[hull] = {.clip_nodes = nodes.data(),
                           .planes = map.planes.data(),
                           .last_clip_node = static_cast<int>(nodes.size()) - 1,
                           .clip_mins = box.mins,
                           .clip_maxs = box.maxs};
    }
}

// The entities come first, because the world's keys name the wads that the textures may be in.
void LoadLumps(model_t& map, byte_span file)
{
    if (const byte_span entities = LumpBytes(map, file, ENTITIES); !entities.empty()) {
        map.entities = Hunk_CopyString(AsText(entities), COM_FileBase(map.name));
        CL_ReadWorldKeys(map.entities);
    }
    // Each lump comes after those it refers to: edges before surface edges, textures before
    // mappings, planes, mappings and lighting before faces, faces before leaf surfaces, these and
    // visibility before leaves, and leaves before nodes. The models use nodes, clip nodes, leaves
    // and faces, and so come last.
    LoadRecords(map, file, VERTEXES, map.vertexes, ReadVertex);
    LoadRecords(map, file, EDGES, map.edges, ReadEdge);
    LoadRecords(map, file, SURFEDGES, map.surfedges, ReadSurfedge);
    Mod_LoadTextures(map, LumpBytes(map, file, TEXTURES));
    Mod_LoadLighting(map, LumpBytes(map, file, LIGHTING));
    LoadRecords(map, file, PLANES, map.planes, ReadPlane);
    LoadRecords(map, file, TEXINFO, map.texinfo, ReadTexinfo);
    LoadRecords(map, file, FACES, map.surfaces, ReadFace);
    LoadRecords(map, file, MARKSURFACES, map.marksurfaces, ReadMarksurface);
    map.visdata = CopyToHunk(map, LumpBytes(map, file, VISIBILITY));
    LoadRecords(map, file, LEAFS, map.leafs, ReadLeaf);
    LoadRecords(map, file, NODES, map.nodes, ReadNode);
    LoadRecords(map, file, CLIPNODES, map.clipnodes, ReadClipnode);
    LoadRecords(map, file, SUBMODELS, map.submodels, ReadSubmodel);
    // A model must name an existing node, so once this test has passed the map has a node 0 too,
    // which Mod_SetParent starts from.
    if (map.submodels.empty())
        Damaged("it has no world model");
}

}  // namespace

bool Mod_HasMapVersion(byte_span file)
{
    if (file.size() < sizeof(std::int32_t))
        return false;
    const int version = byte_reader(file).Int32();
    return version == VERSION_29 || version == VERSION_30;
}

bool Mod_LoadBrushModel(model_t& model, byte_span file)
{
    byte_reader header(file);
    const int version = header.Int32();
    if (version != VERSION_29 && version != VERSION_30) {
        Con_Printf("Mod_LoadBrushModel: %s has wrong version number (%i should be %i (V1) or %i (HL))\n", model.name,
                   version, VERSION_29, VERSION_30);
        return false;
    }
    // Set before anything is loaded, since textures, lighting, light offsets and hull boxes depend
    // on it.
    model.version30 = version == VERSION_30;

    header.Seek(HEADER_SIZE);
    // The whole file is copied and not just the pack, because the pack's place is given as an
    // offset from the file's start. It is added before the lumps are loaded, which look for images
    // and a .lit file.
    if (AsText(file.subspan(HEADER_SIZE)).starts_with("PACK"))
        COM_AddEmbeddedPack(model.name, CopyToHunk(model, file), HEADER_SIZE);

    LoadLumps(model, file);
    MakeHulls(model);
    Mod_SetParent(model.nodes[0], nullptr);
    // The tiled surfaces are sky and liquids. A dedicated server draws nothing and can do without
    // their subdivision.
    for (bsp_surface_t& surface : model.surfaces) {
        if (surface.flags & SURFACE_TILED && !dedicated_mode)
            GL_SubdivideWarpSurface(model, surface);
    }
    model.numframes = 2;  // the main and the alternate texture animation
    return true;
}
