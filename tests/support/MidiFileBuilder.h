/*
 * Builds the bytes of a standard MIDI file in memory for tests. The constructor writes the MThd
 * header; Track and Chunk then add chunks in the order they are called, and Get or WriteTo give
 * out the result. Quantity, Join and EndOfTrack build event bytes to pass in. Because Chunk takes
 * its length separately, a test can write a length that disagrees with the data that follows.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tonarch {

// Builds the bytes of a standard MIDI file for tests: a header, then chunks of events.
class MidiFileBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;

    MidiFileBuilder(std::uint16_t format, std::uint16_t tracks, std::uint16_t division = 96) {
        Append("MThd");
        // The header length is always 6: format, track count and division, two bytes each.
        Big(6, 4);
        Big(format, 2);
        Big(tracks, 2);
        Big(division, 2);
    }

    // A chunk whose length field is the size of events.
    MidiFileBuilder& Track(const Bytes& events) { return Chunk("MTrk", events, events.size()); }
    MidiFileBuilder& Chunk(std::string_view id, const Bytes& events, std::uint64_t length) {
        Append(id);
        // The length is written as given, not as events.size(), so Track is the only path that
        // keeps them equal.
        Big(length, 4);
        bytes_.insert(bytes_.end(), events.begin(), events.end());
        return *this;
    }
    const Bytes& Get() const { return bytes_; }

    void WriteTo(const std::filesystem::path& path) const { Save(path, bytes_); }

    static void Save(const std::filesystem::path& path, const Bytes& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // A variable-length quantity.
    static Bytes Quantity(std::uint32_t value) {
        Bytes out;
        // Seven-bit groups are written most significant first, each with 0x80 set, and the last
        // without it. A group is written once any higher bit is set, so inner zero groups are
        // kept. For example, 200 gives 0x81 0x48. Only four groups fit, so bits above the 28th are
        // not written.
        for (int shift = 21; shift > 0; shift -= 7) {
            if ((value >> shift) != 0) {
                out.push_back(static_cast<std::uint8_t>(((value >> shift) & 0x7F) | 0x80));
            }
        }
        out.push_back(static_cast<std::uint8_t>(value & 0x7F));
        return out;
    }

    // Events joined: each part is a list of bytes.
    static Bytes Join(std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& part : parts) {
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    }

    // An end-of-track meta event at delta time 0.
    static Bytes EndOfTrack() { return {0x00, 0xFF, 0x2F, 0x00}; }

private:
    void Append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    void Big(std::uint64_t value, int count) {
        // Big-endian, exactly count bytes; bits above them are dropped.
        for (int i = count - 1; i >= 0; --i) {
            bytes_.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
        }
    }

    Bytes bytes_;
};

}  // namespace tonarch
