// The registry of models, and the queries on a map's tree and visibility.
#include "core/resources/model.h"

#include <algorithm>
#include <deque>
#include <new>
#include <tuple>
#include <utility>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/host_state.h"
#include "core/hunk.h"
#include "core/resources/loaders.h"
#include "core/resources/scripts.h"
#include "core/resources/upcalls.h"
#include "core/scope_exit.h"
#include "core/text.h"

cvar gl_subdivide_size{.name = "gl_subdivide_size", .string = "128", .archive = true};
cvar gl_decalfolder{.name = "gl_decalfolder", .string = "mapmodel"};

namespace {

constexpr byte ALL_VISIBLE = 0xff;

// Levels are counted from 1, as their memory is released. What the start-up has asked for is held for good.
constexpr unsigned START_UP = 0;
unsigned current_level = 1;

struct known_model : model_t {
    unsigned level = START_UP;  // the last that asked for it
};

// A deque, because records never move.
std::deque<known_model> known_models;

struct model_format {
    std::string_view magic;
    model_type type;
    int alias_generation;  // 0 for the types that have none
    void (*load)(model_t& model, byte_span file);
};

// Whatever has none of these is taken for a map.
constexpr model_format MODEL_FORMATS[] = {
    {"KOPO", model_type::alias, 1, Mod_LoadAliasModel},
    {"KOP2", model_type::alias, 2, Mod_LoadV2AliasModel},
    {"KOP3", model_type::mesh_v3, 0, Mod_LoadV3Model},
    {"KOSP", model_type::sprite, 0, Mod_LoadSpriteModel},
};

// Null for a file with none of the magics.
const model_format* FormatOf(byte_span file)
{
    const auto found = std::ranges::find_if(
        MODEL_FORMATS, [&](const model_format& format) { return AsText(file).starts_with(format.magic); });
    return found == std::end(MODEL_FORMATS) ? nullptr : found;
}

bool LivesInCache(const model_t& model)
{
    return model.type == model_type::alias || model.type == model_type::mesh_v3;
}

void Unload(model_t& model)
{
    static_cast<map_data&>(model) = {};
    model.sprite = nullptr;
    model.terrain = nullptr;
    model.needload = true;
    if (model.cache.data)
        Cache_Free(model.cache);
}

// A server chooses the names, so once the table is full it gives up those of earlier levels. What is left full is
// the start-up's own doing, or the level's: a map with thousands of inline models or a server that names as many.
known_model& BlankRecord(std::string_view name)
{
    if (known_models.size() < MAX_MOD_KNOWN)
        return known_models.emplace_back();
    const auto stale = std::ranges::find_if(
        known_models, [](const known_model& model) { return model.level != START_UP && model.level != current_level; });
    if (stale == known_models.end() && !host_state.host_initialized)
        Sys_Error("mod_numknown == MAX_MOD_KNOWN");
    if (stale == known_models.end())
        Host_Error("mod_numknown == MAX_MOD_KNOWN: there is no room for %.*s", static_cast<int>(name.size()),
                   name.data());
    Unload(*stale);
    return *stale = {};
}

std::optional<std::vector<byte>> ReadModelFile(const model_t& model)
{
    if (model.built_in)
        return Mod_BuiltInEffectFile();
    if (model.name[0] == '*')
        return COM_LoadFile(COM_Format("%s/%s", gl_decalfolder.string, model.name + 1));
    return COM_LoadFile(model.name);
}

void Mod_LoadPictureModel(model_t& model)
{
    model.picture = dedicated_mode ? nullptr : Draw_CachePic(model.name);
    model.type = model_type::picture;
}

void ApplyEffects(model_t& model)
{
    Mod_SetEffectFlagsByName(model);
    R_ApplyModelScript(model);
}

void SelectSubmodel(model_t& model, const bsp_submodel_t& submodel)
{
    for (int hull = 0; hull < MAX_MAP_HULLS; hull++)
        model.hulls[hull].first_clip_node = submodel.head_nodes[hull];
    model.model_surfaces = submodel.surfaces;
    model.numleafs = submodel.visible_leaf_count;
    model.mins = submodel.mins;
    model.maxs = submodel.maxs;
    model.radius = VectorLength(VectorMax(VectorMax(model.mins, -model.mins), VectorMax(model.maxs, -model.maxs)));
}

// The map's own record stands for its first submodel; the others become copies of it named *1, *2 and so on.
void MakeInlineModels(model_t& map)
{
    SelectSubmodel(map, map.submodels[0]);
    for (int number = 1; number < std::ssize(map.submodels); number++) {
        const std::string name = COM_Format("*%i", number);
        model_t& model = *Mod_FindOrAddName(name);
        if (&model == &map)
            continue;
        Unload(model);
        model = map;
        COM_StrCopy(model.name, name);
        SelectSubmodel(model, map.submodels[number]);
    }
}

bool LoadFromFile(model_t& model, byte_span file)
{
    if (std::string_view(model.name).starts_with("pics/")) {
        Mod_LoadPictureModel(model);
        return true;
    }
    if (const model_format* format = FormatOf(file)) {
        format->load(model, file);
        ApplyEffects(model);
        return true;
    }
    if (!Mod_LoadBrushModel(model, file))
        return false;
    ApplyEffects(model);
    MakeInlineModels(model);
    return true;
}

// The model counts as loaded meanwhile, since a map's texture scripts may ask for any model, that map included. One
// that fails keeps the format it had, which whoever drew it from the cache has chosen its reading by.
bool LoadOrLeaveUnloaded(model_t& model, byte_span file)
{
    bool loaded = false;
    const scope_exit undo([&, format = std::pair(model.type, model.alias_generation)] {
        if (loaded)
            return;
        Unload(model);
        std::tie(model.type, model.alias_generation) = format;
    });
    model.type = model_type::brush;
    model.needload = false;
    loaded = LoadFromFile(model, file);
    return loaded;
}

// Whoever reads a mesh's data has chosen its reading by the mesh's format already. A file of another kind in its place
// is refused before its loader builds anything: a map's would change the search path and the running level. What has
// no magic at all is left to the map loader, which refuses it at its first word.
void RefuseAnotherFormat(const model_t& model, byte_span file)
{
    const model_format* format = FormatOf(file);
    const bool same = format && format->type == model.type &&
                      (model.type != model_type::alias || format->alias_generation == model.alias_generation);
    if (format ? !same : Mod_HasMapVersion(file))
        Host_Error("%s has changed its format while in use", model.name);
}

enum class reload { any_format, same_format };

model_t* LoadModel(model_t* model, bool crash, reload kind)
{
    if (!model) {
        Con_Printf("Model is null in Mod_LoadModel\n");
        return nullptr;
    }
    if (!model->needload && (!LivesInCache(*model) || Cache_Check(model->cache)))
        return model;

    const hunk_purpose purpose(model->name);
    model->built_in = std::string_view(model->name).starts_with("progs/fx_");
    const std::optional<std::vector<byte>> file = ReadModelFile(*model);
    // The file comes with the game, and a game folder, a map's pack or a server may lack it, or it has gone since.
    if (!file) {
        if (crash)
            Host_Error("Mod_NumForName: %s not found", model->name);
        return nullptr;
    }
    if (kind == reload::same_format)
        RefuseAnotherFormat(*model, *file);
    try {
        return LoadOrLeaveUnloaded(*model, *file) ? model : nullptr;
    } catch (const damaged_data& damage) {
        Host_Error("%s is damaged: %s", model->name, damage.what());
    } catch (const std::bad_alloc&) {
        // What a file within the formats' limits unpacks to can be more than the system will give.
        Host_Error("%s is too large for the memory that is free", model->name);
    }
}

}  // namespace

void Mod_Startup()
{
    Cvar_RegisterVariable(&gl_subdivide_size);
}

model_t* Mod_FindOrAddName(std::string_view name)
{
    static model_t unnamed;
    if (name.empty())
        return &(unnamed = {});

    name = name.substr(0, sizeof(model_t::name) - 1);
    for (known_model& model : known_models) {
        if (name != model.name)
            continue;
        if (model.level != START_UP)
            model.level = current_level;
        return &model;
    }
    known_model& added = BlankRecord(name);
    added.level = host_state.host_initialized ? current_level : START_UP;
    COM_StrCopy(added.name, name);
    return &added;
}

void Mod_TouchCached(std::string_view name)
{
    Cache_Check(Mod_FindOrAddName(name)->cache);
}

model_t* Mod_LoadModel(model_t* model, bool crash)
{
    return LoadModel(model, crash, reload::any_format);
}

model_t* Mod_LoadByName(std::string_view name, bool crash)
{
    return Mod_LoadModel(Mod_FindOrAddName(name), crash);
}

model_t* Mod_LoadOrLeaveOut(std::string_view name)
{
    try {
        return Mod_LoadByName(name, false);
    } catch (const frame_abort&) {
        return nullptr;
    }
}

void* Mod_Extradata(model_t* model)
{
    if (void* data = Cache_Check(model->cache))
        return data;
    // Only a mesh's data can be evicted: anything else was asked for by mistake, and no file can mend that.
    if (!LivesInCache(*model))
        Sys_Error("Mod_Extradata: caching failed");

    LoadModel(model, true, reload::same_format);
    // The file was refused, and the loader has said why; the model is left unloaded for the next level to load.
    if (!model->cache.data)
        Host_Error("Mod_Extradata: caching failed for %s", model->name);
    return model->cache.data;
}

void Mod_MarkAllForReload()
{
    current_level++;
    for (model_t& model : known_models) {
        if (!LivesInCache(model))
            Unload(model);
    }
}

void Mod_ListCached_f()
{
    Con_Printf("Cached models:\n");
    for (const model_t& model : known_models)
        Con_Printf("%8p : %s\n", model.cache.data, model.name);
}

bsp_leaf_t* Mod_PointInLeaf(const vec3& point, const model_t* model)
{
    if (!model)
        Sys_Error("Mod_PointInLeaf: bad model");
    if (model->nodes.empty())
        return nullptr;
    bsp_tree_item* item = &model->nodes[model->hulls[0].first_clip_node];
    while (!item->IsLeaf())
        item = item->Node().children[item->Node().plane->DistanceTo(point) >= 0 ? 0 : 1];
    return &item->Leaf();
}

// A zero byte is followed by the number of zero bytes that it stands for. Where the data runs out, all is visible.
byte_span Mod_DecompressVis(byte_span compressed, const model_t* model)
{
    static std::array<byte, MAX_VISIBILITY_BYTES> storage;
    const std::span<byte> row = std::span(storage).first((model->numleafs + 7) / 8);
    auto out = row.begin();
    for (auto in = compressed.begin(); out != row.end() && in != compressed.end(); ++in) {
        if (*in != 0)
            *out++ = *in;
        else if (in + 1 != compressed.end())
            out = std::fill_n(out, std::min<std::ptrdiff_t>(*++in, row.end() - out), 0);
    }
    std::fill(out, row.end(), ALL_VISIBLE);
    return row;
}

byte_span Mod_LeafVisibility(const bsp_leaf_t* leaf, const model_t* model)
{
    return Mod_DecompressVis(leaf == model->leafs.data() ? byte_span() : leaf->compressed_vis, model);
}
