// Fuzz driver for the readers of the configuration and user caches, on documents with any
// elements and attribute values: whatever the document, nothing crashes, and what is read holds:
// - every SIMM's names are read into name sets sized by its element counts, each name at most 16
//   characters, and written out and read again as the same names (a hand edit that a rewrite
//   would change, such as a byte that is not UTF-8 or a form feed, is made so as it is read);
// - every parameter's range, default and value are 16-bit numbers, and the ranges written out
//   read back as the same ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/SimmData.h"
#include "fuzz/FuzzChecks.h"
#include "module/names/CacheDocument.h"
#include "xml/XMLDocument.h"
#include "xml/XMLEncoding.h"

namespace {

using tonarch::_SimmData;

using tonarch::fuzz::Check;

using tonarch::fuzz::Fits16;

using tonarch::fuzz::CountChars;

tonarch::XMLDocument EmptyCache() {
    tonarch::XMLDocument document;
    Check(document.Create() && document.LoadXML(tonarch::kCacheDocumentText));
    return document;
}

void CheckSimm(const tonarch::XMLElement& simm) {
    const tonarch::SimmEntry counts = tonarch::ReadSimmCounts(simm, true);
    Check(Fits16(counts.id));
    _SimmData data(counts.id, counts.presets, counts.instruments, counts.arps, counts.setups,
                   counts.demos, counts.riffs, true);
    int failedKind = 0;
    if (!tonarch::ReadSimmNames(data, simm, counts, failedKind)) {
        return;
    }
    tonarch::XMLDocument written = EmptyCache();
    tonarch::XMLElement root = written.GetDocumentElement();
    tonarch::XMLElement copy = written.CreateElement("SIMM");
    Check(root.AppendChild(copy));
    for (int kind = tonarch::kFirstObjectKind; kind <= tonarch::kLastObjectKind; ++kind) {
        const auto* names = data.Names(kind);
        Check(names->Count() == counts.CountOf(kind));
        for (std::int32_t i = 0; i < names->Count(); ++i) {
            Check(CountChars(names->Name(i)) <= _SimmData::kNameLength);
        }
        Check(tonarch::WriteObjectNames(data, kind, copy));
    }
    _SimmData again(counts.id, counts.presets, counts.instruments, counts.arps, counts.setups,
                    counts.demos, counts.riffs, true);
    Check(tonarch::ReadSimmNames(again, copy, tonarch::ReadSimmCounts(copy, true), failedKind));
    for (int kind = tonarch::kFirstObjectKind; kind <= tonarch::kLastObjectKind; ++kind) {
        for (std::int32_t i = 0; i < data.Names(kind)->Count(); ++i) {
            const std::string_view name = data.Names(kind)->Name(i);
            Check(again.Names(kind)->Name(i) == name);
        }
    }
}

tonarch::ParameterTable Catalogue() {
    tonarch::ParameterTable table;
    tonarch::ProteusData::AddCatalogue(table, true);
    return table;
}

void CheckParameters(const tonarch::XMLElement& parameters) {
    tonarch::ParameterTable ranges = Catalogue();
    if (tonarch::ReadParameters(ranges, parameters, tonarch::ParameterForm::kRanges)) {
        for (const auto& [number, record] : ranges) {
            Check(Fits16(record.minimum) && Fits16(record.maximum) && Fits16(record.defaultValue));
        }
        tonarch::XMLDocument written = EmptyCache();
        tonarch::XMLElement copy = written.CreateElement("PARAMETERS");
        Check(written.GetDocumentElement().AppendChild(copy));
        Check(tonarch::WriteParameters(ranges, copy, tonarch::ParameterForm::kRanges));
        tonarch::ParameterTable again = Catalogue();
        Check(tonarch::ReadParameters(again, copy, tonarch::ParameterForm::kRanges));
        for (const auto& [number, record] : ranges) {
            const tonarch::Parameter* read = again.Find(number);
            Check(read != nullptr && read->minimum == record.minimum &&
                  read->maximum == record.maximum && read->defaultValue == record.defaultValue &&
                  read->readOnly == record.readOnly);
        }
    }
    tonarch::ParameterTable values = Catalogue();
    if (tonarch::ReadParameters(values, parameters, tonarch::ParameterForm::kValues)) {
        for (const auto& [number, record] : values) {
            Check(Fits16(record.value) && Fits16(record.romId));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    tonarch::XMLDocument document;
    document.Create();
    if (!document.LoadXML(tonarch::DecodeXMLBytes(input))) {
        return 0;
    }
    const tonarch::XMLElement root = document.GetDocumentElement();
    std::vector<tonarch::XMLElement> simms;
    root.SelectElements("./SIMMS/SIMM", simms);
    for (const auto& simm : simms) {
        CheckSimm(simm);
    }
    std::vector<tonarch::XMLElement> parameters;
    root.SelectElements("./PARAMETERS", parameters);
    for (const auto& element : parameters) {
        CheckParameters(element);
    }
    return 0;
}
