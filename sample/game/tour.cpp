// tour.dem: a walk through the first level, written as the messages that a server would have sent.

#include "net/protocol.h"
#include "sample/game/assets.h"

namespace {

// Writes a recorded walk along ROUTE through the given map. AddTour first writes three sign-on
// messages: the server's data with the list of models, the still scenery, and the start of play.
// Then follow 140 messages that move the viewer and turn the wheel, and a disconnect. Scenery must
// run before that loop, because it also finds where the wheel stands. AppendMessage frames each
// message with its length and the view angles.
constexpr int VIEWER = 1;
constexpr float FACING_SOUTH = 270;
constexpr int MESSAGES_A_SECOND = 10;
constexpr int MESSAGES_A_LEG = 20;

struct waypoint {
    vec3 origin;
    float pitch;
    float yaw;
};

// Eight points make seven legs of two seconds. Yaw is blended as a plain number, so neighbours
// must not straddle 360: going from 350 to 10 would turn the long way round.
constexpr waypoint ROUTE[] = {
    {{0, -416, 24}, 0, 90},     {{0, -160, 24}, 0, 90},    {{0, 80, 24}, -10, 90},  {{230, 200, 28}, -12, 135},
    {{230, 480, 28}, -10, 190}, {{216, 720, 120}, 4, 235}, {{0, 780, 120}, 6, 270}, {{-216, 720, 120}, 4, 305},
};

// The precache list; an entity of one of these classes is shown standing still.
constexpr std::pair<const char*, const char*> MODELS[] = {
    {"", "maps/start.bsp"},
    {"", "progs/player.mdl"},
    {"", "progs/v_pistol.mdl"},
    {"func_rotating", "*1"},
    {"func_door", "*3"},
    {"light_flame", "progs/flame.mdl"},
    {"monster_warden", "progs/warden.md2"},
    {"item_health", "progs/flask.md3"},
};
// Model numbers are positions in MODELS counted from 1, so these must follow any change in its
// order.
enum { PLAYER_MODEL = 2, PISTOL_MODEL, WHEEL_MODEL };

byte_writer& AppendString(byte_writer& out, std::string_view text)
{
    return out.Text(text).Byte(0);
}

void AppendPlacement(byte_writer& out, const vec3& origin, float yaw)
{
    // Coordinates are sent in eighths of a unit and angles in 256ths of a turn, alternating by
    // axis. A height of 24 becomes 192, and so does a yaw of 270.
    for (int axis = 0; axis < 3; axis++)
        out.Int16(Truncate(origin[axis] * 8)).Byte(axis == YAW ? Truncate(yaw * 256 / 360) : 0);
}

void AppendEntity(byte_writer& out, int number, int model, const vec3& origin, float yaw)
{
    // The flags announce the fields that follow, so they must match what AppendPlacement writes:
    // three coordinates and three angles.
    out.Int16(UPD_SIGNAL | UPD_MOREBITS | UPD_MODEL | UPD_ORIGIN1 | UPD_ORIGIN2 | UPD_ORIGIN3 | UPD_ANGLE1 |
              UPD_ANGLE2 | UPD_ANGLE3);
    AppendPlacement(out.Byte(number).Byte(model), origin, yaw);
}

byte_writer ServerInfo()
{
    byte_writer out;
    AppendString(out.Byte(svc_serverinfo).Int32(PROTOCOL_STANDARD).Byte(1).Byte(GAME_COOP), "The Lantern Court");
    for (const auto& [classname, model] : MODELS)
        AppendString(out, model);
    out.Byte(0).Byte(0);  // the end of the models, and no sounds
    return out.Byte(svc_setview).Int16(VIEWER).Byte(svc_signonnum).Byte(SIGNON_SERVER_INFO);
}

byte_writer Scenery(const map_source& court, vec3& wheel)
{
    byte_writer out;
    for (const map_entity& entity : court.entities) {
        for (int model = 1; model <= std::ssize(MODELS); model++) {
            // The first key of an entity must be its class name, as only keys[0] is compared.
            if (entity.keys[0].second != MODELS[model - 1].first)
                continue;
            // The wheel is left out of the still scenery because the loop in AddTour sends it
            // again with a new angle each time.
            if (model == WHEEL_MODEL)
                wheel = entity.origin;
            else
                AppendPlacement(out.Byte(svc_spawnstatic).Byte(model).Zeros(3), entity.origin,
                                entity.shapes.empty() ? FACING_SOUTH : 0);
        }
    }
    return out.Byte(svc_signonnum).Byte(SIGNON_STATIC_WORLD);
}

void AppendMessage(byte_writer& demo, const byte_writer& message, const waypoint& view)
{
    // The length covers the message alone, without the three angles.
    demo.Int32(message.Size()).Vector({view.pitch, view.yaw, 0}).Append(message.bytes);
}

}  // namespace

void AddTour(game_files& files, const map_source& court)
{
    byte_writer demo;
    vec3 wheel;
    demo.Text("-1\n");  // no CD track
    AppendMessage(demo, ServerInfo(), ROUTE[0]);
    AppendMessage(demo, Scenery(court, wheel), ROUTE[0]);
    AppendMessage(demo, byte_writer().Byte(svc_signonnum).Byte(SIGNON_GAME_STATE), ROUTE[0]);

    // Stopping one leg short of the number of points keeps leg[1] inside ROUTE. Tick 25 is a
    // quarter along the second leg, at time 3.5.
    for (int tick = 0; tick < (std::ssize(ROUTE) - 1) * MESSAGES_A_LEG; tick++) {
        const waypoint* leg = &ROUTE[tick / MESSAGES_A_LEG];
        const float along = static_cast<float>(tick % MESSAGES_A_LEG) / MESSAGES_A_LEG;
        const waypoint view = {VectorLerp(leg[0].origin, leg[1].origin, along),
                               std::lerp(leg[0].pitch, leg[1].pitch, along), std::lerp(leg[0].yaw, leg[1].yaw, along)};
        const float time = 1 + static_cast<float>(tick) / MESSAGES_A_SECOND;

        byte_writer out;
        out.Byte(svc_time).Float(time);
        // The pistol held and shown, full health, no ammunition, the pistol in hand.
        out.Byte(svc_clientdata).Int16(CDB_ITEMS | CDB_WEAPON).Int32(1).Byte(PISTOL_MODEL).Int16(100).Zeros(5).Byte(1);
        AppendEntity(out, VIEWER, PLAYER_MODEL, view.origin, view.yaw);
        // The wheel turns 30 degrees a second and takes the entity number after the viewer's.
        AppendEntity(out, VIEWER + 1, WHEEL_MODEL, wheel, time * 30);
        AppendMessage(demo, out, view);
    }
    AppendMessage(demo, byte_writer().Byte(svc_disconnect), ROUTE[0]);
    files.push_back({"tour.dem", demo.bytes});
}
