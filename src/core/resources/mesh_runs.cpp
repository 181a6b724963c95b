// Joins a mesh's triangles into strips and fans.
#include "core/resources/mesh_runs.h"

#include <map>
#include <optional>
#include <tuple>

namespace {

// Turns a triangle list into strips and fans by following directed edges: two triangles wound
// alike run along their shared edge in opposite directions, so a run continues at the triangle
// that has its open edge reversed. For each free triangle, in order, the builder tries a fan and a
// strip from each corner and keeps the longest. The trials share the used marks, so each is undone
// before the next.
struct triangle_corner {
    int triangle;
    int corner;
};

class run_builder {
public:
    explicit run_builder(std::span<const mesh_triangle> mesh) : triangles(mesh), used(mesh.size())
    {
        // Ascending order matters: Neighbour takes the first entry beyond the start as the
        // lowest-numbered one.
        for (int triangle = 0; triangle < std::ssize(mesh); triangle++) {
            for (int corner = 0; corner < 3; corner++) {
                const edge_key edge{mesh[triangle].faces_front, Vertex(triangle, corner), Vertex(triangle, corner + 1)};
                edges[edge].push_back({triangle, corner});
            }
        }
    }

    bool IsUsed(int triangle) const { return used[triangle]; }

    triangle_run TakeLongestRun(int start)
    {
        triangle_run longest;
        for (const bool fan : {true, false}) {
            for (int corner = 0; corner < 3; corner++) {
                triangle_run run = Grow(start, corner, fan);
                Mark(run, false);
                // On a tie the earlier trial stands, so fans win over strips.
                if (run.triangles.size() > longest.triangles.size())
                    longest = std::move(run);
            }
        }
        Mark(longest, true);
        return longest;
    }

private:
    using edge_key = std::tuple<bool, int, int>;  // the facing, and the vertexes it runs from and to

    // Wraps round, as callers pass up to corner 4, which is corner 1.
    int Vertex(int triangle, int corner) const { return triangles[triangle].vertexes[corner % 3]; }

    void Mark(const triangle_run& run, bool taken)
    {
        for (const int triangle : run.triangles)
            used[triangle] = taken;
    }

    // The first triangle after the start that has the edge, unless that one is taken.
    std::optional<triangle_corner> Neighbour(int start, int from, int to) const
    {
        const auto found = edges.find({triangles[start].faces_front, from, to});
        if (found == edges.end())
            return std::nullopt;
        for (const triangle_corner& candidate : found->second) {
            // With an edge in triangles 3, 5 and 8 and a start at 3, a taken 5 ends the run even
            // if 8 is free.
            if (candidate.triangle > start)
                return used[candidate.triangle] ? std::nullopt : std::optional(candidate);
        }
        return std::nullopt;
    }

    // Leaves the run's triangles marked. A fan turns about its first vertex; a strip turns left and right by turns.
    triangle_run Grow(int start, int corner, bool fan)
    {
        triangle_run run{fan, {start}, {Vertex(start, corner), Vertex(start, corner + 1), Vertex(start, corner + 2)}};
        // A strip from vertexes 0, 1, 2 looks for edge 2-1; the new vertex 3 makes that 2-3, and
        // vertex 4 then makes it 4-3. A fan looks for 0-2, then 0-3.
        int from = run.vertexes[fan ? 0 : 2];
        int to = run.vertexes[fan ? 2 : 1];
        while (const std::optional<triangle_corner> next = Neighbour(start, from, to)) {
            const int vertex = Vertex(next->triangle, next->corner + 2);
            (fan || run.triangles.size() % 2 == 1 ? to : from) = vertex;
            run.vertexes.push_back(vertex);
            run.triangles.push_back(next->triangle);
            // Without this mark a closed ring of triangles would be walked forever.
            used[next->triangle] = true;
        }
        return run;
    }

    std::span<const mesh_triangle> triangles;
    std::vector<bool> used;
    std::map<edge_key, std::vector<triangle_corner>> edges;
};

}  // namespace

std::vector<triangle_run> Mesh_BuildRuns(std::span<const mesh_triangle> triangles)
{
    run_builder builder(triangles);
    std::vector<triangle_run> runs;
    // Every triangle before the start is taken by now, so Neighbour misses nothing by looking only
    // at later ones.
    for (int start = 0; start < std::ssize(triangles); start++) {
        if (!builder.IsUsed(start))
            runs.push_back(builder.TakeLongestRun(start));
    }
    return runs;
}
