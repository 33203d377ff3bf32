/*
 * Turns the text of the settings file into a SettingsTree plus a list of numbered problems, and
 * turns a tree back into text. Parsing goes line by line: a [path] line selects the key that the
 * following "name = kind value" lines fill. A bad line is recorded with its number and skipped,
 * and the parse goes on. Writing puts the fixed header first, then each key in the map's order
 * with its values. Names and texts are quoted with exactly the escapes that ReadQuoted decodes.
 */
#include "platform/settings/SettingsFile.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "platform/text/CharacterClasses.h"

namespace tonarch {

namespace {

// Every line of this header starts with #, so the parser skips all of it when a rewritten file is
// read back.
constexpr std::string_view kHeader =
    "# Tonarch settings. You may edit this file by hand; Tonarch rereads it when it changes.\n"
    "#\n"
    "# A line [Software\\Quillmarsh\\Tonarch\\Trace] starts the values of that key; the names of "
    "a\n"
    "# key path are separated by backslashes. Each line below it sets one value:\n"
    "#\n"
    "#   Tonarch = number 9                        0 to 4294967295, decimal or hex (0x1F)\n"
    "#   TonarchLog = text \"/home/me/tonarch.log\"\n"
    "#   Path = expand \"%HOME%/x\"                  %NAME% and ${NAME} name environment "
    "variables\n"
    "#   Names = multi \"a\" \"b\"                     a list of texts, possibly empty\n"
    "#\n"
    "# In quoted texts write \\\" for a quote, \\\\ for a backslash, \\n \\t \\r for a line "
    "break,\n"
    "# tab and carriage return, and \\xHH for any other byte. A value name that is not plain text\n"
    "# is quoted the same way. Key and value names ignore upper and lower case.\n"
    "# A line starting with # is a comment, and so is a # after a value; Tonarch does not keep\n"
    "# comments when it rewrites this file.\n";

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsSpaceOrTab(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpaceOrTab(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void SkipBlanks(std::string_view& rest) {
    while (!rest.empty() && IsSpaceOrTab(rest.front())) {
        rest.remove_prefix(1);
    }
}

// Both letter cases are accepted, so \x1f and \x1F give the same byte, and 0x1f and 0x1F the same
// number.
std::optional<int> HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

// Reads a quoted text at the start of rest and moves past it. nullopt with problem set when the
// text is not quoted, has an unknown escape or is not closed.
std::optional<std::string> ReadQuoted(std::string_view& rest, std::string& problem) {
    if (rest.empty() || rest.front() != '"') {
        problem = "expected a quoted text";
        return std::nullopt;
    }
    std::string text;
    // Position starts after the opening quote, and rest is shortened only once the closing quote
    // is found, so after a failure rest still starts at the quote.
    std::size_t position = 1;
    while (position < rest.size()) {
        const char c = rest[position++];
        if (c == '"') {
            rest.remove_prefix(position);
            return text;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        // A backslash as the last character ends the loop, and the text is reported as not closed.
        if (position == rest.size()) {
            break;
        }
        const char escaped = rest[position++];
        switch (escaped) {
            case '"':
            case '\\':
                text += escaped;
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'x': {
                // Each digit is checked against the end of rest before it is read, so a text
                // ending in \x4 fails instead of reading past the end.
                const std::optional<int> high =
                    position < rest.size() ? HexDigitValue(rest[position]) : std::nullopt;
                const std::optional<int> low =
                    position + 1 < rest.size() ? HexDigitValue(rest[position + 1]) : std::nullopt;
                if (!high || !low) {
                    problem = "\\x must be followed by two hex digits";
                    return std::nullopt;
                }
                // For example, \x1B gives 1 * 16 + 11 = 27.
                text += static_cast<char>(*high * 16 + *low);
                position += 2;
                break;
            }
            default:
                problem = std::string("unknown escape \\") + escaped + " in a quoted text";
                return std::nullopt;
        }
    }
    problem = "quoted text is not closed";
    return std::nullopt;
}

// A number in decimal or with 0x in hex, from 0 to 4294967295.
std::optional<std::uint32_t> ParseNumber(std::string_view digits) {
    unsigned base = 10;
    // The 0x prefix counts only when something follows it, so a bare "0x" stays decimal and fails
    // on the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    // Value is 64-bit and is checked after every digit, so it cannot wrap. For 4294967296,
    // 429496729 * 10 + 6 exceeds 0xFFFFFFFF at the last digit, and the number is refused.
    std::uint64_t value = 0;
    for (const char c : digits) {
        const std::optional<int> digit = HexDigitValue(c);
        // A digit is refused when it is not below the base, so "1a" fails in decimal while "0x1a"
        // gives 26.
        if (!digit || static_cast<unsigned>(*digit) >= base) {
            return std::nullopt;
        }
        value = value * base + static_cast<unsigned>(*digit);
        if (value > 0xFFFFFFFFu) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

// The word stops at a blank, a # or a quote, so "5#note" gives 5 and leaves #note for the
// trailing-comment check. The word is empty when rest starts with one of these characters.
std::string_view TakeWord(std::string_view& rest) {
    std::size_t length = 0;
    while (length < rest.size() && !IsSpaceOrTab(rest[length]) && rest[length] != '#' &&
           rest[length] != '"') {
        ++length;
    }
    const std::string_view word = rest.substr(0, length);
    rest.remove_prefix(length);
    return word;
}

// The value after "name =", up to an optional trailing comment.
std::optional<SettingValue> ParseValue(std::string_view rest, std::string& problem) {
    SkipBlanks(rest);
    // The kind is passed through FoldCase before it is compared with the lower-case kind names.
    const std::string kind = FoldCase(TakeWord(rest));
    SkipBlanks(rest);
    std::optional<SettingValue> value;
    if (kind == "number") {
        const std::string_view digits = TakeWord(rest);
        if (const std::optional<std::uint32_t> number = ParseNumber(digits)) {
            value = SettingValue::Number(*number);
        } else {
            problem = "\"" + std::string(digits) +
                      "\" is not a number from 0 to 4294967295 (decimal, or hex with 0x)";
            return std::nullopt;
        }
    } else if (kind == "text" || kind == "expand") {
        std::optional<std::string> text = ReadQuoted(rest, problem);
        if (!text) {
            return std::nullopt;
        }
        value = kind == "text" ? SettingValue::Text(std::move(*text))
                               : SettingValue::ExpandableText(std::move(*text));
    } else if (kind == "multi") {
        std::vector<std::string> texts;
        // Quoted texts are read while the next character is a quote, so "multi" with nothing after
        // it gives an empty list. Anything that is not a quote is left for the check below.
        while (!rest.empty() && rest.front() == '"') {
            std::optional<std::string> text = ReadQuoted(rest, problem);
            if (!text) {
                return std::nullopt;
            }
            texts.push_back(std::move(*text));
            SkipBlanks(rest);
        }
        value = SettingValue::MultiText(std::move(texts));
    } else {
        problem = "the kind of value must be number, text, expand or multi";
        return std::nullopt;
    }
    SkipBlanks(rest);
    // Only blanks or a # comment may follow the value, so text "a" b is refused.
    if (!rest.empty() && rest.front() != '#') {
        problem = "unexpected text after the value: " + std::string(rest);
        return std::nullopt;
    }
    return value;
}

// Carries state from line to line. section_ holds the path of the last good [key] line.
// skippingSection_ makes value lines under a bad [key] line be ignored, so only the header line
// itself is reported.
class Parser {
public:
    // Every line is counted, including blank and comment lines, so reported numbers match the
    // file's own lines. A final newline adds no empty line, because the loop stops once text is
    // empty.
    ParsedSettings Parse(std::string_view text) {
        std::size_t lineNumber = 0;
        while (!text.empty()) {
            ++lineNumber;
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);  // a file saved with CR LF line ends
            }
            std::string problem;
            if (!ParseLine(TrimBlanks(line), problem)) {
                result_.problems.push_back({lineNumber, std::move(problem)});
            }
        }
        // result_ is moved out, so each parse needs a new Parser, which ParseSettingsFile
        // provides.
        return std::move(result_);
    }

private:
    bool ParseLine(std::string_view line, std::string& problem) {
        // A line starting with ; is taken as a comment, as is one starting with #.
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            return true;
        }
        if (line.front() == '[') {
            return ParseSection(line, problem);
        }
        if (skippingSection_) {
            return true;  // its header was reported already
        }
        if (!section_) {
            problem = "a value before the first [key] line";
            return false;
        }
        std::string name;
        // A quoted name can hold =, blanks at its ends or control bytes. After the closing quote,
        // only blanks may come before the =.
        if (line.front() == '"') {
            std::optional<std::string> quoted = ReadQuoted(line, problem);
            if (!quoted) {
                return false;
            }
            name = std::move(*quoted);
            SkipBlanks(line);
            if (line.empty() || line.front() != '=') {
                problem = "expected = after the value name";
                return false;
            }
        } else {
            // A bare name ends at the first =, so it can never contain one; that is why
            // CanWriteNameBare makes such names quoted.
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos) {
                problem = "expected name = kind value";
                return false;
            }
            name = std::string(TrimBlanks(line.substr(0, equals)));
            // The = is left at the front, so both branches reach the shared remove_prefix(1) below
            // with line starting at it.
            line.remove_prefix(equals);
            if (name.empty()) {
                problem = "the value has no name";
                return false;
            }
        }
        line.remove_prefix(1);  // the '='
        if (!SettingsTree::IsValidValueName(name)) {
            problem = "the value name is too long";
            return false;
        }
        const std::optional<SettingValue> value = ParseValue(line, problem);
        if (!value) {
            return false;
        }
        result_.tree.Set(*section_, name, *value);
        return true;
    }

    bool ParseSection(std::string_view line, std::string& problem) {
        // The key is cleared and skipping turned on before any check, so every failing return
        // leaves the following value lines ignored until a good [key] line comes.
        section_.reset();
        skippingSection_ = true;
        if (line.size() < 2 || line.back() != ']') {
            problem = "a [key] line must end with ]";
            return false;
        }
        std::optional<SettingsTree::KeyPath> path =
            SettingsTree::SplitKeyPath(TrimBlanks(line.substr(1, line.size() - 2)));
        if (!path || path->empty()) {
            problem = "not a valid key path: " + std::string(line);
            return false;
        }
        // The key is created even when no values follow it, so a [key] line on its own still puts
        // that key into the tree.
        result_.tree.CreateKey(*path);
        section_ = std::move(path);
        skippingSection_ = false;
        return true;
    }

    ParsedSettings result_;
    std::optional<SettingsTree::KeyPath> section_;
    bool skippingSection_ = false;
};

// Writes the reverse of ReadQuoted: quote, backslash, line break, tab and carriage return get
// their named escapes. Any other control byte is written as \x with two upper-case hex digits, so
// byte 27 becomes \x1B.
void AppendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (IsControlByte(c)) {
                    const auto byte = static_cast<unsigned char>(c);
                    out += "\\x";
                    out += kHexDigits[byte >> 4];
                    out += kHexDigits[byte & 0x0F];
                } else {
                    out += c;  // printable ASCII and UTF-8 sequences as they are
                }
        }
    }
    out += '"';
}

// A name can stand bare when the parser gives it back unchanged: not empty, no '=' or control
// character, no blank at either end, and not starting like a comment, key line or quoted name.
bool CanWriteNameBare(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           std::none_of(name.begin(), name.end(), IsControlByte) && !IsSpaceOrTab(name.front()) &&
           !IsSpaceOrTab(name.back()) &&
           std::string_view("\"[#;").find(name.front()) == std::string_view::npos;
}

// Numbers are always written in decimal, even when the file had them in hex. An empty multi is
// written as the bare word multi, which ParseValue reads back as an empty list.
void AppendValue(std::string& out, const SettingValue& value) {
    switch (value.kind) {
        case SettingValue::Kind::Number:
            out += "number ";
            out += std::to_string(value.number);
            break;
        case SettingValue::Kind::Text:
            out += "text ";
            AppendQuoted(out, value.text);
            break;
        case SettingValue::Kind::ExpandableText:
            out += "expand ";
            AppendQuoted(out, value.text);
            break;
        case SettingValue::Kind::MultiText:
            out += "multi";
            for (const std::string& text : value.texts) {
                out += ' ';
                AppendQuoted(out, text);
            }
            break;
    }
}

}  // namespace

ParsedSettings ParseSettingsFile(std::string_view text) {
    return Parser().Parse(text);
}

std::string WriteSettingsFile(const SettingsTree& tree) {
    std::string out(kHeader);
    const SettingsTree::KeyMap& keys = tree.Keys();
    // hasSubkeys checks only the next entry in the map's order. A key with values is always
    // written, because its values need its [key] line.
    for (auto entry = keys.begin(); entry != keys.end(); ++entry) {
        const auto next = std::next(entry);
        const bool hasSubkeys =
            next != keys.end() && SettingsTree::IsUnder(next->first, entry->first);
        // A key without values is written only when no subkey's line brings it back anyway.
        if (entry->second.values.empty() && hasSubkeys) {
            continue;
        }
        // Each key gets a blank line before it. Its values follow in the order of the values map,
        // which is keyed by folded name, while the original spelling in named.name is what gets
        // written.
        out += "\n[";
        out += entry->second.path;
        out += "]\n";
        for (const auto& [folded, named] : entry->second.values) {
            if (CanWriteNameBare(named.name)) {
                out += named.name;
            } else {
                AppendQuoted(out, named.name);
            }
            out += " = ";
            AppendValue(out, named.value);
            out += '\n';
        }
    }
    return out;
}

}  // namespace tonarch
