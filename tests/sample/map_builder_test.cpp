// The map builder, checked with a reader of the test's own that knows only the file format.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "sample/writers/map.h"

namespace {

// The values are indexes into the lump directory, so the order must not change. After the 4-byte
// version come an offset and a size per lump: FACES, 7, has them at bytes 60 and 64.
enum {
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
    MARKS,
    EDGES,
    FACE_EDGES,
    MODELS
};
enum { EMPTY = -1, SOLID = -2, WATER = -3, SKY = -6 };

struct map_reader {
    file_bytes bytes;

    explicit map_reader(const map_source& map) : bytes(BuildMap(map).bsp) {}

    template <typename Value>
    Value At(int offset) const
    {
        Value value;
        std::memcpy(&value, &bytes.at(static_cast<size_t>(offset)), sizeof value);
        return value;
    }

    // The offset counts from the start of the lump. A value reaching past the lump's end fails the
    // test but is still read, as EXPECT_LE does not stop it.
    template <typename Value>
    Value In(int lump, int offset) const
    {
        EXPECT_LE(offset + static_cast<int>(sizeof(Value)), Size(lump));
        return At<Value>(At<int>(4 + 8 * lump) + offset);
    }

    int Size(int lump) const { return At<int>(8 + 8 * lump); }

    // Follows a point down a tree until a child is negative. Nodes and clip nodes differ in size,
    // but both begin with a plane number and two 16-bit children, front at 4 and behind at 6. A
    // point exactly on a plane counts as in front.
    int Descend(int lump, int record_size, int node, const vec3& point) const
    {
        while (node >= 0) {
            const int plane = In<int>(lump, node * record_size) * 20;
            const bool behind = DotProduct(In<vec3>(PLANES, plane), point) < In<float>(PLANES, plane + 12);
            node = In<int16_t>(lump, node * record_size + 4 + 2 * behind);
        }
        return node;
    }

    int Leaf(const vec3& point, int model = 0) const
    {
        // A leaf is stored as the complement of its index: -1 is leaf 0, -2 is leaf 1.
        return ~Descend(NODES, 24, In<int>(MODELS, model * 64 + 36), point);
    }

    // Hull 0 ends in a leaf, whose record opens with its contents; in the other hulls the negative
    // child is itself the contents.
    int Contents(const vec3& point, int hull = 0, int model = 0) const
    {
        if (hull == 0)
            return In<int>(LEAVES, Leaf(point, model) * 28);
        return Descend(CLIPNODES, 8, In<int>(MODELS, model * 64 + 36 + 4 * hull), point);
    }

    // Unpacks a run-length coded row: a non-zero byte covers eight leaves, a zero is followed by
    // how many zero bytes it stands for. Leaf 0 has no bit, hence the - 1. With wanted = 10 and
    // the row 5, 0, 2, the 5 brings column to 1, not yet past 10 / 8; the pair brings it to 3, so
    // the answer is read from zero bits.
    bool Sees(const vec3& from, const vec3& to) const
    {
        const int wanted = Leaf(to) - 1;
        int offset = In<int>(LEAVES, Leaf(from) * 28 + 4);
        for (int column = 0;; offset++) {
            const int bits = In<uint8_t>(VISIBILITY, offset);
            column += bits ? 1 : In<uint8_t>(VISIBILITY, ++offset);
            if (column > wanted / 8)
                return bits >> wanted % 8 & 1;
        }
    }

    vec3 Normal(int face) const
    {
        const vec3 normal = In<vec3>(PLANES, In<int16_t>(FACES, face * 20) * 20);
        return In<int16_t>(FACES, face * 20 + 2) ? -normal : normal;
    }

    // As long as the face's area; points the way from which its outline runs clockwise.
    vec3 Area(int face) const
    {
        vec3 sum;
        for (int i = 0; i < In<int16_t>(FACES, face * 20 + 8); i++) {
            // A positive number runs from the edge's first vertex to its second, a negative one
            // back.
            const int edge = In<int>(FACE_EDGES, (In<int>(FACES, face * 20 + 4) + i) * 4);
            const auto end = [&](bool second) {
                return In<vec3>(VERTICES, In<uint16_t>(EDGES, abs(edge) * 4 + 2 * second) * 12);
            };
            // End crossed with start is what makes clockwise positive: from above, the square
            // (0,0), (0,1), (1,1), (1,0) adds 0, 1/2, 1/2 and 0, which is +1 on z.
            sum += CrossProduct(end(edge > 0), end(edge < 0)) / 2;
        }
        return sum;
    }

    // The floor must be one uncut 256 by 256 face, as the loop has no other end.
    int Floor() const
    {
        int face = 0;
        while (Area(face) != vec3{0, 0, 256 * 256})
            face++;
        return face;
    }
};

map_source Room()
{
    map_source map;
    return map.Room({-128, -128, 0}, {128, 128, 128});
}

}  // namespace

TEST(MapBuilder, FacesCoverEverySurfaceOnceAndRunClockwise)
{
    const map_reader map(Room().Box({0, 0, 0}, {32, 32, 128}).Liquid({-128, -128, 0}, {128, 128, 16}));
    float area = 0;
    std::vector<bool> marked(static_cast<size_t>(map.Size(FACES) / 20));
    for (int mark = 0; mark < map.Size(MARKS); mark += 2)
        marked.at(map.In<uint16_t>(MARKS, mark)) = true;
    for (int face = 0; face < map.Size(FACES) / 20; face++) {
        EXPECT_GT(DotProduct(map.Area(face), map.Normal(face)), 0) << face;
        EXPECT_TRUE(marked[face]) << face;
        area += VectorLength(map.Area(face));
    }
    const float level = 256 * 256 - 32 * 32;  // floor, ceiling, and the water from above and below
    // 4 * 64512 + 4 * 288 * 128 = 405504. The pillar reaches the ceiling, so its sides count in
    // full along with the walls.
    EXPECT_EQ(area, 4 * level + 4 * (256 + 32) * 128);
}

TEST(MapBuilder, LaterShapesOverrideEarlierOnes)
{
    map_source source = Room();
    // The oversized water leaves the rock around the room solid. The wall then displaces water,
    // and the doorway cut through it holds water again below 16.
    source.Liquid({-500, -500, -500}, {500, 500, 16}).Box({-8, -128, 0}, {8, 128, 128}).Room({-8, -32, 0}, {8, 32, 96});
    const map_reader map(source.Sky({-128, -128, 128}, {128, 128, 144}));
    for (auto [point, contents] : {std::pair{vec3{64, 0, 64}, EMPTY},
                                   {{0, 64, 64}, SOLID},
                                   {{0, 0, 64}, EMPTY},
                                   {{0, 0, 8}, WATER},
                                   {{0, 64, 8}, SOLID},
                                   {{64, 0, 130}, SKY},
                                   {{300, 0, 8}, SOLID}})
        EXPECT_EQ(map.Contents(point), contents) << point.x << " " << point.y << " " << point.z;
    // Hull 1 reaches 32 above its origin, to 132, and so into the sky at 128, which stops bodies
    // like a solid.
    EXPECT_EQ(map.Contents({64, 0, 100}, 1), SOLID);
}

TEST(MapBuilder, ClippingHullsAreSolidExactlyWhereTheirBodyDoesNotFit)
{
    struct body {
        int version, hull;
        float radius, below, above;
    };
    std::minstd_rand random(1);
    for (auto [version, hull, radius, below, above] : {body{29, 1, 16, 24, 32},
                                                       {29, 2, 32, 24, 64},
                                                       {29, 3, 16, 24, 32},
                                                       {30, 1, 16, 36, 36},
                                                       {30, 2, 32, 32, 32},
                                                       {30, 3, 16, 18, 18}}) {
        // Two rooms that make one, with a ramp that climbs 1 in 2 along the northern wall.
        map_source source;
        source.version = version;
        source.Room({-128, -128, 0}, {0, 128, 192}).Room({0, -128, 0}, {128, 128, 192});
        const map_reader map(source.Ramp({-64, 64, 0}, {64, 128, 64}, rising::east));
        for (int i = 0; i < 3000; i++) {
            // From -149.7 to 149.3 in whole steps: the fraction keeps points off the planes, where
            // rounding would decide.
            const auto pick = [&random] { return static_cast<float>(random() % 300) - 149.7f; };
            const vec3 p = {pick(), pick(), pick() + 100};
            const bool in_room =
                std::max(std::fabs(p.x), std::fabs(p.y)) + radius < 128 && p.z > below && p.z + above < 192;
            // The body's eastern edge meets the slope at its highest: at x = 0 with radius 16 the
            // ramp is (0 + 16 + 64) / 2 = 40 high there.
            const float ramp_height = std::min((p.x + radius + 64) / 2, 64.0f);
            const bool in_ramp = p.y + radius > 64 && p.x - radius < 64 && p.z - below < ramp_height;
            ASSERT_EQ(map.Contents(p, hull), in_room && !in_ramp ? EMPTY : SOLID)
                << version << " " << hull << ": " << p.x << " " << p.y << " " << p.z;
        }
    }
}

TEST(MapBuilder, VisibilityStopsAtWallsAndHairpinBends)
{
    // A corridor runs east, turns north, returns west, then goes south and east into a dead end.
    // The sixth room lies above the first with 64 units of rock between.
    map_source source;
    source.Room({0, 0, 0}, {512, 64, 64}).Room({448, 64, 0}, {512, 256, 64}).Room({0, 256, 0}, {512, 320, 64});
    source.Room({0, 128, 0}, {64, 256, 64}).Room({64, 128, 0}, {384, 192, 64}).Room({0, 0, 128}, {64, 64, 192});
    const map_reader map(source);
    EXPECT_TRUE(map.Sees({8, 8, 8}, {8, 8, 8}));
    EXPECT_TRUE(map.Sees({400, 8, 8}, {500, 100, 8}));
    EXPECT_TRUE(map.Sees({480, 8, 8}, {480, 300, 8}));
    EXPECT_FALSE(map.Sees({8, 8, 8}, {8, 8, 160}));
    EXPECT_FALSE(map.Sees({8, 8, 8}, {300, 150, 8}));
}

TEST(MapBuilder, LightFallsOffIsShadowedAndKeepsItsStyleAndColour)
{
    map_source source = Room();
    source.Light({0, 0, 101}, 200, {1, 0.5f, 0}, 3).Box({32, -16, 48}, {48, 16, 56});
    source.version = 30;
    const map_reader map(source);
    const int floor = map.Floor();
    // Read from the low byte up: style 0, style 3, and two unused slots of 255.
    EXPECT_EQ(map.In<uint32_t>(FACES, floor * 20 + 12), 0xffff0300);

    // The second map of 17 by 17 samples; its middle row runs along x.
    const auto sample = [&](int column, int channel) {
        return map.In<uint8_t>(LIGHTING,
                               map.In<int>(FACES, floor * 20 + 16) + (17 * 17 + 8 * 17 + column) * 3 + channel);
    };
    // Column 8 is at x = -128 + 8 * 16 = 0, under the light. The formula below gives 128 * 0.5 *
    // (1 + 1) / 2 = 64 at 100 units.
    EXPECT_EQ(sample(8, 0), 64);
    EXPECT_EQ(sample(8, 1), 32);
    EXPECT_EQ(sample(8, 2), 0);
    EXPECT_EQ(sample(3, 0), 40);  // 128 units away: 128 * 0.36 * (1 + 0.78) / 2
    // At x = 80 the ray from the light crosses x = 32 to 48 at heights from about 61 down to 41,
    // and so hits the box.
    EXPECT_EQ(sample(13, 0), 0);
}

TEST(MapBuilder, Version29KeepsItsColoursInASecondFile)
{
    map_source source = Room();
    EXPECT_EQ(map_reader(source).Size(LIGHTING), 0);
    source.ambient = {0.75f, 0, 0};
    const file_bytes lit = BuildMap(source).lit;
    EXPECT_EQ(file_bytes(lit.begin(), lit.begin() + 11), (file_bytes{'V', 'L', 'I', 'T', 1, 0, 0, 0, 96, 0, 0}));
    EXPECT_EQ(std::ssize(lit), 8 + 3 * map_reader(source).Size(LIGHTING));
    // The map itself keeps one grey byte per sample, here the mean of 96, 0 and 0.
    EXPECT_EQ(map_reader(source).In<uint8_t>(LIGHTING, 0), 32);
}

TEST(MapBuilder, BrushEntitiesBecomeInlineModels)
{
    map_source source = Room();
    source.BrushEntity("func_door", {{"speed", "5"}}).Box({0, 0, 0}, {8, 64, 64});
    const map_reader map(source);
    EXPECT_EQ(map.Contents({4, 32, 32}), EMPTY);
    EXPECT_EQ(map.Contents({4, 32, 32}, 0, 1), SOLID);
    EXPECT_EQ(map.Contents({20, 32, 32}, 0, 1), EMPTY);
    // Hull 1 adds 16 units to each side, so the door ends at 8 + 16 = 24.
    EXPECT_EQ(map.Contents({20, 32, 32}, 1, 1), SOLID);
    EXPECT_EQ(map.Contents({25, 32, 32}, 1, 1), EMPTY);
    EXPECT_STREQ(reinterpret_cast<const char*>(&map.bytes[map.At<int>(4)]),
                 "{\n\"classname\" \"worldspawn\"\n}\n"
                 "{\n\"classname\" \"func_door\"\n\"origin\" \"0 0 0\"\n\"speed\" \"5\"\n\"model\" \"*1\"\n}\n");
}

TEST(MapBuilder, RefusesAMapWithoutOpenSpace)
{
    EXPECT_THROW(BuildMap({}), std::runtime_error);
    // A box alone opens nothing, since space that no room has hollowed out is solid already.
    EXPECT_THROW(BuildMap(map_source().Box({0, 0, 0}, {8, 8, 8})), std::runtime_error);
}
