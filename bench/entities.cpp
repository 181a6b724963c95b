// How sorting and lighting the visible entities grows with their number.

#include <cmath>

#include "bench/measure.h"
#include "bench/sample_client.h"
#include "bench/suites.h"
#include "client/state.h"
#include "core/resources/model.h"
#include "core/text.h"
#include "render/entity_list.h"
#include "render/shading.h"

namespace {

constexpr int FEW = 125;
constexpr int MANY = 1000;

// Each round takes the next entities of a large crowd. Given the same few again and again, the processor would learn
// every branch of their sorting by heart.
constexpr int CROWD = 16 * MANY;

double SortAndLight(std::span<clentity_t> entities)
{
    visible_entity_count = 0;
    for (clentity_t& entity : entities)
        CL_AddVisibleEntity(entity);
    return CpuSeconds([&] {
        R_PrepareVisibleEntities();
        for (clentity_t& entity : entities)
            R_ShadeEntity(entity);
    });
}

workload InGroupsOf(int count, std::span<clentity_t> crowd)
{
    return [count, crowd, first = 0]() mutable {
        first = (first + count) % CROWD;
        return SortAndLight(crowd.subspan(first, count));
    };
}

}  // namespace

void MeasureEntities()
{
    sample_client client;
    client.LookAcrossCourt();
    model_t* model = Mod_LoadByName("progs/player.mdl", true);
    std::vector<clentity_t> crowd(CROWD);
    for (clentity_t& entity : crowd)
        entity = {.origin = sample_client::AnywhereInCourt(), .model = model};

    const auto seconds = MedianSeconds({InGroupsOf(FEW, crowd), InGroupsOf(MANY, crowd)});
    visible_entity_count = 0;

    const double growth = seconds[1] / seconds[0];
    const double allowed = MANY * std::log(MANY) / (FEW * std::log(FEW));
    PrintRow({.what = "Sorting and lighting 1,000 visible entities",
              .target = COM_Format("n log n: at most %.1f times the cost of %i", allowed, FEW),
              .measured = COM_Format("%.1f times (%.2f ms)", growth, seconds[1] * 1e3),
              .met = growth <= allowed});
}
