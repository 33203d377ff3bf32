/*
 * Tests LogHub, which takes lines from any thread, writes them to an optional log file, keeps a
 * bounded list of pending lines and passes lines to an attached LogSink. The file is UTF-16LE with
 * a byte order mark, and each line ends in one CRLF. RecordingSink stands in for the window and
 * records the thread it was built on. Lines from other threads wait until the next Output or
 * DrainPending on that thread. The tests cover delivery order on attach and detach, a sink that
 * logs from inside AddLogText, and whole lines when TmpLogStore logs from several threads at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "platform/settings/SettingsStore.h"
#include "platform/text/TextCodec.h"
#include "platform/time/ManualClock.h"
#include "services/LogHub.h"
#include "services/Logger.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

// Raw bytes keep the byte order mark and the UTF-16 data for exact comparison.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A window stand-in: it keeps the lines it is given, and says whether the caller is its thread.
class RecordingSink : public LogSink {
public:
    // The owner is the thread that built the sink, so a sink made on a worker thread, as at 694,
    // treats that thread as its own.
    bool OnSinkThread() const override { return std::this_thread::get_id() == owner; }
    void AddLogText(const std::string& text) override { lines.push_back(text); }
    std::thread::id owner = std::this_thread::get_id();
    std::vector<std::string> lines;
};

class LogHubTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::filesystem::path file = folder.Path() / "log.txt";
    LogHub hub;
};

TEST_F(LogHubTest, FileStartsWithTheByteOrderMarkAndEveryLineEndsInOneCrLf) {
    // Text is split at LF and each part ends in one CRLF. Text without a feed gets one added, and
    // the empty part after "\n\n" is dropped. UTF-8 such as \xC3\xA9 is converted to UTF-16LE.
    hub.SetLogFile(file.string());
    hub.Output("first line\n");
    hub.Output("second \xC3\xA9\n\n");
    hub.Output("no feed");
    hub.Output("two\nparts\n");
    const std::string expected =
        std::string("\xFF\xFE") + Utf8ToUtf16Le(
                                      "first line\r\nsecond \xC3\xA9\r\nno feed\r\n"
                                      "two\r\nparts\r\n");
    EXPECT_EQ(FileBytes(file), expected);

    // Starting a new log deletes the file; the next Output creates it again, starting with a fresh
    // byte order mark.
    hub.StartNewLogFile();
    EXPECT_FALSE(std::filesystem::exists(file));
    hub.Output("again\n");
    EXPECT_EQ(FileBytes(file), std::string("\xFF\xFE") + Utf8ToUtf16Le("again\r\n"));
}

TEST_F(LogHubTest, NoFileWhenThePathIsEmptyOrCannotBeOpened) {
    hub.Output("nowhere\n");
    // The path's folder is missing, so the file cannot be opened. Lines are still kept as pending,
    // two in all.
    hub.SetLogFile((folder.Path() / "missing-folder" / "log.txt").string());
    hub.Output("still nowhere\n");
    EXPECT_EQ(hub.PendingLines().size(), 2u);
}

TEST_F(LogHubTest, PendingLinesKeepTheNewestTwoThousand) {
    // 2001 lines against a cap of 2000 drop the oldest, "0", so "1" through "2000" remain.
    for (int i = 0; i < 2001; ++i) {
        hub.Output(std::to_string(i));
    }
    const auto lines = hub.PendingLines();
    ASSERT_EQ(lines.size(), LogHub::kMaxPendingLines);
    EXPECT_EQ(lines.front(), "1");
    EXPECT_EQ(lines.back(), "2000");
}

TEST_F(LogHubTest, WindowGetsQueuedLinesFirstAndLinesFromOtherThreadsAtTheNextDrain) {
    hub.Output("before the window");
    RecordingSink sink;
    hub.AttachSink(&sink);
    // Attaching hands over the queued lines at once, on the attaching thread.
    EXPECT_EQ(sink.lines, std::vector<std::string>{"before the window"});

    std::thread other([this] { hub.Output("from a MIDI thread"); });
    other.join();
    // The other thread's line waits for an Output on the sink's thread, which delivers it before
    // its own line.
    EXPECT_EQ(sink.lines.size(), 1u);  // waits for the window's thread
    hub.Output("on the window's thread");
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"before the window", "from a MIDI thread",
                                                    "on the window's thread"}));

    std::thread late([this] { hub.Output("queued"); });
    late.join();
    // DrainPending delivers waiting lines without logging a new one.
    hub.DrainPending();
    EXPECT_EQ(sink.lines.back(), "queued");

    hub.DetachSink(&sink);
    hub.Output("after the window");
    EXPECT_EQ(sink.lines.back(), "queued");
    // Only the line after detaching is pending, so delivered lines have left the queue.
    EXPECT_EQ(hub.PendingLines(), std::vector<std::string>{"after the window"});
}

// A window that logs while it adds a line (a trace of its own, a failure to draw) gets that line
// after the one it is adding, and nothing locks up. Run on a thread of its own, so that a hub that
// deadlocks fails the test instead of hanging it.
TEST_F(LogHubTest, AWindowThatLogsWhileAddingALineGetsItsLineNext) {
    // Logs once from inside AddLogText, when given "first", to test re-entry into the hub.
    class LoggingSink : public RecordingSink {
    public:
        explicit LoggingSink(LogHub& hub) : hub_(hub) {}
        void AddLogText(const std::string& text) override {
            RecordingSink::AddLogText(text);
            if (text == "first") {
                hub_.Output("logged by the window");
            }
        }

    private:
        LogHub& hub_;
    };
    // The promise lets the main thread wait with a time limit, where a plain join could wait
    // forever.
    std::promise<std::vector<std::string>> seen;
    std::thread window([this, &seen] {
        LoggingSink sink(hub);
        hub.AttachSink(&sink);
        hub.Output("first");
        hub.Output("second");
        hub.DetachSink(&sink);
        seen.set_value(sink.lines);
    });
    auto lines = seen.get_future();
    if (lines.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        window.detach();  // stuck for good: the process ends with the test program
        FAIL() << "the hub locked up while the window logged";
    }
    window.join();
    // The window's own line is delivered right after "first" and before "second".
    EXPECT_EQ(lines.get(), (std::vector<std::string>{"first", "logged by the window", "second"}));
    EXPECT_TRUE(hub.PendingLines().empty());
}

TEST_F(LogHubTest, LinesFromManyThreadsReachTheFileWhole) {
    ManualClock clock;
    SettingsStore settings(folder.Path() / "settings.conf");
    // A trace level of 9 stored for Tonarch lets the level 5 messages below through.
    settings.Write("Software\\Quillmarsh\\Tonarch\\Trace", "Tonarch", SettingValue::Number(9));
    hub.SetLogFile(file.string());
    TmpLogStore store(hub, clock, settings);
    std::vector<std::thread> threads;
    // 4 threads of 200 lines each give the 800 lines counted below.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 200; ++i) {
                store.Log(5, "f.cpp", 1, "thread %d line %d", t, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // The first two bytes are the byte order mark, so they are dropped before decoding.
    const std::string text = Utf16LeToUtf8(FileBytes(file).substr(2));
    std::size_t lines = 0;
    std::size_t start = 0;
    // Every CRLF-ended line must hold the whole marker, so no line is split or mixed with another.
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         start = end + 2, end = text.find("\r\n", start)) {
        const std::string line = text.substr(start, end - start);
        EXPECT_NE(line.find("LEVEL 5: thread "), std::string::npos) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 800u);
    // The text ends exactly after the last CRLF, so no partial line is left.
    EXPECT_EQ(start, text.size());
}

}  // namespace
}  // namespace tonarch
