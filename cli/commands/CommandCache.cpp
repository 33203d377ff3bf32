// cache: the configuration cache (ROM names and parameter ranges) and the user cache (the user
// bank's names) of the configuration.
#include <filesystem>
#include <ostream>
#include <system_error>
#include <vector>

#include "catalogue/ProteusData.h"
#include "cli/commands/Commands.h"
#include "cli/output/CliConsole.h"
#include "cli/output/JsonWriter.h"
#include "cli/session/CliEnvironment.h"
#include "module/names/CacheDocument.h"
#include "module/names/CacheFiles.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"

namespace tonarch {

namespace {

// What one cache file holds, as far as "cache show" tells it.
struct CacheSummary {
    std::filesystem::path path;
    bool exists = false;
    // Set only once the file has loaded as XML and its root is the cache root element; the SIMM
    // and parameter counts are filled only after that.
    bool readable = false;
    // Filled through the error_code overload of file_size, so a size that cannot be read does not
    // throw; by the standard, that overload then returns the largest uintmax_t value.
    std::uintmax_t bytes = 0;
    // One entry per SIMM element, each read with ReadSimmCounts.
    std::vector<SimmEntry> simms;
    // Number of child elements under the parameters element; stays 0 when that element is absent.
    std::size_t parameters = 0;
};

// Fills the summary step by step and returns at the first step that fails, with only the fields
// set so far. A missing file gives exists false. A file that is not XML, or whose root is not the
// cache root, gives exists true and readable false.
CacheSummary Summarise(const std::filesystem::path& path) {
    CacheSummary summary;
    summary.path = path;
    summary.exists = CacheFileExists(path);
    if (!summary.exists) {
        return summary;
    }
    // Lets a failed size lookup go on to the XML load instead of throwing out of the command.
    std::error_code error;
    summary.bytes = std::filesystem::file_size(path, error);
    XMLDocument document;
    if (!document.Create() || !document.Load(path)) {
        return summary;
    }
    const XMLElement root = document.GetDocumentElement();
    // A well-formed XML file with another root element still counts as "not a cache file".
    if (root.GetNodeName() != kCacheRootElement) {
        return summary;
    }
    summary.readable = true;
    std::vector<XMLElement> elements;
    // The user cache holds its one SIMM element under the root; the configuration cache holds
    // them under SIMMS.
    const XMLElement simms = FindChildElement(root, kSimmsElement);
    // When no SIMMS child is found, the root itself is searched, so either layout yields its SIMM
    // rows.
    const XMLNode holder = simms.IsEmpty() ? XMLNode(root) : XMLNode(simms);
    if (holder.SelectElements("./SIMM", elements)) {
        for (const XMLElement& simm : elements) {
            summary.simms.push_back(ReadSimmCounts(simm, true));
        }
    }
    // Emptied so that no SIMM element left from the query above is counted as a parameter.
    elements.clear();
    const XMLElement parameters = FindChildElement(root, kParametersElement);
    if (!parameters.IsEmpty() && parameters.GetChildElements(elements)) {
        summary.parameters = elements.size();
    }
    return summary;
}

// The order in which kinds are listed, both in the text lines and in the fields of each JSON ROM
// object.
constexpr int kKinds[] = {kObjectPreset, kObjectInstrument, kObjectArp,
                          kObjectSetup,  kObjectDemo,       kObjectRiff};

// Writes a header line with the path and size, then one line per SIMM. Kinds with a zero count are
// left out of the line. The first kind is preceded by a space and the others by ", ".
// withParameters adds the parameter-range count.
void WriteSummaryText(std::ostream& out, const ProteusData& names, const char* title,
                      const CacheSummary& summary, bool withParameters) {
    out << title << ": " << summary.path.string();
    if (!summary.exists) {
        out << " (none)\n";
        return;
    }
    out << " (" << summary.bytes << " bytes)\n";
    if (!summary.readable) {
        out << "  not a cache file\n";
        return;
    }
    for (const SimmEntry& simm : summary.simms) {
        // Id 0 is shown as the user bank named "User". Any other id is looked up as a ROM name,
        // and an empty lookup prints "unknown".
        const std::string name = simm.id == 0 ? "User" : names.RomName(simm.id);
        out << Format("  %s %d (%s):", simm.id == 0 ? "bank" : "ROM", simm.id,
                      name.empty() ? "unknown" : name);
        bool first = true;
        for (const int kind : kKinds) {
            if (simm.CountOf(kind) > 0) {
                out << (first ? " " : ", ") << simm.CountOf(kind) << ' ' << ObjectKindPlural(kind);
                first = false;
            }
        }
        out << '\n';
    }
    if (withParameters) {
        out << "  parameter ranges: " << summary.parameters << '\n';
    }
}

// Unlike the text form, every kind is written for every SIMM, even at zero, and no ROM names are
// written. The parameter count is written for both caches.
void WriteSummaryJson(JsonWriter& json, const char* key, const CacheSummary& summary) {
    json.Key(key).BeginObject();
    json.Field("path", summary.path.string()).Field("exists", summary.exists);
    if (summary.exists) {
        json.Field("bytes", static_cast<std::int64_t>(summary.bytes))
            .Field("readable", summary.readable);
        json.Key("roms").BeginArray();
        for (const SimmEntry& simm : summary.simms) {
            json.BeginObject().Field("id", simm.id);
            for (const int kind : kKinds) {
                std::string word = ObjectKindPlural(kind);
                // Lowercases ASCII letters only, by shifting 'A'..'Z' down to 'a'..'z', so the
                // JSON keys are the lowercase plural words.
                for (char& c : word) {
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
                }
                json.Field(word, simm.CountOf(kind));
            }
            json.EndObject();
        }
        json.EndArray();
        json.Field("parameters", summary.parameters);
    }
    json.EndObject();
}

// Both files are summarised before anything is written. JSON output is one object holding the
// configuration name and the two summaries.
int Show(CommandContext& context) {
    const CacheSummary configuration = Summarise(LocateConfigurationCache());
    const CacheSummary user = Summarise(UserCachePath());
    if (context.request.options.json) {
        JsonWriter json(context.out);
        json.BeginObject().Field("configuration", GetConfigurations().ModuleConfigurationName());
        WriteSummaryJson(json, "configurationCache", configuration);
        WriteSummaryJson(json, "userCache", user);
        json.EndObject();
        context.out << '\n';
        return kCliOk;
    }
    // Show opens no module connection, so ROM names come from a ProteusData built here.
    const ProteusData names;
    context.out << "Configuration: " << GetConfigurations().ModuleConfigurationName() << '\n';
    WriteSummaryText(context.out, names, "Configuration cache", configuration, true);
    WriteSummaryText(context.out, names, "User cache", user, false);
    return kCliOk;
}

// A missing file is skipped without a message. A file that fails to remove is reported and does
// not stop the other one. The status is failed if either removal failed.
int Clear(CommandContext& context) {
    int status = kCliOk;
    for (const std::filesystem::path& path : {LocateConfigurationCache(), UserCachePath()}) {
        if (!CacheFileExists(path)) {
            continue;
        }
        std::error_code error;
        // The error_code overload reports a failure through error instead of throwing, so the
        // message can be printed.
        if (std::filesystem::remove(path, error)) {
            context.out << "removed " << path.string() << '\n';
        } else {
            context.console.Error(Format("cannot remove %s: %s", path.string(), error.message()));
            status = kCliFailed;
        }
    }
    return status;
}

int Build(CommandContext& context) {
    // Build chooses the configuration itself, as RunCache does for show and clear, before the
    // cache path is located.
    context.session.ChooseModuleConfiguration();
    // A connection builds a missing cache itself; only one that was there is built again.
    const std::filesystem::path path = LocateConfigurationCache();
    // Taken before the connection opens, because opening can create a missing cache; after that,
    // the file would always seem to have existed.
    const bool existed = CacheFileExists(path);
    ModuleConnection connection(context);
    if (!connection.Open()) {
        return kCliFailed;
    }
    if (existed) {
        // Cleared so that the detail printed on failure comes only from this build.
        context.console.ClearDetail();
        const bool built = connection.Module().Caches().BuildConfigurationCache();
        // Progress is cleared whether or not the build succeeded, before any error or summary is
        // written.
        connection.Progress().Clear();
        if (!built) {
            context.console.ErrorWithDetail("cannot build the configuration cache");
            return kCliFailed;
        }
    }
    // Requests the module's replies did not come to in time and that were sent again: 0 on a
    // link that loses nothing.
    const std::uint64_t retries = connection.Module().RetryCount();
    if (context.request.options.json) {
        JsonWriter json(context.out);
        json.BeginObject();
        // Summarised again from disk, so the output shows the file as the build left it.
        WriteSummaryJson(json, "configurationCache", Summarise(path));
        json.Field("retries", retries);
        json.EndObject();
        context.out << '\n';
    } else {
        // The connected module is passed where a ProteusData is taken, so ROM names come from the
        // module.
        WriteSummaryText(context.out, connection.Module(), "Configuration cache", Summarise(path),
                         true);
        context.out << "Requests sent again: " << retries << '\n';
    }
    return kCliOk;
}

}  // namespace

// Accepts exactly one operand, which must be build, show or clear.
std::string CheckCache(const CliRequest& request) {
    if (request.operands.size() != 1 ||
        (request.operands[0] != "build" && request.operands[0] != "show" &&
         request.operands[0] != "clear")) {
        return "cache needs one of build, show or clear";
    }
    return {};
}

// Relies on CheckCache: any action other than build or show falls through to Clear.
int RunCache(CommandContext& context) {
    const std::string& action = context.request.operands[0];
    if (action == "build") {
        return Build(context);
    }
    context.session.ChooseModuleConfiguration();
    return action == "show" ? Show(context) : Clear(context);
}

}  // namespace tonarch
