/*
 * Reads the fields of complete SysEx messages and opens such messages after checking their
 * headers. OpenModuleMessage and OpenUniversalMessage accept only a complete message of the
 * expected kind and length. They wrap its bytes, up to the first 0xF7, in a SysExFields whose
 * reads stop before that 0xF7. The view refers to the caller's bytes, which must outlive it.
 */
#include "protocol/SysExFields.h"

#include <algorithm>
#include <string_view>

#include "platform/text/TextCodec.h"
#include "protocol/SysExFraming.h"
#include "protocol/SysExValue.h"

namespace tonarch {

std::uint8_t SysExFields::Byte(std::size_t pos) const {
    return Has(pos, 1) ? static_cast<std::uint8_t>(message_[pos] & 0x7F) : std::uint8_t{0};
}

int SysExFields::Value14(std::size_t pos) const {
    return Has(pos, 2) ? DecodeValue14(message_[pos], message_[pos + 1]) : 0;
}

std::string SysExFields::Text(std::size_t pos, std::size_t maxCount) const {
    const std::span<const std::uint8_t> rest = Rest(pos);
    // The text is cut to the bytes before 0xF7: a field of width 16 with only 10 data bytes left
    // gives 10 characters.
    const std::span<const std::uint8_t> text = rest.first(std::min(rest.size(), maxCount));
    return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

std::span<const std::uint8_t> SysExFields::Rest(std::size_t pos) const {
    if (pos >= DataEnd()) {
        return {};
    }
    return message_.subspan(pos, DataEnd() - pos);
}

std::optional<SysExFields> OpenModuleMessage(std::span<const std::uint8_t> bytes,
                                             std::uint8_t command, std::size_t minLength) {
    const auto header = ReadModuleHeader(bytes);
    if (!header || header->command != command) {
        return std::nullopt;
    }
    // ReadModuleHeader succeeds only on a complete message, so this optional is known to hold one.
    const auto message = CompleteSysEx(bytes);
    if (message->size() < minLength) {
        return std::nullopt;
    }
    return SysExFields(*message);
}

std::optional<SysExFields> OpenUniversalMessage(std::span<const std::uint8_t> bytes,
                                                std::uint8_t kind, std::uint8_t subId1,
                                                std::uint8_t subId2, std::size_t minLength) {
    const auto message = CompleteSysEx(bytes);
    // F0 kind dd subId1 subId2 F7 is the shortest.
    if (!message || message->size() < std::max<std::size_t>(minLength, 6)) {
        return std::nullopt;
    }
    const auto& m = *message;
    // The device id at m[2] must be a data byte; kind and both sub-ids must match exactly.
    if (m[1] != kind || m[2] >= 0x80 || m[3] != subId1 || m[4] != subId2) {
        return std::nullopt;
    }
    return SysExFields(m);
}

std::string WithoutTrailingSpaces(std::string text) {
    // An empty or all-space string gives npos and is erased from 0, leaving it empty.
    const auto last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

}  // namespace tonarch
