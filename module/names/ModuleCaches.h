#pragma once

#include <filesystem>
#include <functional>

#include "catalogue/SimmData.h"
#include "module/link/RequestEngine.h"

namespace tonarch {

class ModuleIdentification;
class ModuleLink;
class ProteusData;
class RequestWindow;
class RomNames;
class XMLElement;
struct Parameter;

// What the caches need of the module object beyond the link: the ranges of the parameters asked
// without the cache, in a window of reads planned ahead, and the count of reads sent again.
class CacheHost {
public:
    virtual ~CacheHost() = default;
    // Whether the range of parameter is asked of the module (no fixed range, a parameter the
    // module has), and the read that asks it.
    virtual bool AsksModuleForRange(const Parameter& parameter) const = 0;
    virtual RequestEngine::Read RangeRead(std::int32_t number) const = 0;
    virtual bool ParameterRequestWithMinMaxNoCache(Parameter& parameter) = 0;
    virtual RequestWindow& ReadWindow() = 0;
    virtual std::uint64_t RetryCount() const = 0;
};

// What a window shows of a configuration cache build: told when one starts (before its progress)
// and when it ends, and asked between objects whether the user cancelled it. Each may be empty.
struct CacheBuildWatch {
    std::function<void()> started;
    std::function<bool()> cancelled;
    // built: the file was written; cancelled: the user stopped the build, which wrote nothing.
    std::function<void(bool built, bool cancelled)> ended;
};

// The module object's caches: the configuration cache (the names of the ROMs and the ranges of
// the parameters, kept between connections under the configuration's name) and the user cache
// (the user bank's names, when the option CacheUserBanks is on). The module object owns it; it
// asks the module over the module link, through the ROM names and identification parts.
class ModuleCaches {
public:
    ModuleCaches(ModuleLink& link, ProteusData& data, CacheHost& host, RomNames& names,
                 ModuleIdentification& identification)
        : link_(link), data_(data), host_(host), names_(names), identification_(identification) {}

    // The names of the ROMs and the ranges of the parameters, in memory for this connection:
    // from the configuration cache, which is built first when there is none, when it cannot be
    // read, or when the ROMs changed and the user wants it rebuilt.
    bool LoadConfigurationCache();
    // Asks the module for the names of every ROM and the range of every parameter and writes
    // them to the configuration cache; true when the file was written. A build the watch's
    // cancelled stops between objects and writes nothing (the file, if any, stays as it was).
    bool BuildConfigurationCache();
    void SetBuildWatch(CacheBuildWatch watch) { watch_ = std::move(watch); }
    // The user bank's names from the user cache; true only when the file held the names of this
    // user bank.
    bool LoadUserCache();
    // Writes the user bank's names to the user cache; true when the file was written.
    bool SaveUserCache();
    // For work without a module (name files when none answers): the names of the configuration
    // cache and of the user cache as they were last seen, each ROM and the user bank made from
    // the counts the files hold. False when there is no configuration cache to read.
    bool LoadWithoutModule();

    // Whether the first connection under a configuration says that it reads the module's ROMs.
    void SetAnnounceCacheBuild(bool announce) { announceCacheBuild_ = announce; }

    // A connection starts with no user names read.
    void ForgetUserNames() { userNamesComplete_ = false; }
    // The user bank's names were read whole, from the module or the user cache.
    void MarkUserNamesComplete() { userNamesComplete_ = true; }
    // At disconnection: the user names go to the user cache when they were read whole.
    void SaveUserNamesAtDisconnection();

private:
    // The build itself, asking cancelHook between objects; cancelled is set when it said yes.
    bool BuildAndWrite(const std::function<bool()>& cancelHook, bool& cancelled);

    enum class CacheReadResult { kRead, kNotACache, kFailed };
    // Reads the configuration cache file. kNotACache (nothing shown) when the file cannot be
    // parsed or lacks the parts of a configuration cache; kFailed when a failure was reported.
    CacheReadResult ReadConfigurationCache(const std::filesystem::path& path);
    bool ReadCachedSimms(const XMLElement& simms);
    // The name sets a SIMM element of a cache file is read into: the installed ROM (or user
    // bank) with its id. Without a module (TestUI) one is made from the element's counts.
    _SimmData* CachedSimmData(const SimmEntry& counts, bool isRom);

    ModuleLink& link_;
    ProteusData& data_;
    CacheHost& host_;
    RomNames& names_;
    ModuleIdentification& identification_;
    bool announceCacheBuild_ = true;
    // The caches are read without a module: the files say which ROMs there are.
    bool withoutModule_ = false;
    // The user bank's names were read whole during this connection (from the module or the user
    // cache): only then may the disconnection write them to the user cache.
    bool userNamesComplete_ = false;
    CacheBuildWatch watch_;
};

}  // namespace tonarch
