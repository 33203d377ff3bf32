#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/ProteusData.h"
#include "module/link/StackedProgress.h"

namespace tonarch {

// What the ROM names need of the module object: the module's name of one object, the
// configuration's mappings, and the user's setup names kept on this computer.
class RomNameHost {
public:
    virtual ~RomNameHost() = default;
    // An object's name from the module: false when the request fails.
    [[nodiscard]] virtual bool GetObjectName(int kind, std::int32_t romId, std::int32_t number,
                                             std::string& name) = 0;
    virtual std::string MappedObjectName(int kind, std::int32_t romId, std::int32_t index,
                                         const std::string& name) = 0;
    virtual std::vector<std::string> StoredSetupNames() = 0;
    // The names of objects 0..count-1 of a kind are asked next, in order: they may be sent ahead.
    virtual void PlanObjectNames(int kind, std::int32_t romId, std::int32_t count) {
        (void)kind;
        (void)romId;
        (void)count;
    }
    virtual void StoreSetupName(std::int32_t index, const std::string& name) = 0;
};

// The names of a ROM's (or the user bank's) objects, asked of the module one by one into the
// name sets of the module's data.
class RomNames {
public:
    RomNames(RomNameHost& host, ProteusData& data) : host_(host), data_(data) {}

    // The names of one ROM (or of the user bank); false when the ROM is not installed or a name
    // could not be read. cancelled, when given, is asked before each name: true stops there
    // with false.
    bool LoadRomNames(StackedProgress& progress, std::int32_t romId,
                      const std::function<bool()>& cancelled = {});
    bool DownloadNames(StackedProgress& progress, _SimmData& data, int kind, std::int32_t romId,
                       std::int32_t count, const std::function<bool()>& cancelled = {});

private:
    RomNameHost& host_;
    ProteusData& data_;
};

}  // namespace tonarch
