// A file being read, on disk, inside a pack or in memory.

#include <algorithm>

#include "core/filesystem.h"
#include "core/text.h"

// Serves reads from an open file handle or from a span of memory, behind one position that counts
// from the stream's own first byte. Reads are cut to the length given at construction, so a file
// inside a pack ends where its entry ends, not where the pack does. Reading the whole rest checks
// the size first and only then allocates, and both kinds of refusal leave as file_too_large.
file_stream::file_stream(sys_file opened, std::int64_t first_byte, std::int64_t size)
    : file(std::move(opened)), start(first_byte), length(size)
{
    Seek(0);
}

file_stream::file_stream(byte_span in_memory) : image(in_memory), length(std::ssize(in_memory)) {}

bool file_stream::Seek(std::int64_t offset)
{
    // An offset equal to the length is allowed and means the end. A stream whose first byte is
    // 1000 moves its handle to 1020 for offset 20. On failure position keeps its old value.
    if (offset < 0 || offset > length || (file && !file.Seek(start + offset)))
        return false;
    position = offset;
    return true;
}

std::size_t file_stream::Read(std::span<byte> into)
{
    // With 10 bytes left, a 16-byte buffer gets 10; at the end the count is 0.
    std::size_t count = std::min(std::ssize(into), length - position);
    if (file)
        count = file.Read(into.first(count));
    else
        std::copy_n(image.begin() + position, count, into.begin());
    position += static_cast<std::int64_t>(count);
    return count;
}

int file_stream::ReadByte()
{
    byte value[1];
    return Read(value) ? value[0] : -1;
}

namespace {

// Reads what is left of the file into text or bytes, which hold it once.
template <typename container>
container ReadRestInto(file_stream& file, std::string_view name, std::int64_t limit)
{
    file.RequireRestWithin(name, limit);
    try {
        // Allocated at full size, then cut to the bytes that arrived, so a short read leaves no
        // padding at the tail.
        container rest(file.Length() - file.Position(), {});
        rest.resize(file.Read({reinterpret_cast<byte*>(rest.data()), rest.size()}));
        return rest;
    } catch (const std::bad_alloc&) {
        // Within the bound, what the system grants can still be less than the file.
        throw file_too_large(
            COM_Format("%.*s is too large for the memory that is free", static_cast<int>(name.size()), name.data()));
    }
}

}  // namespace

void file_stream::RequireRestWithin(std::string_view name, std::int64_t limit) const
{
    const std::int64_t size = length - position;
    if (size > limit || size > MAX_GAME_FILE_SIZE)
        throw file_too_large(COM_Format("%.*s is too large: %lld bytes, where %lld fit", static_cast<int>(name.size()),
                                        name.data(), static_cast<long long>(size),
                                        static_cast<long long>(std::min(limit, MAX_GAME_FILE_SIZE))));
}

std::vector<byte> file_stream::ReadRest(std::string_view name, std::int64_t limit)
{
    return ReadRestInto<std::vector<byte>>(*this, name, limit);
}

std::string file_stream::ReadRestAsText(std::string_view name, std::int64_t limit)
{
    return ReadRestInto<std::string>(*this, name, limit);
}

std::optional<file_stream> COM_OpenPath(const std::string& path)
{
    sys_file file = Sys_FileOpenRead(path);
    if (!file)
        return std::nullopt;
    // Taken before the call below, because arguments are evaluated in no fixed order and the move
    // could come first.
    const std::int64_t length = file.Length();
    return file_stream(std::move(file), 0, length);
}
