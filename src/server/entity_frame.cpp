// The engine's own changes to entities after each frame has been sent: flashes, fading, animation and the mouse HUD.

#include "server/entity_frame.h"

#include "core/random.h"
#include "server/entity_updates.h"
#include "server/vm/interpreter.h"

namespace {

enum { EFFECT_FLIES = 1, EFFECT_FLASH = 2 };

constexpr float FADE_OUT_MODE = 23;
constexpr float FADE_STEP = 0.01f;
constexpr float FADED_ALPHA = 0.02f;

constexpr float FLIES_ON_CORPSES = 2;  // the value of r_efflies
constexpr float FLIES_CHANCE = 2.0f / 500;

// What a picture remembers of the pointer, in its button0.
enum { POINTER_INSIDE = 1, POINTER_BUTTON1 = 2, POINTER_BUTTON2 = 4 };

// An event happens when each state has the bits that it wants and lacks those that it refuses. The game logic gets its
// group in trace_fraction and its code in trace_in_open.
struct pointer_event {
    struct condition {
        int wanted = 0;
        int refused = 0;

        bool Holds(int state) const { return (state & wanted) == wanted && (state & refused) == 0; }
    };
    condition before;
    condition now;
    function_t entity_fields::*function;
    float group;
    float code;
};

constexpr pointer_event POINTER_EVENTS[] = {
    {{.refused = POINTER_INSIDE}, {POINTER_INSIDE}, &entity_fields::touch, 1, 1},        // entered
    {{.refused = POINTER_BUTTON1}, {POINTER_BUTTON1}, &entity_fields::use, 2, 2},        // pressed
    {{}, {POINTER_INSIDE, POINTER_BUTTON1}, &entity_fields::use, 8, 4},                  // hovering
    {{POINTER_BUTTON1}, {POINTER_INSIDE, POINTER_BUTTON1}, &entity_fields::use, 2, 8},   // released
    {{.refused = POINTER_BUTTON2}, {POINTER_BUTTON2}, &entity_fields::use, 4, 32},       // second button pressed
    {{POINTER_BUTTON2}, {POINTER_INSIDE, POINTER_BUTTON2}, &entity_fields::use, 4, 64},  // and released
    {{POINTER_INSIDE}, {.refused = POINTER_INSIDE}, &entity_fields::touch, 1, 256},      // left
    {{POINTER_BUTTON1}, {.refused = POINTER_INSIDE}, &entity_fields::use, 2, 4},         // while pressed
    {{POINTER_BUTTON2}, {.refused = POINTER_INSIDE}, &entity_fields::use, 4, 64},        // with the second button
};

// A picture's origin is its corner on the screen, and abs_max its size.
int PointerState(const entity_fields& picture, const hud_pointer& pointer)
{
    const vec3 far_corner = picture.origin + picture.abs_max;
    if (!(pointer.x > picture.origin.x && pointer.x < far_corner.x && pointer.y > picture.origin.y &&
          pointer.y < far_corner.y))
        return 0;
    return POINTER_INSIDE | (pointer.button1 ? POINTER_BUTTON1 : 0) | (pointer.button2 ? POINTER_BUTTON2 : 0);
}

void UpdateEffects(entity_fields& fields)
{
    if (const int effects = Truncate(fields.effects); effects & EFFECT_FLASH)
        fields.effects = static_cast<float>(effects & ~EFFECT_FLASH);
    if (r_efflies.value == FLIES_ON_CORPSES && fields.health < 0 && COM_RandomFloat() < FLIES_CHANCE)
        fields.effects = static_cast<float>(Truncate(fields.effects) | EFFECT_FLIES);
}

// An alpha of 0 is one that was never set.
void Fade(edict_t* entity)
{
    const float alpha = pr_fields.alpha.Get(entity);
    if (alpha == 0)
        pr_fields.alpha.Set(entity, 1);
    else if (alpha > FADED_ALPHA)
        pr_fields.alpha.Set(entity, alpha - FADE_STEP);
    else
        ED_Release(entity);
}

// The frame counts down from autoanimagic to the low frame, over and over.
void Animate(edict_t* entity)
{
    const float high_frame = pr_fields.autoanimagic.Get(entity);
    if (high_frame == 0)
        return;
    float& frame = entity->fields.frame;
    frame = std::trunc(pr_fields.autoanimagic_lowframe.Get(entity)) < frame ? frame - 1 : high_frame;
}

}  // namespace

void SV_MouseHudHitTest(edict_t* picture, const hud_pointer& pointer)
{
    const int before = Truncate(picture->fields.button0);
    const int now = PointerState(picture->fields, pointer);
    for (const pointer_event& event : POINTER_EVENTS) {
        if (!event.before.Holds(before) || !event.now.Holds(now))
            continue;
        pr_globals->trace_fraction = event.group;
        pr_globals->trace_in_open = event.code;
        if (const function_t function = picture->fields.*event.function; function != function_t::none)
            PR_ExecuteProgram(function);
    }
    picture->fields.button0 = static_cast<float>(now);
}

void SV_UpdateEntityFrame()
{
    for (edict_t& entity : sv_entities.After(0)) {
        if (entity.is_free)
            continue;
        UpdateEffects(entity.fields);
        Animate(&entity);
        if (pr_fields.alpha && entity.fields.fade_mode == FADE_OUT_MODE)
            Fade(&entity);
        if (mod_mousehud.Enabled() && SV_IsPicture(&entity))
            SV_MouseHudHitTest(&entity, IN_HudPointer());
    }
}
