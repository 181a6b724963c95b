// The parent's end of a dedicated server's console link: a shared block of requests and two events.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Its descriptors are inherited by the processes started while it exists.
class console_parent {
public:
    enum request : std::int32_t { TYPE = 2, READ, GET_HEIGHT, SET_HEIGHT };
    static constexpr std::size_t BLOCK_SIZE = 4096;

    explicit console_parent(std::size_t block_size = BLOCK_SIZE);
    console_parent(const console_parent&) = delete;
    console_parent& operator=(const console_parent&) = delete;
    ~console_parent();

    // Those that start a dedicated server with the link; those that name the link alone.
    std::vector<std::string> Arguments() const;
    std::vector<std::string> LinkArguments() const;

    // Returns the result.
    int Request(std::initializer_list<std::int32_t> words);

    int Argument() const { return block[1]; }
    char* Text() const { return reinterpret_cast<char*>(block + 1); }

private:
    std::size_t size;
    int file;
    int ready;
    int done;
    std::int32_t* block;
};
