#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/database/SqliteDatabase.h"
#include "library/sounds/SoundPlace.h"
#include "library/sounds/SoundRecord.h"

namespace tonarch {

// The changes to the library: objects added where they were seen, and what the user keeps on
// them. Each change is one transaction: a failure part way leaves the library as it was before
// it, and says why in the database's LastError.
class Library {
public:
    explicit Library(SqliteDatabase& db) : db_(db) {}

    // Adds the object (once for each fingerprint), the name it has here and the place; a place
    // seen again only has its date renewed. The object's id and whether it is new, or nothing.
    struct Added {
        std::int64_t id = 0;
        bool isNew = false;
    };
    std::optional<Added> Add(const SoundRecord& record, const SoundPlace& place);

    bool SetTag(std::int64_t sound, std::string_view tag, bool on);
    bool SetFavourite(std::int64_t sound, bool favourite);
    bool SetNote(std::int64_t sound, std::string_view note);

    SqliteDatabase& Database() { return db_; }

private:
    std::optional<Added> FindOrInsertSound(const SoundRecord& record, const std::string& seen);
    bool AddName(std::int64_t sound, std::string_view name);
    bool AddPlace(std::int64_t sound, const SoundPlace& place);

    SqliteDatabase& db_;
};

}  // namespace tonarch
