// The editor's program: "--version" and "--help", or the editor itself.
#include <cstdio>
#include <optional>
#include <string_view>

#include "services/ProgramVersion.h"
#include "ui/app/EditorProgram.h"

namespace tonarch {
namespace {

// "--version" or "--help" alone is answered on standard output before Qt starts, so it needs no
// display; any other command line names a configuration.
std::optional<int> AnswerAlone(int argc, char** argv) {
    if (argc != 2) {
        return std::nullopt;
    }
    const std::string_view argument = argv[1];
    if (argument == "--version") {
        std::printf("tonarch %.*s\n", static_cast<int>(ProgramVersionText().size()),
                    ProgramVersionText().data());
        return 0;
    }
    if (argument == "--help" || argument == "-h") {
        std::fputs(
            "usage: tonarch [CONFIGURATION] [FILE]\n"
            "Starts the editor of a Proteus 2000 family sound module. The arguments after the\n"
            "program's name name a configuration: its own settings, cache and instance\n"
            "(default: the default configuration). A last argument that names a file (a SysEx\n"
            "file or a preset document) is loaded as File > Load would, once the module is\n"
            "connected. Without configured MIDI devices the editor connects to its built-in\n"
            "virtual module.\n"
            "\n"
            "  --version  print the version and exit\n"
            "  --help     this text\n"
            "\n"
            "Environment: TONARCH_SETTINGS (the settings file), TONARCH_DATA_DIR (the data\n"
            "folder), TONARCH_MIDI_API (alsa or jack).\n",
            stdout);
        return 0;
    }
    return std::nullopt;
}

}  // namespace
}  // namespace tonarch

int main(int argc, char** argv) {
    if (const std::optional<int> answered = tonarch::AnswerAlone(argc, argv)) {
        return *answered;
    }
    return tonarch::RunEditor(argc, argv);
}
