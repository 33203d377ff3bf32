// The progress window of a long job without pixels: only the outermost progress is the job's,
// the time left comes from the objects done on the clock, Cancel only asks once, and the end
// messages say what was done or why it stopped.
#include <gtest/gtest.h>

#include "platform/time/ManualClock.h"
#include "support/ScopedEnvironment.h"
#include "windows/jobprogress/JobEndTexts.h"
#include "windows/jobprogress/JobProgressPresenter.h"

namespace tonarch {
namespace {

class JobProgressPresenterTest : public ::testing::Test {
protected:
    // The hooks count how often the presenter tells the window to redraw and how often it reports
    // a wait.
    JobProgressPresenterTest() {
        job.SetHooks({.changed = [this] { ++changes; }, .waiting = [this] { ++waits; }});
    }

    ManualClock clock;
    JobProgressPresenter job{clock, "Backing Up Module"};
    int changes = 0;
    int waits = 0;
};

TEST_F(JobProgressPresenterTest, OnlyTheOutermostProgressIsTheJobs) {
    EXPECT_EQ(job.Doing(), "Backing Up Module");
    // Only this first start sets the job's total of 3; the nested start from 0 to 44 and its two
    // steps leave Position at 0 and Doing at the arp's text.
    job.OnProgressStart(0, 3, "Backing Up Module");
    job.OnProgressText("Backing Up Arp 0");
    // An arp's own progress, nested inside the object: its steps and texts are not the job's.
    job.OnProgressStart(0, 44, "Arp Parameters");
    job.OnProgressText("Arp Step 4");
    job.OnProgressStep();
    job.OnProgressStep();
    job.OnProgressEnd();
    EXPECT_EQ(job.Title(), "Backing Up Module");
    EXPECT_EQ(job.Doing(), "Backing Up Arp 0");
    EXPECT_EQ(job.Position(), 0);
    job.OnProgressStep();
    EXPECT_EQ(job.Done(), 1);
    EXPECT_EQ(job.Total(), 3);
    // More steps than announced leave the bar full.
    for (int step = 0; step < 5; ++step) {
        job.OnProgressStep();
    }
    EXPECT_EQ(job.Position(), 3);
    job.OnWaiting();
    EXPECT_EQ(waits, 1);
}

// Before any step there is no average, so only the working-out text is shown.
TEST_F(JobProgressPresenterTest, TheTimeLeftIsTheAverageObjectTimesTheObjectsStillToGo) {
    job.OnProgressStart(0, 10, "Backing Up Module");
    EXPECT_EQ(job.TimeLeft(), "Working out the time left");
    for (int object = 0; object < 4; ++object) {
        clock.Advance(30000);
        job.OnProgressStep();
    }
    // 2 min for 4 objects: 3 min for the 6 to go.
    EXPECT_EQ(job.TimeLeft(), "about 3 min left");
    // Four objects at 30000 ms each give 120000 ms, an average of 30 s, and 6 objects still to go
    // give 180 s, said as 3 min.
    EXPECT_EQ(job.ElapsedMs(), 120000u);
}

// The second Cancel changes nothing and gives no further change notice; once asked, Cancel is no
// longer offered and the time line gives way to the cancelling text.
TEST_F(JobProgressPresenterTest, CancelAsksOnceAndTheLineSaysTheJobStops) {
    job.OnProgressStart(0, 10, "Restoring Backup");
    const int before = changes;
    EXPECT_TRUE(job.CanCancel());
    job.Cancel();
    job.Cancel();
    EXPECT_TRUE(job.CancelRequested());
    EXPECT_FALSE(job.CanCancel());
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(job.TimeLeft(), "Cancelling: stopping after this object");
}

// The time left is said more coarsely than a duration: 12400 ms is about 15 s left but a 12 s
// duration, 312000 ms is about 5 min left but 5 min 12 s, and 0 ms still says about 5 s left. From
// an hour both drop the seconds, so 3900000 ms is 1 h 5 min.
TEST(JobEndTextsTest, TimesAreSaidAsAMusicianReadsThem) {
    const struct {
        std::uint32_t ms;
        const char* left;
        const char* duration;
    } cases[] = {
        {0, "about 5 s left", "0 s"},
        {12400, "about 15 s left", "12 s"},
        {58000, "about 1 min left", "58 s"},
        {312000, "about 5 min left", "5 min 12 s"},
        {3900000, "about 1 h 5 min left", "1 h 5 min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeLeftText(c.ms), c.left) << c.ms;
        EXPECT_EQ(DurationText(c.ms), c.duration) << c.ms;
    }
}

TEST(JobEndTextsTest, TheEndSaysWhatWasDoneOrWhyItStopped) {
    // HOME is set so that FolderText can write the folder beneath it with a tilde.
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/player");
    const std::filesystem::path folder = "/home/player/Documents/Tonarch/Before the gig";
    BackupJobEnd end{.isBackup = true,
                     .done = true,
                     .cancelled = false,
                     .objectsDone = 690,
                     .objects = 690,
                     .folder = folder,
                     .elapsedMs = 312000,
                     .stopWarning = "",
                     .putBackNotice = ""};
    // 312000 ms is said as 5 min 12 s, as DurationText gives it.
    EXPECT_EQ(BackupJobEndText(end),
              "Backed up 690 objects into ~/Documents/Tonarch/Before the gig in 5 min 12 s");
    end.isBackup = false;
    EXPECT_EQ(BackupJobEndText(end),
              "Restored 690 objects from ~/Documents/Tonarch/Before the gig in 5 min 12 s");

    // A cancelled backup wrote nothing; with an empty put-back notice the text ends by saying the
    // setup and edit preset were put back, and a notice given takes that sentence's place.
    end.done = false;
    end.cancelled = true;
    end.objectsDone = 37;
    end.isBackup = true;
    EXPECT_EQ(BackupJobEndText(end),
              "Backup cancelled after 37 of 690 objects: nothing was written into "
              "~/Documents/Tonarch/Before the gig.\n\nThe module's current setup and edit preset "
              "were put back.");
    end.isBackup = false;
    end.putBackNotice = "The module's current setup could not be put back";
    EXPECT_EQ(BackupJobEndText(end),
              "Restore cancelled after 37 of 690 objects: those now hold what "
              "~/Documents/Tonarch/Before the gig holds, and the others are as they were.\n\n"
              "The module's current setup could not be put back");

    // Neither done nor cancelled counts as a failure: a headline, then the stop warning, then the
    // put-back notice still left from the restore case above.
    end.cancelled = false;
    end.isBackup = true;
    end.stopWarning = "Backup stopped at Preset 37: its download failed";
    EXPECT_EQ(BackupJobEndText(end),
              "Backup of module data failed\n\nBackup stopped at Preset 37: its download "
              "failed\n\nThe module's current setup could not be put back");

    // Outside the home folder the path is said whole.
    EXPECT_EQ(FolderText("/media/stick/Backups"), "/media/stick/Backups");
    // This path starts with the same letters as the home folder but is not inside it, so it is not
    // shortened.
    EXPECT_EQ(FolderText("/home/playerTwo/x"), "/home/playerTwo/x");
}

TEST(JobEndTextsTest, ACancelledCacheBuildSaysWhatItLeft) {
    // With atConnection the text adds that the program is not connected and builds the cache again
    // at the next connection; without it, it says the old cache file is unchanged.
    EXPECT_EQ(CacheBuildCancelledText({.objectsDone = 120, .objects = 2400, .atConnection = true}),
              "Building the configuration cache was cancelled after 120 of 2400 names and "
              "ranges, and no cache file was written.\n\nTonarch is not connected to the module "
              "now; it builds the cache again at the next connection.");
    EXPECT_EQ(CacheBuildCancelledText({.objectsDone = 5, .objects = 10, .atConnection = false}),
              "Building the configuration cache was cancelled after 5 of 10 names and ranges; "
              "the cache file is as it was.");
    // 123000 ms is 2 min 3 s.
    EXPECT_EQ(CacheBuiltText(123000), "Configuration cache built in 2 min 3 s");
}

}  // namespace
}  // namespace tonarch
