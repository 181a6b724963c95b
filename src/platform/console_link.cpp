// The link through which a parent process shows and drives a dedicated server's console.

#include "platform/console_link.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "platform/terminal.h"
#include "platform/types.h"

namespace {

// The block begins with the request's number, which its result (1 or 0) replaces.
enum { REQUEST_WRITE_TEXT = 2, REQUEST_READ_TEXT, REQUEST_GET_LINE_COUNT, REQUEST_SET_LINE_COUNT };
constexpr std::size_t FIRST_ARGUMENT = 4;
constexpr std::size_t SECOND_ARGUMENT = 8;
constexpr std::size_t SMALLEST_BLOCK = 12;

constexpr int INITIAL_ROWS = 25;

struct link_state {
    console_link_handles handles;
    int stop_event = -1;
    std::thread worker;
};

link_state console_link;

using conshare_block = std::span<char>;

std::int32_t WordAt(conshare_block block, std::size_t offset)
{
    std::int32_t word = 0;
    std::memcpy(&word, &block[offset], sizeof word);
    return word;
}

void SetWord(conshare_block block, std::size_t offset, std::int32_t word)
{
    std::memcpy(&block[offset], &word, sizeof word);
}

// Empty when the file cannot be mapped or could not hold a request.
conshare_block ConShare_MapView(int file)
{
    struct stat status {};
    if (fstat(file, &status) != 0 || status.st_size < static_cast<off_t>(SMALLEST_BLOCK))
        return {};
    const std::size_t size = status.st_size;
    void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    return view == MAP_FAILED ? conshare_block{} : conshare_block{static_cast<char*>(view), size};
}

void ConShare_UnmapView(conshare_block block)
{
    munmap(block.data(), block.size());
}

bool ConShare_WriteText(conshare_block block)
{
    const auto begin = block.begin() + FIRST_ARGUMENT;
    const auto end = std::find(begin, block.end(), '\0');
    std::replace(begin, end, '\n', '\r');
    Terminal_Type({begin, end});
    return true;
}

bool ConShare_ReadText(conshare_block block)
{
    const auto text = Terminal_ReadRows(WordAt(block, FIRST_ARGUMENT), WordAt(block, SECOND_ARGUMENT));
    if (!text || FIRST_ARGUMENT + text->size() >= block.size())
        return false;
    std::memcpy(&block[FIRST_ARGUMENT], text->c_str(), text->size() + 1);
    return true;
}

bool ConShare_GetLineCount(conshare_block block)
{
    SetWord(block, FIRST_ARGUMENT, Terminal_RowCount());
    return true;
}

bool ConShare_SetLineCount(conshare_block block)
{
    return Terminal_SetRowCount(WordAt(block, FIRST_ARGUMENT));
}

void Serve(conshare_block block)
{
    try {
        switch (WordAt(block, 0)) {
        case REQUEST_WRITE_TEXT: SetWord(block, 0, ConShare_WriteText(block)); break;
        case REQUEST_READ_TEXT: SetWord(block, 0, ConShare_ReadText(block)); break;
        case REQUEST_GET_LINE_COUNT: SetWord(block, 0, ConShare_GetLineCount(block)); break;
        case REQUEST_SET_LINE_COUNT: SetWord(block, 0, ConShare_SetLineCount(block)); break;
        }
    } catch (const std::bad_alloc&) {
        // Text as long as the block is copied on its way to the console. Memory that runs out fails the request, as
        // the system's refusal does, and the link goes on.
        SetWord(block, 0, 0);
    }
}

// False when the link is to end.
bool WaitForRequest()
{
    pollfd events[] = {{.fd = console_link.stop_event, .events = POLLIN},
                       {.fd = console_link.handles.request_ready, .events = POLLIN}};
    while (poll(events, std::size(events), -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    eventfd_t count = 0;
    return events[0].revents == 0 && eventfd_read(console_link.handles.request_ready, &count) == 0;
}

void ServeRequests()
{
    while (WaitForRequest()) {
        const conshare_block block = ConShare_MapView(console_link.handles.shared_file);
        if (block.empty()) {
            Terminal_Write("Invalid hfileBuffer\n");
            return;
        }
        Serve(block);
        ConShare_UnmapView(block);
        eventfd_write(console_link.handles.request_done, 1);
    }
}

// What escaped a thread would end the program.
void ConShare_Thread()
{
    try {
        ServeRequests();
    } catch (const std::bad_alloc&) {
        // Requests are served above, so only the message for a block that cannot be mapped is left to run out of
        // memory here; the link then ends as it would have.
    }
}

}  // namespace

void ConShare_Init(const console_link_handles& handles)
{
    if (handles.shared_file == 0 || handles.request_ready == 0 || handles.request_done == 0)
        return;
    console_link.handles = handles;

    console_link.stop_event = eventfd(0, EFD_CLOEXEC);
    if (console_link.stop_event < 0) {
        Terminal_Write("Couldn't create heventDone\n");
        return;
    }

    Terminal_SetRowCount(INITIAL_ROWS);
    try {
        console_link.worker = std::thread(ConShare_Thread);
    } catch (const std::system_error&) {
        close(console_link.stop_event);
        Terminal_Write("Couldn't create VHOST thread\n");
    }
}

void ConShare_Shutdown()
{
    if (!console_link.worker.joinable())
        return;
    eventfd_write(console_link.stop_event, 1);
    console_link.worker.join();
    close(console_link.stop_event);
}
