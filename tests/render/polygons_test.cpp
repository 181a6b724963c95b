// The polygons that surfaces are drawn from.
#include "render/polygons.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/resources/upcalls.h"
#include "render/variables.h"
#include "tests/support/engine_test.h"

namespace {

class Polygons : public engine_test {
protected:
    Polygons() { StartCore(); }

    // Makes `surface` the only one of `model`.
    void Outline(std::vector<bsp_vertex_t> outline)
    {
        corners = std::move(outline);
        edges.clear();
        surfedges.clear();
        for (std::uint16_t i = 0; i < corners.size(); i++) {
            edges.push_back({{i, 0}});
            surfedges.push_back(i);
        }
        model.vertexes = corners;
        model.edges = edges;
        model.surfedges = surfedges;
        surface = {.edge_count = static_cast<int>(corners.size()), .texinfo = &mapping};
    }

    // The lengths of the pieces that a strip along x is cut into.
    std::vector<float> Pieces(float length, float size)
    {
        Outline({{{0, 0, 0}}, {{0, 32, 0}}, {{length, 32, 0}}, {{length, 0, 0}}});
        gl_subdivide_size.value = size;
        GL_SubdivideWarpSurface(model, surface);

        std::vector<float> lengths;
        for (const bsp_poly_t* poly = surface.polys; poly; poly = poly->next) {
            const auto [left, right] = std::ranges::minmax(poly->vertices, {}, [](auto& v) { return v.position.x; });
            lengths.push_back(right.position.x - left.position.x);
        }
        return lengths;
    }

    model_t model;
    bsp_surface_t surface;

private:
    bsp_texture_t texture{.width = 16, .height = 16};
    bsp_texinfo_t mapping{.texture = &texture};
    std::vector<bsp_vertex_t> corners;
    std::vector<bsp_edge_t> edges;
    std::vector<int> surfedges;
};

TEST_F(Polygons, WarpedOnesAreCutAtMultiplesOfTheSizeWithoutSlivers)
{
    EXPECT_EQ(Pieces(300, 128), (std::vector<float>{128, 128, 44}));
    EXPECT_EQ(Pieces(260, 128), (std::vector<float>{128, 132}));
    // Deliberately, a size of 0 does no harm, where it would cut without end.
    EXPECT_EQ(Pieces(300, 0), (std::vector<float>{128, 128, 44}));

    // Deliberately a damaged map, not the end of the program, so that the message can name the map's file.
    Outline(std::vector<bsp_vertex_t>(61));
    EXPECT_THROW(GL_SubdivideWarpSurface(model, surface), damaged_data);
    EXPECT_EQ(ErrorOf([this] { GL_SubdivideWarpSurface(model, surface); }), "numverts = 61");
}

TEST_F(Polygons, CornersOnAStraightEdgeGoOnlyWhenAskedAndNeverUnderWater)
{
    Outline({{{0, 16, 0}}, {{0, 32, 0}}, {{16, 32, 0}}, {{24, 32, 0}}, {{32, 32, 0}}, {{32, 0, 0}}, {{0, 0, 0}}});
    for (const auto& [keep, flags, corners_left] :
         {std::tuple{1.0f, 0, 7}, {0.0f, 0, 4}, {0.0f, SURFACE_UNDERWATER, 7}}) {
        gl_keeptjunctions.value = keep;
        surface.flags = flags;
        R_BuildSurfacePolygon(model, surface);
        EXPECT_EQ(std::ssize(surface.polys->vertices), corners_left);
    }
}

}  // namespace
