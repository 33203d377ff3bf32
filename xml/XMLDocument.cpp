#include "xml/XMLDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/UserMessages.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Format.h"
#include "services/LogLine.h"
#include "services/Logger.h"
#include "xml/XMLDocumentState.h"
#include "xml/XMLEncoding.h"
#include "xml/XMLNodeAccess.h"
#include "xml/XmlSpace.h"

namespace tonarch {

namespace {

// Comments, processing instructions, the declaration, the document type and blank text are all
// kept, so that a document is saved as it was loaded. The document type is kept as text only:
// nothing it names is fetched and none of its entities is expanded.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata |
                                   pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                                   pugi::parse_doctype;

// Our own error codes follow the parser's status numbers.
constexpr int kErrorSecondRoot = pugi::status_no_document_element + 1;

// The start of the markup of a node the parser placed at offset (its name or its content).
std::size_t MarkupStart(std::string_view text, std::size_t offset) {
    const std::size_t open = text.substr(0, offset).rfind('<');
    return open == std::string_view::npos ? offset : open;
}

// The parser drops the blank text between the nodes at the top of a document (around the root
// element); putting it back as text nodes lets a save write the file as it was.
void RestoreBlanksAtTheTop(pugi::xml_document& tree, std::string_view text) {
    for (pugi::xml_node child = tree.first_child(); child; child = child.next_sibling()) {
        const std::ptrdiff_t offset = child.offset_debug();
        if (offset < 0 || static_cast<std::size_t>(offset) > text.size()) {
            continue;
        }
        const std::size_t end = MarkupStart(text, static_cast<std::size_t>(offset));
        std::size_t start = end;
        while (start > 0 && IsXmlSpace(text[start - 1])) {
            --start;
        }
        if (start < end) {
            tree.insert_child_before(pugi::node_pcdata, child)
                .set_value(std::string(text.substr(start, end - start)).c_str());
        }
    }
    std::size_t start = text.size();
    while (start > 0 && IsXmlSpace(text[start - 1])) {
        --start;
    }
    if (start < text.size() && tree.first_child()) {
        tree.append_child(pugi::node_pcdata).set_value(std::string(text.substr(start)).c_str());
    }
}

// What character references put into an element's text that a written document cannot read
// back as it was: a carriage return ("&#13;"; the parser turns the file's own line ends into
// line feeds) would stand raw and come back a line feed, and a null character ("&#0;", which
// XML does not allow) ends the text, leaving an empty text that is written as nothing. So a
// carriage return becomes the line feed it will read back as ("\r\n" one), and an empty text
// goes.
void KeepTextsAsTheyWillBeWritten(pugi::xml_node top) {
    std::vector<pugi::xml_node> pending{top};
    std::vector<pugi::xml_node> empty;
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                pending.push_back(child);
                continue;
            }
            if (child.type() != pugi::node_pcdata) {
                continue;
            }
            const std::string_view value(child.value());
            if (value.empty()) {
                empty.push_back(child);
            } else if (value.find('\r') != std::string_view::npos) {
                std::string lineFeeds;
                lineFeeds.reserve(value.size());
                for (std::size_t i = 0; i < value.size(); ++i) {
                    if (value[i] != '\r') {
                        lineFeeds += value[i];
                    } else if (i + 1 >= value.size() || value[i + 1] != '\n') {
                        lineFeeds += '\n';
                    }
                }
                child.set_value(lineFeeds.c_str());
            }
        }
    }
    for (const pugi::xml_node& text : empty) {
        text.parent().remove_child(text);
    }
}

// The parser accepts several root elements; a document has exactly one. Returns the offset of
// the second one.
std::optional<std::size_t> SecondRootOffset(const pugi::xml_document& tree, std::string_view text) {
    bool seenRoot = false;
    for (pugi::xml_node child = tree.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (seenRoot) {
            const std::ptrdiff_t offset = child.offset_debug();
            return offset < 0 ? 0 : MarkupStart(text, static_cast<std::size_t>(offset));
        }
        seenRoot = true;
    }
    return std::nullopt;
}

// Documents are written as UTF-8 whatever they were read from, so the declaration must say so.
void DeclareUtf8(pugi::xml_document& tree) {
    for (pugi::xml_node child = tree.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_declaration) {
            pugi::xml_attribute encoding = child.attribute("encoding");
            if (encoding && !IsUtf8EncodingName(encoding.value())) {
                encoding.set_value("UTF-8");
            }
            return;
        }
    }
}

XMLParseError FileError(int code, const std::filesystem::path& file, std::string reason) {
    XMLParseError error;
    error.code = code;
    error.reason = std::move(reason);
    error.url = file.string();
    return error;
}

// The bytes of a regular file; anything else (a folder, a device, a pipe) is refused.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file,
                                           XMLParseError& error) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.IsOpen()) {
        error = FileError(errno == ENOENT ? pugi::status_file_not_found : pugi::status_io_error,
                          file, Format("Cannot open the file: %s", std::strerror(errno)));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = FileError(pugi::status_io_error, file, "Not a file");
        return std::nullopt;
    }
    std::string problem;
    std::optional<std::string> bytes = ReadWholeFile(fd.Get(), XMLDocument::kMaxFileBytes, problem);
    if (!bytes) {
        error = FileError(pugi::status_io_error, file, "Cannot read the file: " + problem);
    }
    return bytes;
}

void ShowAndLog(const std::string& text) {
    const std::string shown = TruncateToChars(text, kLogLineCapacity - 1);
    TONARCH_LOG(kLogWarning, "%s", shown);
    GetUserMessages().Show(nullptr, "Tonarch", shown, kMessageBoxOk);
}

}  // namespace

XMLDocument::~XMLDocument() = default;

bool XMLDocument::Create() {
    auto state = std::make_shared<XMLDocumentState>();
    state->storage = std::make_shared<XMLStorage>();
    state->storage->owner = state;
    state_ = std::move(state);
    return true;
}

bool XMLDocument::Load(const std::filesystem::path& file) {
    if (!state_) {
        return false;
    }
    const std::optional<std::string> bytes = ReadRegularFile(file, state_->error);
    return bytes && Parse(DecodeXMLBytes(*bytes), file.string());
}

bool XMLDocument::LoadXML(std::string_view text) {
    return state_ && Parse(text, {});
}

bool XMLDocument::Parse(std::string_view text, std::string url) {
    auto storage = std::make_shared<XMLStorage>();
    pugi::xml_document& tree = storage->Tree();
    const pugi::xml_parse_result result =
        tree.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        state_->error = XMLParseError::AtOffset(result.status, result.description(), text,
                                                static_cast<std::size_t>(result.offset));
        state_->error.url = std::move(url);
        return false;
    }
    if (const std::optional<std::size_t> second = SecondRootOffset(tree, text)) {
        state_->error = XMLParseError::AtOffset(
            kErrorSecondRoot, "Only one top level element is allowed in an XML document", text,
            *second);
        state_->error.url = std::move(url);
        return false;
    }
    if (text.find("&#") != std::string_view::npos) {
        for (pugi::xml_node child = tree.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element) {
                KeepTextsAsTheyWillBeWritten(child);
            }
        }
    }
    RestoreBlanksAtTheTop(tree, text);
    DeclareUtf8(tree);
    storage->owner = state_;
    state_->storage = std::move(storage);
    state_->error = {};
    return true;
}

bool XMLDocument::Save(const std::filesystem::path& file) const {
    if (!state_) {
        return false;
    }
    state_->error = {};
    std::string problem;
    if (!ReplaceFileAtomically(file, GetXML(), problem)) {
        TONARCH_LOG(kLogWarning, "Cannot save the XML document: %s", problem);
        return false;
    }
    return true;
}

XMLElement XMLDocument::GetDocumentElement() const {
    if (!state_) {
        return {};
    }
    XMLStorage& storage = *state_->storage;
    for (pugi::xml_node child = storage.FirstChildOf(storage.DocumentNode()); child;
         child = storage.NextSiblingOf(child)) {
        if (child.type() == pugi::node_element) {
            return XMLNodeAccess::Make(state_->storage, child);
        }
    }
    return {};
}

XMLNode XMLDocument::AsNode() const {
    return state_ ? XMLNodeAccess::Make(state_->storage, state_->storage->DocumentNode())
                  : XMLNode();
}

std::string XMLDocument::GetXML() const {
    return AsNode().GetXML();
}

XMLElement XMLDocument::CreateElement(std::string_view tagName) {
    if (!state_ || !IsXMLName(tagName)) {
        return {};
    }
    pugi::xml_node element = state_->storage->CreateDetached(pugi::node_element);
    if (!element || !element.set_name(std::string(tagName).c_str())) {
        return {};
    }
    return XMLNodeAccess::Make(state_->storage, element);
}

XMLCDATASection XMLDocument::CreateCDATASection(std::string_view text) {
    if (!state_) {
        return {};
    }
    pugi::xml_node section = state_->storage->CreateDetached(pugi::node_cdata);
    if (!section || !section.set_value(std::string(text).c_str())) {
        return {};
    }
    return XMLNodeAccess::Make(state_->storage, section);
}

XMLParseError XMLDocument::LastError() const {
    return state_ ? state_->error : XMLParseError{};
}

std::string XMLDocument::DescribeError(std::string_view message) const {
    if (!state_) {
        return Format("%s. MSXML may not be installed", message);
    }
    return DescribeXMLFailure(message, state_->error);
}

void XMLDocument::ReportError(std::string_view message, int level) const {
    const std::string text = DescribeError(message);
    if (level < 0) {
        ShowAndLog(text);
    } else {
        TONARCH_LOG(level, "%s", text);
    }
}

}  // namespace tonarch
