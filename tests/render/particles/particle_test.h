// A client that stands in a dark hall with a pool of water, a pool of lava and a patch of sky.
#pragma once

#include "client/state.h"
#include "render/particles/glow_particle.h"
#include "render/particles/particle.h"
#include "render/particles/particles.h"
#include "sample/writers/map.h"
#include "tests/support/screen_test.h"

// The floor is at z = 0. The player looks along +x, at IN_AIR.
constexpr vec3 IN_AIR{150, 10, 200};
constexpr vec3 IN_WATER{-600, -600, 50};
constexpr vec3 IN_LAVA{-600, 600, 50};
constexpr vec3 IN_SKY{-600, 0, 520};

class particle_test : public screen_test {
protected:
    void EnterHall(const std::vector<std::string>& options = {})
    {
        map_source map;
        map.Texture("plain", {16, 16, 0}).Room({-800, -800, 0}, {800, 800, 512});
        map.Box({-32, -32, 0}, {16, 48, 152}).Entity("info_player_start", {0, 10, 177});
        map.Liquid({-800, -800, 0}, {-400, -400, 100});
        map.Liquid({-800, 400, 0}, {-400, 800, 100}, map_contents::lava, "*lava");
        map.Sky({-700, -100, 512}, {-500, 100, 544});
        folder.Write("maps/hall.bsp", BuildMap(map).bsp);
        StartScreen(options);
        EnterMap("hall");
        Run("r_drawviewmodel 0; crosshair 0; viewsize 120; con_notifytime 0; r_autodust 0");
        RunFrames(20);
        Clear();
    }

    static void Clear()
    {
        R_ResetParticles();
        R_ResetGlowParticles();
    }

    // One update of both systems, without the rest of a frame.
    static void Advance(double seconds)
    {
        cl.oldtime = cl.time;
        cl.time += seconds;
        R_MoveParticles();
        R_MoveGlowParticles();
    }

    static std::span<particle_t> Particles() { return particle_pool.Live(); }
    static std::span<glowparticle_t> Glows() { return glow_pool.Live(); }
};
