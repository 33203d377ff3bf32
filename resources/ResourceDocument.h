#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "xml/XMLDocument.h"

namespace tonarch {

// What tells one resource document from another: its file, its text when there is no file, and
// the messages its failures are reported with.
struct ResourceDocumentTexts {
    std::string_view fileName;
    std::string_view defaultText;
    std::string_view createFailed;
    std::string_view loadDefaultFailed;
    std::string_view loadFailed;
    std::string_view saveFailed;
    std::string_view rootMissing;
};

// One document of the data folder that the user may edit or replace, with the flag that has it
// written back at exit.
//
// A file that fails to load leaves the document without content and is never written over: the
// user's file stays as it is until a whole new document replaces it.
class ResourceDocument {
public:
    explicit ResourceDocument(const ResourceDocumentTexts& texts) : texts_(texts) {}

    // Loads the file FindDataFile gives for reading, or the default text when there is none (and
    // marks the document changed so that it is written). Failures are reported to the user.
    void Load();
    // Writes the document to the data folder when it changed, then releases it.
    void SaveAndRelease();

    bool Exists() const { return document_.Exists(); }
    XMLDocument& Document() { return document_; }
    void MarkChanged() { changed_ = true; }

    // The root element. A missing root is reported to the user once; later it is only logged,
    // so that a broken file does not bring up a box on every look-up. Empty, silently, when the
    // document does not exist.
    XMLElement Root();

    // The child of parent with that tag (and that ID when given), made and appended when
    // missing. Failures are reported with the given messages at level -2; without messages they
    // are only logged. Empty on failure.
    XMLElement FindOrAppend(XMLNode parent, std::string_view tag,
                            std::optional<std::string_view> id, std::string_view createFailed = {},
                            std::string_view appendFailed = {});

    // The whole document as text; the default text when there is none.
    std::string GetXML() const;
    // Puts the document parsed from xml in place of this one and marks it changed. When xml does
    // not parse, that is reported and the document stays as it was.
    bool ReplaceXML(std::string_view xml);

    void ReportError(std::string_view message) const { document_.ReportError(message, -2); }

private:
    void ReportOrLog(std::string_view message) const;

    ResourceDocumentTexts texts_;
    XMLDocument document_;
    bool changed_ = false;
    bool loadFailed_ = false;
    bool rootMissingReported_ = false;
};

}  // namespace tonarch
