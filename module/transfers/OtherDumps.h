#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "module/transfers/ByteBlock.h"
#include "module/transfers/UploadReadBack.h"

namespace tonarch {

class ModuleLink;
class ProteusData;

// One step of an arp pattern: a key offset (or one of the reserved values -49 to -52), a
// velocity, a duration code and a repeat count.
struct ArpStep {
    std::int32_t keyOffset = -52;  // "End"
    std::int32_t velocity = 0;
    std::int32_t duration = 1;
    std::int32_t repeat = 0;
    bool operator==(const ArpStep&) const = default;
};

// An arp pattern as the editor keeps it: its loop point (0 to 31), its 12-character name and its
// 32 steps.
struct ArpPattern {
    static constexpr std::size_t kSteps = 32;
    static constexpr std::size_t kNameLength = 12;
    std::int32_t loopPoint = 0;
    std::string name;
    std::array<ArpStep, kSteps> steps{};
    bool operator==(const ArpPattern&) const = default;
};

// The bank map in memory: entries 0-127 the first table, 128-255 the second.
using BankMapValues = std::array<std::int32_t, 256>;

// The dumps that are one message each (the multi setup, an arp pattern, a tuning table, the bank
// map), the edit buffer's arp pattern read through parameters, and the messages that restore the
// effects and controllers of a channel's preset, over the module link (module/link/ModuleLink.h).
class OtherDumps {
public:
    OtherDumps(ModuleLink& link, ProteusData& data);

    // Failures are shown to the user (the bank map's are logged).
    bool DownloadSetup(DumpList& dump);
    // Sends a valid setup dump; keepDeviceId writes the current device id into it, else the
    // module object adopts the dump's once it was sent. Nothing is read back: the setup editor
    // sends the current setup after every edit, and an edit is never sent twice blindly.
    bool UploadSetup(const DumpList& dump, bool keepDeviceId);
    // The same for a job (a restore, a setup file loaded, a library send): the current setup is
    // read back after the upload and sent again while it differs, up to the link's tries. False,
    // shown, naming the setup, when the module refused it or never held it.
    bool UploadSetupConfirmed(const DumpList& dump, bool keepDeviceId);
    // Whether the module's current setup is the setup dump sent just before (the device id
    // aside); the error replies that came by the read are taken.
    ReadBack ConfirmSetup(std::span<const std::uint8_t> sent);
    bool DownloadArp(std::int32_t simmId, std::int32_t arp, DumpList& dump);
    // The arp, tuning and bank map uploads are jobs' (a restore, a library send, Apply): each is
    // read back and sent again while it differs, up to the link's tries.
    bool UploadArp(std::int32_t destination, const DumpList& dump);
    bool DownloadArpPattern(std::int32_t simmId, std::int32_t arp, ArpPattern& pattern);
    bool DownloadTuning(int program, DumpList& dump);
    bool UploadTuning(int program, const DumpList& dump);
    bool DownloadBankMap(DumpList& dump);
    bool UploadBankMap(const DumpList& dump);
    bool GetBankMap(BankMapValues& values);
    bool SetBankMap(const BankMapValues& values);
    // The edit buffer's arp pattern through its parameters.
    bool ReadArpData(ArpPattern& pattern);
    // The messages that restore the effects and controllers of the FX channel's preset.
    bool BuildFxBankDump(DumpList& dump);

    // Why the last upload or download that said so failed ("the module answered with an error").
    const std::string& LastFailure() const { return lastFailure_; }

    // The texts a failed download shows: on the send, when no reply came, on an error reply.
    struct FailureTexts {
        const char* sendAction;
        const char* sendReason;
        const char* noReplyAction;
        const char* noReplyReason;
        const char* errorAction;
        const char* errorReason;
    };

private:
    // Sends request and keeps the reply that starts with pattern as one block.
    bool Download(int command, const std::optional<std::vector<std::uint8_t>>& request,
                  const std::vector<std::uint8_t>& pattern, const FailureTexts& texts,
                  DumpList& dump,
                  const std::function<bool(std::span<const std::uint8_t>)>& check = {});
    bool Fail(const char* action, const char* reason);
    // Sends an upload; error replies that came before it are forgotten, so that the read after it
    // reports only the module's answer to it.
    bool Send(std::span<const std::uint8_t> message);
    // After an upload: a round trip that brings an error reply about it, then download (quiet)
    // and same on what came back.
    ReadBack Confirm(std::span<const std::uint8_t> sent,
                     const std::function<bool(DumpList&)>& download,
                     const std::function<bool(std::span<const std::uint8_t>,
                                              std::span<const std::uint8_t>)>& same);
    // Sends an object (send shows its own failure) and confirms it until the module holds it, up
    // to the link's tries: a message lost or damaged on the way costs one more send of the whole
    // object. False, shown, naming object, when the module refused it or never held it.
    bool SendConfirmed(const char* action, const std::string& object,
                       const std::function<bool()>& send, const std::function<ReadBack()>& confirm);

    ModuleLink& link_;
    ProteusData& data_;
    std::string lastFailure_;
};

// The bank map a 519-byte bank map message carries; nothing for any other message.
std::optional<BankMapValues> DecodeBankMapValues(std::span<const std::uint8_t> message);
std::vector<std::uint8_t> EncodeBankMapValues(std::uint8_t deviceId, const BankMapValues& values);

// The MIDI Tuning Standard checksum of a bulk tuning dump: exclusive or of bytes 1 to 405, seven
// bits.
std::uint8_t TuningDumpChecksum(std::span<const std::uint8_t> dump);
inline constexpr std::size_t kTuningDumpLength = 408;

}  // namespace tonarch
