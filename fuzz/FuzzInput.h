#pragma once

// Splits a fuzzer's input into a few control bytes and the rest, so one input can say both what
// to feed and how to feed it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zob::fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : _data(reinterpret_cast<const char*>(data)), _size(size) {}

    // The next control byte, 0 once the input is used up.
    std::uint8_t Byte() {
        if (_at >= _size) return 0;
        return static_cast<std::uint8_t>(_data[_at++]);
    }
    std::string_view Rest() const { return {_data + _at, _size - _at}; }
    std::string_view All() const { return {_data, _size}; }

private:
    const char* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

}  // namespace zob::fuzz
