// Reading a game-logic file into a progset, and checking all that the interpreter relies on.
#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>

#include "core/byte_reader.h"
#include "core/console.h"
#include "core/crc.h"
#include "core/error.h"
#include "core/filesystem.h"
#include "core/hunk.h"
#include "core/text.h"
#include "server/vm/instructions.h"

// Loads a game-logic file into hunk memory and turns it into a progset that can be run. The
// version and layout are judged first, then the tables are copied out, then names, definitions and
// function frames are checked against each other, and last the statements are decoded and the
// functions indexed by name. A file that is missing or damaged gives 0, while one of the wrong
// kind, or too large for memory, ends the game. Every failed reading leaves the progset cleared
// and its hunk memory released. The CRC here is that of the last file asked for, set even when
// that file is then turned down.
std::uint16_t progs_file_crc;

namespace {

// A file of another version or layout, which the engine can read but not run. It ends the game.
struct refused_file : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// As many as a definition can name.
constexpr int MAX_GLOBAL_WORDS = 65536;

// With this many, the entities take 64 MB.
constexpr int MAX_ENTITY_FIELD_WORDS = 8192;

progs_header_t ReadHeader(byte_reader& in)
{
    // The header is taken as a plain row of words, so it may hold nothing but four-byte members.
    // The cast does not compile if the two sizes differ.
    std::array<int, sizeof(progs_header_t) / WORD_SIZE> words;
    for (int& word : words)
        word = in.Int32();
    return std::bit_cast<progs_header_t>(words);
}

progs_statement_t ReadStatement(byte_reader& in)
{
    // Initialisers in braces are evaluated from left to right, so their order here is the order of
    // the values in the file. The same holds for the definitions and functions below.
    return {.opcode = in.Uint16(), .a = in.Int16(), .b = in.Int16(), .c = in.Int16()};
}

progs_def_t ReadDefinition(byte_reader& in)
{
    return {.type = in.Uint16(), .offset = in.Uint16(), .name = in.Int32()};
}

progs_function_t ReadFunction(byte_reader& in)
{
    progs_function_t function{.first_statement = in.Int32(),
                              .parm_start = in.Int32(),
                              .local_count = in.Int32(),
                              .profile = in.Uint32(),
                              .name = in.Int32(),
                              .file = in.Int32(),
                              .parm_count = in.Int32()};
    // The sizes are single bytes after the seven words. All of them are read, including those
    // beyond parm_count, to keep the next record aligned.
    for (std::uint8_t& size : function.parm_sizes)
        size = in.Uint8();
    return function;
}

std::int32_t ReadWord(byte_reader& in)
{
    return in.Int32();
}

template <typename Record>
std::vector<Record> ReadTable(const byte_reader& file, int offset, int count, Record (*read_record)(byte_reader&))
{
    // The count is widened before it is multiplied: 600,000,000 records of 8 bytes make
    // 4,800,000,000, which 32 bits cannot hold. Casting the record size to int keeps the product
    // signed, so a negative count stays negative. The size of Record must equal what read_record
    // consumes.
    byte_reader in = file.Slice(offset, std::int64_t{count} * static_cast<int>(sizeof(Record)));
    std::vector<Record> table(count);
    for (Record& record : table)
        record = read_record(in);
    return table;
}

// Runs before any table is read, since the layout decides whether the tables mean anything.
// Besides the expected CRC, two known mod CRCs pass with a message of their own, and anything else
// is refused.
void CheckVersionAndLayout(const char* path, const progs_header_t& header, int file_size, int expected_crc)
{
    if (header.version != PROGS_VERSION)
        throw refused_file(
            COM_Format("%s has wrong version number (%i should be %i)", path, header.version, PROGS_VERSION));

    if (header.crc == expected_crc) {
        Con_Printf(" *Loaded %s occupy %iK.\n", path, file_size / 1024);
    } else if (header.crc == PROGS_CRC_STANDARD) {
        Con_Printf("BelmorVexal or Standard Vexal Compatible Mod. CRC is %i\n", header.crc);
    } else if (header.crc == PROGS_CRC_ENHANCED) {
        Con_Printf("Enhanced Vantorel Mod found. CRC is %i.\n", header.crc);
    } else {
        throw refused_file(COM_Format("%s: Unknowm mod.", path));
    }
}

// The image is followed by a NUL, so a name that starts inside it also ends.
void CheckName(const progset_t& progset, int name)
{
    // The right side is the distance from the start of the strings to the end of the image. With
    // an image of 1000 bytes and strings at 900, names 0 to 100 pass, and 100 is the closing NUL,
    // an empty name.
    if (name < 0 || name > AsText(progset.image).data() + progset.image.size() - progset.strings)
        Damaged("the name at %d lies outside the file", name);
}

// One word past the end is allowed, for the definition that marks it. Globals and fields both have room for that.
void CheckDefinitions(const progset_t& progset, std::span<const progs_def_t> definitions, int word_count)
{
    for (const progs_def_t& definition : definitions) {
        // The name is checked first because the message below prints it.
        CheckName(progset, definition.name);
        // With 100 words, a three-word type at 98 ends at 101 and passes; at 99 it would end at
        // 102 and is damage.
        if (definition.offset + TypeWords(definition.Type()) > word_count + 1)
            Damaged("%.64s lies at word %d of %d", progset.strings + definition.name, definition.offset, word_count);
    }
}

bool HasValidFrame(const progs_function_t& function, int global_count)
{
    // The count must be bounded before that many sizes are taken from the array.
    if (function.parm_count < 0 || function.parm_count > MAX_PARMS || function.local_count < 0)
        return false;
    const std::span sizes = std::span(function.parm_sizes).first(function.parm_count);
    if (std::any_of(sizes.begin(), sizes.end(), [](int size) { return size > VECTOR_WORDS; }))
        return false;
    // Parameters and locals share one block at parm_start, so the larger need counts. Sizes 3 and
    // 1 with 2 locals need 4 words; among 100 globals the block may then start no later than 96.
    const int words = std::max(function.local_count, std::accumulate(sizes.begin(), sizes.end(), 0));
    // Subtracting avoids the overflow that parm_start + words could reach with a huge start. A
    // block larger than all the globals makes the limit negative, so no start passes.
    return function.parm_start >= 0 && function.parm_start <= global_count - words;
}

void CheckFunctions(const progset_t& progset, int global_count)
{
    // Entry 0 is used below, and AppendSelfCallFunction takes the last entry, so an empty table
    // must stop here.
    if (progset.functions.empty())
        Damaged("it has no functions");
    for (const progs_function_t& function : progset.functions) {
        CheckName(progset, function.name);
        CheckName(progset, function.file);
        // Entry 0 and functions with a negative first statement have no code in the file to enter,
        // so only their names are checked.
        const bool can_be_entered = function.first_statement >= 0 && &function != &progset.functions[0];
        if (can_be_entered && function.first_statement >= std::ssize(progset.statements))
            Damaged("function %.64s starts outside the code", progset.strings + function.name);
        if (can_be_entered && !HasValidFrame(function, global_count))
            Damaged("function %.64s has bad parameters or locals", progset.strings + function.name);
    }
}

// Adds one function beyond those in the file: after 500 functions, numbered 0 to 499, it gets 500.
// The number must be taken before the push. It borrows the name and file of the last function,
// which CheckFunctions has already passed.
void AppendSelfCallFunction(progset_t& progset)
{
    const progs_function_t last = progset.functions.back();
    progset.selfcall_function = static_cast<function_t>(progset.functions.size());
    progset.functions.push_back({.first_statement = static_cast<int>(function_t::self_call),
                                 .parm_start = last.parm_start,
                                 .name = last.name,
                                 .file = last.file});
}

// Sorts indexes and leaves the functions in place, because a function_t is a position in that
// table. Names b, a, b give 1, 0, 2. Equal names keep their table order, so the appended self-call
// entry comes after the function whose name it borrows.
void SortFunctionNames(progset_t& progset)
{
    std::vector<int>& order = progset.functions_by_name;
    order.resize(progset.functions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&progset](int a, int b) {
        return std::strcmp(progset.NameOf(progset.functions[a]), progset.NameOf(progset.functions[b])) < 0;
    });
}

// A file may have fewer globals than the engine reads and writes.
void PlaceGlobals(progset_t& progset, const std::vector<std::int32_t>& words)
{
    // Room for the largest permitted file is reserved whatever this one needs, so growing up to
    // that size does not move the words.
    progset.globals.reserve((MAX_GLOBAL_WORDS + SPARE_GLOBAL_WORDS) * WORD_SIZE);
    // Words that the file does not supply, and the spare ones after them, start as zero.
    progset.globals.assign((std::max<std::size_t>(words.size(), FIXED_GLOBAL_WORDS) + SPARE_GLOBAL_WORDS) * WORD_SIZE,
                           0);
    std::copy_n(reinterpret_cast<const byte*>(words.data()), words.size() * WORD_SIZE, progset.globals.begin());
}

void ReadProgset(progset_t& progset, const char* path, byte_span image, int expected_crc)
{
    byte_reader file(image);
    const progs_header_t header = ReadHeader(file);
    CheckVersionAndLayout(path, header, static_cast<int>(image.size()), expected_crc);
    if (header.entity_field_count < 0 || header.entity_field_count > MAX_ENTITY_FIELD_WORDS)
        Damaged("it asks for %d words of entity fields", header.entity_field_count);
    if (header.global_count > MAX_GLOBAL_WORDS)
        Damaged("it has %d words of globals", header.global_count);

    file.Seek(header.strings_offset);
    // The image is not copied: strings and names point into the hunk, so the progset is usable
    // only while that memory is held.
    progset.image = image;
    progset.strings = AsText(image).data() + header.strings_offset;
    progset.statements = ReadTable(file, header.statements_offset, header.statement_count, ReadStatement);
    progset.functions = ReadTable(file, header.functions_offset, header.function_count, ReadFunction);
    progset.global_defs = ReadTable(file, header.global_defs_offset, header.global_def_count, ReadDefinition);
    progset.field_defs = ReadTable(file, header.field_defs_offset, header.field_def_count, ReadDefinition);
    progset.entity_field_count = header.entity_field_count;
    PlaceGlobals(progset, ReadTable(file, header.globals_offset, header.global_count, ReadWord));

    // A refusal, not damage, so it ends the game where a bad offset would only make the load fail.
    for (const progs_def_t& field : progset.field_defs)
        if (field.type & DEF_SAVEGLOBAL)
            throw refused_file(COM_Format("%s: PR_LoadProgset: pr_fielddefs[i].type & DEF_SAVEGLOBAL", path));
    // The limit is the count from the header, not the size of progset.globals, which has been
    // padded.
    CheckDefinitions(progset, progset.global_defs, header.global_count);
    CheckDefinitions(progset, progset.field_defs, header.entity_field_count);
    CheckFunctions(progset, header.global_count);

    progset.code = PR_DecodeStatements(progset.statements, header.global_count);
    // Must follow CheckFunctions, which assures a last entry, and precede the sort, which has to
    // include the new one.
    AppendSelfCallFunction(progset);
    SortFunctionNames(progset);
}

}  // namespace

// Returns 0 when the file is missing or damaged, and otherwise what PR_SwitchProgset returns. The
// old contents of the progset are gone in either case.
int PR_LoadProgset(const char* path, progset_t& progset, int expected_crc)
{
    PR_ClearProgset(progset);
    // Taken before the file is loaded, so that going back to it releases the image too.
    const int mark = Hunk_LowMark();
    const std::optional<std::span<byte>> image = COM_LoadHunkFile(path);
    progs_file_crc = CRC_Block(image.value_or(std::span<byte>{}));
    if (!image) {
        Con_Printf("Can't load %s gamelogic\n", path);
        return 0;
    }

    // The progset is cleared first, as it points into the memory that is then released.
    const auto leave_empty = [&] {
        PR_ClearProgset(progset);
        Hunk_FreeToLowMark(mark);
    };
    try {
        ReadProgset(progset, path, *image, expected_crc);
    } catch (const damaged_data& damage) {
        Con_Printf("%s is damaged: %s\n", path, damage.what());
        leave_empty();
    } catch (const refused_file& refusal) {
        // Cleaning up has to come before Host_Error, which ends the game. The message is held by
        // the exception, so it outlives the progset.
        leave_empty();
        Host_Error("%s", refusal.what());
    } catch (const std::bad_alloc&) {
        // Its tables are as long as the file, and the code is longer.
        leave_empty();
        Host_Error("%s is too large for the memory that is free", path);
    } catch (...) {
        // Whatever ended the reading, nothing half-built counts as loaded.
        leave_empty();
        throw;
    }
    return PR_SwitchProgset(progset);
}
