#include "library/LibraryFiller.h"

#include "library/Library.h"
#include "library/ModulePlace.h"
#include "library/database/LibraryFile.h"
#include "library/database/LocalTime.h"
#include "library/sounds/SoundRecord.h"
#include "services/GlobalConfigurations.h"
#include "services/Logger.h"

namespace tonarch {

LibraryFiller::LibraryFiller(Proteus& module, std::string configuration, std::filesystem::path file)
    : module_(module),
      configuration_(std::move(configuration)),
      file_(std::move(file)),
      witness_(
          [this](const DumpList& dump, const DumpSighting& sighting) { Saw(dump, sighting); }) {}

bool LibraryFiller::Opened() {
    if (!tried_) {
        tried_ = true;
        const LibraryOpening opening = OpenLibraryFile(db_, file_);
        opened_ = opening.ok;
        if (!opening.ok) {
            // A library of a newer schema or one another program holds is left alone: nothing
            // is written into it for the rest of this run, even when the connection is open.
            db_.Close();
            TONARCH_LOG(kLogWarning, "The library is not filled: %s", opening.error);
        }
    }
    return opened_;
}

void LibraryFiller::Saw(const DumpList& dump, const DumpSighting& sighting) {
    if (wanted_ && !wanted_()) {
        return;
    }
    DumpMessages messages;
    for (const auto& block : dump) {
        if (block) {
            messages.push_back(block->Bytes());
        }
    }
    const auto record = ReadSound(messages);
    if (!record || !Opened()) {
        return;
    }
    SoundPlace place;
    if (sighting.way == DumpSighting::Way::kFromFile) {
        place = {"file", sighting.file, -1, "", -1, "", LocalTimestamp()};
    } else {
        // A module with a configuration of its own (the built-in virtual module) is a place of
        // its own: its slots are not the configuration's module's.
        GlobalConfigurations& options = GetConfigurations();
        const std::string configuration =
            options.ModuleDataIsOwn() ? configuration_ : options.ModuleConfigurationName();
        place = ModulePlace(module_, configuration, sighting.slot, LocalTimestamp());
        // A slot of a ROM is another place than the user slot of the same number.
        if (sighting.romId != 0) {
            place.kind = "rom " + std::to_string(sighting.romId);
        }
    }
    if (!Library(db_).Add(*record, place)) {
        TONARCH_LOG(kLogWarning, "The library did not take %s: %s", record->name, db_.LastError());
        return;
    }
    if (added_) {
        added_();
    }
}

}  // namespace tonarch
