#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "module/transfers/ByteBlock.h"
#include "protocol/ProteusProtocol.h"

namespace tonarch {

class ModuleLink;
struct Parameter;
class ProteusData;
class StackedProgress;

// What a layer's general section says about the layer's instrument and key range.
struct LayerData {
    std::int32_t romId = 0;
    std::int32_t instrument = 0;
    std::int32_t keyLow = 0;
    std::int32_t keyHigh = 0;
    std::int32_t nonTranspose = 0;
    std::int32_t transpose = 0;
};

struct RiffData {
    std::int32_t romId = 0;
    std::int32_t number = 0;
    std::string name;
};

// Preset dumps between the editor and the module: whole presets with their handshakes in both
// directions, single sections, and the small operations built on sections (layer data, riff
// data, muting a layer), over the module link (module/link/ModuleLink.h).
class DumpTransfers {
public:
    // Asked which layer a section goes to when none was given; nothing means the user cancelled.
    using ChooseLayer = std::function<std::optional<int>()>;

    DumpTransfers(ModuleLink& link, ProteusData& data);

    // What the dumps take from and tell the module's other parts, which the module object
    // gives: the basic channel's preset as the setup buffer holds it, and that a whole preset
    // dump went out (a real unit ignores edits after one until it is told again which channel
    // and preset they address). Without them no preset counts as the channel's and no one is
    // told.
    void SetChannelPresetSource(std::function<bool(Parameter&)> source) {
        channelPreset_ = std::move(source);
    }
    void SetWholePresetDumpNote(std::function<void()> note) {
        wholePresetDumpSent_ = std::move(note);
    }

    // A whole preset (sub-codes 0x02 handshaken, 0x04 unacknowledged) or one section (0x10-0x14,
    // 0x20-0x25 with a layer) of preset of SIMM simmId (-1 of SIMM 0: the edit buffer); failures
    // are shown to the user.
    bool DownloadPreset(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                        bool showProgress, DumpList& dump);
    bool DownloadWholePreset(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                             bool showProgress, DumpList& dump);
    bool DownloadShortPreset(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                             DumpList& dump);
    // Sends a dump; with rewrite, for user preset preset (and layer; -1 asks the user).
    bool UploadPreset(bool rewrite, std::int32_t preset, int layer, const DumpList& dump,
                      bool quiet);
    bool UploadShortPreset(std::span<const std::uint8_t> message);
    bool SendHandshake(Handshake code, int packet = 0);
    bool DownloadLayerData(std::int32_t simmId, std::int32_t preset, int layer, LayerData& data);
    bool DownloadRiffData(std::int32_t simmId, std::int32_t preset, RiffData& riff);
    bool MuteLayer(int layer, bool mute);
    void UnmuteAllLayers();
    // After the edit buffer was replaced (another preset, an upload), the remembered
    // instruments belong to a preset that is gone: drop them without uploading anything.
    void ForgetMutes() { muteMemory_.fill(0); }
    bool AnyLayerMuted() const;

    // The user interface's "Choose Layer" question.
    void SetChooseLayer(ChooseLayer choose) { chooseLayer_ = std::move(choose); }
    // The instrument a muted layer had, 0 when the layer is not muted.
    std::int32_t MutedInstrument(int layer) const;

    // Takes module messages of a transfer that arrive while no wait is registered (several
    // blocks in one input buffer), so that none is lost; false for anything else.
    bool TakeUnmatched(std::span<const std::uint8_t> message);

    // While one lives, a transfer runs: the messages of it that arrive with no wait registered
    // are kept for NextMessage, and dropped when it ends.
    class TransferScope {
    public:
        explicit TransferScope(DumpTransfers& transfers);
        ~TransferScope();
        TransferScope(const TransferScope&) = delete;
        TransferScope& operator=(const TransferScope&) = delete;

    private:
        DumpTransfers& transfers_;
        bool outer_;  // a scope inside another leaves the transfer running when it ends
    };

    enum class Next { kMessage, kNoReply, kErrorReply };
    // The next message of the transfer: one that arrived earlier, else the reply to a wait.
    Next NextMessage(std::span<const std::uint8_t> trace, bool longWait,
                     std::vector<std::uint8_t>& message);

private:
    // How one try of a whole-preset transfer ended: whole; with a message of it lost, late,
    // damaged or cut off by the module (worth trying again from its start); refused by the module
    // once it had all of it; or with the port gone.
    enum class TryEnd { kDone, kLost, kRefused, kBroken };

    bool ShortDownload(int subCode, std::int32_t simmId, std::int32_t preset, int layer,
                       DumpList& dump, bool show);
    TryEnd DownloadOnce(std::span<const std::uint8_t> request, bool handshaken, bool patient,
                        StackedProgress& progress, DumpList& dump, std::string& reason);
    bool UploadWholePreset(std::vector<std::vector<std::uint8_t>>& messages, bool quiet);
    TryEnd UploadOnce(const std::vector<std::vector<std::uint8_t>>& messages, std::string& reason);
    // After an upload's EOF: the preset the module now holds, read whole, is the one sent.
    TryEnd ReadPresetBack(const std::vector<std::vector<std::uint8_t>>& messages,
                          std::string& reason);
    TryEnd SendAndAwait(const std::vector<std::uint8_t>& message, bool header, std::string& reason);
    // Runs a whole-preset transfer's tries, beforeRetry and a settled line before each later
    // one; true once one was whole, false (the module's transfer cancelled) when none was.
    bool RunTries(const std::function<TryEnd()>& once,
                  const std::function<void(int attempt, int tries)>& beforeRetry);
    // Ends a try that went wrong and lets what the module still sends of it pass, for longer
    // before each later try, so that a busy link has time to empty.
    void SettleBeforeTry(int attempt);
    bool Fail(const char* action, const std::string& reason, bool show = true);
    bool Cancel();
    bool IsChannelPreset(std::int32_t simmId, std::int32_t preset);
    bool ReadLayerGeneral(int layer, std::vector<std::uint8_t>& section);

    void NoteWholePresetDump() {
        if (wholePresetDumpSent_) {
            wholePresetDumpSent_();
        }
    }

    ModuleLink& link_;
    ProteusData& data_;
    std::function<bool(Parameter&)> channelPreset_;
    std::function<void()> wholePresetDumpSent_;
    ChooseLayer chooseLayer_;
    std::array<std::int32_t, 4> muteMemory_{};
    // Set while a download or upload runs: only then are unmatched messages kept.
    bool transferring_ = false;
    std::deque<std::vector<std::uint8_t>> early_;
    // Whether the last whole-preset download failed because the module went silent.
    bool lastDownloadSilent_ = false;
};

}  // namespace tonarch
