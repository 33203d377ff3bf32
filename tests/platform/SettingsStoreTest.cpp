#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings/SettingsFile.h"
#include "platform/settings/SettingsStore.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "support/SettingValuePrinter.h"

namespace tonarch {
namespace {

constexpr const char* kTrace = "Software\\Quillmarsh\\Tonarch\\Trace";

std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::set<std::string> FileNamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Runs work in a forked child that exits with 0 when work returned true. The child must not use
// the test framework's assertions, which report into the parent's copy of the test.
template <typename Work>
pid_t RunInChild(Work&& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 2;
        try {
            code = work() ? 0 : 1;
        } catch (...) {
        }
        ::_exit(code);
    }
    return pid;
}

// The child's exit code, or -1 when it did not exit normally. status holds a waitpid status.
int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int WaitForChild(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return ExitCode(status);
}

class SettingsStoreTest : public testing::Test {
protected:
    SettingsStoreTest() {
        store_.SetErrorReporter([this](const std::string& report) { reports_.push_back(report); });
    }

    ScratchFolder folder_;
    std::filesystem::path file_ = folder_.Path() / "settings.conf";
    SettingsStore store_{file_};
    std::vector<std::string> reports_;
};

TEST_F(SettingsStoreTest, TypedValuesRoundTripThroughTheFile) {
    const std::vector<std::pair<std::string, SettingValue>> values = {
        {"Zero", SettingValue::Number(0)},
        {"Largest", SettingValue::Number(0xFFFFFFFFu)},
        {"Quotes", SettingValue::Text("say \"hi\" \\ C:\\dir\\")},
        {"Lines", SettingValue::Text("one\ntwo\r\n\tthree")},
        {"Unicode", SettingValue::Text("Gr\xC3\xBC\xC3\x9F\xE2\x80\x94\xF0\x9F\x8E\xB9")},
        {"Empty", SettingValue::Text("")},
        {"Expand", SettingValue::ExpandableText("%HOME%/x ${USER}")},
        {"NoTexts", SettingValue::MultiText({})},
        {"Texts", SettingValue::MultiText({"a", "", "b \"c\"", "d\ne"})},
    };
    // The folder does not exist yet: the first write makes it.
    const std::filesystem::path nested = folder_.Path() / "a" / "b" / "settings.conf";
    SettingsStore writer(nested);
    for (const auto& [name, value] : values) {
        ASSERT_TRUE(writer.Write(kTrace, name, value)) << writer.LastError();
    }

    SettingsStore reader(nested);
    reader.SetErrorReporter([this](const std::string& report) { reports_.push_back(report); });
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        const std::optional<SettingValue> read = reader.Read(kTrace, name);
        ASSERT_TRUE(read.has_value()) << reader.LastError();
        EXPECT_EQ(*read, value);
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(SettingsStoreTest, KeysAndNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_TRUE(store_.Write(kTrace, "Tonarch", SettingValue::Number(9)));
    ASSERT_TRUE(
        store_.Write("SOFTWARE\\quillmarsh\\TONARCH\\trace", "TONARCH", SettingValue::Number(5)));

    SettingsStore other(file_);
    EXPECT_EQ(other.Read("software\\QuillMarsh\\tonarch\\TRACE", "tonarch"),
              SettingValue::Number(5));
    EXPECT_EQ(other.ValueNames(kTrace), std::vector<std::string>{"Tonarch"});
    EXPECT_EQ(other.SubkeyNames("software\\quillmarsh"), std::vector<std::string>{"Tonarch"});
    EXPECT_TRUE(other.KeyExists("\\Software\\\\Quillmarsh\\"));
    EXPECT_FALSE(other.KeyExists("Software\\Quillmarsh\\Other"));
}

TEST_F(SettingsStoreTest, DeleteKeyTakesItsSubkeysAndLeavesItsSiblings) {
    ASSERT_TRUE(store_.Write("A\\B", "v", SettingValue::Number(1)));
    ASSERT_TRUE(store_.Write("A\\B\\C\\D", "v", SettingValue::Number(2)));
    ASSERT_TRUE(store_.Write("A\\B2", "v", SettingValue::Number(3)));
    ASSERT_TRUE(store_.CreateKey("A\\B c"));

    EXPECT_TRUE(store_.DeleteKey("a\\b"));
    EXPECT_FALSE(store_.DeleteKey("a\\b"));
    EXPECT_FALSE(store_.LastError().empty());

    SettingsStore other(file_);
    EXPECT_FALSE(other.KeyExists("A\\B"));
    EXPECT_FALSE(other.KeyExists("A\\B\\C"));
    EXPECT_EQ(other.SubkeyNames("A"), (std::vector<std::string>{"B c", "B2"}));
    EXPECT_EQ(other.Read("A\\B2", "v"), SettingValue::Number(3));
}

TEST_F(SettingsStoreTest, EnumeratesValuesAndSubkeys) {
    ASSERT_TRUE(store_.Write("Top\\One", "beta", SettingValue::Number(1)));
    ASSERT_TRUE(store_.Write("Top\\One", "Alpha", SettingValue::Text("x")));
    ASSERT_TRUE(store_.CreateKey("Top\\Two\\Deep"));
    ASSERT_TRUE(store_.CreateKey("Other"));

    EXPECT_EQ(store_.ValueNames("Top\\One"), (std::vector<std::string>{"Alpha", "beta"}));
    EXPECT_EQ(store_.SubkeyNames("Top"), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(store_.SubkeyNames(""), (std::vector<std::string>{"Other", "Top"}));
    EXPECT_TRUE(store_.ValueNames("Top\\Two").empty());

    EXPECT_TRUE(store_.DeleteValue("top\\one", "BETA"));
    EXPECT_EQ(SettingsStore(file_).ValueNames("Top\\One"), std::vector<std::string>{"Alpha"});
}

TEST_F(SettingsStoreTest, FailuresSayWhyAndWriteNothing) {
    struct Case {
        const char* what;
        std::function<bool(SettingsStore&)> call;
    };
    const std::vector<Case> cases = {
        {"control character in a key", [](SettingsStore& s) { return s.CreateKey("A\\b\x01"); }},
        {"blank at the end of a key name", [](SettingsStore& s) { return s.CreateKey("A "); }},
        {"value at the root", [](SettingsStore& s) { return s.Write("", "x", {}); }},
        {"delete the root", [](SettingsStore& s) { return s.DeleteKey(""); }},
        {"delete a missing key", [](SettingsStore& s) { return s.DeleteKey("Missing"); }},
        {"delete a missing value", [](SettingsStore& s) { return s.DeleteValue("A", "x"); }},
        {"read a missing value", [](SettingsStore& s) { return s.Read("A", "x").has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call(store_));
        EXPECT_FALSE(store_.LastError().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_TRUE(store_.CreateKey("A"));
    EXPECT_TRUE(store_.LastError().empty());
}

TEST_F(SettingsStoreTest, AReaderNeverSeesAHalfWrittenFile) {
    // Large enough that a write takes more than one system call, and a torn file would cut a
    // quoted text short.
    const auto payload = [](int round) {
        return std::string(200000, static_cast<char>('a' + round % 26));
    };
    const auto isWholePayload = [](const std::string& text) {
        return text.size() == 200000 && text.find_first_not_of(text[0]) == std::string::npos;
    };
    ASSERT_TRUE(store_.Write("K", "Payload", SettingValue::Text(payload(0))));

    const pid_t writer = RunInChild([&] {
        SettingsStore childStore(file_);
        for (int round = 1; round <= 60; ++round) {
            if (!childStore.Write("K", "Payload", SettingValue::Text(payload(round)))) {
                return false;
            }
        }
        return true;
    });
    ASSERT_GT(writer, 0);

    int status = 0;
    bool finished = false;
    int checks = 0;
    while (!finished) {
        finished = ::waitpid(writer, &status, WNOHANG) == writer;
        const ParsedSettings raw = ParseSettingsFile(ReadFileText(file_));
        ASSERT_TRUE(raw.problems.empty()) << "line " << raw.problems[0].line;
        const SettingValue* rawValue = raw.tree.Find({"K"}, "Payload");
        ASSERT_NE(rawValue, nullptr);
        EXPECT_TRUE(isWholePayload(rawValue->text));

        const std::optional<SettingValue> read = store_.Read("K", "Payload");
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(isWholePayload(read->text));
        ++checks;
    }
    EXPECT_EQ(ExitCode(status), 0);
    EXPECT_EQ(store_.Read("K", "Payload"), SettingValue::Text(payload(60)));
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(FileNamesIn(folder_.Path()),
              (std::set<std::string>{"settings.conf", "settings.conf.lock"}));
    RecordProperty("checks", checks);
}

TEST_F(SettingsStoreTest, AnotherStoreOnTheFileSeesEveryChange) {
    // Quick writes of values of one size: the file keeps its size and may keep its modification
    // time, so only a changed inode tells the versions apart.
    SettingsStore writer(file_);
    for (std::uint32_t round = 0; round < 50; ++round) {
        ASSERT_TRUE(writer.Write("K", "Round", SettingValue::Number(round % 10)));
        ASSERT_EQ(store_.Read("K", "Round"), SettingValue::Number(round % 10));
    }
}

TEST_F(SettingsStoreTest, AChildProcessWritesAndTheParentReadsIt) {
    ASSERT_TRUE(store_.Write(kTrace, "Tonarch", SettingValue::Number(1)));
    ASSERT_EQ(store_.Read(kTrace, "Tonarch"), SettingValue::Number(1));

    const pid_t child = RunInChild([&] {
        SettingsStore childStore(file_);
        return childStore.Write(kTrace, "Tonarch", SettingValue::Number(2)) &&
               childStore.Write(kTrace, "TonarchLog", SettingValue::Text("/tmp/child.log"));
    });
    ASSERT_EQ(WaitForChild(child), 0);

    EXPECT_EQ(store_.Read(kTrace, "Tonarch"), SettingValue::Number(2));
    EXPECT_EQ(store_.Read(kTrace, "TonarchLog"), SettingValue::Text("/tmp/child.log"));
}

TEST_F(SettingsStoreTest, WritersInTwoProcessesBothKeepTheirValues) {
    constexpr int kWrites = 25;
    const auto writeAll = [&](SettingsStore& store, const std::string& prefix) {
        for (int i = 0; i < kWrites; ++i) {
            if (!store.Write("Race", prefix + std::to_string(i),
                             SettingValue::Number(static_cast<std::uint32_t>(i)))) {
                return false;
            }
        }
        return true;
    };
    const pid_t child = RunInChild([&] {
        SettingsStore childStore(file_);
        return writeAll(childStore, "Child");
    });
    ASSERT_GT(child, 0);
    EXPECT_TRUE(writeAll(store_, "Parent"));
    ASSERT_EQ(WaitForChild(child), 0);

    SettingsStore fresh(file_);
    EXPECT_EQ(fresh.ValueNames("Race").size(), 2u * kWrites);
    EXPECT_EQ(store_.ValueNames("Race").size(), 2u * kWrites);
}

TEST_F(SettingsStoreTest, ThreadsSharingOneStoreKeepAllTheirValues) {
    constexpr int kThreads = 4;
    constexpr int kWrites = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kWrites; ++i) {
                const std::string name = "T" + std::to_string(t) + "-" + std::to_string(i);
                EXPECT_TRUE(store_.Write("Threads", name, SettingValue::Text(name)));
                EXPECT_EQ(store_.Read("Threads", name), SettingValue::Text(name));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(SettingsStore(file_).ValueNames("Threads").size(),
              static_cast<std::size_t>(kThreads * kWrites));
}

TEST_F(SettingsStoreTest, ADamagedFileIsReportedAndCopiedAsideBeforeTheFirstWrite) {
    const std::string damaged =
        "[K]\n"
        "Good = number 1\n"
        "Bad = number x\n"
        "Also = text \"ok\"\n";
    WriteFileText(file_, damaged);
    const std::filesystem::path copy = folder_.Path() / "settings.conf.damaged";

    EXPECT_EQ(store_.Read("K", "Good"), SettingValue::Number(1));
    EXPECT_EQ(store_.Read("K", "Also"), SettingValue::Text("ok"));
    EXPECT_FALSE(store_.Read("K", "Bad").has_value());
    const std::string lineReport = file_.string() + ":3:";
    EXPECT_EQ(std::count_if(reports_.begin(), reports_.end(),
                            [&](const std::string& r) { return r.starts_with(lineReport); }),
              1);
    EXPECT_FALSE(std::filesystem::exists(copy));  // reading alone changes nothing

    reports_.clear();
    ASSERT_TRUE(store_.Write("K", "New", SettingValue::Number(2)));
    EXPECT_EQ(ReadFileText(copy), damaged);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(copy.string()), std::string::npos);

    const ParsedSettings rewritten = ParseSettingsFile(ReadFileText(file_));
    EXPECT_TRUE(rewritten.problems.empty());
    EXPECT_EQ(rewritten.tree.ValueNames({"K"}), (std::vector<std::string>{"Also", "Good", "New"}));

    // The file is sound now: later writes neither copy nor report.
    reports_.clear();
    ASSERT_TRUE(store_.Write("K", "Newer", SettingValue::Number(3)));
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(ReadFileText(copy), damaged);
}

TEST_F(SettingsStoreTest, ReadsAFileEditedByHand) {
    WriteFileText(file_,
                  "# my own settings\n"
                  "\n"
                  "[Software\\Quillmarsh\\Tonarch\\Trace]\n"
                  "   Tonarch = number 0x9   # everything\n"
                  "; an old note\n"
                  "TonarchLog=text \"/home/me/tonarch.log\"\n");
    EXPECT_EQ(store_.Read(kTrace, "Tonarch"), SettingValue::Number(9));
    EXPECT_EQ(store_.Read(kTrace, "TonarchLog"), SettingValue::Text("/home/me/tonarch.log"));

    // A later hand edit in place is seen too.
    WriteFileText(file_, "[Software\\Quillmarsh\\Tonarch\\Trace]\nTonarch = number 4\n");
    EXPECT_EQ(store_.Read(kTrace, "Tonarch"), SettingValue::Number(4));
    EXPECT_TRUE(reports_.empty());
}

TEST(SettingsStorePath, DefaultPathFollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> settings;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/elsewhere/my.conf", "/elsewhere/my.conf"},
        {"", "/cfg/tonarch/settings.conf"},
        {std::nullopt, "/cfg/tonarch/settings.conf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.value_or("(unset)"));
        ScopedEnvironment environment;
        environment.Set("TONARCH_SETTINGS", c.settings);
        environment.Set("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(SettingsStore::DefaultPath(), std::filesystem::path(c.expected));
    }
}

TEST(SettingsStorePath, TheProcessStoreUsesThePathGivenAtStartUp) {
    ScratchFolder folder;
    const std::filesystem::path file = folder.Path() / "settings.conf";
    SetSettingsStorePath(file);
    EXPECT_EQ(GetSettingsStore().Path(), file);
    ASSERT_TRUE(GetSettingsStore().Write(kTrace, "Tonarch", SettingValue::Number(3)));
    EXPECT_EQ(SettingsStore(file).Read(kTrace, "Tonarch"), SettingValue::Number(3));
}

}  // namespace
}  // namespace tonarch
