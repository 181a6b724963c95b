// Model files of the three generations, and sprites.

#include "sample/writers/models.h"

#include <algorithm>

#include "core/resources/mesh.h"
#include "sample/writers/geometry.h"

namespace {

// Turns meshes and images into the bytes of model and sprite files, and makes a simple box mesh to
// feed them. The model writers measure bounds first, since positions in the first two generations
// are stored relative to a box. The second and third generations collect their sections in
// separate writers, because their headers hold offsets that depend on the sections' sizes. The
// first generation and sprites have no offsets, and their parts follow one another in a fixed
// order.
constexpr int ALIAS_VERSION = 6;
constexpr int V2_VERSION = 8;
constexpr int V3_VERSION = 15;
constexpr int SPRITE_VERSION = 1;

constexpr size_t PATH_SIZE = 64;
// Offsets are counted from this size, so it has to match what is written: eleven words of
// identification and counts, five section offsets and the end's, 17 words of four bytes.
constexpr int V2_HEADER_SIZE = 68;
constexpr int V2_SKIN_SIZE = 256;  // nominal: the drawing commands hold fractions of the real image
constexpr int V3_HEADER_SIZE = 108;
// 72 bytes up to the flags, four counts, and five offsets with the end's: 72 + 16 + 20.
constexpr int V3_SURFACE_HEADER_SIZE = 108;
constexpr float V3_STEPS = 64;  // to a unit
constexpr int SPRITE_FACING = 2;
constexpr int SPRITE_ORIENTED = 3;

bounding_box MeshBounds(const model_mesh& mesh)
{
    bounding_box box;
    for (const mesh_frame& frame : mesh.frames)
        for (const mesh_pose& pose : frame.poses)
            box.Add(pose);
    return box;
}

// The distance from the origin, not from the box's centre, to the farthest corner. A box from (-4,
// -1, 0) to (2, 3, 0) gives the length of (4, 3, 0), which is 5.
float Radius(const bounding_box& box)
{
    return VectorLength(VectorMax(-box.mins, box.maxs));
}

// The first two generations store a position as three bytes across a box.
struct byte_grid {
    vec3 origin;
    vec3 step;

    // Dividing by 255 and not 256 puts `mins` at byte 0 and `maxs` at byte 255 exactly.
    explicit byte_grid(const bounding_box& box) : origin(box.mins), step((box.maxs - box.mins) / UINT8_MAX) {}

    void Append(byte_writer& out, const vec3& point, int64_t normal = 0) const
    {
        // A box that is flat along an axis has a step of 0 there; writing 0 avoids the division
        // and still decodes to the origin. Points have to lie within the box to fit a byte.
        for (int axis = 0; axis < 3; axis++)
            out.Byte(step[axis] > 0 ? std::lround((point[axis] - origin[axis]) / step[axis]) : 0);
        out.Byte(normal);
    }
};

void AppendPackedPose(byte_writer& out, const model_mesh& mesh, const mesh_pose& pose, const byte_grid& grid)
{
    // Each triangle adds its cross product to its three corners without normalising it, so large
    // triangles weigh more. The order of the factors makes it point outwards for clockwise
    // triangles.
    std::vector<vec3> normals(pose.size());
    for (const auto& [a, b, c] : mesh.triangles)
        for (int corner : {a, b, c})
            normals[corner] += CrossProduct(pose[c] - pose[a], pose[b] - pose[a]);

    for (size_t i = 0; i < pose.size(); i++) {
        const auto agreement = [&](const vec3& entry) { return DotProduct(entry, normals[i]); };
        // Writes the index of the table's entry that agrees best. The length of the sum doesn't
        // affect which one wins. A vertex without triangles has a zero sum, where all entries tie
        // and the first is taken.
        grid.Append(out, pose[i], std::ranges::max_element(vertex_normals, {}, agreement) - vertex_normals.begin());
    }
}

// Intervals are stored as the time at which each member of the group ends.
void AppendIntervals(byte_writer& out, size_t count, float interval)
{
    // Counts from 1 because these are end times: three members at 0.1 seconds give 0.1, 0.2 and
    // 0.3.
    for (size_t i = 1; i <= count; i++)
        out.Float(interval * static_cast<float>(i));
}

// The word that tells a single item from a group, and a group's timing.
void AppendGroupHeader(byte_writer& out, size_t count, float interval)
{
    out.Int32(count > 1);
    if (count > 1)
        AppendIntervals(out.Count32(count), count, interval);
}

void AppendAliasFrame(byte_writer& out, const model_mesh& mesh, const mesh_frame& frame, const byte_grid& grid,
                      float interval)
{
    const auto append_box = [&](const bounding_box& box) {
        grid.Append(out, box.mins);
        grid.Append(out, box.maxs);
    };
    out.Int32(frame.poses.size() > 1);
    if (frame.poses.size() > 1) {
        out.Count32(frame.poses.size());
        // A group has a box around all its poses before the poses' own. A temporary mesh with just
        // this frame lets MeshBounds find it.
        append_box(MeshBounds({.frames = {frame}}));
        AppendIntervals(out, frame.poses.size(), interval);
    }
    for (const mesh_pose& pose : frame.poses) {
        append_box(BoundsOf(pose));
        AppendPackedPose(out.FixedText(frame.name, FRAME_NAME_SIZE), mesh, pose, grid);
    }
}

int Texel(float fraction, int size)
{
    // The clamp keeps a fraction of 1 on the last texel: with a size of 256 it would otherwise
    // give 256 instead of 255.
    return std::clamp(Truncate(fraction * static_cast<float>(size)), 0, size - 1);
}

// Each section's offset and then the end's, for sections that follow a header; then the sections themselves.
void AppendSections(byte_writer& out, int header_size, std::initializer_list<const byte_writer*> sections)
{
    // Offsets count from the start of the header that precedes them, not from that of the file.
    // For a surface with 12 triangles the first is 108 and the second 108 + 12 * 12 = 252.
    int offset = header_size;
    for (const byte_writer* section : sections) {
        out.Int32(offset);
        offset += section->Size();
    }
    out.Int32(offset);
    for (const byte_writer* section : sections)
        out.Append(section->bytes);
}

void AppendV3Surface(byte_writer& out, const model_surface& surface)
{
    const model_mesh& mesh = surface.mesh;
    byte_writer triangles, shaders, skin_points, vertices;
    for (const auto& [a, b, c] : mesh.triangles)
        triangles.Int32(a).Int32(b).Int32(c);
    shaders.FixedText(surface.shader, PATH_SIZE).Int32(0);
    for (const auto& [s, t] : mesh.skin_points)
        skin_points.Float(s).Float(t);
    for (const mesh_frame& frame : mesh.frames) {
        for (const vec3& point : frame.poses.at(0)) {
            // Sixteen bits in steps of 1/64 hold coordinates from -512 to just under 512.
            for (int axis = 0; axis < 3; axis++)
                vertices.Int16(std::lround(point[axis] * V3_STEPS));
            vertices.Int16(0);  // a normal; these models are drawn unshaded
        }
    }

    out.Text("KOP3").FixedText(surface.name, PATH_SIZE).Int32(0).Count32(mesh.frames.size()).Int32(1);
    out.Count32(mesh.skin_points.size()).Count32(mesh.triangles.size());
    AppendSections(out, V3_SURFACE_HEADER_SIZE, {&triangles, &shaders, &skin_points, &vertices});
}

}  // namespace

model_mesh BoxMesh(const vec3& mins, const vec3& maxs)
{
    model_mesh mesh;
    mesh_pose pose;
    for (const cell_side& side : BoxCell({mins, maxs})) {
        // Sides share no vertices, since a corner has a different place on the skin for each side.
        // The second side starts at vertex 4 and gives the triangles 4, 5, 6 and 4, 6, 7.
        const int first = static_cast<int>(pose.size());
        pose.insert(pose.end(), side.outline.begin(), side.outline.end());
        mesh.skin_points.insert(mesh.skin_points.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh.triangles.push_back({first, first + 1, first + 2});
        mesh.triangles.push_back({first, first + 2, first + 3});
    }
    mesh.frames.push_back({"box", {pose}});
    return mesh;
}

file_bytes WriteAliasModel(const model_mesh& mesh, const std::vector<skin_images>& skins, alias_options options)
{
    // The header has room for one step and origin, so one grid has to span the poses of all
    // frames.
    const bounding_box box = MeshBounds(mesh);
    const byte_grid grid(box);
    // There must be a first skin with at least one image, or `at` throws. Its size is written for
    // all the skins.
    const indexed_image& first_skin = skins.at(0).at(0);

    byte_writer out;
    out.Text("KOPO").Int32(ALIAS_VERSION).Vector(grid.step).Vector(grid.origin).Float(Radius(box)).Vector({});
    out.Count32(skins.size()).Int32(first_skin.width).Int32(first_skin.height);
    out.Count32(mesh.skin_points.size()).Count32(mesh.triangles.size()).Count32(mesh.frames.size());
    out.Int32(options.random_phase).Int32(options.flags).Float(0);

    for (const skin_images& skin : skins) {
        AppendGroupHeader(out, skin.size(), options.group_interval);
        for (const indexed_image& image : skin)
            out.Append(image.pixels);
    }
    // No vertex lies on the seam and every triangle faces front: a vertex has just one place on the skin.
    for (const auto& [s, t] : mesh.skin_points)
        out.Int32(false).Int32(Texel(s, first_skin.width)).Int32(Texel(t, first_skin.height));
    for (const auto& [a, b, c] : mesh.triangles)
        out.Int32(true).Int32(a).Int32(b).Int32(c);
    for (const mesh_frame& frame : mesh.frames)
        AppendAliasFrame(out, mesh, frame, grid, options.group_interval);
    return out.bytes;
}

file_bytes WriteV2Model(const model_mesh& mesh, const std::vector<std::string>& skins)
{
    byte_writer names, skin_points, triangles, frames, commands;
    for (const std::string& skin : skins)
        names.FixedText(skin, PATH_SIZE);
    for (const auto& [s, t] : mesh.skin_points)
        skin_points.Int16(Texel(s, V2_SKIN_SIZE)).Int16(Texel(t, V2_SKIN_SIZE));
    for (const auto& [a, b, c] : mesh.triangles) {
        // The corners appear twice, as vertices and as skin points. The numbers agree because a
        // mesh has one skin point for every vertex.
        triangles.Int16(a).Int16(b).Int16(c).Int16(a).Int16(b).Int16(c);
        commands.Int32(3);  // a strip of one triangle
        for (int corner : {a, b, c})
            commands.Float(mesh.skin_points[corner].s).Float(mesh.skin_points[corner].t).Int32(corner);
    }
    // A count of zero ends the drawing commands.
    commands.Int32(0);
    for (const mesh_frame& frame : mesh.frames) {
        // Unlike the first generation, each frame has its own grid, so a small pose keeps its
        // precision beside a large one.
        const byte_grid grid(BoundsOf(frame.poses.at(0)));
        frames.Vector(grid.step).Vector(grid.origin).FixedText(frame.name, FRAME_NAME_SIZE);
        AppendPackedPose(frames, mesh, frame.poses[0], grid);
    }

    byte_writer out;
    out.Text("KOP2").Int32(V2_VERSION).Int32(V2_SKIN_SIZE).Int32(V2_SKIN_SIZE);
    // The size of one frame, which relies on all poses having the same number of vertices. The
    // lower limit of 1 avoids a division by zero for a mesh without frames.
    out.Count32(frames.bytes.size() / std::max<size_t>(mesh.frames.size(), 1)).Count32(skins.size());
    out.Count32(mesh.skin_points.size()).Count32(mesh.skin_points.size()).Count32(mesh.triangles.size());
    // Counted in words, not bytes: a triangle takes 10 and the end mark 1, so 12 triangles make
    // 121.
    out.Count32(commands.bytes.size() / sizeof(int32_t)).Count32(mesh.frames.size());
    AppendSections(out, V2_HEADER_SIZE, {&names, &skin_points, &triangles, &frames, &commands});
    return out.bytes;
}

file_bytes WriteV3Model(const std::vector<model_surface>& surfaces)
{
    const std::vector<mesh_frame>& first_frames = surfaces.at(0).mesh.frames;
    byte_writer frames, tags, bodies;
    for (size_t frame = 0; frame < first_frames.size(); frame++) {
        bounding_box box;
        // A frame's box covers all surfaces. One with fewer frames than the first makes `at`
        // throw.
        for (const model_surface& surface : surfaces)
            box.Add(surface.mesh.frames.at(frame).poses.at(0));
        frames.Vector(box.mins).Vector(box.maxs).Vector({}).Float(Radius(box));
        frames.FixedText(first_frames[frame].name, FRAME_NAME_SIZE);
    }
    for (const model_surface& surface : surfaces)
        AppendV3Surface(bodies, surface);

    byte_writer out;
    out.Text("KOP3").Int32(V3_VERSION).Zeros(PATH_SIZE).Int32(0);                 // no name, no flags
    out.Count32(first_frames.size()).Int32(0).Count32(surfaces.size()).Int32(0);  // no tags, no skins
    // `tags` stays empty, so its offset equals that of the surfaces. These can simply follow one
    // another, as their own offsets are relative.
    AppendSections(out, V3_HEADER_SIZE, {&frames, &tags, &bodies});
    return out.bytes;
}

file_bytes WriteSprite(const std::vector<sprite_images>& frames, sprite_options options)
{
    int widest = 0;
    int tallest = 0;
    // Filled before the header, which needs the largest width and height of all images.
    byte_writer body;
    for (const sprite_images& images : frames) {
        AppendGroupHeader(body, images.size(), options.group_interval);
        for (const indexed_image& image : images) {
            // The left and top edges relative to the origin: a 64 by 48 image starts at -32 and
            // 24.
            body.Int32(-image.width / 2).Int32(image.height / 2).Append(WritePicture(image));
            widest = std::max(widest, image.width);
            tallest = std::max(tallest, image.height);
        }
    }

    byte_writer out;
    out.Text("KOSP").Int32(SPRITE_VERSION).Int32(options.oriented ? SPRITE_ORIENTED : SPRITE_FACING);
    // Half the diagonal, which bounds the sprite however it is turned: 64 by 48 gives 40.
    out.Float(std::hypot(static_cast<float>(widest), static_cast<float>(tallest)) / 2).Int32(widest).Int32(tallest);
    out.Count32(frames.size()).Float(0).Int32(false);  // no beam, no random phase
    return out.Append(body.bytes).bytes;
}
