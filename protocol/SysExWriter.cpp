/*
 * Builds outgoing SysEx messages field by field. A message starts from one of the two header
 * factories and continues with chained Byte, Value14, Bytes and Text calls that append data bytes.
 * Finish adds 0xF7; calls after Finish append to an empty buffer without a header.
 */
#include "protocol/SysExWriter.h"

#include <string>
#include <utility>

#include "platform/text/TextCodec.h"
#include "protocol/SysExValue.h"

namespace tonarch {

SysExWriter SysExWriter::ModuleMessage(std::uint8_t deviceId, std::uint8_t command) {
    SysExWriter writer;
    writer.bytes_ = {SysExByte::kStart,  SysExByte::kManufacturer, SysExByte::kFamily,
                     DataByte(deviceId), SysExByte::kEditorByte,   DataByte(command)};
    return writer;
}

SysExWriter SysExWriter::UniversalMessage(std::uint8_t kind, std::uint8_t deviceId,
                                          std::uint8_t subId1, std::uint8_t subId2) {
    SysExWriter writer;
    writer.bytes_ = {SysExByte::kStart, DataByte(kind), DataByte(deviceId), DataByte(subId1),
                     DataByte(subId2)};
    return writer;
}

SysExWriter& SysExWriter::Byte(int value) {
    bytes_.push_back(DataByte(value));
    return *this;
}

SysExWriter& SysExWriter::Value14(int value) {
    // For example -1 gives 7F 7F and 300 gives 2C 02.
    const auto pair = EncodeValue14(value);
    bytes_.insert(bytes_.end(), pair.begin(), pair.end());
    return *this;
}

SysExWriter& SysExWriter::Bytes(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        bytes_.push_back(DataByte(byte));
    }
    return *this;
}

SysExWriter& SysExWriter::Text(std::string_view utf8, std::size_t width) {
    std::string text = Utf8ToCp1252(utf8);
    // The width counts bytes after conversion: "Bass" with width 6 becomes "Bass" and two spaces.
    text.resize(width, ' ');
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        bytes_.push_back(byte < 0x80 ? byte : static_cast<std::uint8_t>('?'));
    }
    return *this;
}

SysExBytes SysExWriter::Finish() {
    bytes_.push_back(SysExByte::kEnd);
    // A moved-from vector is valid but unspecified, so the clear that follows is what makes the
    // writer certainly empty.
    SysExBytes message = std::move(bytes_);
    bytes_.clear();
    return message;
}

}  // namespace tonarch
