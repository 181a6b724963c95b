// Texture scripts at drawing time: their animation, their moving coordinates, and pictures drawn through them.
#include "render/scripted.h"

#include "core/host_state.h"
#include "core/resources/scripts.h"
#include "render/draw.h"
#include "render/gl_state.h"

namespace {

// Works out which texture a script shows at the moment, and draws pictures through it.
// R_DrawPicScripted follows the chain of stages and draws the picture once for each, with
// coordinates bent by turbulence, then scrolled, then scaled. The animation's state lives in the
// script itself, so pictures that share a script share its frame.
int R_ScriptAnimFrame(rscript_t& script)
{
    const double now = host_state.host_clock;
    // The clock has gone back, and a time still ahead of it would hold the animation up.
    if (now < script.last_frame_time)
        script.last_frame_time = 0;
    const double elapsed = now - script.last_frame_time;
    if (script.animation_time > 0 && elapsed > script.animation_time) {
        // With four frames, frame 3 showing and 1.2 intervals gone, this gives 4.2, which is cut
        // to 4 and wrapped to 0.
        const double frame = script.current_frame + elapsed / script.animation_time;
        script.current_frame = Truncate(frame) % static_cast<int>(script.frames.size());
        script.last_frame_time += script.animation_time;
    }
    return script.frames[script.current_frame].texture_number;
}

// A picture's s (axis 0) or t (1) after the stage's turbulence, scrolling and scale.
float ScriptCoordinate(const rscript_t& stage, int axis, float coordinate)
{
    const double scroll = stage.scrolls ? stage.scroll[axis] * host_state.real_time : 0;
    const float moved = coordinate + R_ScriptTurbulence(stage, coordinate, coordinate);
    return static_cast<float>((moved + scroll) * stage.texture_scale);
}

void DrawPicStage(int x, int y, pic_t pic, int script)
{
    const rscript_t& stage = texture_scripts[script];
    // Kept apart because pic.texture is overwritten below. The parameter is a copy, so the next
    // stage starts from the original coordinates again.
    const pictex_t plain = pic.texture;
    const int own_texture = R_ScriptTexture(script);
    pic.texture = {.texnum = own_texture ? own_texture : plain.texnum,
                   .sl = ScriptCoordinate(stage, 0, plain.sl),
                   .tl = ScriptCoordinate(stage, 1, plain.tl),
                   .sh = ScriptCoordinate(stage, 0, plain.sh),
                   .th = ScriptCoordinate(stage, 1, plain.th)};
    gl_pass pass;
    pass.Modulate().Color(COLOR_WHITE, stage.blend_function ? stage.alpha : 1);
    Draw_PicQuad(x, y, pic);
}

}  // namespace

int R_ScriptTexture(int script)
{
    rscript_t& stage = texture_scripts[script];
    if (stage.animated && !stage.frames.empty())
        return R_ScriptAnimFrame(stage);
    return stage.has_map ? stage.texture_number : 0;
}

float R_ScriptTurbulence(const rscript_t& stage, float along, float across)
{
    const auto [frequency, divisor] = stage.turbulence;
    if (!stage.turbulent || divisor == 0)
        return 0;
    const auto phase = [](float coordinate) { return coordinate * 0.1 + host_state.real_time; };
    return static_cast<float>(std::sin(phase(along) * frequency * 0.05) * std::sin(phase(across)) / divisor);
}

void R_DrawPicScripted(int x, int y, const pic_t& pic)
{
    // Script 0 means none. Past this test, the loop follows the stage links until one of them is
    // 0.
    if (pic.script <= 0 || pic.script >= MAX_SCRIPTS) {
        Draw_PicQuad(x, y, pic);
        return;
    }
    for (int script = pic.script; script; script = texture_scripts[script].stage)
        DrawPicStage(x, y, pic, script);
}
