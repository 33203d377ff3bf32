// The library at 20,000 presets: variations of the virtual module's ROM presets (every tenth
// the same sound as an earlier one under another name, so that the duplicate query finds some)
// written as SysEx files and imported. Prints the import time per 1,000 files, the database's
// size, the time of a name search, a category filter and the duplicate query (the median of
// seven runs each; the goal is under 50 ms), and the memory the rows of a table of all of them
// take.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/dumps/PresetDump.h"
#include "emulator/model/ModuleModel.h"
#include "library/Library.h"
#include "library/LibraryImport.h"
#include "library/LibraryQueries.h"
#include "library/LibraryRows.h"
#include "library/database/LibraryFile.h"
#include "platform/text/Format.h"
#include "protocol/PresetDumpCodec.h"

namespace tonarch {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// 20,000 files at 500 to a folder gives the 40 folders set000 to set039; with seven runs each,
// MedianMs picks the fourth-fastest time.
constexpr int kPresets = 20000;
constexpr int kFilesPerFolder = 500;
constexpr int kRuns = 7;
constexpr double kGoalMs = 50.0;

// Wall time on the steady clock, so changes to the system clock during a run do not distort it.
double MsSince(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// The median time of kRuns runs of work, in milliseconds.
double MedianMs(const std::function<void()>& work) {
    // Each run is timed on its own and the list is sorted, so a slow first run or one outlier does
    // not move the median (index 3 of 7).
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Steady::now();
        work();
        times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Writes the presets as files, 500 to a folder; false when a file cannot be written.
bool WritePresets(const fs::path& root) {
    // Every preset the module profile's ROMs hold becomes a base; a slot for which PresetAt gives
    // nothing is passed over.
    const emulator::ModuleModel model(emulator::ArpModuleProfile());
    const PresetDumpCounts counts = emulator::CountsFor(model.Profile());
    std::vector<emulator::PresetData> bases;
    for (const auto& rom : model.Profile().roms) {
        for (int i = 0; i < rom.presets; ++i) {
            if (const auto preset = model.PresetAt(rom.id, i)) {
                bases.push_back(*preset);
            }
        }
    }
    const int baseCount = static_cast<int>(bases.size());
    for (int n = 0; n < kPresets; ++n) {
        // Every tenth is the sound of the one ten before, renamed.
        const int sound = n % 10 == 9 ? n - 9 : n;
        emulator::PresetData preset = bases[static_cast<std::size_t>(sound % baseCount)];
        // Layer 0's filter frequency and Q count the passes over the bases. With B bases, sound
        // 3B+5 is base 5 with frequency 3 and Q 0. Two sounds on the same base therefore differ
        // here as long as sound < 25,600 × B, which all 20,000 are.
        preset.Set(LAYER_FILT_FREQ, 0, (sound / baseCount) % 256);
        preset.Set(LAYER_FILT_Q, 0, (sound / baseCount / 256) % 100);
        // A category before the module's name, as the module's own names carry one.
        static const char* const kCategories[] = {"Pad", "Bass", "Lead", "Keys",
                                                  "Str", "Brs",  "Syn",  "Drm"};
        // The category comes from the sound, so a duplicate keeps its original's category. The
        // name is cut or padded to 12 characters, then gets n % 10000 as four digits.
        std::string name = std::string(kCategories[sound % 8]) + ":" + preset.Name();
        name.resize(12, ' ');
        preset.SetName(name + Format("%04d", n % 10000));
        // Preset numbers in the headers repeat every 512 files, so many files claim the same slot.
        PresetDumpHeader header;
        header.subCode = 0x01;
        header.preset = n % 512;
        header.counts = counts;
        const auto data = emulator::PresetDumpData(preset, counts);
        // The header's length is taken from the encoded data, so the two always agree.
        header.dataLength = static_cast<std::uint32_t>(data.size());
        // For n = 1234 this is set002/preset01234.syx.
        const fs::path folder = root / Format("set%03d", n / kFilesPerFolder);
        std::error_code error;
        fs::create_directories(folder, error);
        std::ofstream out(folder / Format("preset%05d.syx", n), std::ios::binary);
        // All messages of the whole dump go one after another into the same file.
        for (const auto& message : BuildWholePresetDump(bench::kDevice, true, header, data)) {
            out.write(reinterpret_cast<const char*>(message.data()),
                      static_cast<std::streamsize>(message.size()));
        }
        // The stream state is checked after the writes, so this catches a file that failed to open
        // as well as a failed write.
        if (!out) {
            return false;
        }
    }
    return true;
}

// Gives 0 when the size cannot be read, instead of throwing.
std::uintmax_t FileSize(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Strictly under 50 ms; exactly 50 misses.
const char* Verdict(double ms) {
    return ms < kGoalMs ? "meets the goal" : "MISSES the goal";
}

int Run() {
    bench::ScratchRun run("library-bench");
    if (!run.Made()) {
        return 1;
    }
    const fs::path source = run.Folder() / "presets";
    if (!WritePresets(source)) {
        std::fprintf(stderr, "the presets could not be written\n");
        return 1;
    }
    const fs::path file = run.DataFolder() / "Library.sqlite";
    SqliteDatabase db;
    // The database is opened or made in the run's data folder before the import.
    const LibraryOpening opening = OpenLibraryFile(db, file);
    if (!opening.ok) {
        std::fprintf(stderr, "%s\n", opening.error.c_str());
        return 1;
    }
    Library library(db);
    // The import is timed both as wall time and as process CPU time.
    const auto importStart = Steady::now();
    const double importCpuStart = bench::CpuSeconds();
    const ImportReport report = ImportFolder(library, source, "2026-12-14 08:00:00");
    const double importMs = MsSince(importStart);
    const double importCpuMs = (bench::CpuSeconds() - importCpuStart) * 1000.0;
    // Fewer imported files than written counts as a failure, even when the report says ok.
    if (!report.ok || report.files != kPresets) {
        std::fprintf(stderr, "the import failed: %s\n", report.error.c_str());
        return 1;
    }
    // SQLite's truncating checkpoint moves the write-ahead log into the main file and empties the
    // log. FileSize then counts the imported rows in Library.sqlite.
    db.Execute("PRAGMA wal_checkpoint(TRUNCATE)");

    // Each lambda overwrites found by reference on every run; the count from the last run is
    // copied out right after its MedianMs.
    std::size_t found = 0;
    LibrarySearch byName;
    byName.text = "pad";
    const double nameMs = MedianMs([&] { found = FindSounds(db, byName)->size(); });
    const std::size_t nameHits = found;
    LibrarySearch shortName;
    shortName.text = "ba";
    const double shortMs = MedianMs([&] { found = FindSounds(db, shortName)->size(); });
    const std::size_t shortHits = found;
    LibrarySearch byCategory;
    byCategory.category = "Bass";
    const double categoryMs = MedianMs([&] { found = FindSounds(db, byCategory)->size(); });
    const std::size_t categoryHits = found;
    const double dupsMs = MedianMs([&] { found = DuplicateSounds(db)->size(); });
    const std::size_t dupHits = found;
    std::vector<LibraryRow> rows;
    // The rows are loaded seven times; rows keeps the last load for the memory figure.
    const double rowsMs = MedianMs([&] { rows = *LoadRows(db); });

    bench::FigureTable table({"figure", "value", "note"});
    table.AddRow({"presets imported", bench::Figure(static_cast<std::size_t>(report.files)),
                  Format("%d sounds, %d seen again", report.newSounds, report.seenAgain)});
    // Dividing by 20 (20,000 / 1,000) gives the time per 1,000 files.
    table.AddRow({"import per 1,000 files",
                  bench::Figure(importMs / (kPresets / 1000.0), 0) + " ms",
                  Format("%s s in all, %s ms CPU per 1,000", bench::Figure(importMs / 1000.0, 1),
                         bench::Figure(importCpuMs / (kPresets / 1000.0), 0))});
    table.AddRow({"database size",
                  bench::Figure(static_cast<double>(FileSize(file)) / 1024.0 / 1024.0, 1) + " MB",
                  Format("%s bytes a preset", bench::Figure(FileSize(file) / kPresets))});
    table.AddRow({"name search \"pad\"", bench::Figure(nameMs, 2) + " ms",
                  Format("%u found, %s", nameHits, Verdict(nameMs))});
    table.AddRow({"name search \"ba\" (too short for the index)", bench::Figure(shortMs, 2) + " ms",
                  Format("%u found, %s", shortHits, Verdict(shortMs))});
    table.AddRow({"category filter \"Bass\"", bench::Figure(categoryMs, 2) + " ms",
                  Format("%u found, %s", categoryHits, Verdict(categoryMs))});
    table.AddRow({"duplicate query", bench::Figure(dupsMs, 2) + " ms",
                  Format("%u found, %s", dupHits, Verdict(dupsMs))});
    table.AddRow(
        {"table rows loaded", bench::Figure(rowsMs, 2) + " ms", Format("%u rows", rows.size())});
    table.AddRow({"memory of the table's rows",
                  bench::Figure(static_cast<double>(RowsMemory(rows)) / 1024.0 / 1024.0, 2) + " MB",
                  Format("%s bytes a row", bench::Figure(RowsMemory(rows) / rows.size()))});
    table.Print();
    return 0;
}

}  // namespace
}  // namespace tonarch

int main() {
    return tonarch::Run();
}
