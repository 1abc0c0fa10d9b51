// The profile functions: how entries are found, how a write changes exactly one entry and
// nothing else, and that a write either replaces the file whole or leaves it as it was.
#include "settings/IniFile.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Byte limit for every value read in these tests: ReadEntry and ValueText cut a value to at most
// this many bytes, and back off to the start of a UTF-8 character that would cross the cut, as the
// cases below spell out.
constexpr qsizetype ValueBytes = 49;
// Default handed to every read. No case stores this text as a value, so getting it back means the
// entry was not found or the file was not read.
constexpr QByteArrayView Absent("<absent>");

// Permission bits only (07777 drops the file type bits), or 0 when stat fails, so a missing path
// never matches an expected mode such as 0700 or 0640.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Inode number, or 0 when stat fails. A write that renames a new file into place changes it, while
// an overwrite in place keeps it.
ino_t InodeOf(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Everything in `folder`, hidden files included: a write must leave no temporary file behind.
QStringList FolderEntries(const QString& folder) {
    // Hidden catches dot-named temporary files and System catches FIFOs and sockets. Sorting by
    // name lets the list be compared with a fixed QStringList.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh temporary folder, which QTemporaryDir removes at the end; path names
// lq.ini inside it, and no test finds that file existing at the start.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so dir must stay declared above it, because members are built in
    // declaration order.
    QString path = dir.filePath("lq.ini");

    // Reads with the sentinel default and the 49-byte cut, so a missing entry comes back as
    // Absent.
    QByteArray read(QByteArrayView section, QByteArrayView key) const {
        return IniFile::ReadEntry(path, section, key, Absent, ValueBytes);
    }
};

// Runs `body` in a child process and returns its exit status, or -1 when the child did not
// exit normally. With `asUnprivilegedUser`, a child started by root first becomes "nobody", so
// that file permission bits apply to it as they do to an ordinary user.
int RunInChild(const std::function<int()>& body, bool asUnprivilegedUser) {
    // Both processes return from fork. Only the child (pid 0) runs body, and the parent blocks
    // until the child ends.
    const pid_t child = fork();
    if (child == 0) {
        // Only a root child changes user, since any other user is already held to the permission
        // bits. setgroups and setgid come first because once setuid has given up root, the groups
        // can no longer be changed. Exit 100 tells callers the change failed, and they skip on it.
        if (asUnprivilegedUser && geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
                _exit(100);
            }
        }
        // _exit skips the atexit handlers and the stdio buffers the child inherited, so nothing of
        // the parent's run is flushed twice. Only the low 8 bits of body's result reach the
        // parent, so bodies return small values.
        _exit(body());
    }
    int status = 0;
    // A failed fork, a failed wait, or a child ended by a signal (such as SIGALRM from alarm in
    // the bodies below) all give -1.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// -------------------------------------------------------------------------------------------
// Reading

TEST_F(IniFileTest, FindsEntriesByTheFileRules) {
    // Each case writes its own content and asks for one section and key. The expected value is
    // what remains after blanks are trimmed, or Absent when the file rules say the entry is not
    // there.
    const struct {
        const char* name;
        QByteArray content;
        const char* section;
        const char* key;
        QByteArrayView expected;
    } cases[] = {
        {"key case ignored", "[options]\nMAGRATE=3\n", "options", "MagRate", "3"},
        {"section case ignored", "[OPTIONS]\nmagrate=3\n", "Options", "magrate", "3"},
        {"blanks around names", "  [ options ]\t\n \tMagRate  =3\n", "options", "MagRate", "3"},
        {"blanks around the value", "[o]\nk=  a b \t\n", "o", "k", "a b"},
        {"blanks around the asked names", "[o]\nk=1\n", " o ", "\tk ", "1"},
        {"comment lines", "[o]\n;k=1\n  ; k=2\nk=3\n", "o", "k", "3"},
        {"line without =", "[o]\nk\nk=4\n", "o", "k", "4"},
        {"first key wins across spellings", "[o]\nMagRate=3\nmagrate=1\n", "o", "magrate", "3"},
        {"key is a whole name", "[o]\nkey=1\nk2=2\n", "o", "k", Absent},
        {"key in another section", "[x]\nk=1\n[o]\na=2\n", "o", "k", Absent},
        {"a later section of the same name is not searched", "[o]\na=1\n[O]\nk=2\n", "o", "k",
         Absent},
        {"section after others", "[x]\nk=1\n[o]\nk=2\n", "o", "k", "2"},
        {"entry before any section", "k=1\n[o]\n", "o", "k", Absent},
        {"empty file", "", "o", "k", Absent},
        {"CR LF lines", "[o]\r\nk=5\r\n", "o", "k", "5"},
        {"byte order mark", "\xEF\xBB\xBF[o]\nk=6\n", "o", "k", "6"},
        {"empty value", "[o]\nk=\n", "o", "k", ""},
        {"value holding =", "[o]\nk=a=b\n", "o", "k", "a=b"},
        {"NUL ends the value", QByteArray("[o]\nk=ab\0cd\n", 12), "o", "k", "ab"},
        {"text after the header", "[o] ; note\nk=7\n", "o", "k", "7"},
        {"header without ]", "[o\nk=8\n", "o", "k", "8"},
        {"last line without line end", "[o]\nk=9", "o", "k", "9"},
        {"only ASCII letters fold", "[o]\n\xC3\x84=1\n", "o", "\xC3\xA4", Absent},
    };
    // The same path is overwritten for every case, so no case sees another case's file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(path, c.content));
        EXPECT_EQ(read(c.section, c.key), c.expected);
    }
}

// ValueText drops leading blanks, stops at the first NUL, then cuts to at most the given bytes.
// With 48 x's then é (2 bytes), 50 bytes would cross the 49-byte cut, so é goes whole and 48 bytes
// remain. With 47 x's, é ends exactly at byte 49 and stays.
TEST(IniFileValueText, CutsAtMostMaxBytesWithoutSplittingACharacter) {
    const QByteArray x(60, 'x');
    const QByteArray e = "\xC3\xA9";             // é, two bytes
    const QByteArray euro = "\xE2\x82\xAC";      // €, three bytes
    const QByteArray smile = "\xF0\x9F\x98\x80"; // four bytes
    const struct {
        const char* name;
        QByteArray raw;
        QByteArray expected;
    } cases[] = {
        {"short value", "abc", "abc"},
        {"exactly 49 bytes", x.first(49), x.first(49)},
        {"ASCII cut", x, x.first(49)},
        {"two-byte character across the cut", x.first(48) + e + "z", x.first(48)},
        {"two-byte character ending at the cut", x.first(47) + e + "z", x.first(47) + e},
        {"three-byte character across the cut", x.first(47) + euro, x.first(47)},
        {"four-byte character across the cut", x.first(46) + smile, x.first(46)},
        {"four-byte character ending at the cut", x.first(45) + smile + "y", x.first(45) + smile},
        {"blanks are dropped before the cut", "   " + x, x.first(49)},
        {"bytes that are not UTF-8 are cut where they are", QByteArray(60, '\x80'),
         QByteArray(49, '\x80')},
        {"NUL ends the value first", QByteArray("ab\0", 3) + x, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IniFile::ValueText(c.raw, ValueBytes), c.expected);
    }
    // A limit of 0 leaves nothing, even of a short value.
    EXPECT_EQ(IniFile::ValueText("abc", 0), "");
}

TEST_F(IniFileTest, ReadTakesAtMost49BytesOfALongValue) {
    // 47 bytes plus the 3 bytes of デ make 50, past the 49-byte cut. The read therefore stops after
    // the 47 a's, and the z after the character is lost too.
    const QByteArray value = QByteArray(47, 'a') + "\xE3\x83\x87" + "z"; // デ crosses the cut
    ASSERT_TRUE(WriteBytes(path, "[o]\nk=" + value + "\n"));
    EXPECT_EQ(read("o", "k"), QByteArray(47, 'a'));
    // The default passes through the same cut: "lq.ini" limited to 3 bytes reads as "lq.".
    EXPECT_EQ(IniFile::ReadEntry(path, "o", "missing", "lq.ini", 3), "lq.");
}

TEST_F(IniFileTest, AnythingButAReadableRegularFileReadsAsAbsent) {
    const QByteArray entry = "[o]\nk=1\n";
    const struct {
        const char* name;
        // make builds the case's content at the path and returns whether it managed to. A false
        // result fails the test rather than letting it test nothing.
        std::function<bool()> make;
    } cases[] = {
        {"no file", [] { return true; }},
        {"directory", [&] { return QDir(dir.path()).mkdir("lq.ini"); }},
        {"FIFO", [&] { return mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        {"binary junk",
         [&] {
             QByteArray junk;
             // 4096 bytes from a fixed formula, so every run writes the same junk.
             for (int i = 0; i < 4096; ++i) {
                 junk.append(char((i * 7919) % 251));
             }
             return WriteBytes(path, junk);
         }},
        {"file too long to be settings",
         [&] { return WriteBytes(path, entry + QByteArray(IniFile::MaxFileBytes, ';')); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, whether a file or a folder. The call that has
        // nothing to remove just returns false.
        QFile::remove(path);
        QDir(dir.path()).rmdir("lq.ini");
        ASSERT_TRUE(c.make());
        // In a child with a time limit: a read that waits for a FIFO's writer would hang.
        const int result = RunInChild(
            [&] {
                // SIGALRM from alarm kills a child stuck waiting on the FIFO, and RunInChild
                // reports that as -1.
                alarm(10);
                // Exit status 0 only when the read gave the default.
                return read("o", "k") == Absent ? 0 : 1;
            },
            false);
        EXPECT_EQ(result, 0) << "1: read a value, -1: did not finish";
    }
}

// -------------------------------------------------------------------------------------------
// Writing

TEST_F(IniFileTest, WriteChangesOnlyTheOneValue) {
    // Everything a hand-edited file can hold: a byte order mark, CR LF line ends, comments,
    // blank lines, odd spacing, lines without "=", unknown entries, other sections.
    const QByteArray before = "\xEF\xBB\xBF; Linealis settings\r\n"
                              "\r\n"
                              "[Source App]\r\n"
                              "app = /usr/bin/grabber  \r\n"
                              "key=%p\r\n"
                              "   \r\n"
                              "[ options ]\t\r\n"
                              "  MagRate =3  \r\n"
                              "odd line without equals\r\n"
                              "Unknown=keep me\r\n"
                              "\t; magrate=8\r\n"
                              "\r\n"
                              "datapath=/home/u/data\r\n"
                              "[extra]\r\n"
                              "magrate=9\r\n";
    // The expected file differs in that one line only. The text before "=" stays as written, the
    // value becomes " 2" exactly, the old trailing blanks go, and the line keeps its CR LF: "
    // MagRate =" + " 2" + "\r\n".
    QByteArray expected = before;
    expected.replace("  MagRate =3  \r\n", "  MagRate = 2\r\n");
    ASSERT_TRUE(WriteBytes(path, before));

    // The lower-case key and bare section name still match "[ options ]\t" and "  MagRate ". The
    // commented "; magrate=8" and the magrate in [extra] stay untouched.
    ASSERT_TRUE(IniFile::WriteEntry(path, "options", "magrate", " 2"));
    EXPECT_EQ(ReadBytes(path), expected);
    // The read trims the written " 2" to "2".
    EXPECT_EQ(read("OPTIONS", "MagRate"), "2");
}

// Each case shows where WriteEntry puts the entry and that the rest of the file is kept byte for
// byte, including each line's own line end and a missing final one.
TEST_F(IniFileTest, WritePlacesNewKeysAndSections) {
    const struct {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        const char* value;
        QByteArray after;
    } cases[] = {
        {"new key after the section's last non-blank line", "[o]\na=1\n\n\n[p]\nb=2\n", "o", "k",
         "v", "[o]\na=1\nk=v\n\n\n[p]\nb=2\n"},
        {"a trailing comment counts as non-blank", "[o]\na=1\n; note\n\n[p]\n", "o", "k", "v",
         "[o]\na=1\n; note\nk=v\n\n[p]\n"},
        {"section with only its header", "[o]\n[p]\n", "o", "k", "v", "[o]\nk=v\n[p]\n"},
        {"section ending the file without a line end", "[o]\na=1", "o", "k", "v",
         "[o]\na=1\nk=v\n"},
        {"new key in a CR LF file", "[o]\r\na=1\r\n", "o", "k", "v", "[o]\r\na=1\r\nk=v\r\n"},
        {"new section at the end", "[p]\nb=2\n", "o", "k", "v", "[p]\nb=2\n[o]\nk=v\n"},
        {"new section after trailing blank lines", "[p]\nb=2\n\n", "o", "k", "v",
         "[p]\nb=2\n\n[o]\nk=v\n"},
        {"new section in a CR LF file without a final line end", "[p]\r\nb=2", "o", "k", "v",
         "[p]\r\nb=2\r\n[o]\r\nk=v\r\n"},
        {"empty file", "", " o ", " k ", "v", "[o]\nk=v\n"},
        {"file holding only a byte order mark", "\xEF\xBB\xBF", "o", "k", "v",
         "\xEF\xBB\xBF[o]\nk=v\n"},
        {"only the first matching key changes", "[o]\nK=1\nk=2\n", "o", "k", "v",
         "[o]\nK=v\nk=2\n"},
        {"only the first matching section is used", "[o]\na=1\n[O]\nk=2\n", "o", "k", "v",
         "[o]\na=1\nk=v\n[O]\nk=2\n"},
        {"same key in another section untouched", "[p]\nk=1\n[o]\n", "o", "k", "v",
         "[p]\nk=1\n[o]\nk=v\n"},
        {"a line keeps its own line end", "[o]\nk=1\r\na=2\n", "o", "k", "v", "[o]\nk=v\r\na=2\n"},
        {"last line without line end", "[o]\nk=1", "o", "k", "v", "[o]\nk=v"},
        {"value written exactly, blanks included", "[o]\nk=1\n", "o", "k", " 2", "[o]\nk= 2\n"},
        {"empty value", "[o]\nk=1\n", "o", "k", "", "[o]\nk=\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(path, c.before));
        ASSERT_TRUE(IniFile::WriteEntry(path, c.section, c.key, c.value));
        EXPECT_EQ(ReadBytes(path), c.after);
        // Reading back gives the written value as a read sees it, so " 2" comes back as "2".
        EXPECT_EQ(read(c.section, c.key), IniFile::ValueText(c.value, ValueBytes));
    }
}

// A settings file saved as UTF-16 by an editor: read as the text it is, and a write gives a
// file in one encoding, UTF-8, with only the written entry changed.
TEST_F(IniFileTest, Utf16FilesAreReadAndWrittenBackInUtf8) {
    // The blank after データ stays in the file bytes, though a read trims it.
    const QString text = QStringLiteral("[options]\r\nMagRate=3\r\ndatapath=/home/山田/データ "
                                        "\r\n[source app]\r\nkey=%p\r\n");
    // Builds UTF-16 by hand: the byte order mark for the chosen order, then each UTF-16 code unit
    // as two bytes, high byte first for big-endian.
    const auto utf16 = [](const QString& t, bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar c : t) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ASSERT_TRUE(WriteBytes(path, utf16(text, bigEndian)));
        EXPECT_EQ(read("OPTIONS", "magrate"), "3");
        // The non-ASCII path comes back as UTF-8, with its trailing blank dropped.
        EXPECT_EQ(read("options", "datapath"), QStringLiteral("/home/山田/データ").toUtf8());
        EXPECT_EQ(read("source app", "key"), "%p");
        EXPECT_EQ(read("options", "delimiter"), Absent);

        // The first write turns the file into UTF-8. The second then works on that UTF-8 file and
        // adds penwidth after datapath, the section's last non-blank line.
        ASSERT_TRUE(IniFile::WriteEntry(path, "source app", "key", "^q"));
        ASSERT_TRUE(IniFile::WriteEntry(path, "options", "penwidth", " 2"));
        QString after = text;
        after.replace("key=%p", "key=^q").replace("データ \r\n", "データ \r\npenwidth= 2\r\n");
        // The new file opens with the UTF-8 byte order mark and is otherwise the original text
        // with the two changes.
        EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" + after.toUtf8());
        EXPECT_EQ(read("options", "magrate"), "3");
        EXPECT_EQ(read("source app", "key"), "^q");
    }
}

TEST(IniFileWrite, CreatesMissingFoldersAndFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config/linealis/lq.ini");
    // Neither config nor config/linealis exists before this write.
    ASSERT_TRUE(IniFile::WriteEntry(path, "options", "magrate", " 2"));
    EXPECT_EQ(ReadBytes(path), "[options]\nmagrate= 2\n");
    for (const char* folder : {"config", "config/linealis"}) {
        SCOPED_TRACE(folder);
        // Mode 0700 gives read, write and search to the owner only.
        EXPECT_EQ(ModeOf(dir.filePath(folder)), 0700u) << "new folders are private to the user";
    }
    // A second write to the now existing file adds the new key at the end of the section.
    ASSERT_TRUE(IniFile::WriteEntry(path, "options", "sloped", " 1"));
    EXPECT_EQ(ReadBytes(path), "[options]\nmagrate= 2\nsloped= 1\n");
}

// Each case holds something that would make the written line read back as something else: a line
// end, a NUL, an "=", a leading ";" or "[", a "]", or a blank key. Every such write must fail and
// change nothing.
TEST_F(IniFileTest, RefusesWhatCouldNotBeReadBackAsWritten) {
    const QByteArray before = "[o]\nk=1\n";
    const struct {
        const char* name;
        QByteArray section;
        QByteArray key;
        QByteArray value;
    } cases[] = {
        {"LF in the value", "o", "k", "a\nb=c"},
        {"CR in the value", "o", "k", "a\rb"},
        {"NUL in the value", "o", "k", QByteArray("a\0b", 3)},
        {"empty key", "o", "", "v"},
        {"blank key", "o", "  ", "v"},
        {"= in the key", "o", "a=b", "v"},
        {"key read as a comment", "o", ";k", "v"},
        {"key read as a header", "o", "[k", "v"},
        {"LF in the key", "o", "k\nx", "v"},
        {"] in the section", "o]", "k", "v"},
        {"LF in the section", "o\n[p", "k", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(path, before));
        EXPECT_FALSE(IniFile::WriteEntry(path, c.section, c.key, c.value));
        // A refused write leaves every byte of the file as it was.
        EXPECT_EQ(ReadBytes(path), before);
        // Refused after a good entry of another section, it takes that one back with it.
        EXPECT_FALSE(
            IniFile::WriteEntries(path, {{"other", "good", "1"}, {c.section, c.key, c.value}}));
        // WriteEntries is all or nothing, so the good entry for section other is not written
        // either.
        EXPECT_EQ(ReadBytes(path), before);

        const QString fresh = dir.filePath("fresh.ini");
        // A refused write to a path that does not exist creates no file.
        EXPECT_FALSE(IniFile::WriteEntry(fresh, c.section, c.key, c.value));
        EXPECT_FALSE(QFileInfo::exists(fresh));
    }
}

// -------------------------------------------------------------------------------------------
// Replacing the file

TEST_F(IniFileTest, ReplacesTheFileKeepingPermissionsAndNoTemporaryFile) {
    ASSERT_TRUE(WriteBytes(path, "[o]\nk=1\n"));
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Taken before the write, to tell a replacement from an overwrite in place.
    const ino_t oldInode = InodeOf(path);

    ASSERT_TRUE(IniFile::WriteEntry(path, "o", "k", "2"));
    EXPECT_EQ(ReadBytes(path), "[o]\nk=2\n");
    EXPECT_NE(InodeOf(path), oldInode) << "a new file renamed into place";
    // The new file gets the old file's 0640 rather than a default mode.
    EXPECT_EQ(ModeOf(path), 0640u);
    // Only lq.ini remains, so no temporary file is left in the folder.
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"lq.ini"});
}

TEST(IniFileWrite, FollowsASymbolicLinkAndKeepsIt) {
    // Users who keep their settings in a managed folder link lq.ini there.
    QTemporaryDir dir;
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("dotfiles") && root.mkpath("config"));
    const QString target = dir.filePath("dotfiles/lq.ini");
    const QString link = dir.filePath("config/lq.ini");
    ASSERT_TRUE(WriteBytes(target, "[o]\nk=1\n"));
    // The link's target is relative to the link's own folder, config, so it points at
    // dotfiles/lq.ini.
    ASSERT_EQ(symlink("../dotfiles/lq.ini", QFile::encodeName(link).constData()), 0);

    ASSERT_TRUE(IniFile::WriteEntry(link, "o", "k", "2"));
    // The link itself survives, because the write replaced the file it points at.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(target), "[o]\nk=2\n");
    EXPECT_EQ(IniFile::ReadEntry(link, "o", "k", Absent, ValueBytes), "2");
    EXPECT_EQ(FolderEntries(dir.filePath("dotfiles")), QStringList{"lq.ini"});
    EXPECT_EQ(FolderEntries(dir.filePath("config")), QStringList{"lq.ini"});
}

TEST_F(IniFileTest, NeverReplacesWhatIsNotAReadableRegularFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("lq.ini"));
    // A folder named lq.ini is not replaced by a file and stays a folder.
    EXPECT_FALSE(IniFile::WriteEntry(path, "o", "k", "v"));
    EXPECT_TRUE(QFileInfo(path).isDir());
    ASSERT_TRUE(QDir(dir.path()).rmdir("lq.ini"));

    // Opening a FIFO to read blocks until something writes to it, so the write runs in a child
    // with a time limit.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const int fifoResult = RunInChild(
        [&] {
            alarm(10);
            return IniFile::WriteEntry(path, "o", "k", "v") ? 1 : 0;
        },
        false);
    EXPECT_EQ(fifoResult, 0) << "1: written, -1: did not finish";
    // Not a regular file afterwards: the path is still the FIFO.
    EXPECT_FALSE(QFileInfo(path).isFile());
    ASSERT_TRUE(QFile::remove(path));

    // MaxFileBytes of filler plus the 8-byte entry puts the file over the limit. Even though [o]
    // k=1 is in it, the write is refused and the file stays as it was.
    const QByteArray tooLong = "[o]\nk=1\n" + QByteArray(IniFile::MaxFileBytes, ';');
    ASSERT_TRUE(WriteBytes(path, tooLong));
    EXPECT_FALSE(IniFile::WriteEntry(path, "o", "k", "v"));
    EXPECT_EQ(ReadBytes(path), tooLong);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"lq.ini"});
}

TEST_F(IniFileTest, UnreadableFileIsNeitherReadNorReplaced) {
    const QByteArray before = "[o]\nk=1\nother=keep\n";
    const QString control = dir.filePath("control.ini");
    ASSERT_TRUE(WriteBytes(path, before));
    // Writable but not readable, and the folder is open to everyone: nothing but the failed
    // read stands in the way of replacing the file.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0222), 0);
    // Every user, nobody included, may create and rename entries in the folder, so only the
    // unreadable file can stop the write.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);

    // One bit per outcome lets the child's single exit status carry all three results. They sum to
    // at most 7, so they never equal 100, the code for a failed user change.
    enum : int { ControlWritten = 1, Written = 2, ReadAsAbsent = 4 };
    const int result = RunInChild(
        [&] {
            int flags = 0;
            // Proves the child can write in this folder at all. Without it, a missing Written bit
            // would show nothing.
            flags |= IniFile::WriteEntry(control, "o", "k", "v") ? ControlWritten : 0;
            flags |= IniFile::WriteEntry(path, "o", "k", "v") ? Written : 0;
            flags |=
                IniFile::ReadEntry(path, "o", "k", Absent, ValueBytes) == Absent ? ReadAsAbsent : 0;
            return flags;
        },
        true);
    if (result == 100) {
        GTEST_SKIP() << "cannot become an unprivileged user";
    }
    ASSERT_NE(result & ControlWritten, 0) << "the child must be able to write in the folder";
    EXPECT_EQ(result & Written, 0);
    EXPECT_NE(result & ReadAsAbsent, 0);

    // Makes the file readable again so the parent can check its bytes.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(ReadBytes(path), before);
    // Only the control file and the untouched settings file remain, with no temporary file.
    EXPECT_EQ(FolderEntries(dir.path()), (QStringList{"control.ini", "lq.ini"}));
}

TEST_F(IniFileTest, ReadOnlyFolderFailsRatherThanOverwriteInPlace) {
    // The file itself is writable: only an in-place overwrite could succeed here, and that
    // could leave a torn file behind.
    const QByteArray before = "[o]\nk=1\n";
    ASSERT_TRUE(WriteBytes(path, before));
    // The file is writable by anyone, so the folder's mode is the only obstacle.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0666), 0);
    // With mode 0555 no new entry can be made in the folder, so no temporary file can be created
    // and renamed over lq.ini.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);

    enum : int { ReadBack = 1, Written = 2 };
    const int result = RunInChild(
        [&] {
            int flags = 0;
            // Proves the child could read the file, so a failed write can only come from the
            // folder.
            flags |= IniFile::ReadEntry(path, "o", "k", Absent, ValueBytes) == "1" ? ReadBack : 0;
            flags |= IniFile::WriteEntry(path, "o", "k", "2") ? Written : 0;
            return flags;
        },
        true);
    // Restored before any skip or assertion returns, since in a read-only folder the temporary
    // directory could not delete lq.ini.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    if (result == 100) {
        GTEST_SKIP() << "cannot become an unprivileged user";
    }
    ASSERT_NE(result & ReadBack, 0) << "the child must be able to read the file";
    EXPECT_EQ(result & Written, 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"lq.ini"});
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
    // A file size limit makes the write of the new text fail part-way, as a full disk would.
    const QByteArray before = "[o]\nk=1\nother=keep\n";
    ASSERT_TRUE(WriteBytes(path, before));
    const QByteArray longValue(40, 'v');

    const int result = RunInChild(
        [&] {
            // With SIGXFSZ ignored, a write past the limit no longer ends the process; the write
            // fails with an error instead.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // before is 19 bytes, so the limit is 27. The new text, 4 + 2 + 40 + 1 + 11 = 58
            // bytes, cannot be written whole. Only the soft limit is lowered, which an ordinary
            // user may do.
            limit.rlim_cur = rlim_t(before.size()) + 8;
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                // 100 tells the parent the limit could not be set, and the parent skips.
                return 100;
            }
            return IniFile::WriteEntry(path, "o", "k", longValue) ? 1 : 0;
        },
        false);
    if (result == 100) {
        GTEST_SKIP() << "cannot limit the file size";
    }
    EXPECT_EQ(result, 0);
    // The failed write leaves the old bytes and no partial temporary file.
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{"lq.ini"});

    // Without the limit the same write goes through.
    ASSERT_TRUE(IniFile::WriteEntry(path, "o", "k", longValue));
    // 40 bytes is within the 49-byte cut, so the whole value reads back.
    EXPECT_EQ(read("o", "k"), longValue);
}

} // namespace
