// The data file of a run on disk: made with its header at the first save, one row appended
// per save, the last row this program appended taken back, and what each of them leaves
// behind when the disk, another program or a link in the file's place lets it down. In
// every case no row is lost, the header stays, and Undo either takes back exactly this
// program's last row or says why not.
#include "records/DataFileSession.h"

#include "platform/ProcessService.h"
#include "settings/SettingsModule.h"
#include "support/Files.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class NoProcesses : public IProcessService {
public:
    int32_t Launch(const QString&, const QStringList&, QString*) override { return 0; }
    bool IsRunning(int32_t taskId) override { return running.contains(taskId); }
    QSet<int32_t> running;
};

const QByteArray kHeader = "Disttance\tdX\tdY\tcomment\r\n";

unsigned modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// One running program's data file work, with its own shared flags.
struct Instance {
    Instance(const QString& backups, const QString& tag)
        : session(shared, processes, backups, tag) {}
    // Saves a row whose distance is `n` (dX n, dY 0) with comment `comment`.
    DataFileOutcome save(int n, const QString& comment) {
        return session.Save(int16_t(n), int16_t(n), 0, comment, 0);
    }
    SettingsModule shared;
    NoProcesses processes;
    DataFileSession session;
};

QByteArray row(int n, const char* comment) {
    return QByteArray::number(n) + "\t" + QByteArray::number(n) + "\t0\t" + comment + "\r\n";
}

class DataFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        useFolder(dir.path());
    }
    // Data file and backups in `folder` (a small disk, for some tests).
    void useFolder(const QString& folder) {
        data = folder + "/run 1.txt"; // a blank in the name, as users give them
        backups = folder + "/state/linealis";
        a = std::make_unique<Instance>(backups, "A");
    }
    void createAndSave(int rows) {
        ASSERT_TRUE(a->session.Create(data, 0).Done);
        for (int i = 1; i <= rows; ++i) {
            ASSERT_TRUE(a->save(i, "r").Done);
        }
    }

    QTemporaryDir dir;
    QString data;
    QString backups;
    std::unique_ptr<Instance> a;
};

TEST_F(DataFileOnDisk, RowsAreUtf8WithCrLfAndNoByteOrderMark) {
    ASSERT_TRUE(a->session.Create(data, 0).Done);
    EXPECT_EQ(a->shared.DataFileReady, 1);
    const DataFileOutcome saved = a->session.Save(10, 6, 8, QString::fromUtf8("試料1"), 0);
    EXPECT_TRUE(saved.Done);
    EXPECT_TRUE(saved.Message.isEmpty());
    EXPECT_EQ(ReadBytes(data), kHeader + QString::fromUtf8("10\t6\t8\t試料1").toUtf8() + "\r\n");
    EXPECT_EQ(a->session.CommentField, QString::fromUtf8("試料1       "));
}

// The row of a record before it is saved, for the clipboard: what the save then appends, and
// nothing the session keeps between saves changes. A format outside the six layouts, whose
// save repeats the row kept from the save before, gives the current record's TAB row.
TEST_F(DataFileOnDisk, PendingRowIsTheNextRowAndChangesNothingKept) {
    ASSERT_TRUE(a->session.Create(data, 2).Done);
    ASSERT_TRUE(a->session.Save(10, 6, 8, QStringLiteral("first"), 2).Done);
    const QString keptLine = a->session.DataLine;
    const QString keptComment = a->session.CommentField;
    ASSERT_EQ(keptLine, "10 6 8 first");

    const QString pending = a->session.PendingRow(25, 7, 24, QStringLiteral("\tsecond\n"), 2);
    EXPECT_EQ(pending, "25 7 24 second");
    EXPECT_EQ(a->session.DataLine, keptLine);
    EXPECT_EQ(a->session.CommentField, keptComment);
    for (const int16_t unknown : {int16_t(6), int16_t(-1), int16_t(900)}) {
        EXPECT_EQ(a->session.PendingRow(25, 7, 24, QStringLiteral("x"), unknown), "25\t7\t24\tx");
    }
    EXPECT_EQ(a->session.DataLine, keptLine);

    ASSERT_TRUE(a->session.Save(25, 7, 24, QStringLiteral("\tsecond\n"), 2).Done);
    EXPECT_TRUE(ReadBytes(data).endsWith("\r\n" + pending.toUtf8() + "\r\n"));
}

TEST_F(DataFileOnDisk, CreatingReplacesAnExistingFileWholeAndKeepsItsPermissions) {
    ASSERT_TRUE(WriteBytes(data, "an old file of many many lines\r\nand more\r\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0600), 0);
    ASSERT_TRUE(a->session.Create(data, 3).Done);
    EXPECT_EQ(ReadBytes(data), "Disttance,dX,dY,comment\r\n");
    EXPECT_EQ(modeOf(data), 0600u);
}

// A first save that cannot write the header makes no data file, and the run has none yet.
TEST_F(DataFileOnDisk, AFileThatCannotBeMadeIsReportedAndNothingIsLeft) {
    QDir(dir.path()).mkdir("a folder.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("a fifo.txt")).constData(), 0600), 0);
    for (const char* name : {"no such folder/data.txt", "a folder.txt", "a fifo.txt"}) {
        SCOPED_TRACE(name);
        const DataFileOutcome made = a->session.Create(dir.filePath(name), 0);
        EXPECT_FALSE(made.Done);
        EXPECT_TRUE(made.Message.contains("could not be made")) << made.Message.toStdString();
        EXPECT_EQ(a->shared.DataFileReady, 0);
        EXPECT_FALSE(a->session.Ready());
    }
    const FileSizeLimit full(0);
    EXPECT_FALSE(a->session.Create(data, 0).Done);
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(DataFileOnDisk, UndoTakesBackTheLastRowOnceAndOnlyThatRow) {
    createAndSave(2);
    ASSERT_TRUE(a->session.UndoAvailable());
    EXPECT_TRUE(a->session.Undo().Done);
    EXPECT_EQ(ReadBytes(data), kHeader + row(1, "r"));
    EXPECT_FALSE(a->session.UndoAvailable()); // one level

    // The next save refreshes the backup first: its undo removes that row alone.
    ASSERT_TRUE(a->save(3, "c").Done);
    EXPECT_TRUE(a->session.Undo().Done);
    EXPECT_EQ(ReadBytes(data), kHeader + row(1, "r"));
}

// Consecutive saves to a file as the last save left it append the row before to the backup
// and the new row to the file, without reading either whole. Anything else done to the file or
// the backup between saves sends the save back to reading and copying the whole file; either
// way Undo takes back exactly the last row.
TEST_F(DataFileOnDisk, ASaveReadsTheWholeFileOnlyWhenItIsNotAsTheLastSaveLeftIt) {
    const auto sameSizeChangedInPlace = [](const QString& d, const QString&) {
        // The first row edited where it stands, and the times put back as they were: only
        // the change time tells.
        struct stat was {};
        ::stat(QFile::encodeName(d).constData(), &was);
        QFile file(d);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(kHeader.size());
        file.write("7");
        file.close();
        const timespec times[2] = {was.st_atim, was.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(d).constData(), times, 0);
    };
    const struct {
        const char* what;
        std::function<void(const QString& data, const QString& backup)> between;
        bool quick;
    } cases[] = {
        {"nothing done", [](const QString&, const QString&) {}, true},
        {"a row appended by another program",
         [](const QString& d, const QString&) {
             QFile file(d);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("9\t9\t0\tx\r\n");
         },
         false},
        {"the last row cut off",
         [](const QString& d, const QString&) {
             ASSERT_TRUE(WriteBytes(d, kHeader + row(1, "r") + row(2, "r")));
         },
         false},
        {"replaced by another file of the same size",
         [](const QString& d, const QString&) {
             QByteArray bytes = ReadBytes(d);
             bytes.replace("2\t2\t0\tr", "5\t5\t0\tr");
             ASSERT_TRUE(WriteBytes(d + ".new", bytes));
             ASSERT_EQ(::rename(QFile::encodeName(d + ".new").constData(),
                                QFile::encodeName(d).constData()),
                       0);
         },
         false},
        {"replaced by an identical copy",
         [](const QString& d, const QString&) {
             ASSERT_TRUE(WriteBytes(d + ".new", ReadBytes(d)));
             ASSERT_EQ(::rename(QFile::encodeName(d + ".new").constData(),
                                QFile::encodeName(d).constData()),
                       0);
         },
         false},
        {"the same size, changed in place", sameSizeChangedInPlace, false},
        {"touched",
         [](const QString& d, const QString&) {
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(d).constData(), nullptr, 0), 0);
         },
         false},
        {"its mode changed and put back",
         [](const QString& d, const QString&) {
             ::chmod(QFile::encodeName(d).constData(), 0600);
             ::chmod(QFile::encodeName(d).constData(), 0644);
         },
         false},
        {"the backup removed", [](const QString&, const QString& b) { QFile::remove(b); }, false},
        {"the backup rewritten",
         [](const QString&, const QString& b) { ASSERT_TRUE(WriteBytes(b, ReadBytes(b))); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(data);
        a = std::make_unique<Instance>(backups, "A");
        ASSERT_TRUE(a->session.Create(data, 0).Done);
        ASSERT_TRUE(a->save(1, "r").Done);
        EXPECT_FALSE(a->session.LastSaveWasQuick()); // the first save reads the file
        ASSERT_TRUE(a->save(2, "r").Done);
        EXPECT_TRUE(a->session.LastSaveWasQuick());
        ASSERT_TRUE(a->save(3, "r").Done);
        EXPECT_TRUE(a->session.LastSaveWasQuick());
        // Past the tick of the file system's clock in which the save wrote: a change in the
        // same tick would leave the times as they were (Undo would then find it).
        QThread::msleep(20);
        c.between(data, a->session.BackupPath());
        const QByteArray before = ReadBytes(data);

        ASSERT_TRUE(a->save(4, "r").Done);
        EXPECT_EQ(a->session.LastSaveWasQuick(), c.quick);
        EXPECT_EQ(ReadBytes(data), before + row(4, "r"));
        ASSERT_TRUE(a->save(5, "r").Done);
        EXPECT_TRUE(a->session.LastSaveWasQuick()) << "quick again once the file is known";
        EXPECT_EQ(ReadBytes(data), before + row(4, "r") + row(5, "r"));

        ASSERT_TRUE(a->session.Undo().Done);
        EXPECT_EQ(ReadBytes(data), before + row(4, "r"));
        EXPECT_EQ(ReadBytes(a->session.BackupPath()), before + row(4, "r"));
        EXPECT_FALSE(a->session.UndoAvailable());
        // After an undo the file is new: the next save reads it, and the one after is quick.
        ASSERT_TRUE(a->save(6, "r").Done);
        EXPECT_FALSE(a->session.LastSaveWasQuick());
        ASSERT_TRUE(a->save(7, "r").Done);
        EXPECT_TRUE(a->session.LastSaveWasQuick());
        ASSERT_TRUE(a->session.Undo().Done);
        EXPECT_EQ(ReadBytes(data), before + row(4, "r") + row(6, "r"));
    }
}

// A change made between two saves that the file's times do not show (in the same tick of the
// file system's clock as the save) is still never undone over: the backup is then of the file
// as the program left it, and Undo compares the whole file with that before it restores.
TEST_F(DataFileOnDisk, AChangeTheTimesDoNotShowIsFoundByUndo) {
    createAndSave(2);
    ASSERT_TRUE(a->save(3, "r").Done);
    // The change of a quick edit, made to look untouched: same size, same times.
    struct stat was {};
    ASSERT_EQ(::stat(QFile::encodeName(data).constData(), &was), 0);
    QByteArray bytes = ReadBytes(data);
    bytes.replace("1\t1\t0\tr", "8\t8\t0\tr");
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(bytes);
    }
    const timespec times[2] = {was.st_atim, was.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(data).constData(), times, 0);
    ASSERT_TRUE(a->save(4, "r").Done); // quick or not, the row goes in
    EXPECT_EQ(ReadBytes(data), bytes + row(4, "r"));
    const DataFileOutcome undone = a->session.Undo();
    if (a->session.LastSaveWasQuick()) {
        EXPECT_FALSE(undone.Done);
        EXPECT_TRUE(undone.Message.contains("has changed")) << undone.Message.toStdString();
        EXPECT_EQ(ReadBytes(data), bytes + row(4, "r"));
    } else {
        EXPECT_TRUE(undone.Done);
        EXPECT_EQ(ReadBytes(data), bytes);
    }
}

// The backup is this program's own: a private folder (made private when it was not),
// backups with the data file's permissions, one per program and data file, gone at exit.
TEST_F(DataFileOnDisk, BackupsArePrivateToTheUserTheProgramAndTheDataFile) {
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 0755), 0);
    ASSERT_TRUE(a->session.Create(data, 0).Done);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0600), 0);
    ASSERT_TRUE(a->save(1, "a").Done);
    const QString backup = a->session.BackupPath();
    EXPECT_EQ(modeOf(backups), 0700u);
    EXPECT_EQ(modeOf(backup), 0600u);
    EXPECT_EQ(ReadBytes(backup), kHeader);
    EXPECT_TRUE(backup.startsWith(backups + "/"));

    Instance b(backups, "B");
    EXPECT_NE(BackupPathFor(data, backups, "B"), backup);
    EXPECT_NE(BackupPathFor(dir.filePath("run 2.txt"), backups, "A"), backup);
    EXPECT_EQ(BackupPathFor(dir.filePath("./run 1.txt"), backups, "A"), backup);
    a.reset();
    EXPECT_FALSE(QFileInfo::exists(backup));
}

// Two programs saving in turn to one file: each one's undo takes back its own last row,
// and only while the file is as that save left it.
TEST_F(DataFileOnDisk, TwoProgramsOnOneFileNeverTakeBackEachOthersRows) {
    Instance b(backups, "B");
    ASSERT_TRUE(a->session.Create(data, 0).Done);
    ASSERT_TRUE(b.session.Create(data, 0).Done); // chose the same file: a new header
    ASSERT_TRUE(a->save(2, "A2").Done);
    ASSERT_TRUE(b.save(2, "B2").Done);
    ASSERT_TRUE(a->save(3, "A3").Done);
    const QByteArray all = kHeader + row(2, "A2") + row(2, "B2") + row(3, "A3");
    ASSERT_EQ(ReadBytes(data), all);

    const DataFileOutcome refused = b.session.Undo();
    EXPECT_FALSE(refused.Done);
    EXPECT_TRUE(refused.Message.contains("has changed")) << refused.Message.toStdString();
    EXPECT_EQ(ReadBytes(data), all);
    EXPECT_FALSE(b.session.UndoAvailable());

    EXPECT_TRUE(a->session.Undo().Done);
    EXPECT_EQ(ReadBytes(data), kHeader + row(2, "A2") + row(2, "B2"));
}

// Another program holding the file's lock longer than a save waits is a passing refusal:
// Undo says so, stays available, and takes the row back once the lock is let go.
TEST_F(DataFileOnDisk, AnUndoRefusedOnlyByTheLockCanBeTriedAgain) {
    createAndSave(2);
    const int holder = ::open(QFile::encodeName(data).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const DataFileOutcome refused = a->session.Undo();
    EXPECT_FALSE(refused.Done);
    EXPECT_TRUE(refused.Message.contains("in use by another program"))
        << refused.Message.toStdString();
    EXPECT_TRUE(a->session.UndoAvailable());
    EXPECT_EQ(ReadBytes(data), kHeader + row(1, "r") + row(2, "r"));
    ::close(holder);
    EXPECT_TRUE(a->session.Undo().Done);
    EXPECT_EQ(ReadBytes(data), kHeader + row(1, "r"));
    EXPECT_FALSE(a->session.UndoAvailable());
}

// The file changed behind the program's back, or the backup is not what was taken: undo
// says why and changes nothing.
TEST_F(DataFileOnDisk, UndoRefusesAChangedFileOrABackupThatIsNotWhole) {
    const struct {
        const char* what;
        void (*spoil)(const QString& data, const QString& backup);
        const char* why;
    } cases[] = {
        {"a row edited in an editor, same size",
         [](const QString& d, const QString&) {
             QByteArray bytes = ReadBytes(d);
             bytes.replace("1\t1\t0\tr", "7\t7\t0\tr");
             WriteBytes(d, bytes);
         },
         "has changed"},
        {"a row added by hand",
         [](const QString& d, const QString&) { WriteBytes(d, ReadBytes(d) + "9\t9\t0\tx\r\n"); },
         "has changed"},
        {"the backup deleted", [](const QString&, const QString& b) { QFile::remove(b); },
         "missing or damaged"},
        {"the backup cut short",
         [](const QString&, const QString& b) { WriteBytes(b, ReadBytes(b).left(10)); },
         "missing or damaged"},
        {"the data file deleted", [](const QString& d, const QString&) { QFile::remove(d); },
         "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(data);
        a = std::make_unique<Instance>(backups, "A");
        createAndSave(2);
        c.spoil(data, a->session.BackupPath());
        const QByteArray before = ReadBytes(data);
        const DataFileOutcome undone = a->session.Undo();
        EXPECT_FALSE(undone.Done);
        EXPECT_TRUE(undone.Message.contains(c.why)) << undone.Message.toStdString();
        EXPECT_EQ(ReadBytes(data), before);
        EXPECT_FALSE(a->session.UndoAvailable());
    }
}

// A save to a file gone, read-only, a folder, a FIFO or a link put in its place: the row
// goes nowhere, the user is told, and nothing is written through the link.
TEST_F(DataFileOnDisk, ASaveThatCannotWriteItsRowSaysWhyAndLeavesEverythingAsItWas) {
    const QString elsewhere = dir.filePath("elsewhere.txt");
    const struct {
        const char* what;
        void (*spoil)(const QString& data, const QString& elsewhere);
        const char* why;
    } cases[] = {
        {"deleted", [](const QString& d, const QString&) { QFile::remove(d); }, "does not exist"},
        {"made read-only",
         [](const QString& d, const QString&) { ::chmod(QFile::encodeName(d).constData(), 0444); },
         "read-only"},
        {"now a folder",
         [](const QString& d, const QString&) {
             QFile::remove(d);
             QDir().mkdir(d);
         },
         "folder"},
        {"now a FIFO",
         [](const QString& d, const QString&) {
             QFile::remove(d);
             ::mkfifo(QFile::encodeName(d).constData(), 0600);
         },
         "not a regular file"},
        {"now a link",
         [](const QString& d, const QString& e) {
             QFile::remove(d);
             QFile::link(e, d);
         },
         "link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.path()).rmdir("run 1.txt");
        QFile::remove(data);
        ASSERT_TRUE(WriteBytes(elsewhere, "not a data file\r\n"));
        a = std::make_unique<Instance>(backups, "A");
        createAndSave(1);
        c.spoil(data, elsewhere);
        const bool regular = QFileInfo(data).isFile() && !QFileInfo(data).isSymLink();
        const QByteArray before = regular ? ReadBytes(data) : QByteArray(); // a FIFO would block
        QElapsedTimer clock;
        clock.start();
        const DataFileOutcome saved = a->save(2, "b");
        EXPECT_LT(clock.elapsed(), 2000); // a FIFO never blocks the save
        EXPECT_FALSE(saved.Done);
        EXPECT_TRUE(saved.Message.contains("was not saved")) << saved.Message.toStdString();
        EXPECT_TRUE(saved.Message.contains(c.why)) << saved.Message.toStdString();
        EXPECT_EQ(ReadBytes(elsewhere), "not a data file\r\n");
        if (regular) {
            EXPECT_EQ(ReadBytes(data), before);
        }
        // The row of the save before can still be taken back where the file allows it.
        EXPECT_TRUE(a->session.UndoAvailable());
        a->session.Undo();
        EXPECT_EQ(ReadBytes(elsewhere), "not a data file\r\n");
        ::chmod(QFile::encodeName(data).constData(), 0644);
        QFile::remove(data);
    }
}

// A link chosen in the save dialog stands for the file it names; a link put in that
// file's place later is never followed.
TEST_F(DataFileOnDisk, ALinkChosenInTheDialogStandsForItsFile) {
    const QString real = dir.filePath("real.txt");
    ASSERT_TRUE(WriteBytes(real, "old\r\n"));
    ASSERT_TRUE(QFile::link(real, data));
    ASSERT_TRUE(a->session.Create(data, 0).Done);
    ASSERT_TRUE(a->save(1, "a").Done);
    EXPECT_EQ(a->session.Path(), QFileInfo(real).canonicalFilePath());
    EXPECT_EQ(ReadBytes(real), kHeader + row(1, "a"));
    EXPECT_TRUE(QFileInfo(data).isSymLink());
}

// A backup folder that is a link (into a folder others can write, say) or another user's
// folder is never used: the row is saved, the user is told that it cannot be taken back.
TEST_F(DataFileOnDisk, ABackupFolderThatIsNotTheUsersOwnIsRefused) {
    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(backups).path()));
    ASSERT_TRUE(QFile::link(shared, backups));
    ASSERT_TRUE(a->session.Create(data, 0).Done);
    DataFileOutcome saved = a->save(1, "a");
    EXPECT_TRUE(saved.Done);
    EXPECT_TRUE(saved.Message.contains("cannot be taken back")) << saved.Message.toStdString();
    EXPECT_TRUE(saved.Message.contains(QDir::toNativeSeparators(backups)));
    EXPECT_FALSE(a->session.UndoAvailable());
    EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(ReadBytes(data), kHeader + row(1, "a"));

    if (::geteuid() != 0) {
        return; // only root can give a folder to another user
    }
    ASSERT_TRUE(QFile::remove(backups));
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_EQ(::chown(QFile::encodeName(backups).constData(), 65534, 65534), 0);
    saved = a->save(2, "b");
    EXPECT_TRUE(saved.Done);
    EXPECT_TRUE(saved.Message.contains("another user")) << saved.Message.toStdString();
    EXPECT_FALSE(a->session.UndoAvailable());
}

// A disk that fills up in the middle of a row (here a size limit): the part that went in is
// taken out again, and the row saved before can still be taken back.
TEST_F(DataFileOnDisk, ARowCutShortLeavesNoPartOfItAndTheLastUndoStands) {
    createAndSave(1);
    const QByteArray before = ReadBytes(data);
    DataFileOutcome saved;
    {
        const FileSizeLimit limit(rlim_t(before.size() + 4)); // four bytes of the row fit
        saved = a->save(2, "b");
    }
    EXPECT_FALSE(saved.Done);
    EXPECT_TRUE(saved.Message.contains("was not saved"));
    EXPECT_EQ(ReadBytes(data), before);
    ASSERT_TRUE(a->session.UndoAvailable());
    EXPECT_TRUE(a->session.Undo().Done);
    EXPECT_EQ(ReadBytes(data), kHeader);
}

// A real small file system filled up at each step: creating, the backup, the append and the
// restore. The header and every row survive; Undo takes back exactly the last row or says
// why not.
TEST_F(DataFileOnDisk, AFullDiskAtEveryStepLosesNothing) {
    SmallDisk disk(128);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (the test needs root)";
    }
    useFolder(disk.path());

    // Creating on a full disk makes no file.
    disk.Fill();
    EXPECT_FALSE(a->session.Create(data, 0).Done);
    EXPECT_FALSE(QFileInfo::exists(data));
    disk.Free();

    // 300 rows, then a disk with no block left: the next row still fits in the file's last
    // block, its backup does not. The row goes in; Undo is unavailable and the user told.
    // (The file is touched by another program first, so that the save copies it whole for the
    // backup: a backup brought on by the row before would fit in its own last block too.)
    createAndSave(300);
    const QByteArray rows300 = ReadBytes(data);
    QThread::msleep(20);
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(data).constData(), nullptr, 0), 0);
    disk.Fill();
    DataFileOutcome saved = a->save(301, "x");
    EXPECT_TRUE(saved.Done);
    EXPECT_TRUE(saved.Message.contains("cannot be taken back")) << saved.Message.toStdString();
    EXPECT_FALSE(a->session.UndoAvailable());
    EXPECT_EQ(ReadBytes(data), rows300 + row(301, "x"));

    // Rows until the append itself finds no room: nothing of that row stays.
    QByteArray expected = ReadBytes(data);
    for (int n = 302; n < 2000; ++n) {
        saved = a->save(n, "x");
        if (!saved.Done) {
            break;
        }
        expected += row(n, "x");
    }
    EXPECT_FALSE(saved.Done);
    EXPECT_TRUE(saved.Message.contains("No space left")) << saved.Message.toStdString();
    EXPECT_EQ(ReadBytes(data), expected);
    disk.Free();

    // With room for a backup: a save, then a full disk before its undo. The undo says why
    // and leaves the file whole; once there is room again it takes back exactly that row.
    ASSERT_TRUE(a->save(5000, "y").Done);
    ASSERT_TRUE(a->session.UndoAvailable());
    disk.Fill();
    const DataFileOutcome undone = a->session.Undo();
    EXPECT_FALSE(undone.Done);
    EXPECT_TRUE(undone.Message.contains("No space left")) << undone.Message.toStdString();
    EXPECT_EQ(ReadBytes(data), expected + row(5000, "y"));
    EXPECT_TRUE(a->session.UndoAvailable());
    disk.Free();
    EXPECT_TRUE(a->session.Undo().Done);
    EXPECT_EQ(ReadBytes(data), expected);
}

TEST_F(DataFileOnDisk, TheEditorGuardWatchesOnlyTheLastEditorStarted) {
    createAndSave(1);
    a->processes.running = {11, 12};
    a->session.EditorStarted(11);
    a->session.EditorStarted(12);
    EXPECT_EQ(a->session.EditorStillOpen(), 12);
    a->processes.running.remove(12);
    EXPECT_EQ(a->session.EditorStillOpen(), std::nullopt);
    EXPECT_EQ(a->shared.EditorRunning, 0);
}

} // namespace
