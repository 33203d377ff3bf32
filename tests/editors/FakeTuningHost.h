/*
 * Stands in for a module behind the tuning editor. Twelve user tunings held in memory answer
 * downloads with a dump built from them, and they take uploads and single-note changes. Every
 * upload and every change batch is also kept for the tests to inspect. canDump and testUi set what
 * the capability queries report. With link false, each transfer and ParameterEdit returns false.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "editors/TuningEditorHost.h"
#include "music/TuningDump.h"

namespace tonarch {

// A module for the tuning editor in memory: twelve user tunings that take dumps and single-note
// changes as the module does, and a list of what was sent.
class FakeTuningHost : public TuningEditorHost {
public:
    struct Sent {
        int program = 0;
        std::vector<KeyTuningChange> changes;
    };

    bool CanDumpTunings() const override { return canDump; }
    bool RunsWithoutModule() const override { return testUi; }
    std::uint8_t DeviceId() const override { return 0x10; }
    // Empties the list first, so a refused request leaves it empty; a lost link or a program
    // outside 0 to 11 is refused.
    bool DownloadTuning(int program, DumpList& dump) override {
        dump.clear();
        if (!link || program < 0 || program > 11) {
            return false;
        }
        dump.push_back(MakeByteBlock(BuildTuningDump(0x10, program, tunings[Index(program)])));
        return true;
    }
    // It takes exactly one block. The upload is kept even when its bytes do not read as a tuning
    // dump, but only a dump that reads replaces the program's tuning.
    bool UploadTuning(int program, const DumpList& dump) override {
        if (!link || dump.size() != 1) {
            return false;
        }
        uploads.emplace_back(program, std::vector<std::uint8_t>(dump.front()->Bytes().begin(),
                                                                dump.front()->Bytes().end()));
        if (const auto set = ReadTuningDump(dump.front()->Bytes())) {
            tunings[Index(program)] = *set;
        }
        return true;
    }
    // Logs the batch as one Sent entry, then writes each change into the program's tuning, so
    // tests can compare the host's tunings with the editor's set.
    bool SendSingleNoteTuningChanges(int program,
                                     std::span<const KeyTuningChange> changes) override {
        if (!link) {
            return false;
        }
        sent.push_back({program, {changes.begin(), changes.end()}});
        for (const KeyTuningChange& change : changes) {
            tunings[Index(program)].tunings[static_cast<std::size_t>(change.key)] =
                FromTuningBytes(change.bytes);
        }
        return true;
    }
    bool ParameterEdit(Parameter& parameter) override {
        edits.push_back(parameter.number);
        return link;
    }
    std::shared_ptr<void> OpenTransaction() override {
        ++transactions;
        return std::make_shared<int>(0);
    }
    // Gives text such as 7:120, which lets tests read format and value back from a column head.
    std::string FormatValue(int format, std::int32_t value) const override {
        return std::to_string(format) + ":" + std::to_string(value);
    }

    static std::size_t Index(int program) { return static_cast<std::size_t>(program); }

    bool canDump = true;
    bool testUi = false;
    bool link = true;
    std::array<TuningSet, 12> tunings{};
    std::vector<Sent> sent;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> uploads;
    std::vector<std::int32_t> edits;
    int transactions = 0;
};

}  // namespace tonarch
