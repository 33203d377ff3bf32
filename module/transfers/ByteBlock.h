#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/threads/RefCounted.h"

namespace tonarch {

// One SysEx message of a dump, from 0xF0 to 0xF7, shared through TPtr. Appending doubles the
// capacity (or takes the size needed when that is more).
class _ByteBlock : public RefCountedObject {
public:
    _ByteBlock() = default;
    explicit _ByteBlock(std::span<const std::uint8_t> bytes) { Append(bytes); }

    void Append(std::span<const std::uint8_t> bytes);
    std::span<const std::uint8_t> Bytes() const { return {data_.get(), length_}; }
    std::span<std::uint8_t> MutableBytes() { return {data_.get(), length_}; }
    std::size_t Length() const { return length_; }
    std::size_t Capacity() const { return capacity_; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
};

// A dump in memory: its messages in order.
using DumpList = std::vector<TPtr<_ByteBlock>>;

TPtr<_ByteBlock> MakeByteBlock(std::span<const std::uint8_t> bytes);

}  // namespace tonarch
