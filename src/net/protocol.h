// The game messages that server and client exchange, and the records that both sides keep of them.
#pragma once

#include "core/math.h"

constexpr float ENGINE_VERSION = 1.09f;

constexpr int PROTOCOL_STANDARD = 15;
constexpr int PROTOCOL_EXTENDED = 16;  // adds svc_pointsound

// The argument of the `upgrade` command with which a client asks for the extended protocol.
constexpr const char* PROTOCOL_UPGRADE_WORD = "NcskuXw6";

constexpr int MAX_CLIENTS = 16;
constexpr int MAX_EDICTS = 2048;
constexpr int MAX_MODELS = 256;  // precache indexes travel as bytes
constexpr int MAX_SOUNDS = 256;
constexpr int MAX_LIGHTSTYLES = 255;
constexpr int MAX_STATS = 255;
constexpr int MAX_PLAYER_NAME_SIZE = 32;

// The most that one unreliable message holds.
constexpr int MAX_DATAGRAM = 8000;

enum game_type { GAME_COOP, GAME_DEATHMATCH };

// The first byte of a server message. A byte with UPD_SIGNAL set begins an entity update instead.
// A "position" is three coordinates; a "state" is the bytes model, frame, colormap and skin, then per axis a
// coordinate and an angle.
enum server_message {
    svc_nop = 1,
    svc_disconnect = 2,
    svc_updatestat = 3,      // byte index, long value
    svc_version = 4,         // long protocol
    svc_setview = 5,         // short entity
    svc_sound = 6,           // byte SND_ mask, [byte volume], [byte attenuation], short source, byte sound, position
    svc_time = 7,            // float
    svc_print = 8,           // string
    svc_stufftext = 9,       // string, for the command buffer
    svc_setangle = 10,       // three angles
    svc_serverinfo = 11,     // long protocol, byte slots, byte game type, title, models and "", sounds and ""
    svc_lightstyle = 12,     // byte style, string
    svc_updatename = 13,     // byte slot, string
    svc_updatefrags = 14,    // byte slot, short
    svc_clientdata = 15,     // short CDB_ flags, and what they announce
    svc_stopsound = 16,      // short source
    svc_updatecolors = 17,   // byte slot, byte top * 16 + bottom
    svc_particle = 18,       // position, three chars of direction, byte count, byte colour
    svc_damage = 19,         // byte armor, byte blood, position
    svc_spawnstatic = 20,    // state
    svc_spawnbaseline = 22,  // short entity, state
    svc_temp_entity = 23,    // byte TE_ kind, and its payload
    svc_setpause = 24,       // byte
    svc_signonnum = 25,      // byte stage
    svc_centerprint = 26,    // string
    svc_killedmonster = 27,
    svc_foundsecret = 28,
    svc_spawnstaticsound = 29,  // position, byte sound, byte volume, byte attenuation
    svc_intermission = 30,
    svc_finale = 31,   // string
    svc_cdtrack = 32,  // byte track, byte loop track
    svc_sellscreen = 33,
    svc_cutscene = 34,  // string
    svc_showlmp = 35,   // this one, the next and 41 to 44 manage the screen pictures
    svc_hidelmp = 36,
    svc_skybox = 37,     // string
    svc_changefov = 38,  // byte
    svc_rexec = 39,      // string, executed at once
    svc_showlmpalign = 41,
    svc_showlmpext = 42,
    svc_movelmp = 43,
    svc_updatelmp = 44,
    svc_spawnstaticalpha = 45,  // state, byte alpha
    svc_pointsound = 46,        // byte sound, position
};

enum client_message {
    clc_nop = 1,
    clc_disconnect = 2,
    clc_move = 3,       // float time, three angles (floats under `impaim`), three shorts, byte buttons, byte impulse
    clc_stringcmd = 4,  // string
};

// The stages that svc_signonnum announces. The client reaches the last by itself, with its first entity update.
enum signon_stage { SIGNON_NONE, SIGNON_SERVER_INFO, SIGNON_STATIC_WORLD, SIGNON_GAME_STATE, SIGNON_COMPLETE };

// The flags of an entity update. What an update leaves out is taken from the entity's baseline. The values follow the
// flag bytes in this order: entity, model, frame, colormap, skin, effects, per axis origin and angle, alpha, scale,
// glow size, red, green and blue, the frame's high byte.
enum update_flag {
    UPD_MOREBITS = 1 << 0,  // a second flag byte follows
    UPD_ORIGIN1 = 1 << 1,
    UPD_ORIGIN2 = 1 << 2,
    UPD_ORIGIN3 = 1 << 3,
    UPD_ANGLE2 = 1 << 4,
    UPD_NOLERP = 1 << 5,  // the entity moves in steps
    UPD_FRAME = 1 << 6,
    UPD_SIGNAL = 1 << 7,  // set in every first byte
    UPD_ANGLE1 = 1 << 8,
    UPD_ANGLE3 = 1 << 9,
    UPD_MODEL = 1 << 10,
    UPD_COLORMAP = 1 << 11,
    UPD_SKIN = 1 << 12,
    UPD_EFFECTS = 1 << 13,
    UPD_LONGENTITY = 1 << 14,  // the entity number is a short
    UPD_EXTEND1 = 1 << 15,     // a third flag byte follows
    UPD_SCALE = 1 << 16,
    UPD_ALPHA = 1 << 17,
    UPD_GLOWSIZE = 1 << 18,
    UPD_GLOWRED = 1 << 19,
    UPD_GLOWGREEN = 1 << 20,
    UPD_GLOWBLUE = 1 << 21,
    UPD_FRAME2 = 1 << 22,
    UPD_EXTEND2 = 1 << 23,  // a fourth flag byte follows; none of its flags is defined
};

// By axis.
constexpr int UPD_ORIGIN_FLAGS[3] = {UPD_ORIGIN1, UPD_ORIGIN2, UPD_ORIGIN3};
constexpr int UPD_ANGLE_FLAGS[3] = {UPD_ANGLE1, UPD_ANGLE2, UPD_ANGLE3};

// In place of a glow size: there is no glow, and the red value is the entity's content class.
constexpr float GLOW_SIZE_CONTENT_CLASS = -1;

enum content_class_code {
    CONTENT_CLASS_NONE = 0,
    CONTENT_CLASS_GLARE = 53,
    CONTENT_CLASS_VEHICLE = 55,
    CONTENT_CLASS_GLASS = 56,
    CONTENT_CLASS_ICE = 57,
    CONTENT_CLASS_WATER_WALL = 58,
};

// The flags of svc_clientdata. The values follow in this order: view height, ideal pitch, per axis punch and velocity
// (all chars), long items, bytes weapon frame, armor and weapon model; then always short health and the bytes current
// ammunition, its four kinds and the active weapon.
enum client_data_flag {
    CDB_VIEWHEIGHT = 1 << 0,
    CDB_IDEALPITCH = 1 << 1,
    CDB_PUNCH1 = 1 << 2,
    CDB_PUNCH2 = 1 << 3,
    CDB_PUNCH3 = 1 << 4,
    CDB_VELOCITY1 = 1 << 5,
    CDB_VELOCITY2 = 1 << 6,
    CDB_VELOCITY3 = 1 << 7,
    CDB_ITEMS = 1 << 9,
    CDB_ONGROUND = 1 << 10,
    CDB_INWATER = 1 << 11,
    CDB_WEAPONFRAME = 1 << 12,
    CDB_ARMOR = 1 << 13,
    CDB_WEAPON = 1 << 14,
};

// By axis.
constexpr int CDB_PUNCH_FLAGS[3] = {CDB_PUNCH1, CDB_PUNCH2, CDB_PUNCH3};
constexpr int CDB_VELOCITY_FLAGS[3] = {CDB_VELOCITY1, CDB_VELOCITY2, CDB_VELOCITY3};

constexpr int DEFAULT_VIEW_HEIGHT = 22;
constexpr float CLIENT_VELOCITY_STEP = 16;  // units per second that one step of the char stands for

enum stat_index {
    STAT_HEALTH = 0,
    STAT_WEAPON = 2,  // the weapon's model index
    STAT_AMMO = 3,
    STAT_ARMOR = 4,
    STAT_WEAPONFRAME = 5,
    STAT_SHELLS = 6,
    STAT_NAILS = 7,
    STAT_ROCKETS = 8,
    STAT_CELLS = 9,
    STAT_ACTIVEWEAPON = 10,
    STAT_TOTALSECRETS = 11,
    STAT_TOTALMONSTERS = 12,
    STAT_SECRETS = 13,
    STAT_MONSTERS = 14,
};

// The mask of svc_sound: which values differ from these defaults.
enum sound_field { SND_VOLUME = 1, SND_ATTENUATION = 2 };
constexpr int DEFAULT_SOUND_VOLUME = 255;
constexpr float DEFAULT_SOUND_ATTENUATION = 1;

constexpr int SOUND_CHANNELS = 8;               // a sound's source is entity * SOUND_CHANNELS + channel
constexpr float SOUND_ATTENUATION_STEPS = 64;   // per unit, in the attenuation byte
constexpr float PARTICLE_DIRECTION_STEPS = 16;  // per unit, in the direction chars

// The buttons byte of clc_move. Bits 2 to 7 are the game's own buttons 3 to 8.
enum move_button { BUTTON_ATTACK = 1, BUTTON_JUMP = 2 };

// The kinds of svc_temp_entity. The payload is one position where nothing else is said; that of a beam is a short
// entity, its start and its end.
enum temp_entity_kind {
    TE_SPIKE = 0,
    TE_SUPERSPIKE = 1,
    TE_GUNSHOT = 2,
    TE_EXPLOSION = 3,
    TE_TAREXPLOSION = 4,
    TE_BOLT = 5,   // beam
    TE_BOLT2 = 6,  // beam
    TE_WIZSPIKE = 7,
    TE_KNIGHTWIZSPIKE = 8,
    TE_BOLT3 = 9,  // beam
    TE_LAVASPLASH = 10,
    TE_TELEPORT = 11,
    TE_EXPLOSION2 = 12,  // position, byte first palette colour, byte number of colours
    TE_BEAM = 13,        // beam
    TE_SNOW = 14,        // two corners, short count
    TE_RAIN = 15,        // two corners, short count
    TE_PLASMA = 16,
    TE_RAILTRAIL = 17,  // start, end, angles as coordinates
    TE_CUSTOMFX = 18,   // position, colour, velocity, bytes count, texture, bounce, size, lifetime and flags
    TE_EXPLOSIONSMALL = 19,
    TE_EXPLOSIONSMALL2 = 20,
    TE_EXPLOSIONSMALL3 = 21,
    TE_ALIENEXPLOSION = 22,
    TE_TRAILS = 46,     // start, end, angles as coordinates
    TE_STARBEAM = 47,   // beam
    TE_MODELBEAM = 48,  // beam, byte flags, string model
    TE_STATICFX = 49,   // byte version, origin, end, bytes kind, behaviour, lifetime, scale and extra
    TE_IMPLOSIONFX = 50,
    TE_STATICFOG = 51,
    TE_PARTICLEBLAST = 52,  // position, velocity, colour, byte count, byte spread
};

constexpr int STATICFX_VERSION = 1;

// An entity's baseline: what an update need not repeat.
struct entitystate_t {
    vec3 origin;
    vec3 angles;
    std::uint16_t model_index = 0;
    std::uint16_t frame = 0;
    std::uint16_t effects = 0;
    byte colormap = 0;
    byte skin = 0;
};

// What the player wants to do. Moves are units per second.
struct movecmd_t {
    vec3 view_angles;
    float forward_move = 0;
    float side_move = 0;
    float up_move = 0;
};
