/*
 * Grows a dump message's buffer on demand: Append reallocates only on overflow, copies the held
 * bytes over, then appends the new ones.
 */
#include "module/transfers/ByteBlock.h"

#include <algorithm>

namespace tonarch {

void _ByteBlock::Append(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    const std::size_t needed = length_ + bytes.size();
    if (needed > capacity_) {
        // Capacity 8 holding 6, plus 5 bytes: needed 11, and the doubled 16 wins; an empty block
        // takes exactly the size needed.
        const std::size_t capacity = std::max(capacity_ * 2, needed);
        auto grown = std::make_unique<std::uint8_t[]>(capacity);
        std::copy_n(data_.get(), length_, grown.get());
        data_ = std::move(grown);
        capacity_ = capacity;
    }
    std::copy(bytes.begin(), bytes.end(), data_.get() + length_);
    length_ = needed;
}

TPtr<_ByteBlock> MakeByteBlock(std::span<const std::uint8_t> bytes) {
    return TPtr<_ByteBlock>(new _ByteBlock(bytes));
}

}  // namespace tonarch
