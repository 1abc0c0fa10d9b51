// The data file and its backup on disk, below the workflow of saving and taking back: where
// backups live, how a line is encoded, making a data file with its header, and opening one
// for a save so that only a regular file, never a link put in its place, is touched.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// This user's private folder of backups: $XDG_STATE_HOME/linealis, by default
// ~/.local/state/linealis.
QString BackupFolder();

// The backup of the data file `dataPath` kept by one running program, named by
// `instanceTag`, in `folder`: two data files never share one, and neither do two programs
// saving to the same data file.
QString BackupPathFor(const QString& dataPath, const QString& folder, const QString& instanceTag);

// A tag that tells this running program apart from every other one (the run's own tag, which
// also names its temporary files).
QString NewInstanceTag();

// One line of the data file as it is written: the text in UTF-8 (no byte-order mark)
// followed by CR LF.
QByteArray EncodedLine(const QString& line);

// Makes `folder` (and its parents) when missing, private (mode 0700), and checks that it is
// a real folder of this user's: a link or a folder of another user is refused, a folder
// others may read is made private. False with `error` saying why when it cannot be used.
bool PrepareBackupFolder(const QString& folder, QString* error = nullptr);

// Makes `path` a data file holding `header` and its line end, replacing any regular file
// there (keeping its permissions). When it fails, no file is made and an old one stays.
bool CreateDataFile(const QString& path, const QString& header, QString* error = nullptr);

// The file the user chose as data file: a link chosen in the dialog stands for the file it
// points to, so that a link put in its place later is never followed.
QString ResolvedDataPath(const QString& chosen);

// What tells one state of a file from another without reading it: which file it is, its size,
// and when its content and its inode last changed (to the nanosecond). Any write, truncation,
// chmod, touch or rename onto the path by anyone changes at least one of them.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedSec = 0, modifiedNsec = 0;
    qint64 changedSec = 0, changedNsec = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of an open file descriptor; an empty optional when it cannot be taken.
std::optional<FileStamp> StampOf(int fd);
// The stamp of the regular file at `path` (not of a link there); empty when there is none.
std::optional<FileStamp> StampAt(const QString& path);

// A data file opened for one save or one undo: a regular file (a FIFO, device, folder or
// a link at the path is refused at once, without blocking), its whole content read while
// an exclusive lock keeps other programs' saves out. A save that may not need the content
// opens it unread (Access::AppendUnread) and reads it with ReadContent when it does.
class OpenDataFile {
public:
    enum class Access { Read, Append, AppendUnread };
    OpenDataFile(const QString& path, Access access);
    ~OpenDataFile();
    OpenDataFile(const OpenDataFile&) = delete;
    OpenDataFile& operator=(const OpenDataFile&) = delete;

    // Empty when the file is open; otherwise why it is not.
    const QString& Error() const { return error_; }
    // The file could not be opened only because another program held its lock all the time
    // this one waited: trying again later may well work.
    bool Busy() const { return busy_; }
    // The content at opening (after the lock was taken), with what this object appended.
    // Empty for a file opened unread until ReadContent.
    const QByteArray& Content() const { return content_; }
    // Reads the whole content of a file opened unread; false with `error` set when it cannot.
    bool ReadContent(QString* error);
    // The stamp of the file now, under the lock; empty when the file is not open.
    std::optional<FileStamp> Stamp() const;
    // Whether the file holds exactly `bytes` at `offset`, read without reading the rest.
    bool HoldsAt(qint64 offset, const QByteArray& bytes) const;
    // Permission bits of the file.
    unsigned Mode() const { return mode_; }

    // Appends `bytes` and forces them to the disk; when any of it cannot be written, the
    // file is cut back to its size before and false is returned with `error` set.
    bool Append(const QByteArray& bytes, QString* error);

private:
    // False when the file at the path was replaced while waiting for the lock.
    bool Open(const QString& path, Access access);

    int fd_ = -1;
    unsigned mode_ = 0;
    QString path_;
    qint64 size_ = 0; // the file's size under the lock, with what this object appended
    bool read_ = false;
    QByteArray content_;
    QString error_;
    bool busy_ = false;
};
