#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FaultFixture.h"

namespace tonarch::faults {

// Each fault the virtual module can put on the wire, once, at one message.
enum class Fault {
    kDrop,             // a message of the module's never arrives
    kDelayWithin,      // arrives later, within the time-out
    kDelayBeyond,      // arrives after every time-out
    kDuplicate,        // arrives twice
    kCorrupt,          // arrives with its checksum (or packet number) wrong
    kJoin,             // arrives in one input buffer with the next
    kErrorReply,       // the module answers a request with an error
    kNak,              // the module refuses a block of an upload once
    kWait,             // the module asks the editor to wait before a block's ACK
    kCancel,           // the module cancels a preset dump
    kDisconnect,       // the port goes away after the module sent the message
    kLostOnTheWay,     // a message of the editor's never reaches the module
    kCorruptOnTheWay,  // a message of the editor's reaches the module damaged
};

inline constexpr Fault kAllFaults[] = {
    Fault::kDrop,           Fault::kDelayWithin, Fault::kDelayBeyond, Fault::kDuplicate,
    Fault::kCorrupt,        Fault::kJoin,        Fault::kErrorReply,  Fault::kNak,
    Fault::kWait,           Fault::kCancel,      Fault::kDisconnect,  Fault::kLostOnTheWay,
    Fault::kCorruptOnTheWay};

enum class Position { kFirst, kMiddle, kLast };

const char* FaultName(Fault fault);
const char* PositionName(Position position);

// Where a position falls in a list of n candidates.
std::size_t IndexOf(Position position, std::size_t n);

// What a fault-free run of an operation did, from the same start.
struct Baseline {
    bool ok = false;
    std::string result;
    std::string failure;  // why it failed, when it did
    ModuleMemory before;
    ModuleMemory after;
    FolderFiles filesBefore;
    FolderFiles filesAfter;
    std::vector<SysExBytes> sent;      // by the module
    std::vector<SysExBytes> received;  // by the module, from the editor
    std::uint32_t durationMs = 0;
};

// The messages of a fault-free run the fault can be put on (their indexes in the run's
// traffic), empty when it cannot be put on any.
std::vector<std::size_t> Candidates(const Operation& operation, Fault fault,
                                    const Baseline& baseline);

// Arms the fault on the candidate at index (an index of Candidates).
void Arm(emulator::FaultPlan& plan, Fault fault, std::size_t messageIndex,
         const Operation& operation, const Baseline& baseline);

// However a fault falls, an operation ends within this much protocol time more than it takes
// without one: every read's tries and a transfer's resends fit in it.
inline constexpr std::uint32_t kMostExtraMs = 60000;

// A message of the editor's lost or damaged on the way that the module answers with nothing and
// the operation does not read back: the editor cannot tell, and may report success with the
// module as it was.
bool Unnoticed(const Operation& operation, Fault fault, const Baseline& baseline,
               std::size_t messageIndex);

// Whether a whole-module job must end as its fault-free run did with this fault: a message lost,
// late past every time-out or damaged, that the receiver can notice.
bool MustRecover(const Operation& operation, Fault fault, const Baseline& baseline,
                 std::size_t messageIndex);

// Each user object is as it was or as the fault-free run left it; the current setup and the
// edit buffer too while the port was kept, and the user arps unless they were written value by
// value when the port went.
void ExpectUnchangedOrMeant(const ModuleMemory& before, const ModuleMemory& meant,
                            const ModuleMemory& after, bool portKept, bool arpStepByStep = false);
// Each file is as it was or as the fault-free run left it (or, for a cache filled as replies
// come, part of it): none half-written, none left over.
// Takes the kept copies of the module's own current setup and edit preset (the data folder's
// "Kept" folder) out of files, once checked whole and named in told.
void TakeKeptPutBack(FolderFiles& files, const std::string& told);
void ExpectFilesUnchangedOrMeant(const FolderFiles& before, const FolderFiles& meant,
                                 const FolderFiles& after, bool keepsWhatCame);

// Runs one operation with one fault at one message and checks how it ended; failures name all
// three.
class FaultCheck : public FaultRun {
protected:
    // The fault-free run of the operation (made once per operation and program), and a fresh
    // module and module object after it.
    const Baseline& BaselineOf(const Operation& operation);
    // Prepares, arms the fault at the message, runs and checks; describe names the row.
    void RunWithFault(const Operation& operation, Fault fault, std::size_t messageIndex,
                      const std::string& describe);
    // A fresh module and module object, connected from the caches.
    void Restart();
};

}  // namespace tonarch::faults
