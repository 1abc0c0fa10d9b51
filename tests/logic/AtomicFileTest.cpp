// Replacing a whole file: the old file or the new one, never a part, and nothing left over.
#include "base/AtomicFile.h"

#include "support/Files.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Fixture giving each test an empty temporary folder, so entries() shows only what the test made
// and anything a replace left behind.
class AtomicReplace : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Hidden and system entries are listed too, so a leftover temporary file from a failed or
    // finished replace would appear and fail the check.
    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir dir;
};

TEST_F(AtomicReplace, WritesTheWholeContentAndKeepsTheOldPermissions) {
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(WriteBytes(path, "old"));
    // The mode is set to 0640 first so that the check below shows Replace carried the old
    // permissions over rather than using a default.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(AtomicFile::Replace(path, "new content"));
    EXPECT_EQ(ReadBytes(path), "new content");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), QStringList{"a.txt"});

    // b.txt does not exist yet, so the mode from the options is the one the new file gets: 0600
    // here.
    AtomicFile::Options options;
    options.mode = 0600;
    ASSERT_TRUE(AtomicFile::Replace(dir.filePath("b.txt"), "b", options));
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("b.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A file that cannot grow as far as its new content (a full disk, a size limit) is never
// renamed into place, also when the failure shows only at the end.
TEST_F(AtomicReplace, ContentThatDoesNotFitLeavesTheOldFile) {
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(WriteBytes(path, "the old file\r\n"));
    const QByteArray large(100000, 'n');
    QString error;
    bool replaced = true;
    {
        // The limit holds only inside this block, so the reads and the listing afterwards run
        // without it; 100000 bytes cannot fit under 70000.
        const FileSizeLimit limit(70000);
        replaced = AtomicFile::Replace(path, large, {}, &error);
    }
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(error.contains("could not be written")) << error.toStdString();
    EXPECT_EQ(ReadBytes(path), "the old file\r\n");
    EXPECT_EQ(entries(), QStringList{"a.txt"});
}

TEST_F(AtomicReplace, OnlyRegularFilesAreReplaced) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // A folder and a FIFO are both entries that are not regular files; each Replace must fail with
    // a message and leave both in place, hence two entries.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
    for (const char* name : {"folder", "fifo"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(AtomicFile::Replace(dir.filePath(name), "x", {}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    EXPECT_EQ(entries().size(), 2);
}

// A link is either replaced itself (nothing written through it) or, where asked for, kept
// with the file it names replaced.
TEST_F(AtomicReplace, ALinkIsReplacedOrFollowedAsAsked) {
    const QString target = dir.filePath("target.txt");
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(WriteBytes(target, "target"));
    ASSERT_TRUE(QFile::link(target, link));

    // With followLink the content is written through the link: the link stays a link and
    // target.txt gets "through".
    AtomicFile::Options follow;
    follow.followLink = true;
    ASSERT_TRUE(AtomicFile::Replace(link, "through", follow));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(target), "through");

    // Without followLink the link itself is replaced by a regular file, and the target keeps
    // "through" from the step before.
    ASSERT_TRUE(AtomicFile::Replace(link, "instead"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(link), "instead");
    EXPECT_EQ(ReadBytes(target), "through");
}

TEST(AtomicReplaceOnAFullDisk, TheOldFileStaysWhole) {
    // The tmpfs mount needs root, so where it cannot be mounted the test is skipped rather than
    // failed.
    SmallDisk disk(128);
    if (!disk.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (the test needs root)";
    }
    const QString path = disk.filePath("a.txt");
    const QByteArray old(20000, 'o');
    ASSERT_TRUE(AtomicFile::Replace(path, old));
    // Fill takes the remaining space with a file named fill, so the 30000-byte replacement finds
    // no room and the listing shows only a.txt and fill.
    disk.Fill();
    QString error;
    EXPECT_FALSE(AtomicFile::Replace(path, QByteArray(30000, 'n'), {}, &error));
    EXPECT_TRUE(error.contains("No space left")) << error.toStdString();
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.txt", "fill"}));
}

} // namespace
