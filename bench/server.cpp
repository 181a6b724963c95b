// The server's frame, with a hall full of flying boxes that think ten times a second.

#include "bench/allocation_counter.h"
#include "bench/level.h"
#include "bench/measure.h"
#include "bench/suites.h"
#include "core/random.h"
#include "core/text.h"
#include "host/host.h"
#include "server/vm/progset.h"

namespace {

// Fills a hall with flying boxes and times the host's frame with 250 of them, then 2,000, then
// 1,000 together with the clients. One hall serves all three stages, and its flyers are added or
// released to reach each number. The allocation totals build up over every measurement, so their
// row covers all the stages and not just the last.
constexpr int CLIENTS = 16;
constexpr int FEW = 250;
constexpr int USUAL = 1000;
constexpr int MANY = 2000;
constexpr int SETTLING_FRAMES = 4;

constexpr double LONGEST_FRAME_SECONDS = 0.0025;
constexpr double MOST_GROWTH = 3;

// Each flyer has Swerve as its think function. It picks a new random velocity and sets its own
// next call 0.1 seconds ahead, which keeps the flyer thinking.
constexpr std::string_view RULES = R"(
void Swerve()
{
    self.velocity = RandomVector() * 200;
    self.flags = 0;
    self.next_think = time + 0.1;
}
)";

// They give traces a tree of some depth to walk.
void AddPillars(map_source& map)
{
    // Six places each way make 36 pillars, 20 units square, with a wider gap across the middle.
    constexpr float PLACES[] = {-780, -520, -260, 260, 520, 780};
    for (const float x : PLACES) {
        for (const float y : PLACES)
            map.Box({x - 10, y - 10, 0}, {x + 10, y + 10, 512});
    }
}

vec3 AnywhereInTheHall()
{
    return {COM_RandomFloat(1900) - 950, COM_RandomFloat(1900) - 950, 30 + COM_RandomFloat(440)};
}

void AddFlyer()
{
    edict_t* flyer = bench_level::AddBox(AnywhereInTheHall(), MOVETYPE_FLY);
    // The random place may lie in a pillar or another box, so new ones are tried until the flyer
    // is not stuck.
    while (SV_TestEntityPosition(flyer))
        bench_level::Place(flyer, AnywhereInTheHall());
    flyer->fields.think = bench_level::Function("Swerve");
    // The first thought is due at once, so it falls in the settling frames and not in the measured
    // ones.
    flyer->fields.next_think = static_cast<float>(sv.time);
}

class flyer_hall {
public:
    flyer_hall()
    {
        // The pillars are part of the map's source, so they must be there before the level starts.
        AddPillars(level.map);
        level.StartLevel(RULES, CLIENTS);
    }

    void AddClients()
    {
        for (int client = 0; client < CLIENTS; client++)
            level.Join("runner").move.forward_move = 100;
    }

    void SetFlyers(int wanted)
    {
        for (; flyers < wanted; flyers++)
            AddFlyer();
        for (; flyers > wanted; flyers--)
            ED_Release(EDICT_NUM(CLIENTS + flyers));
        // Lets new flyers get moving, and the server get used to the new number, before anything
        // is measured.
        level.Play(SETTLING_FRAMES);
    }

    // The clients read and answer between frames, which does not count.
    double FrameSeconds()
    {
        return MedianSeconds({[this] {
            level.PollClients();
            // The two readings stand right around the frame, so what polling allocates is left
            // out.
            const long before = AllocationCount();
            const double seconds = CpuSeconds([] { Host_Frame(test_engine::FRAME_SECONDS); });
            allocations += AllocationCount() - before;
            // Counts every round the library asks for, including those by which it finds its
            // iteration count, so that frames and allocations cover the same work.
            frames++;
            return seconds;
        }})[0];
    }

    long allocations = 0;
    long frames = 0;

private:
    bench_level level;
    int flyers = 0;
};

}  // namespace

void MeasureServer()
{
    // Clients cost the same however few the entities, which would flatter the growth; so they join afterwards.
    flyer_hall hall;
    hall.SetFlyers(FEW);
    const double each_of_few = hall.FrameSeconds() / FEW;
    hall.SetFlyers(MANY);
    // A cost in step with the number of entities would give a ratio of 1 to the figure for 250,
    // and one that grew with its square would give 8.
    const double each_of_many = hall.FrameSeconds() / MANY;

    hall.SetFlyers(USUAL);
    hall.AddClients();
    const double frame = hall.FrameSeconds();

    PrintRow({.what = "Server frame, 16 clients and 1,000 moving, thinking entities",
              .target = "2.5 ms",
              .measured = COM_Format("%.2f ms", frame * 1e3),
              .met = frame <= LONGEST_FRAME_SECONDS});
    PrintRow({.what = "Cost per entity at 2,000 entities",
              .target = "at most 3 times that at 250",
              .measured = COM_Format("%.2f times (%.0f ns against %.0f)", each_of_many / each_of_few,
                                     each_of_many * 1e9, each_of_few * 1e9),
              .met = each_of_many <= MOST_GROWTH * each_of_few});
    PrintRow({.what = "Allocations in those server frames",
              .target = "none per frame",
              .measured = COM_Format("%li in %li frames", hall.allocations, hall.frames),
              .met = IsSteady(hall.allocations, hall.frames)});
}
