#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "xml/XMLElement.h"
#include "xml/XMLNode.h"
#include "xml/XMLParseError.h"

namespace tonarch {

struct XMLDocumentState;

// One XML document: loaded from a file or a text, queried and changed through its nodes, saved
// whole. A copy refers to the same document. White space and comments are kept, so a document
// that is loaded and saved comes out as it went in (attribute quotes and the declaration's form
// aside); nothing is indented. Only files are read: no DTD or external entity is ever fetched.
// Text is UTF-8 inside; files are always written as UTF-8.
//
// Every operation is safe on a document that was never created: it fails or returns nothing.
class XMLDocument {
public:
    // A file larger than this is not read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

    XMLDocument() = default;
    XMLDocument(const XMLDocument&) = default;
    XMLDocument(XMLDocument&&) noexcept = default;
    XMLDocument& operator=(const XMLDocument&) = default;
    XMLDocument& operator=(XMLDocument&&) noexcept = default;
    virtual ~XMLDocument();

    // Makes an empty document (no root yet). True when there is one afterwards.
    bool Create();
    bool Exists() const { return state_ != nullptr; }
    // Forgets the document; nodes still held keep their part of it alive.
    void Release() { state_.reset(); }

    // Parses a whole document into place of the current one. On any failure the current content
    // stays as it was (never a part of the new one) and the reason is kept for ReportError.
    bool Load(const std::filesystem::path& file);
    bool LoadXML(std::string_view text);
    // Writes the document to file by replacing the file atomically.
    bool Save(const std::filesystem::path& file) const;

    XMLElement GetDocumentElement() const;
    // The document node itself, to query or navigate from the top.
    XMLNode AsNode() const;
    std::string GetXML() const;

    // New detached nodes; empty on failure (for an element, also a tag that is not an XML name).
    XMLElement CreateElement(std::string_view tagName);
    XMLCDATASection CreateCDATASection(std::string_view text);

    // The reason the last Load, LoadXML or Save failed; code 0 when it was not a parse error.
    XMLParseError LastError() const;
    // message with the details of the last failure.
    std::string DescribeError(std::string_view message) const;
    // Reports a failed operation of this document: a negative level shows the text to the user
    // (and logs it as a warning), any other level only logs it at that level.
    void ReportError(std::string_view message, int level) const;

private:
    friend class XMLNode;
    explicit XMLDocument(std::shared_ptr<XMLDocumentState> state) : state_(std::move(state)) {}
    bool Parse(std::string_view text, std::string url);

    std::shared_ptr<XMLDocumentState> state_;
};

}  // namespace tonarch
