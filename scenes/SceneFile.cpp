// The scene file: one XML document holding the dumps as hexadecimal text, one element a
// message, with what the reader needs to judge a scene before anything is sent.
#include "scenes/SceneFile.h"

#include <fcntl.h>

#include <charconv>

#include "library/compare/RomCheck.h"
#include "library/sounds/SoundRecord.h"
#include "module/setup/SetupDumpLayout.h"
#include "platform/files/AtomicFile.h"
#include "platform/text/Format.h"
#include "protocol/HexText.h"
#include "xml/XMLChildElements.h"
#include "xml/XMLDocument.h"
#include "xml/XMLElement.h"

namespace tonarch {
namespace {

// Read refuses a root with any other tag. WriteSceneText starts from the literal <TonarchScene/>,
// so the two must stay equal for a written scene to read back.
constexpr std::string_view kRoot = "TonarchScene";
// Written on the root. Read refuses a higher version and reads this one or a lower one.
constexpr std::int32_t kVersion = 1;
// Bounds on what a scene holds, far above what a module has: a whole preset is a few hundred
// messages, a module has at most a few thousand user presets and a few hundred user arps.
constexpr std::size_t kMessageLimit = 65536;
// Counts the Message children of one Setup, EditBuffer, Preset or Arp element. ReadMessages checks
// before adding, so 1024 pass and a 1025th fails.
constexpr std::size_t kMessagesPerObject = 1024;
// Presets and arps are counted apart, each list up to 4096 elements.
constexpr std::size_t kObjectLimit = 4096;
constexpr std::size_t kRomLimit = 64;
// 2^14 - 1 is the top of the range for version, member, ROM ids and slots.
constexpr std::int32_t kLargest14Bit = 16383;

// Gives the value 0 to 15 of one hexadecimal digit in either case, and -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One SysEx message from pairs of hexadecimal digits with blanks between them: F0, data bytes
// below 0x80, F7. Nothing for anything else.
std::optional<SceneMessage> ParseMessage(std::string_view text) {
    // Each byte must be exactly two digits followed by a blank or the end. "F0 18 F7" gives F0 18
    // F7, while "F018F7" and "F0 1 F7" are refused.
    SceneMessage message;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        if (i + 1 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        // A third character that is not a blank means a run such as "F00" or "F00F", which is
        // refused instead of being split.
        if (high < 0 || low < 0 || (i + 2 < text.size() && !IsBlank(text[i + 2]))) {
            return std::nullopt;
        }
        // Checked before adding, so a message holds at most 65536 bytes.
        if (message.size() >= kMessageLimit) {
            return std::nullopt;
        }
        // "7F" gives 7 * 16 + 15 = 127.
        message.push_back(static_cast<std::uint8_t>(high * 16 + low));
        i += 2;
    }
    // An empty or all-blank text ends here with no bytes; the shortest message accepted is F0 F7.
    if (message.size() < 2 || message.front() != 0xF0 || message.back() != 0xF7) {
        return std::nullopt;
    }
    // Only the bytes between F0 and F7 are checked, since both ends have the top bit set.
    for (std::size_t b = 1; b + 1 < message.size(); ++b) {
        if (message[b] >= 0x80) {
            return std::nullopt;
        }
    }
    return message;
}

// The whole text must be one decimal number from lowest to highest. An empty text, a leading '+'
// or blank, trailing characters or a value beyond int32 all fail. "-1" parses but fails a lowest
// of 0.
std::optional<std::int32_t> ParseNumber(std::string_view text, std::int32_t lowest,
                                        std::int32_t highest) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return value;
}

// Reads comma-separated ROM ids with no blanks. "3,17" gives {3, 17} and an empty text gives an
// empty list, while ",3" and "3," are refused.
std::optional<std::vector<std::int32_t>> ParseRoms(std::string_view text) {
    std::vector<std::int32_t> roms;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const auto rom = ParseNumber(text.substr(0, comma), 0, kLargest14Bit);
        // A 65th id is refused, because the size is checked before each id is added.
        if (!rom || roms.size() >= kRomLimit) {
            return std::nullopt;
        }
        roms.push_back(*rom);
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
        if (text.empty()) {
            return std::nullopt;
        }
    }
    return roms;
}

// Adds one Message element per message, its text the bytes in hexadecimal. Returns false at the
// first element that cannot be created or appended, leaving the earlier ones in parent.
bool AppendMessages(XMLDocument& document, XMLElement& parent,
                    const std::vector<SceneMessage>& messages) {
    for (const SceneMessage& message : messages) {
        XMLElement element = document.CreateElement("Message");
        if (element.IsEmpty() || !parent.AppendChild(element)) {
            return false;
        }
        element.SetNodeText(HexText(message));
    }
    return true;
}

// An empty element stands for failure, and every caller tests for it with IsEmpty.
XMLElement AppendElement(XMLDocument& document, XMLElement& parent, std::string_view tag) {
    XMLElement element = document.CreateElement(tag);
    if (!element.IsEmpty() && parent.AppendChild(element)) {
        return element;
    }
    return {};
}

// Reads a scene, keeping its failure text in the caller's string. The Read helpers set problem_
// and return false. Read passes that text on through Fail, or for ReadObject leaves it as set.
class Reader {
public:
    explicit Reader(std::string& problem) : problem_(problem) {}

    // Checks the document and root, then reads the root's children in any order. Module, Setup and
    // EditBuffer must each appear once; Preset and Arp may appear any number of times with
    // distinct slots.
    std::optional<Scene> Read(std::string_view text) {
        XMLDocument document;
        if (!document.Create() || !document.LoadXML(text)) {
            return Fail("it is not a readable XML document");
        }
        const XMLElement root = document.GetDocumentElement();
        if (!root.IsElement() || root.GetNodeName() != kRoot) {
            return Fail("it is not a scene");
        }
        // Text that is not a whole number from 1 to 16383 is refused.
        const auto version = ParseNumber(root.GetAttribute("version"), 1, kLargest14Bit);
        if (!version) {
            return Fail("its version is missing or not a number");
        }
        if (*version > kVersion) {
            return Fail(Format("it was written by a later version of Tonarch (scene version %d)",
                               *version));
        }
        std::vector<XMLElement> children;
        root.GetChildElements(children);
        Scene scene;
        // Each flag turns true at the first element of its kind, so a second one fails and a
        // missing one is caught after the loop.
        bool module = false;
        bool setup = false;
        bool edit = false;
        for (const XMLElement& child : children) {
            const std::string tag = child.GetNodeName();
            if (tag == "Module") {
                if (module || !ReadOrigin(child, scene.origin)) {
                    return Fail(module ? "it names two modules" : problem_);
                }
                module = true;
            } else if (tag == "Setup") {
                if (setup || !ReadSetup(child, scene)) {
                    return Fail(setup ? "it holds two setups" : problem_);
                }
                setup = true;
            } else if (tag == "EditBuffer") {
                if (edit || !ReadEditBuffer(child, scene)) {
                    return Fail(edit ? "it holds two edit buffers" : problem_);
                }
                edit = true;
            } else if (tag == "Preset" || tag == "Arp") {
                const bool preset = tag == "Preset";
                auto& objects = preset ? scene.presets : scene.arps;
                // Checked before reading, so a list takes 4096 objects and the 4097th fails.
                if (objects.size() >= kObjectLimit) {
                    return Fail("it holds too many objects");
                }
                SceneObject object;
                if (!ReadObject(child, preset, object)) {
                    // ReadObject has already set problem_, so it is returned as it stands.
                    return std::nullopt;
                }
                // Slots are unique within one list only: a preset and an arp may share a number.
                for (const SceneObject& other : objects) {
                    if (other.slot == object.slot) {
                        return Fail(Format("it holds user %s %d twice", preset ? "preset" : "arp",
                                           object.slot));
                    }
                }
                objects.push_back(std::move(object));
            }
            // Elements of a later version are passed over: what this one reads is all there.
        }
        if (!module || !setup || !edit) {
            return Fail(!module  ? "it does not name its module"
                        : !setup ? "it holds no setup"
                                 : "it holds no edit buffer");
        }
        return scene;
    }

private:
    // Returns std::nullopt_t, which converts to any optional, so Read can return Fail(...)
    // directly.
    std::nullopt_t Fail(std::string problem) {
        problem_ = std::move(problem);
        return std::nullopt;
    }

    // Elements other than Message are passed over. The what argument names the part in each
    // failure text, such as "setup" or "user preset 5".
    bool ReadMessages(const XMLElement& element, std::vector<SceneMessage>& messages,
                      std::string_view what) {
        std::vector<XMLElement> children;
        element.GetChildElements(children);
        for (const XMLElement& child : children) {
            if (child.GetNodeName() != "Message") {
                continue;
            }
            if (messages.size() >= kMessagesPerObject) {
                problem_ = Format("the %s holds too many messages", what);
                return false;
            }
            const auto message = ParseMessage(child.GetNodeText());
            if (!message) {
                problem_ =
                    Format("a message of the %s is not a SysEx message in hexadecimal", what);
                return false;
            }
            messages.push_back(*message);
        }
        // A part with no Message at all is refused, so every part holds at least one.
        if (messages.empty()) {
            problem_ = Format("the %s holds no message", what);
            return false;
        }
        return true;
    }

    // The model text is taken as it is. Member, device id (0 to 127) and ROM ids are
    // range-checked, and origin keeps the model even when the numbers fail.
    bool ReadOrigin(const XMLElement& element, SceneOrigin& origin) {
        origin.model = element.GetAttribute("model");
        const auto member = ParseNumber(element.GetAttribute("member"), 0, kLargest14Bit);
        const auto deviceId = ParseNumber(element.GetAttribute("deviceId"), 0, 127);
        const auto roms = ParseRoms(element.GetAttribute("roms"));
        if (!member || !deviceId || !roms) {
            problem_ = "its module's member, device id or ROMs are not numbers in their range";
            return false;
        }
        origin.member = *member;
        origin.deviceId = *deviceId;
        origin.roms = *roms;
        return true;
    }

    bool ReadSetup(const XMLElement& element, Scene& scene) {
        std::vector<SceneMessage> messages;
        if (!ReadMessages(element, messages, "setup")) {
            return false;
        }
        // A setup must be exactly one message, which is then checked by CheckSetupDump; its fault
        // becomes the problem text.
        if (messages.size() != 1) {
            problem_ = "the setup is not one message";
            return false;
        }
        const SetupDumpFault fault = CheckSetupDump(messages.front()).fault;
        if (fault != SetupDumpFault::kNone) {
            problem_ = Format("the setup: %s", SetupDumpFaultText(fault));
            return false;
        }
        scene.setup = std::move(messages.front());
        scene.setupName = element.GetAttribute("name");
        return true;
    }

    // The sound the messages hold, when it is of the kind asked for.
    std::optional<SoundRecord> Sound(const std::vector<SceneMessage>& messages, SoundKind kind) {
        DumpMessages spans(messages.begin(), messages.end());
        auto sound = ReadSound(spans);
        // A dump that decodes to another kind, such as an arp where a preset was asked for, counts
        // as none.
        if (!sound || sound->kind != kind) {
            return std::nullopt;
        }
        return sound;
    }

    bool ReadEditBuffer(const XMLElement& element, Scene& scene) {
        if (!ReadMessages(element, scene.editBuffer, "edit buffer")) {
            return false;
        }
        // The edit buffer must decode as a whole preset. Its name attribute is taken as written,
        // not from the decoded sound.
        if (!Sound(scene.editBuffer, SoundKind::kPreset)) {
            problem_ = "the edit buffer is not a whole preset";
            return false;
        }
        scene.editName = element.GetAttribute("name");
        return true;
    }

    bool ReadObject(const XMLElement& element, bool preset, SceneObject& object) {
        const char* what = preset ? "preset" : "arp";
        // Slots are only range-checked here, not checked against any module's user bank.
        const auto slot = ParseNumber(element.GetAttribute("slot"), 0, kLargest14Bit);
        if (!slot) {
            problem_ = Format("a user %s has no slot number in its range", what);
            return false;
        }
        object.slot = *slot;
        const std::string name = Format("user %s %d", what, object.slot);
        if (!ReadMessages(element, object.messages, name)) {
            return false;
        }
        const auto sound = Sound(object.messages, preset ? SoundKind::kPreset : SoundKind::kArp);
        if (!sound) {
            problem_ = Format("the %s is not a whole %s", name, preset ? "preset" : "arp");
            return false;
        }
        object.name = element.GetAttribute("name");
        object.fingerprint = element.GetAttribute("fingerprint");
        // The fingerprint ReadSound computes from the messages must equal the attribute, so a dump
        // changed without its fingerprint is refused. The name attribute is not compared.
        if (object.fingerprint != sound->fingerprint) {
            problem_ = Format(
                "the %s does not match its fingerprint: the file was changed or damaged", name);
            return false;
        }
        return true;
    }

    std::string& problem_;
};

}  // namespace

// Builds the whole document and returns its text, or an empty string when any step fails.
// SaveSceneFile takes an empty text as that failure.
std::string WriteSceneText(const Scene& scene) {
    XMLDocument document;
    if (!document.Create() || !document.LoadXML("<TonarchScene/>")) {
        return {};
    }
    XMLElement root = document.GetDocumentElement();
    // Any part that could not be added leaves no text at all: a scene short of a part is never
    // written as if it were whole.
    if (root.IsEmpty() || !root.SetAttribute("version", kVersion)) {
        return {};
    }
    XMLElement module = AppendElement(document, root, "Module");
    if (module.IsEmpty() || !module.SetAttribute("model", scene.origin.model) ||
        !module.SetAttribute("member", scene.origin.member) ||
        !module.SetAttribute("roms", RomIdsText(scene.origin.roms)) ||
        !module.SetAttribute("deviceId", scene.origin.deviceId)) {
        return {};
    }
    XMLElement setup = AppendElement(document, root, "Setup");
    if (setup.IsEmpty() || !setup.SetAttribute("name", scene.setupName) ||
        !AppendMessages(document, setup, {scene.setup})) {
        return {};
    }
    XMLElement edit = AppendElement(document, root, "EditBuffer");
    if (edit.IsEmpty() || !edit.SetAttribute("name", scene.editName) ||
        !AppendMessages(document, edit, scene.editBuffer)) {
        return {};
    }
    // Adds one element per object with its slot, name, fingerprint and messages, and returns false
    // at the first failure.
    const auto objects = [&](const std::vector<SceneObject>& list, std::string_view tag) {
        for (const SceneObject& object : list) {
            XMLElement element = AppendElement(document, root, tag);
            if (element.IsEmpty() || !element.SetAttribute("slot", object.slot) ||
                !element.SetAttribute("name", object.name) ||
                !element.SetAttribute("fingerprint", object.fingerprint) ||
                !AppendMessages(document, element, object.messages)) {
                return false;
            }
        }
        return true;
    };
    // Presets are written before arps; the reader accepts either order.
    if (!objects(scene.presets, "Preset") || !objects(scene.arps, "Arp")) {
        return {};
    }
    // One element a line, for a reader with a text editor: "<" is escaped in every text and
    // attribute, so "><" lies only between two tags.
    std::string xml = root.GetXML();
    // Searching again from at + 2 skips the pair just split, so "<A><B/></A>" becomes <A>, <B/>
    // and </A> on three lines.
    for (std::size_t at = xml.find("><"); at != std::string::npos; at = xml.find("><", at + 2)) {
        xml.insert(at + 1, "\n");
    }
    // A successful text is never empty, since it starts with this declaration.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml + "\n";
}

std::optional<Scene> ReadSceneText(std::string_view text, std::string& problem) {
    // problem is set only on failure; a scene read in full leaves it untouched.
    return Reader(problem).Read(text);
}

std::optional<Scene> LoadSceneFile(const std::filesystem::path& path, std::string& problem) {
    // O_CLOEXEC keeps the descriptor from passing into programs started with exec.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        problem = "it cannot be opened";
        return std::nullopt;
    }
    std::string error;
    // Reads at most kSceneFileLimit, which is 16 << 20 = 16777216 bytes. ReadWholeFile's error
    // text becomes the problem.
    const auto text = ReadWholeFile(fd.Get(), kSceneFileLimit, error);
    if (!text) {
        problem = error;
        return std::nullopt;
    }
    return ReadSceneText(*text, problem);
}

bool SaveSceneFile(const std::filesystem::path& path, const Scene& scene, std::string& problem) {
    const std::string text = WriteSceneText(scene);
    if (text.empty()) {
        problem = "the scene could not be written as XML";
        return false;
    }
    return ReplaceFileAtomically(path, text, problem).has_value();
}

}  // namespace tonarch
