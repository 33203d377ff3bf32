/*
 * Carries one resource document through its life: Load makes a fresh document and fills it from
 * the data file or the default text, look-ups go through Root and FindOrAppend, and SaveAndRelease
 * writes it back. Three flags steer this. changed_ decides whether anything is written;
 * loadFailed_ keeps a file that did not parse from being written over; rootMissingReported_ limits
 * the missing-root message box to one per load. ReplaceXML swaps in a parsed document and clears
 * those flags.
 */
#include "resources/ResourceDocument.h"

#include "resources/DataFiles.h"
#include "services/Logger.h"
#include "xml/XMLChildElements.h"

namespace tonarch {

void ResourceDocument::Load() {
    // A new XMLDocument and cleared flags let Load run again without state left from an earlier
    // load.
    document_ = XMLDocument();
    changed_ = false;
    loadFailed_ = false;
    rootMissingReported_ = false;
    if (!document_.Create()) {
        document_.ReportError(texts_.createFailed, -2);
        return;
    }
    const std::filesystem::path file = FindDataFile(texts_.fileName, false);
    if (file.empty()) {
        if (document_.LoadXML(texts_.defaultText)) {
            // A default document has no file yet; marking it changed has it written at exit.
            changed_ = true;
        } else {
            document_.ReportError(texts_.loadDefaultFailed, -2);
        }
        return;
    }
    if (!document_.Load(file)) {
        // loadFailed_ then stops SaveAndRelease from writing this document over the user's file.
        loadFailed_ = true;
        document_.ReportError(texts_.loadFailed, -2);
    }
}

void ResourceDocument::SaveAndRelease() {
    if (!document_.Exists()) {
        return;
    }
    // A changed document that failed to load is only logged, never saved, so edits made since then
    // are dropped rather than the user's file.
    if (changed_ && loadFailed_) {
        TONARCH_LOG(kLogWarning, "%s was not saved: it did not load", texts_.fileName);
    } else if (changed_) {
        const std::filesystem::path file = FindDataFile(texts_.fileName, true);
        // An empty path means FindDataFile has already logged why, so no second report is made.
        if (!file.empty() && !document_.Save(file)) {
            document_.ReportError(texts_.saveFailed, -2);
        }
    }
    changed_ = false;
    document_.Release();
}

XMLElement ResourceDocument::Root() {
    if (!document_.Exists()) {
        return {};
    }
    XMLElement root = document_.GetDocumentElement();
    if (root.IsEmpty()) {
        if (rootMissingReported_) {
            // Later look-ups log the same message text that the first report showed.
            TONARCH_LOG(kLogWarning, "%s", document_.DescribeError(texts_.rootMissing));
        } else {
            rootMissingReported_ = true;
            document_.ReportError(texts_.rootMissing, -2);
        }
    }
    return root;
}

void ResourceDocument::ReportOrLog(std::string_view message) const {
    if (message.empty()) {
        // Calls without messages, as from SetNames, only log, naming the file.
        TONARCH_LOG(kLogWarning, "Cannot add an element to %s", texts_.fileName);
    } else {
        document_.ReportError(message, -2);
    }
}

XMLElement ResourceDocument::FindOrAppend(XMLNode parent, std::string_view tag,
                                          std::optional<std::string_view> id,
                                          std::string_view createFailed,
                                          std::string_view appendFailed) {
    // With an id, the child must match both tag and ID; without one, the first child with the tag
    // is taken.
    XMLElement found = id ? FindChildElementById(parent, tag, *id) : FindChildElement(parent, tag);
    if (!found.IsEmpty()) {
        return found;
    }
    XMLElement made = document_.CreateElement(tag);
    // An element whose ID cannot be set is never appended, so no element lacking its ID joins the
    // document.
    if (made.IsEmpty() || (id && !made.SetAttribute("ID", *id))) {
        ReportOrLog(createFailed);
        return {};
    }
    if (!parent.AppendChild(made)) {
        ReportOrLog(appendFailed);
        return {};
    }
    // An added element is marked here, so it is saved even when the caller's next step fails.
    changed_ = true;
    return made;
}

std::string ResourceDocument::GetXML() const {
    if (!document_.Exists() || document_.GetDocumentElement().IsEmpty()) {
        // A document without a root shows as the default text, so the editor never opens empty.
        return std::string(texts_.defaultText);
    }
    return document_.GetXML();
}

bool ResourceDocument::ReplaceXML(std::string_view xml) {
    // The text is parsed into a separate document first, so a parse failure leaves document_ and
    // its flags untouched.
    XMLDocument replacement;
    if (!replacement.Create()) {
        replacement.ReportError(texts_.createFailed, -2);
        return false;
    }
    if (!replacement.LoadXML(xml)) {
        replacement.ReportError(texts_.loadFailed, -2);
        return false;
    }
    document_ = std::move(replacement);
    changed_ = true;
    // Clearing loadFailed_ lets the replacement be saved over a file that failed to load.
    loadFailed_ = false;
    rootMissingReported_ = false;
    return true;
}

}  // namespace tonarch
