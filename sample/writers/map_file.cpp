// Turns a map's description into the lumps of a map file.

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "sample/writers/map_lighting.h"
#include "sample/writers/map_visibility.h"

namespace {

// Turns a map description into the bytes of a map file. The constructor of map_file does nearly
// all the work: it builds the world's tree, then writes the world model, the entities with their
// own models, and the textures, each into its lump. Records refer to one another by number or byte
// offset, so counts and sizes are read just before the thing they point to is added. Finish then
// lays the lumps end to end behind a header that lists them in the order of this enum.
enum lump_id {
    ENTITIES,
    PLANES,
    TEXTURES,
    VERTICES,
    VISIBILITY,
    NODES,
    TEXINFO,
    FACES,
    LIGHTING,
    CLIPNODES,
    LEAVES,
    MARKED_FACES,
    EDGES,
    FACE_EDGES,
    MODELS,
    LUMP_COUNT
};

// The version's 4 bytes, then an offset and a size of 4 bytes each for 15 lumps: 4 + 15 * 8 = 124.
constexpr int HEADER_SIZE = 124;
constexpr int COLORED_VERSION = 30;
constexpr int NO_OFFSET = -1;
constexpr int TEXINFO_UNLIT = 1;
constexpr size_t TEXTURE_NAME_SIZE = 16;
constexpr size_t MIP_OFFSETS_SIZE = 16;
constexpr float AMBIENT_SOUND_RANGE = 192;

// The bodies that clipping hulls 1 to 3 are made for.
using hull_bodies = std::array<bounding_box, 3>;
// The third body equals the first, so AddModel points hull 3 at the nodes of hull 1.
constexpr hull_bodies BODIES_29 = {
    {{{-16, -16, -24}, {16, 16, 32}}, {{-32, -32, -24}, {32, 32, 64}}, {{-16, -16, -24}, {16, 16, 32}}}};
// Here the three bodies have different mins, so each gets a tree of its own.
constexpr hull_bodies BODIES_30 = {
    {{{-16, -16, -36}, {16, 16, 36}}, {{-32, -32, -32}, {32, 32, 32}}, {{-16, -16, -18}, {16, 16, 18}}}};

// A writer that also numbers its records. Only Next moves the count; entities, textures, light and
// visibility are written without it, and their count stays 0.
struct lump : byte_writer {
    int count = 0;  // of records
    std::map<file_bytes, int> numbers;

    // Counts a record that the caller goes on to write.
    byte_writer& Next()
    {
        // Record numbers go into signed 16-bit fields, such as a node's children, so the count
        // must not pass 32767.
        if (++count > INT16_MAX)
            throw std::runtime_error("the map has too many parts");
        return *this;
    }

    // The number of that record, which is stored only once.
    int Share(const byte_writer& record)
    {
        // The count is passed before Next raises it, so the first record gets number 0. For a
        // known record the map keeps the old number and nothing is written.
        const auto [place, is_new] = numbers.try_emplace(record.bytes, count);
        if (is_new)
            Next().Append(record.bytes);
        return place->second;
    }
};

void AppendShortBox(byte_writer& out, const bounding_box& box)
{
    // Rounds outwards so that the whole-number box still encloses the real one: -0.5 becomes -1
    // here, and 0.5 becomes 1 below.
    for (int axis = 0; axis < 3; axis++)
        out.Int16(std::lround(std::floor(box.mins[axis])));
    for (int axis = 0; axis < 3; axis++)
        out.Int16(std::lround(std::ceil(box.maxs[axis])));
}

void AppendEntity(byte_writer& out, const entity_keys& keys)
{
    out.Text("{\n");
    for (const auto& [key, value] : keys)
        out.Text("\"").Text(key).Text("\" \"").Text(value).Text("\"\n");
    out.Text("}\n");
}

map_texture PlainTexture(const std::string& name)
{
    const bool sky = name.starts_with("sky");
    return {name, indexed_image(sky ? 256 : 16, sky ? 128 : 16, Shade(sky ? hue::blue : hue::grey, 0.7f))};
}

map_tree BuildTreeWithNodes(const map_space& space)
{
    map_tree tree = BuildTree(space);
    // In a tree's numbering a negative child is a leaf, and ~0 is leaf 0, so both sides of the
    // plane x = 0 lead to the same leaf.
    if (tree.nodes.empty()) {
        // The format has no tree without a node: give the only leaf two sides.
        tree.nodes.push_back({AxialPlane(0, 0), {~0, ~0}, space.Bounds(), {}});
    }
    return tree;
}

class map_file {
public:
    explicit map_file(const map_source& source);
    built_map Finish();

private:
    // What the leaves of one model need to know of its faces.
    struct placed_faces {
        // Indexed by the leaf's place in the tree, not by its number in the file; the values are
        // face numbers in the file.
        std::vector<std::vector<int>> by_leaf;
        // Indexed by IsSky(), so false is water and true is sky.
        std::array<std::vector<bounding_box>, 2> ambient_sources;  // water, sky
    };

    int PlaneNumber(const map_plane& plane);
    int TextureNumber(const std::string& name);
    int TexinfoNumber(const map_face& face);
    void AddLightmaps(const map_face& face, const vec3& origin);
    void AddFace(const map_face& face, const vec3& origin);
    void AddNodes(const map_tree& tree, const std::vector<int>& leaf_numbers, const vec3& origin, placed_faces& placed);
    void AddLeaf(const tree_leaf& leaf, int visibility, const std::vector<int>& faces, const placed_faces& placed);
    void AddTree(const map_tree& tree, const vec3& origin);
    void AddClippingHull(const map_space& space, const bounding_box& body);
    void AddModel(const map_space& space, const map_tree& tree, const vec3& origin);
    void AddEntities();
    void AddTextures();

    // A reference, so the source must outlive this object. It is declared before world_space,
    // which is computed from it.
    const map_source& map;
    const map_space world_space;
    map_tree world;
    // Starts as a copy of the map's textures and grows as faces name others.
    std::vector<map_texture> textures;
    std::array<lump, LUMP_COUNT> lumps;
    // Three bytes a sample, filled only when the version is not 30.
    byte_writer colored_light;
};

map_file::map_file(const map_source& source)
    : map(source), world_space(SpaceOf(map.shapes, map.liquids, map_contents::solid)), textures(map.textures)
{
    if (!map.shapes.empty())
        world = BuildTree(world_space);
    if (world.nodes.empty())
        throw std::runtime_error("the map has no open space");
    // Comes before the faces are written, since AddFace stores the outlines as it finds them.
    WeldFaces(world);

    lumps[EDGES].Next().Int16(0).Int16(0);  // edge numbers carry a sign, so 0 is of no use
    AddLeaf({}, NO_OFFSET, {}, {});         // leaf 0 stands for everything solid
    // The world has to be the first model, number 0, with the entities' models after it. The
    // textures come last because faces of any model may still add names to the list.
    AddModel(world_space, world, {});
    AddEntities();
    AddTextures();
}

int map_file::PlaneNumber(const map_plane& plane)
{
    // An axial plane's type is its axis, 0 to 2; others have PLANE_NOT_AXIAL added to their main
    // axis.
    const int type = plane.MainAxis() + (plane.IsAxial() ? 0 : PLANE_NOT_AXIAL);
    // Adding zero turns -0 into 0, so that equal planes have equal bytes.
    return lumps[PLANES].Share(byte_writer().Vector(plane.normal + vec3{}).Float(plane.dist + 0.0f).Int32(type));
}

int map_file::TextureNumber(const std::string& name)
{
    // When the name is not found, the result is the size of the list, which is just the place that
    // the new texture takes.
    const auto number = std::ranges::find(textures, name, &map_texture::name) - textures.begin();
    if (number == std::ssize(textures))
        textures.push_back(PlainTexture(name));
    return static_cast<int>(number);
}

int map_file::TexinfoNumber(const map_face& face)
{
    byte_writer record;
    for (const vec3& axis : TextureAxes(face.plane))
        record.Vector(axis).Float(0);
    record.Int32(TextureNumber(*face.texture)).Int32(face.HasLightmap() ? 0 : TEXINFO_UNLIT);
    return lumps[TEXINFO].Share(record);
}

// Writes the last two fields of the face's record too.
void map_file::AddLightmaps(const map_face& face, const vec3& origin)
{
    const bool has_light = !map.lights.empty() || map.ambient != vec3{} || map.sun_color != vec3{};
    const auto [styles, samples] =
        has_light && face.HasLightmap() ? LightFace(map, world, face, origin) : face_lightmaps{};
    // The offset is read before the samples are added. It counts bytes of the lump: one a sample
    // for grey light, three for coloured.
    lumps[FACES].Append(styles).Int32(samples.empty() ? NO_OFFSET : lumps[LIGHTING].Size());
    if (map.version == COLORED_VERSION) {
        lumps[LIGHTING].Append(samples);
        return;
    }
    colored_light.Append(samples);
    // Each colour becomes the mean of its three parts: 90, 60 and 30 give 60. The coloured samples
    // of the same face thus start at three times the grey offset.
    for (size_t i = 0; i < samples.size(); i += 3)
        lumps[LIGHTING].Byte((samples[i] + samples[i + 1] + samples[i + 2]) / 3);
}

void map_file::AddFace(const map_face& face, const vec3& origin)
{
    const map_plane upright = face.plane.Upright();
    // Planes are stored upright only, so faces on both sides share one record; the second field is
    // 1 for a face that looks the other way.
    lumps[FACES].Next().Int16(PlaneNumber(upright)).Int16(upright.normal != face.plane.normal);
    // The current count is the number of this face's first edge, so its edges must follow below
    // before another face is added.
    lumps[FACES].Int32(lumps[FACE_EDGES].count).Int16(std::ssize(face.outline)).Int16(TexinfoNumber(face));
    AddLightmaps(face, origin);

    for (size_t i = 0; i < face.outline.size(); i++) {
        const int from = lumps[VERTICES].Share(byte_writer().Vector(face.outline[i]));
        const int to = lumps[VERTICES].Share(byte_writer().Vector(face.outline[(i + 1) % face.outline.size()]));
        // The lower vertex goes first, so two faces that meet here share one edge whichever way
        // they run along it. The sign below keeps the direction: from 7 to 3 is edge (3, 7),
        // written negative.
        const int edge = lumps[EDGES].Share(byte_writer().Int16(std::min(from, to)).Int16(std::max(from, to)));
        lumps[FACE_EDGES].Next().Int32(from < to ? edge : -edge);
    }
}

void map_file::AddNodes(const map_tree& tree, const std::vector<int>& leaf_numbers, const vec3& origin,
                        placed_faces& placed)
{
    // Children are numbered within their tree, so they shift by the nodes already stored: with 40
    // of them, child 2 becomes 42. Leaves are stored as ~number: leaf 5 is -6, and a solid one,
    // number 0, is -1.
    const int root = lumps[NODES].count;
    for (const tree_node& node : tree.nodes) {
        byte_writer& out = lumps[NODES].Next().Int32(PlaneNumber(node.plane));
        for (int child : node.children)
            out.Int16(child >= 0 ? root + child : ~leaf_numbers[static_cast<size_t>(~child)]);
        AppendShortBox(out, node.box);
        out.Int16(lumps[FACES].count).Int16(std::ssize(node.faces));

        for (const map_face& face : node.faces) {
            // Uses the count as the face's number, and so must come before AddFace raises it.
            for (const leaf_contact& contact : tree.LeavesFacing(face.outline, face.plane.normal))
                placed.by_leaf[contact.leaf].push_back(lumps[FACES].count);
            // Growing the box by the sound's range here lets AddLeaf test for distance with a
            // plain touch of boxes.
            if (face.IsSky() || face.texture->starts_with("*water"))
                placed.ambient_sources[face.IsSky()].push_back(BoundsOf(face.outline).Grown(AMBIENT_SOUND_RANGE));
            AddFace(face, origin);
        }
    }
}

void map_file::AddLeaf(const tree_leaf& leaf, int visibility, const std::vector<int>& faces, const placed_faces& placed)
{
    // Leaf 0 has no cell, and the bounds of no points would be the inverted box of a billion
    // units, far outside 16 bits.
    const bounding_box box = leaf.cell.empty() ? bounding_box{{}, {}} : BoundsOf(Corners(leaf.cell));
    byte_writer& out = lumps[LEAVES].Next().Int32(static_cast<int>(leaf.contents)).Int32(visibility);
    AppendShortBox(out, box);
    // The faces' range starts at the current count, so the loop must add them all before the next
    // leaf.
    out.Int16(lumps[MARKED_FACES].count).Int16(std::ssize(faces));
    for (int face : faces)
        lumps[MARKED_FACES].Next().Int16(face);

    const auto in_range = [&box](const bounding_box& source) { return source.Touches(box); };
    // Water first, then sky: full volume when a source is in range, else silence.
    for (const std::vector<bounding_box>& sources : placed.ambient_sources)
        out.Byte(std::ranges::any_of(sources, in_range) ? UINT8_MAX : 0);
    out.Zeros(2);  // the two ambient channels that have no sound
}

void map_file::AddTree(const map_tree& tree, const vec3& origin)
{
    // Nodes are written before leaves but refer to them, so the numbers are handed out in advance.
    // Solid leaves keep the 0 that the vector starts with, which is the shared solid leaf.
    std::vector<size_t> stored_leaves;
    std::vector<int> leaf_numbers(tree.leaves.size());
    for (size_t leaf = 0; leaf < tree.leaves.size(); leaf++) {
        if (tree.leaves[leaf].contents != map_contents::solid) {
            leaf_numbers[leaf] = lumps[LEAVES].count + static_cast<int>(stored_leaves.size());
            stored_leaves.push_back(leaf);
        }
    }

    placed_faces placed;
    placed.by_leaf.resize(tree.leaves.size());
    // Has to run before the leaves are added, as it fills `placed` with the faces and sounds they
    // need.
    AddNodes(tree, leaf_numbers, origin, placed);

    // The address tells the world from an entity's model, whose leaves get no visibility rows.
    const auto visible = &tree == &world ? FindVisibleLeaves(tree) : std::vector<std::vector<bool>>{};
    for (size_t leaf : stored_leaves) {
        const bool has_row = !visible.empty() && !IsOpaque(tree.leaves[leaf].contents);
        AddLeaf(tree.leaves[leaf], has_row ? lumps[VISIBILITY].Size() : NO_OFFSET, placed.by_leaf[leaf], placed);
        if (!has_row)
            continue;
        std::vector<bool> row;
        // A row has one entry for each stored leaf, in the order of their numbers. The solid leaf
        // 0 has none, so the world's leaf 1 comes first.
        for (size_t other : stored_leaves)
            row.push_back(visible[leaf][other]);
        lumps[VISIBILITY].Append(CompressVisibility(row));
    }
}

void map_file::AddClippingHull(const map_space& space, const bounding_box& body)
{
    const map_tree tree = BuildTreeWithNodes(ClippingSpace(space, body));
    const int root = lumps[CLIPNODES].count;
    for (const tree_node& node : tree.nodes) {
        byte_writer& out = lumps[CLIPNODES].Next().Int32(PlaneNumber(node.plane));
        // Clipping hulls store no leaves: a child that is one becomes its contents directly. With
        // a root of 10, child 3 is written as 13, and a solid leaf as -2.
        for (int child : node.children)
            out.Int16(child >= 0 ? root + child : static_cast<int>(tree.leaves[static_cast<size_t>(~child)].contents));
    }
}

void map_file::AddModel(const map_space& space, const map_tree& tree, const vec3& origin)
{
    // Read before AddTree, so that the differences at the end count what this model alone added.
    const int first_face = lumps[FACES].count;
    const int first_leaf = lumps[LEAVES].count;
    const bounding_box box = space.Bounds();
    // The record stays open while the tree and hulls are written, which works because neither adds
    // a model. The node count is the number its root will get.
    byte_writer& out = lumps[MODELS].Next().Vector(box.mins).Vector(box.maxs).Vector({}).Int32(lumps[NODES].count);
    AddTree(tree, origin);

    const hull_bodies& bodies = map.version == COLORED_VERSION ? BODIES_30 : BODIES_29;
    const int first_root = lumps[CLIPNODES].count;
    for (const bounding_box& body : bodies) {
        // Comparing mins is enough to find the repeated body in the version-29 table.
        const bool repeats_first = &body != &bodies[0] && body.mins == bodies[0].mins;
        out.Int32(repeats_first ? first_root : lumps[CLIPNODES].count);
        if (!repeats_first)
            AddClippingHull(space, body);
    }
    out.Int32(lumps[LEAVES].count - first_leaf).Int32(first_face).Int32(lumps[FACES].count - first_face);
}

void map_file::AddEntities()
{
    entity_keys keys = map.world_keys;
    keys.emplace(keys.begin(), "classname", "worldspawn");
    AppendEntity(lumps[ENTITIES], keys);

    for (const map_entity& entity : map.entities) {
        keys = entity.keys;
        if (!entity.shapes.empty()) {
            // Read before AddModel raises the count. The world is model 0, so the first entity
            // with shapes gets "*1".
            keys.emplace_back("model", '*' + std::to_string(lumps[MODELS].count));
            // Unlike the world, which starts out solid, an entity's space starts out empty and its
            // boxes fill it.
            const map_space space = SpaceOf(entity.shapes, {}, map_contents::empty);
            map_tree tree = BuildTreeWithNodes(space);
            WeldFaces(tree);
            AddModel(space, tree, entity.origin);
        }
        AppendEntity(lumps[ENTITIES], keys);
    }
    // The entity text ends with a zero byte.
    lumps[ENTITIES].Byte(0);
}

void map_file::AddTextures()
{
    // The directory is the number of textures and one offset for each, so with three textures the
    // first one lies at 16, counted from the start of the lump.
    const int directory_size = static_cast<int>(sizeof(int32_t) * (1 + textures.size()));
    byte_writer& out = lumps[TEXTURES].Count32(textures.size());
    byte_writer contents;
    for (const auto& [name, image, in_wad] : textures) {
        out.Int32(directory_size + contents.Size());
        // Zero offsets mark a texture whose pixels are kept elsewhere; the header is still 40
        // bytes long.
        if (in_wad)
            contents.FixedText(name, TEXTURE_NAME_SIZE).Int32(image.width).Int32(image.height).Zeros(MIP_OFFSETS_SIZE);
        else
            contents.Append(WriteMipTexture(name, image, map.version == COLORED_VERSION ? &map.palette : nullptr));
        // Negating the unsigned size gives the distance to the next multiple of 4: 41 bytes get 3
        // zeros, 44 get none.
        contents.Zeros(-contents.bytes.size() % sizeof(int32_t));
    }
    out.Append(contents.bytes);
}

built_map map_file::Finish()
{
    byte_writer header;
    byte_writer body;
    header.Int32(map.version);
    // The pack lies right behind the header, so HEADER_SIZE is where its offsets must start from.
    if (!map.embedded_pack.empty())
        body.Append(WritePack(map.embedded_pack, HEADER_SIZE));
    for (const lump& part : lumps) {
        // Padding goes in before the offset is taken. As the header is itself a multiple of 4
        // long, each lump starts at such a multiple in the file too.
        body.Zeros(-body.bytes.size() % sizeof(int32_t));
        header.Int32(HEADER_SIZE + body.Size()).Int32(part.Size());
        body.Append(part.bytes);
    }

    built_map built{header.Append(body.bytes).bytes, {}};
    // Without samples, or in a version-30 map, the second file stays empty.
    if (colored_light.Size() > 0)
        built.lit = byte_writer().Text("VLIT").Int32(1).Append(colored_light.bytes).bytes;
    return built;
}

}  // namespace

built_map BuildMap(const map_source& map)
{
    return map_file(map).Finish();
}
