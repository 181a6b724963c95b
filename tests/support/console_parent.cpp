// The parent's end of a dedicated server's console link.

#include "tests/support/console_parent.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/engine_process.h"

// Creates the shared block and the two events, hands their descriptor numbers to a child as
// arguments, and exchanges requests with it. None of the descriptors is close-on-exec, so they
// keep their numbers in the child.
console_parent::console_parent(std::size_t block_size)
    : size(block_size), file(memfd_create("console", 0)), ready(eventfd(0, 0)), done(eventfd(0, 0))
{
    // A new memfd is empty, and touching a mapping past the file's end raises SIGBUS, so the size
    // is set first.
    EXPECT_EQ(ftruncate(file, static_cast<off_t>(size)), 0);
    block = static_cast<std::int32_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
}

console_parent::~console_parent()
{
    munmap(block, size);
    for (const int descriptor : {file, ready, done})
        close(descriptor);
}

std::vector<std::string> console_parent::Arguments() const
{
    std::vector<std::string> arguments = {"-dedicated", "-nolan"};
    const std::vector<std::string> link = LinkArguments();
    arguments.insert(arguments.end(), link.begin(), link.end());
    return arguments;
}

std::vector<std::string> console_parent::LinkArguments() const
{
    return {"-HFILE", std::to_string(file), "-HPARENT", std::to_string(ready), "-HCHILD", std::to_string(done)};
}

int console_parent::Request(std::initializer_list<std::int32_t> words)
{
    std::copy(words.begin(), words.end(), block);
    // Signalled only once the words are in place. The answer then overwrites the first word.
    eventfd_write(ready, 1);
    pollfd answer{.fd = done, .events = POLLIN};
    eventfd_t count = 0;
    // Polling first bounds the wait, as eventfd_read alone would block for good. The read resets
    // the event, so the next request waits for its own answer.
    EXPECT_TRUE(poll(&answer, 1, PATIENCE_SECONDS * 1000) == 1 && eventfd_read(done, &count) == 0);
    return block[0];
}
