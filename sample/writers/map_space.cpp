// What fills a map's space, and the faces where one filling meets another.

#include "sample/writers/map_space.h"

#include <algorithm>

namespace {

// How far to either side of a face its two fillings are looked up.
constexpr float PROBE_DEPTH = 0.05f;
// How far the solid around a closed map reaches past its bounds when SolidPieces turns it into a
// real block.
constexpr float BEDROCK_THICKNESS = 16;
// At one sample every 16 units, a side of this length that starts on the grid has 33 samples.
constexpr float LONGEST_LIT_FACE = 512;
// Lower than any index, so in AppendFacesOf a spot without a volume never counts as a later one.
constexpr int NO_VOLUME = -1;

map_volume VolumeOf(convex_cell cell, map_contents contents, const face_textures* textures = nullptr)
{
    // Must be taken before the cell is moved away in the next line.
    const bounding_box box = BoundsOf(Corners(cell));
    return {std::move(cell), box, contents, textures};
}

map_volume VolumeOf(const map_shape& shape)
{
    convex_cell cell = BoxCell(BoundsOf(std::array{shape.mins, shape.maxs}));
    // A slope runs through the middle of the box, and what lies behind it is kept. For a box from
    // 0 to 64 on all axes and the normal (0.6, 0, 0.8), the plane's distance is 19.2 + 25.6 =
    // 44.8. A slope whose z is 0 leaves the box whole.
    if (shape.slope.z != 0)
        cell = ClipCell(cell, {shape.slope, DotProduct(shape.slope, (shape.mins + shape.maxs) * 0.5f)});
    return VolumeOf(std::move(cell), shape.contents, &shape.textures);
}

// Searches from the end, because a later volume overrides an earlier one. A point exactly on a
// side's plane counts as behind it, which is why callers probe a little off a face and not on it.
int LastVolumeAt(const std::vector<map_volume>& volumes, const vec3& point)
{
    const auto behind = [&point](const cell_side& side) { return side.plane.Distance(point) <= 0; };
    for (size_t i = volumes.size(); i-- > 0;) {
        if (volumes[i].box.Touches({point, point}) && std::ranges::all_of(volumes[i].cell, behind))
            return static_cast<int>(i);
    }
    return NO_VOLUME;
}

// Leaves in `piece` what lies within the volume, and appends the rest; but cuts nothing unless the two really meet.
void CutAlong(const map_volume& volume, polygon& piece, std::vector<polygon>& offcuts)
{
    // This has to be settled before the first cut: a piece may straddle one side's plane and still
    // lie wholly in front of another, and it would then be cut for nothing.
    const auto separates = [&piece](const cell_side& side) { return SideOf(piece, side.plane) == plane_side::front; };
    if (std::ranges::any_of(volume.cell, separates))
        return;
    for (const cell_side& side : volume.cell) {
        if (SideOf(piece, side.plane) != plane_side::both)
            continue;
        // The front half is outside the volume and finished; only the back half goes on to the
        // remaining sides. A 64 unit floor under a 16 unit pillar in its middle ends up as four
        // offcuts and the square below the pillar.
        polygon_halves halves = SplitPolygon(std::move(piece), side.plane);
        offcuts.push_back(std::move(halves.front));
        piece = std::move(halves.back);
    }
}

// Pieces that each have a single filling in front and a single one behind.
std::vector<polygon> EvenPieces(const polygon& outline, const map_space& space)
{
    const bounding_box box = BoundsOf(outline);
    std::vector<polygon> pieces{outline};
    for (const std::vector<map_volume>* list : {&space.volumes, &space.liquids}) {
        for (auto volume = list->rbegin(); volume != list->rend(); ++volume) {
            if (!volume->box.Touches(box))
                continue;
            // Kept apart until the loop is done, since appending to `pieces` while walking over it
            // would invalidate the iteration.
            std::vector<polygon> offcuts;
            for (polygon& piece : pieces)
                CutAlong(*volume, piece, offcuts);
            std::ranges::move(offcuts, std::back_inserter(pieces));
        }
    }
    return pieces;
}

// `plane` must face the viewer: among the planes whose main axis is z, one that points up is a
// floor and one that points down a ceiling. Null means that the face will not be drawn.
const std::string* TextureFor(const map_volume& volume, const map_plane& plane)
{
    if (!volume.textures)
        return nullptr;
    if (plane.MainAxis() != 2)
        return &volume.textures->wall;
    return plane.normal.z > 0 ? &volume.textures->floor : &volume.textures->ceiling;
}

// Halves the face until its lightmap is of a handy size.
void AppendFace(const map_face& face, std::vector<map_face>& faces)
{
    const bounding_box box = BoundsOf(face.outline);
    // The texture is checked before HasLightmap, which reads it. Sky, liquid and undrawn faces
    // stay whole, however long they are.
    for (int axis = 0; axis < 3 && face.texture && face.HasLightmap(); axis++) {
        if (box.maxs[axis] - box.mins[axis] > LONGEST_LIT_FACE) {
            // Both halves go through the whole test again, so a length of 1200 becomes two of 600
            // and then four of 300.
            auto [front, back] = SplitPolygon(face.outline, AxialPlane(axis, (box.mins[axis] + box.maxs[axis]) / 2));
            AppendFace({face.plane, std::move(front), face.texture}, faces);
            AppendFace({face.plane, std::move(back), face.texture}, faces);
            return;
        }
    }
    faces.push_back(face);
}

// Of two volumes that meet, the later one owns the face between them, so each face is found once.
void AppendFacesOf(const map_space& space, const std::vector<map_volume>& list, int index, std::vector<map_face>& faces)
{
    const map_volume& volume = list[static_cast<size_t>(index)];
    // Tells the lists apart by address, so `list` must be the space's own vector and not a copy.
    const bool liquid = &list == &space.liquids;
    for (const auto& [plane, outline] : volume.cell) {
        for (const polygon& piece : EvenPieces(outline, space)) {
            const vec3 inner = Middle(piece) - plane.normal * PROBE_DEPTH;
            const vec3 outer = Middle(piece) + plane.normal * PROBE_DEPTH;
            // The first test drops a piece where a later volume has taken over this one's space,
            // the second a piece that a later neighbor will report. If volumes 3 and 5 touch, 3
            // finds 5 outside and skips the piece, while 5 finds 3 and keeps it.
            if (LastVolumeAt(list, inner) != index || LastVolumeAt(list, outer) > index)
                continue;
            // Looked up in the whole space and not taken from the volume, since an empty volume
            // may hold a liquid at this spot.
            const map_contents inside = space.ContentsAt(inner);
            const map_contents outside = space.ContentsAt(outer);
            // Borders with something opaque belong to the volumes, and those between two open
            // fillings to the liquids. A pool's bottom thus comes from the first list and its
            // surface from the second, neither of them twice.
            if (inside == outside || liquid == (IsOpaque(inside) || IsOpaque(outside)))
                continue;
            // Solid against sky is never seen, but the tree still needs the plane to keep the two
            // in separate leaves.
            if (IsOpaque(inside) && IsOpaque(outside))
                AppendFace({plane, piece, nullptr}, faces);
            if (!IsOpaque(outside))
                AppendFace({plane, piece, TextureFor(volume, plane)}, faces);
            // Seen from within the volume, the face turns around: the vertices are reversed to
            // match the flipped plane. The bottom of a hollow room points down, and only its
            // flipped plane gets the floor texture. A liquid's surface passes both tests and is
            // drawn from both sides.
            if (!IsOpaque(inside))
                AppendFace({plane.Flipped(), {piece.rbegin(), piece.rend()}, TextureFor(volume, plane.Flipped())},
                           faces);
        }
    }
}

void AppendCarved(map_volume solid, const map_volume& hollow, std::vector<map_volume>& pieces)
{
    // The hollow is shrunk slightly, so that a solid which merely touches it is not cut up.
    if (!solid.box.Touches(hollow.box.Grown(-PROBE_DEPTH))) {
        pieces.push_back(std::move(solid));
        return;
    }
    convex_cell rest = std::move(solid.cell);
    // Each side splits off what lies in front of it, and the rest goes on to the next side. What
    // is left at the end lies within the hollow and is dropped. A hollow box in the middle of a
    // larger block leaves six pieces that do not overlap. They are plain solid, even when cut from
    // sky.
    for (const cell_side& side : hollow.cell) {
        if (convex_cell piece = ClipCell(rest, side.plane.Flipped()); !piece.empty())
            pieces.push_back(VolumeOf(std::move(piece), map_contents::solid));
        rest = ClipCell(rest, side.plane);
    }
}

// The opaque part of the space as convex pieces.
std::vector<map_volume> SolidPieces(const map_space& space)
{
    std::vector<map_volume> solids;
    if (space.outside == map_contents::solid)
        solids.push_back(VolumeOf(BoxCell(space.Bounds().Grown(BEDROCK_THICKNESS)), map_contents::solid));
    // Follows the order in which volumes override one another: an open volume carves only the
    // solids before it, and an opaque one that comes later fills the space again.
    for (const map_volume& volume : space.volumes) {
        if (IsOpaque(volume.contents)) {
            solids.push_back(volume);
            continue;
        }
        std::vector<map_volume> carved;
        for (map_volume& solid : solids)
            AppendCarved(std::move(solid), volume, carved);
        solids = std::move(carved);
    }
    return solids;
}

// Every piece is a box with at most one slope, so its grown box and its pushed-out slope describe the result exactly.
map_volume Inflated(const map_volume& solid, const bounding_box& body)
{
    // A body's origin is blocked as soon as any part of the body touches the solid, so its far
    // side is subtracted. With a body from -24 to 32 in height, a floor whose top is at 8 blocks
    // origins up to 8 + 24 = 32.
    convex_cell cell = BoxCell({solid.box.mins - body.maxs, solid.box.maxs - body.mins});
    for (const auto& [plane, outline] : solid.cell) {
        if (plane.IsAxial())
            continue;
        // The corner of the body that reaches the slope first. For the normal (0.6, 0, 0.8) and a
        // body with mins of -16 in x and -24 in z, the product is -28.8, so the plane moves out by
        // 28.8.
        vec3 first_contact;
        for (int axis = 0; axis < 3; axis++)
            first_contact[axis] = plane.normal[axis] > 0 ? body.mins[axis] : body.maxs[axis];
        cell = ClipCell(cell, {plane.normal, plane.dist - DotProduct(plane.normal, first_contact)});
    }
    return VolumeOf(std::move(cell), map_contents::solid);
}

}  // namespace

map_contents map_space::ContentsAt(const vec3& point) const
{
    const int volume = LastVolumeAt(volumes, point);
    const map_contents contents = volume == NO_VOLUME ? outside : volumes[static_cast<size_t>(volume)].contents;
    const int liquid = contents == map_contents::empty ? LastVolumeAt(liquids, point) : NO_VOLUME;
    return liquid == NO_VOLUME ? contents : liquids[static_cast<size_t>(liquid)].contents;
}

// Liquids are not counted, so one that sticks out of the volumes does not widen the result.
bounding_box map_space::Bounds() const
{
    bounding_box box;
    for (const map_volume& volume : volumes)
        box.Add(volume.box);
    return box;
}

// Both axes are zero along the plane's main axis, and PointAt relies on that. On a slope they are
// therefore not in the plane itself, and lengths are measured as seen along the main axis.
std::array<vec3, 2> TextureAxes(const map_plane& plane)
{
    const int axis = plane.MainAxis();
    const float sign = plane.normal[axis] > 0 ? 1 : -1;
    if (axis == 2)
        return {vec3{1, 0, 0}, vec3{0, -sign, 0}};
    return {axis == 0 ? vec3{0, sign, 0} : vec3{-sign, 0, 0}, vec3{0, 0, -1}};
}

map_space SpaceOf(std::span<const map_shape> shapes, std::span<const map_shape> liquids, map_contents outside)
{
    map_space space;
    space.outside = outside;
    for (const map_shape& shape : shapes)
        space.volumes.push_back(VolumeOf(shape));
    for (const map_shape& shape : liquids)
        space.liquids.push_back(VolumeOf(shape));
    return space;
}

map_space ClippingSpace(const map_space& space, const bounding_box& body)
{
    map_space clipping;
    clipping.outside = space.outside;
    // Comes first, so that the inflated solids override it. Without it, the open parts of a map
    // with a solid outside would count as solid too. Liquids are left out because they do not stop
    // a body.
    clipping.volumes.push_back(VolumeOf(BoxCell(space.Bounds()), map_contents::empty));
    for (const map_volume& solid : SolidPieces(space))
        clipping.volumes.push_back(Inflated(solid, body));
    return clipping;
}

std::vector<map_face> FindFaces(const map_space& space)
{
    std::vector<map_face> faces;
    for (const std::vector<map_volume>* list : {&space.volumes, &space.liquids})
        for (int index = 0; index < std::ssize(*list); index++)
            AppendFacesOf(space, *list, index, faces);
    return faces;
}
