// What a program run leaves behind when it is killed, and what a later start removes: only
// the temporary files and backups named after runs no longer running, never those of a run
// still going, never a link, a folder or a file of another name.
#include "base/RunningInstance.h"
#include "base/AtomicFile.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

TEST(RunningInstance, NamesOfARunsTemporaryFilesAndBackups) {
    const struct {
        const char* name;
        bool temporary;
        bool backup;
    } cases[] = {
        {".data.txt.123-abc.k3j9.tmp", true, false},
        {".lq.ini.123-abc.0.tmp", true, false},
        {".run-1-0123456789abcdef01234567-123-abc.bak.next.123-abc.zz.tmp", true, false},
        {"run-1-0123456789abcdef01234567-123-abc.bak", false, true},
        {"run-1-0123456789abcdef01234567-123-abc.bak.next", false, true},
        // Another run, an older name without a tag, or a name that only looks alike.
        {".data.txt.123-abd.k3j9.tmp", false, false},
        {".data.txt.9123-abc.k3j9.tmp", false, false},
        {".data.txt.k3j9.tmp", false, false},
        {"data.txt.123-abc.k3j9.tmp", false, false},
        {"..123-abc.k3j9.tmp", false, false},
        {".data.txt.123-abc.K3J9.tmp", false, false},
        {".data.txt.123-abc..tmp", false, false},
        {"run-1-9123-abc.bak", false, false},
        {"notes-123-abc.bak.txt", false, false},
        {"running-123-abc", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunningInstance::IsTemporaryOf(c.name, "123-abc"), c.temporary);
        EXPECT_EQ(RunningInstance::IsBackupOf(c.name, "123-abc"), c.backup);
    }
}

class Leftovers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state = dir.path() + "/state";
        data = dir.path() + "/data folder";
        ASSERT_TRUE(QDir().mkpath(state));
        ASSERT_TRUE(QDir().mkpath(data));
    }
    // The registration of run `tag`, noting the data folder; `locked` keeps it as a running
    // program does.
    int registerRun(const QByteArray& tag, bool locked) {
        const QString path = state + "/running-" + tag;
        EXPECT_TRUE(WriteBytes(path, QFile::encodeName(data).toPercentEncoding("/") + "\n"));
        if (!locked) {
            return -1;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    }
    // The files run `tag` would leave: temporary files beside the data file and among the
    // backups, and its backup with the one being put in place.
    QStringList filesOf(const QByteArray& tag) {
        const QString t = QString::fromLatin1(tag);
        return {data + "/.run 1.txt." + t + ".a1.tmp",
                state + "/.run_1-00ff-" + t + ".bak.next." + t + ".b2.tmp",
                state + "/run_1-00ff-" + t + ".bak", state + "/run_1-00ff-" + t + ".bak.next"};
    }
    void make(const QStringList& files) {
        for (const QString& file : files) {
            ASSERT_TRUE(WriteBytes(file, "x"));
        }
    }

    QTemporaryDir dir;
    QString state;
    QString data;
};

TEST_F(Leftovers, ALaterStartRemovesOnlyWhatRunsNoLongerRunningLeft) {
    registerRun("111-dead", false);
    const int live = registerRun("222-live", true);
    make(filesOf("111-dead"));
    make(filesOf("222-live"));
    // Not a run's files: an older temporary name, the user's own file, a link and a folder
    // named like a leftover.
    const QStringList others{data + "/.run 1.txt.c3.tmp", data + "/notes-111-dead.bak.txt",
                             data + "/run 1.txt"};
    make(others);
    ASSERT_TRUE(QFile::link(data + "/run 1.txt", data + "/.link.111-dead.d4.tmp"));
    ASSERT_TRUE(QDir().mkpath(data + "/.folder.111-dead.e5.tmp"));

    EXPECT_EQ(RunningInstance::RemoveLeftoversOfEndedRuns(state), 4);
    for (const QString& file : filesOf("111-dead")) {
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(state + "/running-111-dead"));
    for (const QString& file : filesOf("222-live") + others) {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_TRUE(QFile::exists(state + "/running-222-live"));
    EXPECT_TRUE(QFileInfo(data + "/.link.111-dead.d4.tmp").isSymLink());
    EXPECT_TRUE(QFileInfo(data + "/.folder.111-dead.e5.tmp").isDir());

    // Once that program has ended too, the next start removes its files.
    ::close(live);
    EXPECT_EQ(RunningInstance::RemoveLeftoversOfEndedRuns(state), 4);
    for (const QString& file : filesOf("222-live")) {
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_TRUE(QDir(state).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// This run's registration notes each folder it makes a temporary file in before making it,
// and ending the run removes what it left there, its backups and its registration.
TEST_F(Leftovers, ARunNotesItsFoldersAndTakesItsFilesWithItWhenItEnds) {
    ASSERT_TRUE(RunningInstance::Register(state));
    const QByteArray tag = RunningInstance::Tag().toLatin1();
    const QString registration = state + "/running-" + QString::fromLatin1(tag);
    ASSERT_TRUE(QFile::exists(registration));
    ASSERT_TRUE(AtomicFile::Replace(data + "/run 1.txt", "header\r\n"));
    EXPECT_TRUE(ReadBytes(registration).contains(QFile::encodeName(data).toPercentEncoding("/")));
    // Another start sees it running and leaves it alone.
    make(filesOf(tag));
    EXPECT_EQ(RunningInstance::RemoveLeftoversOfEndedRuns(state), 0);
    for (const QString& file : filesOf(tag)) {
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    }
    RunningInstance::Unregister();
    for (const QString& file : filesOf(tag)) {
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(registration));
    EXPECT_EQ(ReadBytes(data + "/run 1.txt"), "header\r\n");
}

// A run that ends through exit() without its window being closed (the toolkit does so when
// the X server goes away) still takes its backups and registration with it.
TEST_F(Leftovers, ARunThatExitsWithoutClosingRemovesItsFilesAllTheSame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!RunningInstance::Register(state)) {
                std::_Exit(3);
            }
            const QByteArray tag = RunningInstance::Tag().toLatin1();
            if (!WriteBytes(state + "/run_1-00ff-" + QString::fromLatin1(tag) + ".bak", "x")) {
                std::_Exit(4);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(QDir(state).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(state).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

} // namespace
