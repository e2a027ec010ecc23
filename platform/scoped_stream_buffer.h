#pragma once

#include <ios>
#include <streambuf>

// Points a stream at another buffer while it lives, and back at its own
// after: how the platforms' glue and the tests put a buffer of theirs behind
// std::cin or std::cout without the game knowing.
class ScopedStreamBuffer {
public:
    ScopedStreamBuffer(std::ios& stream, std::streambuf* buffer)
        : target(stream), previous(stream.rdbuf(buffer)) {}
    ~ScopedStreamBuffer() { target.rdbuf(previous); }
    ScopedStreamBuffer(const ScopedStreamBuffer&) = delete;
    ScopedStreamBuffer& operator=(const ScopedStreamBuffer&) = delete;
    ScopedStreamBuffer(ScopedStreamBuffer&&) = delete;
    ScopedStreamBuffer& operator=(ScopedStreamBuffer&&) = delete;

private:
    std::ios& target;
    std::streambuf* previous;
};
