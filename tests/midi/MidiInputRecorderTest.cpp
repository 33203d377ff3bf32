/*
 * Checks how MidiInputRecorder turns raw byte deliveries into reports: short messages become
 * packed words, SysEx fills caller-queued MidiHeader buffers in order, and broken input becomes
 * error reports. Each test's recorder calls Log, which appends a Seen entry to seen_ and copies
 * the returned buffer's recorded bytes at the moment of the report, so later reuse of that memory
 * cannot change the log. Buffers are queued with AddBuffer and the recorder started before
 * anything is recorded. Stop, Reset and Discard are checked for what they hand back and what stays
 * queued.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/MidiInputRecorder.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One report as the recorder made it, with the bytes a returned buffer held at that moment.
struct Seen {
    MidiReport report;
    // Packed short-message word; Long and LongError set it to 0.
    std::uint32_t shortMessage;
    int buffer;  // index of the returned buffer, -1 for none
    Bytes bytes;

    // Defaulted equality lets EXPECT_EQ compare whole report logs field by field and in order.
    bool operator==(const Seen&) const = default;
};

// Renders a log for failure messages, one line per report giving its numeric report kind, word,
// buffer index and bytes, because Seen has no printer of its own.
std::string Describe(const std::vector<Seen>& seen) {
    std::string text;
    for (const auto& s : seen) {
        text += "\n  report " + std::to_string(static_cast<int>(s.report)) + " word " +
                std::to_string(s.shortMessage) + " buffer " + std::to_string(s.buffer) + " bytes";
        for (const auto byte : s.bytes) {
            text += " " + std::to_string(byte);
        }
    }
    return text;
}

// Builders for expected reports: short reports carry no buffer (-1, no bytes), while long reports
// carry word 0 and the buffer index with the bytes it should hold.
Seen Data(std::uint32_t word) {
    return {MidiReport::Data, word, -1, {}};
}
Seen Error(std::uint32_t word) {
    return {MidiReport::Error, word, -1, {}};
}
Seen Long(int buffer, Bytes bytes) {
    return {MidiReport::LongData, 0, buffer, std::move(bytes)};
}
Seen LongError(int buffer, Bytes bytes) {
    return {MidiReport::LongError, 0, buffer, std::move(bytes)};
}

// A recorder with four small buffers of chosen sizes, started, and a log of its reports.
class Recorder : public ::testing::Test {
protected:
    // The callback forwards to Log, so every report lands in seen_; TurnsDeliveriesIntoReports
    // builds a fresh recorder per case with the same callback instead of using this one.
    Recorder()
        : recorder_([this](MidiReport r, std::uint32_t w, MidiHeader* h) { Log(r, w, h); }) {}

    // Always starts at headers_[0], pointing each header at its 16-byte slot of memory_; lengths
    // must hold at most four entries of at most 16 each.
    void Queue(std::vector<std::uint32_t> lengths) {
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            headers_[i].data = memory_[i].data();
            headers_[i].bufferLength = lengths[i];
            headers_[i].bytesRecorded = 99;  // the recorder starts every buffer empty
            recorder_.AddBuffer(&headers_[i]);
        }
    }

    void Receive(const Bytes& bytes) { recorder_.Receive(bytes.data(), bytes.size()); }

    // Pointer subtraction turns the header back into an index, which holds only for headers inside
    // headers_; bytes are copied up to bytesRecorded when the report is made.
    void Log(MidiReport report, std::uint32_t word, MidiHeader* header) {
        Seen seen{report, word, -1, {}};
        if (header != nullptr) {
            seen.buffer = static_cast<int>(header - headers_.data());
            seen.bytes.assign(header->data, header->data + header->bytesRecorded);
        }
        seen_.push_back(seen);
    }

    // Four buffers of sixteen bytes; headers_[i] always points at memory_[i].
    std::array<std::array<std::uint8_t, 16>, 4> memory_{};
    std::array<MidiHeader, 4> headers_{};
    std::vector<Seen> seen_;
    // Declared last, so it is built after and destroyed before the arrays its queued headers point
    // into and the seen_ its callback fills.
    MidiInputRecorder recorder_;
};

TEST_F(Recorder, TurnsDeliveriesIntoReports) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> buffers;
        std::vector<Bytes> deliveries;
        std::vector<Seen> expected;
    };
    // Each case gives buffer lengths to queue, deliveries passed one per Receive call, and the
    // expected reports in order. Packed words put the status in the low byte: 90 3C 64 gives
    // 0x643C90 and C1 05 gives 0x05C1. In the broken case, 90 3C 80 is reported whole as
    // Error(0x803C90), and its 80 status, cut short by C0 05, again as Error(0x80).
    const Case cases[] = {
        {"short messages of each length become packed words",
         {},
         {{0x90, 0x3C, 0x64}, {0xC1, 0x05}, {0xF8}},
         {Data(0x643C90), Data(0x05C1), Data(0xF8)}},
        {"a SysEx fills the first buffer and comes back with its length",
         {8, 8},
         {{0xF0, 0x41, 0x10, 0xF7}},
         {Long(0, {0xF0, 0x41, 0x10, 0xF7})}},
        {"a SysEx longer than a buffer continues in the next ones",
         {4, 4, 8},
         {{0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7}},
         {Long(0, {0xF0, 1, 2, 3}), Long(1, {4, 5, 6, 7}), Long(2, {8, 0xF7})}},
        {"a SysEx that exactly fills a buffer leaves the next one queued",
         {4, 4},
         {{0xF0, 1, 2, 0xF7}, {0xF0, 3, 0xF7}},
         {Long(0, {0xF0, 1, 2, 0xF7}), Long(1, {0xF0, 3, 0xF7})}},
        {"a SysEx delivered in pieces is recorded up to its F7",
         {16},
         {{0xF0, 1, 2}, {3, 4}, {5, 0xF7}},
         {Long(0, {0xF0, 1, 2, 3, 4, 5, 0xF7})}},
        {"two SysEx in one delivery come back in two buffers",
         {8, 8},
         {{0xF0, 1, 0xF7, 0xF0, 2, 0xF7}},
         {Long(0, {0xF0, 1, 0xF7}), Long(1, {0xF0, 2, 0xF7})}},
        {"a real-time byte inside a SysEx is reported on its own",
         {8},
         {{0xF0, 1, 0xF8, 2, 0xF7}},
         {Data(0xF8), Long(0, {0xF0, 1, 2, 0xF7})}},
        {"a status byte cuts a SysEx short; the new message is read",
         {8},
         {{0xF0, 1, 2}, {0x90, 0x3C, 0x64}},
         {LongError(0, {0xF0, 1, 2}), Data(0x643C90)}},
        {"broken input is reported as an error and reading goes on",
         {},
         {{0x3C, 0x64}, {0x90, 0x3C}, {0xF7}, {0x90, 0x3C, 0x80}, {0xC0, 0x05}},
         {Error(0x643C), Error(0x3C90), Error(0xF7), Error(0x803C90), Error(0x80), Data(0x05C0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // seen_ is shared by all cases, and a new recorder per case keeps a partial message of one
        // case out of the next.
        seen_.clear();
        MidiInputRecorder recorder(
            [this](MidiReport r, std::uint32_t w, MidiHeader* h) { Log(r, w, h); });
        // Headers are reused across cases with only data and bufferLength set, so bytesRecorded
        // keeps its old value; the recorder is expected to start each buffer empty.
        for (std::size_t i = 0; i < c.buffers.size(); ++i) {
            headers_[i].data = memory_[i].data();
            headers_[i].bufferLength = c.buffers[i];
            recorder.AddBuffer(&headers_[i]);
        }
        recorder.Start();
        for (const auto& delivery : c.deliveries) {
            recorder.Receive(delivery.data(), delivery.size());
        }
        EXPECT_EQ(seen_, c.expected) << "seen:" << Describe(seen_);
        // Dropped counts messages lost for want of a start or a buffer; none of these cases may
        // lose any.
        EXPECT_EQ(recorder.Dropped(), 0u);
    }
}

TEST_F(Recorder, DropsWhatComesBeforeStartAndSysExWithoutABuffer) {
    std::atomic<std::uint64_t> total{0};
    // The second argument is an extra counter the recorder also adds its drops to: one note before
    // Start plus one SysEx with no buffer make 2.
    MidiInputRecorder recorder(
        [this](MidiReport r, std::uint32_t w, MidiHeader* h) { Log(r, w, h); }, &total);
    recorder.Receive(Bytes{0x90, 0x3C, 0x64}.data(), 3);
    recorder.Start();
    recorder.Receive(Bytes{0xF0, 1, 0xF7}.data(), 3);  // nothing queued
    recorder.Receive(Bytes{0x80, 0x3C, 0x00}.data(), 3);

    // Only the note after Start is reported; 80 3C 00 packs to 0x3C80, the zero velocity leaving
    // the top byte empty.
    EXPECT_EQ(seen_, std::vector<Seen>{Data(0x3C80)}) << "seen:" << Describe(seen_);
    EXPECT_EQ(recorder.Dropped(), 2u);
    EXPECT_EQ(total.load(), 2u);
}

TEST_F(Recorder, RunningOutOfBuffersLosesTheRestOfTheSysExOnly) {
    Queue({4});
    recorder_.Start();
    // The 4-byte buffer takes F0 1 2 3 and is returned; 4 5 F7 find no buffer and count as one
    // dropped message, not as an error report.
    Receive({0xF0, 1, 2, 3, 4, 5, 0xF7});
    Queue({8});  // comes too late for that message, in time for the next
    Receive({0xF0, 9, 0xF7});

    // The second SysEx fills headers_[0] again, since Queue always starts at index 0.
    EXPECT_EQ(seen_, (std::vector<Seen>{Long(0, {0xF0, 1, 2, 3}), Long(0, {0xF0, 9, 0xF7})}))
        << "seen:" << Describe(seen_);
    EXPECT_EQ(recorder_.Dropped(), 1u);
}

TEST_F(Recorder, StopReturnsAPartlyFilledBufferAndKeepsTheEmptyOnes) {
    Queue({8, 8});
    recorder_.Start();
    Receive({0xF0, 1, 2});
    // Stop hands back the buffer holding the unfinished SysEx as LongData with its three bytes,
    // while the untouched second buffer stays queued.
    recorder_.Stop();
    EXPECT_EQ(seen_, std::vector<Seen>{Long(0, {0xF0, 1, 2})}) << "seen:" << Describe(seen_);
    EXPECT_EQ(recorder_.QueuedBuffers(), 1u);

    Receive({0xF0, 3, 0xF7});  // stopped: dropped
    recorder_.Start();
    Receive({0xF0, 4, 0xF7});  // starts afresh, not as the rest of the stopped one
    // After restarting, buffer 1 gets only the new SysEx; the bytes sent while stopped left no
    // trace.
    EXPECT_EQ(seen_.back(), Long(1, {0xF0, 4, 0xF7})) << "seen:" << Describe(seen_);
}

TEST_F(Recorder, ResetReturnsEveryBufferAsFarAsFilled) {
    Queue({8, 8, 8});
    recorder_.Start();
    Receive({0xF0, 1, 2});
    // Reset returns every queued buffer, the partly filled one with its bytes and the others
    // empty, and leaves none queued.
    recorder_.Reset();

    EXPECT_EQ(seen_, (std::vector<Seen>{Long(0, {0xF0, 1, 2}), Long(1, {}), Long(2, {})}))
        << "seen:" << Describe(seen_);
    EXPECT_EQ(recorder_.QueuedBuffers(), 0u);
    Receive({0x90, 0x3C, 0x64});  // reset also stops
    // No new report, because Reset left the recorder stopped.
    EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(Recorder, DiscardForgetsTheBuffersWithoutReports) {
    Queue({8, 8});
    recorder_.Start();
    // Discard empties the queue without a single callback, so the caller gets no report for its
    // buffers.
    recorder_.Discard();
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(recorder_.QueuedBuffers(), 0u);
}

}  // namespace
}  // namespace tonarch
