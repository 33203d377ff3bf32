// The program as a user runs it, over a JACK server, against the standalone virtual module.
// Runs under scripts/with-jackd.sh; the waits are real and bounded: the programs' start and the
// server's traffic.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProgram.h"
#include "support/ScratchFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kPortName = "TonarchCliVM";

using Program = tonarch::ChildProgram;

// Settings, data and runtime folders of the programs' own in folder: the first request goes at
// once, and the user bank's names are kept between connections, so that a run over the server
// reads only what it must from the module.
std::vector<std::string> ScratchEnvironment(const tonarch::ScratchFolder& folder) {
    std::ofstream settings(folder.Path() / "settings.conf");
    settings << "[Software\\Quillmarsh\\Tonarch\\Settings]\n"
                "StartupDelay = number 0\n"
                "CacheUserBanks = number 1\n";
    return {
        "TONARCH_SETTINGS=" + (folder.Path() / "settings.conf").string(),
        "TONARCH_DATA_DIR=" + (folder.Path() / "data").string(),
        "XDG_RUNTIME_DIR=" + (folder.Path() / "run").string(),
    };
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The configuration cache of the profile at device id 16, built in process beforehand: a cache
// build over the server is no part of what these tests watch. The built-in virtual module keeps
// its caches under a configuration of its own; the module on the server has the same ROMs, so
// its configuration takes them over with the ROM hash recorded with them, as if built from it.
void BuildCache(const std::string& profile, const std::vector<std::string>& environment,
                const tonarch::ScratchFolder& folder) {
    Program build(
        {TONARCH_CLI_PROGRAM, "--virtual", profile, "--device-id", "16", "cache", "build"},
        environment);
    build.All();
    ASSERT_EQ(build.Wait(), 0);
    const std::filesystem::path data = folder.Path() / "data";
    for (const char* prefix : {"", "User"}) {
        const std::filesystem::path built = data / (std::string(prefix) + "Virtual Module.xml");
        if (std::filesystem::exists(built)) {
            std::filesystem::copy_file(built, data / (std::string(prefix) + "Default.xml"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
    const std::filesystem::path settings = folder.Path() / "settings.conf";
    std::string text = FileText(settings);
    const std::size_t section = text.find("[Software\\Quillmarsh\\Tonarch\\Virtual Module]");
    ASSERT_NE(section, std::string::npos) << text;
    const std::size_t hash = text.find("ROMHash = ", section);
    ASSERT_NE(hash, std::string::npos) << text;
    const std::string line = text.substr(hash, text.find('\n', hash) + 1 - hash);
    const std::string own = "[Software\\Quillmarsh\\Tonarch\\Settings]\n";
    const std::size_t ownSection = text.find(own);
    ASSERT_NE(ownSection, std::string::npos) << text;
    text.insert(ownSection + own.size(), line);
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
}

TEST(CliJackTest, RunsAgainstTheStandaloneVirtualModuleOverJack) {
    tonarch::ScratchFolder folder;
    const std::vector<std::string> environment = ScratchEnvironment(folder);

    Program module({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", kPortName,
                    "--profile", "rack16", "--device-id", "16"},
                   {});
    ASSERT_THAT(module.Line(), HasSubstr("ready"));

    // The caches of the same module, read in process first, as a user might before a session:
    // the module over the server is then asked for its identity and settings only.
    ASSERT_NO_FATAL_FAILURE(BuildCache("rack16", environment, folder));

    Program identify({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "--device-id",
                      "16", "identify"},
                     environment);
    const std::string output = identify.All();
    EXPECT_EQ(identify.Wait(), 0) << output;
    EXPECT_THAT(output, HasSubstr("(member 2)"));
    EXPECT_THAT(output, HasSubstr("Revision:     1.07\n"));
    EXPECT_THAT(output, HasSubstr("Device id:    16\n"));
    EXPECT_THAT(output, Not(HasSubstr("32 channels")));

    // The raw path over the same server: the identity request and its reply.
    const std::string request = (folder.Path() / "identity.syx").string();
    {
        std::ofstream file(request, std::ios::binary);
        file << "\xF0\x7E\x10\x06\x01\xF7";
    }
    Program raw(
        {TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "sysex", "send", request},
        environment);
    const std::string replies = raw.All();
    EXPECT_EQ(raw.Wait(), 0);
    const std::string reply = "F0 7E 10 06 02 18 04 04 02 00 31 2E 30 37 F7\n";
    EXPECT_EQ(replies, reply);

    // A listener hears what the module sends to anyone on the server. Its ports take a moment
    // to be connected, so the request goes out again until the reply shows.
    Program listen({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "sysex", "listen",
                    "--count", "1", "--for", "20000"},
                   environment);
    std::string heard;
    for (int attempt = 0; attempt < 20 && heard.empty(); ++attempt) {
        Program again({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", kPortName, "--timeout",
                       "100", "sysex", "send", request},
                      environment);
        again.All();
        again.Wait();
        heard = listen.LineWithin(500);
    }
    EXPECT_EQ(heard, reply);
    EXPECT_EQ(listen.Wait(), 0);

    EXPECT_EQ(module.Stop(), 0);
}

// A preset copied through a file from one user preset to another over the server: the data
// blocks of both downloads are the same, and the file shows a header and good checksums.
TEST(CliJackTest, PresetGoesThroughAFileToAnotherUserPreset) {
    tonarch::ScratchFolder folder;
    const std::vector<std::string> environment = ScratchEnvironment(folder);
    const std::string port = std::string(kPortName) + "Dumps";
    Program module({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", port, "--profile",
                    "rack16", "--device-id", "16"},
                   {});
    ASSERT_THAT(module.Line(), HasSubstr("ready"));
    ASSERT_NO_FATAL_FAILURE(BuildCache("rack16", environment, folder));
    const std::string a = (folder.Path() / "a.syx").string();
    const std::string b = (folder.Path() / "b.syx").string();
    const auto run = [&](std::vector<std::string> args) {
        std::vector<std::string> line = {TONARCH_CLI_PROGRAM, "--api", "jack", "--port", port,
                                         "--device-id",       "16"};
        line.insert(line.end(), args.begin(), args.end());
        Program program(line, environment);
        const std::string output = program.All();
        EXPECT_EQ(program.Wait(), 0) << output;
        return output;
    };
    run({"preset", "get", "5", a});
    run({"preset", "put", a, "--to", "9"});
    run({"preset", "get", "9", b});
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string first = read(a);
    const std::string second = read(b);
    ASSERT_GT(first.size(), 36u);
    EXPECT_EQ(second.substr(36), first.substr(36));  // every data block, after the header

    Program show({TONARCH_CLI_PROGRAM, "sysex", "show", a}, environment);
    const std::string listing = show.All();
    EXPECT_EQ(show.Wait(), 0);
    EXPECT_THAT(listing, HasSubstr("header   handshaken preset dump: preset 5, ROM 0"));
    EXPECT_THAT(listing, HasSubstr("checksum good"));
    EXPECT_THAT(listing, Not(HasSubstr("checksum bad")));
    EXPECT_EQ(module.Stop(), 0);
}

}  // namespace

namespace {

// A user's first connection from a fresh home folder: identification and the whole cache build,
// some thousand requests over a server that runs as on a user's machine and may lose one.
TEST(CliJackTest, AWholeFirstConnectionSucceedsFromAFreshHomeFolder) {
    tonarch::ScratchFolder folder;
    const std::vector<std::string> environment = {
        "HOME=" + (folder.Path() / "home").string(),
        "XDG_CONFIG_HOME=" + (folder.Path() / "home" / ".config").string(),
        "XDG_RUNTIME_DIR=" + (folder.Path() / "run").string(),
        "TONARCH_DATA_DIR=" + (folder.Path() / "data").string(),
        "TONARCH_SETTINGS=",
    };
    Program module({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", "TonarchFirstVM",
                    "--profile", "small16", "--device-id", "16"},
                   {});
    ASSERT_THAT(module.Line(), HasSubstr("ready"));

    Program identify({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", "TonarchFirstVM",
                      "--device-id", "16", "identify"},
                     environment);
    const std::string output = identify.All();
    ASSERT_EQ(identify.Wait(), 0) << output;
    EXPECT_THAT(output, HasSubstr("(member 2)"));
    EXPECT_THAT(output, HasSubstr("Device id:    16\n"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "Default.xml"));
    EXPECT_EQ(module.Stop(), 0);
}

// The built-in virtual module first, then a module on the server, from a fresh home folder: each
// keeps a cache of its own, and the second connection neither reads nor rewrites the first's.
TEST(CliJackTest, TheVirtualModuleAndAModuleOnTheServerKeepCachesOfTheirOwn) {
    tonarch::ScratchFolder folder;
    const std::vector<std::string> environment = {
        "HOME=" + (folder.Path() / "home").string(),
        "XDG_CONFIG_HOME=" + (folder.Path() / "home" / ".config").string(),
        "XDG_RUNTIME_DIR=" + (folder.Path() / "run").string(),
        "TONARCH_DATA_DIR=" + (folder.Path() / "data").string(),
        "TONARCH_SETTINGS=",
    };
    const std::filesystem::path data = folder.Path() / "data";
    // The built-in module, small for a quick first connection.
    Program tried({TONARCH_CLI_PROGRAM, "--virtual", "tiny32", "identify"}, environment);
    const std::string triedOutput = tried.All();
    ASSERT_EQ(tried.Wait(), 0) << triedOutput;
    ASSERT_TRUE(std::filesystem::exists(data / "Virtual Module.xml"));
    EXPECT_FALSE(std::filesystem::exists(data / "Default.xml"));
    const std::string virtualCache = FileText(data / "Virtual Module.xml");

    Program module({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", "TonarchTwoVM",
                    "--profile", "small16", "--device-id", "16"},
                   {});
    ASSERT_THAT(module.Line(), HasSubstr("ready"));
    Program identify({TONARCH_CLI_PROGRAM, "--api", "jack", "--port", "TonarchTwoVM", "--device-id",
                      "16", "identify"},
                     environment);
    const std::string output = identify.All();
    ASSERT_EQ(identify.Wait(), 0) << output;
    EXPECT_THAT(output, HasSubstr("(member 2)"));
    ASSERT_TRUE(std::filesystem::exists(data / "Default.xml"));
    EXPECT_EQ(FileText(data / "Virtual Module.xml"), virtualCache);
    // The module's one ROM, not the virtual module's two.
    constexpr const char* kSecondVirtualRom = "<SIMM SIMM_ID=\"9\">";
    EXPECT_THAT(virtualCache, HasSubstr(kSecondVirtualRom));
    EXPECT_THAT(FileText(data / "Default.xml"), Not(HasSubstr(kSecondVirtualRom)));

    Program show({TONARCH_CLI_PROGRAM, "--virtual", "tiny32", "cache", "show"}, environment);
    const std::string shown = show.All();
    EXPECT_EQ(show.Wait(), 0);
    EXPECT_THAT(shown, HasSubstr("Configuration: Virtual Module\n"));
    EXPECT_THAT(shown, HasSubstr("Virtual Module.xml"));
    EXPECT_EQ(module.Stop(), 0);
}

}  // namespace

namespace {

// The files of a backup folder with their contents, the marker left out (it says when it was
// written).
std::map<std::string, std::string> BackupFiles(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename() == "TonarchBackup.txt") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The user's backup and restore over the server, as the soak runs them, on the small profile: a
// few hundred messages, most of them in the handshakes of preset dumps. Three of its four user
// presets are overwritten between the backup and the restore, and a second backup holds what the
// first did, file by file.
TEST(CliJackTest, ABackupRestoredOverScrambledPresetsIsBackedUpTheSameAgain) {
    tonarch::ScratchFolder folder;
    const std::vector<std::string> environment = ScratchEnvironment(folder);
    const std::string port = "TonarchCliBackupVM";
    Program module({TONARCH_VIRTUAL_MODULE_PROGRAM, "--api", "jack", "--name", port, "--profile",
                    "tiny32", "--device-id", "16"},
                   {});
    ASSERT_THAT(module.Line(), HasSubstr("ready"));
    ASSERT_NO_FATAL_FAILURE(BuildCache("tiny32", environment, folder));
    const auto run = [&](std::vector<std::string> arguments) {
        std::vector<std::string> line = {TONARCH_CLI_PROGRAM, "--api", "jack", "--port", port,
                                         "--device-id",       "16"};
        line.insert(line.end(), arguments.begin(), arguments.end());
        Program program(line, environment);
        const std::string output = program.All();
        EXPECT_EQ(program.Wait(), 0) << arguments.front() << ": " << output;
    };
    const auto first = folder.Path() / "first";
    const auto second = folder.Path() / "second";
    const std::string moved = (folder.Path() / "moved.syx").string();
    run({"backup", first.string()});
    run({"preset", "get", "3", moved});
    for (const char* preset : {"0", "1", "2"}) {
        run({"preset", "put", moved, "--to", preset});
    }
    run({"restore", first.string()});
    run({"backup", second.string()});
    const auto before = BackupFiles(first);
    EXPECT_TRUE(before.contains("Preset0.sysex"));
    EXPECT_TRUE(before.contains("Arp0.sysex"));
    EXPECT_TRUE(before == BackupFiles(second)) << "the second backup differs from the first";
    EXPECT_EQ(module.Stop(), 0);
}

}  // namespace
