#include "records/DataFileSession.h"

#include "base/AtomicFile.h"
#include "base/TextRules.h"
#include "platform/CommonDialog.h"
#include "platform/ProcessService.h"
#include "records/CommentRules.h"
#include "records/DataFileFormat.h"
#include "settings/SettingsModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

DataFileOutcome NotSaved(const QString& why) {
    return {false, QStringLiteral("The measurement was not saved:\n%1\n\nIt is still there to be "
                                  "saved again.")
                       .arg(why)};
}

QByteArray hashOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

DataFileSession::DataFileSession(SettingsModule& shared, IProcessService& processes,
                                 QString backupFolder, QString instanceTag)
    : CommentField(10, QLatin1Char(' '))
    , shared_(shared)
    , processes_(processes)
    , backupFolder_(std::move(backupFolder))
    , instanceTag_(std::move(instanceTag)) {}

DataFileSession::~DataFileSession() {
    if (backupWritten_) {
        QFile::remove(BackupPath());
    }
}

bool DataFileSession::Ready() const {
    return shared_.DataFileReady == 1 && !path_.isEmpty();
}

QString DataFileSession::BackupPath() const {
    return BackupPathFor(path_, backupFolder_, instanceTag_);
}

DataFileOutcome DataFileSession::Create(const QString& chosen, int16_t DataFormat) {
    if (DataFormat < DataFormat::Tab || DataFormat > DataFormat::CsvWithLengths) {
        // As on loading the settings: never an empty header, nor empty rows after it.
        DataFormat = DataFormat::Tab;
        shared_.DataFormat = DataFormat::Tab;
    }
    const QString path = ResolvedDataPath(chosen);
    QString error;
    if (!CreateDataFile(path, HeaderLine(DataFormat), &error)) {
        return {false, QStringLiteral("The data file could not be made:\n%1\n\nThe measurement "
                                      "was not saved; it can be saved again.")
                           .arg(error)};
    }
    if (backupWritten_) {
        QFile::remove(BackupPath());
        backupWritten_ = false;
    }
    path_ = path;
    last_.reset();
    left_.reset();
    shared_.DataFileReady = 1;
    return {true, {}};
}

std::optional<int32_t> DataFileSession::EditorStillOpen() {
    if (shared_.EditorRunning != 1) {
        return std::nullopt;
    }
    if (processes_.IsRunning(shared_.EditorTaskId)) {
        return shared_.EditorTaskId;
    }
    shared_.EditorRunning = 0;
    return std::nullopt;
}

DataFileOutcome DataFileSession::OpenInEditor(const std::optional<EditorCommand>& editor) {
    if (!editor) {
        return {false, QStringLiteral("No text editor was found to open the data file.\n\nSet "
                                      "the VISUAL environment variable to your editor, for "
                                      "example VISUAL=mousepad (an editor that runs in a "
                                      "terminal needs x-terminal-emulator or xterm).")};
    }
    // The path is one argument as it stands, spaces and all.
    QString error;
    const int32_t taskId =
        processes_.Launch(editor->program, editor->arguments + QStringList{path_}, &error);
    if (taskId == 0) {
        return {false, QStringLiteral("The text editor could not be started:\n%1").arg(error)};
    }
    EditorStarted(taskId);
    return {true, {}};
}

void DataFileSession::EditorStarted(int32_t taskId) {
    shared_.EditorTaskId = taskId;
    shared_.EditorRunning = 1;
}

QString DataFileSession::PendingRow(int16_t LastDist, int16_t LastDX, int16_t LastDY,
                                    const QString& commentText, int16_t DataFormat,
                                    const std::optional<LengthScale>& scale) const {
    const bool known = !HeaderLine(DataFormat).isEmpty();
    QString keptLine = DataLine; // the layouts that keep their row change this copy only
    return RowLine(known ? DataFormat : int16_t{DataFormat::Tab}, LastDist, LastDX, LastDY,
                   CommentFieldFrom(commentText), keptLine, scale);
}

DataFileOutcome DataFileSession::Save(int16_t LastDist, int16_t LastDX, int16_t LastDY,
                                      const QString& commentText, int16_t DataFormat,
                                      const std::optional<LengthScale>& scale) {
    if (!Ready()) {
        return {};
    }
    lastQuick_ = false;
    OpenDataFile file(path_, OpenDataFile::Access::AppendUnread);
    if (!file.Error().isEmpty()) {
        return NotSaved(file.Error());
    }
    CommentField = CommentFieldFrom(commentText);
    const QByteArray row =
        EncodedLine(RowLine(DataFormat, LastDist, LastDX, LastDY, CommentField, DataLine, scale));
    if (std::optional<DataFileOutcome> quick = QuickSave(file, row)) {
        return *quick;
    }
    left_.reset();
    QString readError;
    if (!file.ReadContent(&readError)) {
        return NotSaved(readError);
    }

    // This program's backup of the file as it is, with the file's permissions. It takes the
    // place of the last one only once the row is in, so that a row that cannot be written
    // leaves the last one to be taken back still.
    const QString nextBackup = BackupPath() + QStringLiteral(".next");
    QString backupError;
    // Nothing is written or removed in a folder that is not this user's own.
    const bool folderOwn = PrepareBackupFolder(backupFolder_, &backupError);
    bool backedUp = folderOwn;
    if (backedUp) {
        AtomicFile::Options options;
        options.mode = file.Mode() & 0777;
        backedUp = AtomicFile::Replace(nextBackup, file.Content(), options, &backupError);
    }

    const QByteArray before = file.Content();
    QString error;
    if (!file.Append(row, &error)) {
        if (folderOwn) {
            QFile::remove(nextBackup);
        }
        return NotSaved(QStringLiteral("%1 could not be written: %2").arg(ShownPath(path_), error));
    }
    if (backedUp && ::rename(QFile::encodeName(nextBackup).constData(),
                             QFile::encodeName(BackupPath()).constData()) != 0) {
        backedUp = false;
        backupError = QStringLiteral("%1 could not be put in place: %2")
                          .arg(ShownPath(BackupPath()), AtomicFile::SystemErrorText(errno));
    }
    if (!backedUp) {
        if (folderOwn) {
            QFile::remove(nextBackup);
        }
        last_.reset();
        return {true, QStringLiteral("The row was saved, but it cannot be taken back with "
                                     "Undo: its backup could not be written.\n%1")
                          .arg(backupError)};
    }
    auto hash = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    hash->addData(before);
    last_ = LastAppend{before.size(), hash->result(), row};
    backupWritten_ = true;
    // What the next save needs to know both files again without reading them.
    const std::optional<FileStamp> data = file.Stamp();
    const std::optional<FileStamp> backup = StampAt(BackupPath());
    if (data && backup) {
        hash->addData(row);
        left_ = LeftBehind{*data, *backup, std::move(hash)};
    }
    return {true, {}};
}

std::optional<DataFileOutcome> DataFileSession::QuickSave(OpenDataFile& file,
                                                          const QByteArray& row) {
    // The data file as the last save left it: the same file, not written, truncated, touched
    // or changed in its inode since (any of these changes its stamp), and still ending in the
    // last row. The backup likewise, holding the file before that row. A change by a program
    // that ignores the lock, within the same tick of the file system's clock as this
    // program's last write and keeping the size, can leave the stamp as it was; the row still
    // goes in after whatever the file holds, and Undo, which compares the whole file with what
    // this program left, then refuses to restore over it.
    if (!last_ || !left_ || file.Stamp() != left_->data ||
        !file.HoldsAt(last_->sizeBefore, last_->row) || !PrepareBackupFolder(backupFolder_)) {
        return std::nullopt;
    }
    const QByteArray name = QFile::encodeName(BackupPath());
    const int fd =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    if (StampOf(fd) != left_->backup || left_->backup.size != last_->sizeBefore) {
        return std::nullopt;
    }
    // The backup brought on to the file as it is now. Should any of it fail, it is cut back
    // to what it was, so that the last row can still be taken back, and the save takes the
    // whole file instead.
    const auto cutBack = [fd, this] {
        if (::ftruncate(fd, off_t(last_->sizeBefore)) == 0) {
            ::fsync(fd);
        }
    };
    if (!AtomicFile::WriteWhole(fd, last_->row) || ::fsync(fd) != 0) {
        cutBack();
        return std::nullopt;
    }
    const std::optional<FileStamp> backup = StampOf(fd);
    if (!backup || backup->size != last_->sizeBefore + last_->row.size()) {
        cutBack();
        return std::nullopt;
    }

    const qint64 sizeBefore = backup->size;
    QString error;
    if (!file.Append(row, &error)) {
        cutBack(); // the backup again of the file before the last row, which stays
        left_.reset();
        return NotSaved(QStringLiteral("%1 could not be written: %2").arg(ShownPath(path_), error));
    }
    const std::optional<FileStamp> data = file.Stamp();
    const QByteArray hashBefore = left_->hash->result();
    last_ = LastAppend{sizeBefore, hashBefore, row};
    if (data) {
        left_->hash->addData(row);
        left_->data = *data;
        left_->backup = *backup;
    } else {
        left_.reset();
    }
    lastQuick_ = true;
    return DataFileOutcome{true, {}};
}

DataFileOutcome DataFileSession::NotTakenBack(const QString& why, bool stillPossible) {
    if (!stillPossible) {
        last_.reset();
    }
    return {false, QStringLiteral("The last row could not be taken back:\n%1\n\nThe data file "
                                  "%2 is unchanged.")
                       .arg(why, ShownPath(path_))};
}

DataFileOutcome DataFileSession::Undo() {
    if (!last_) {
        return {};
    }
    OpenDataFile file(path_, OpenDataFile::Access::Read);
    if (!file.Error().isEmpty()) {
        // Another program saving to the file holds it for a moment: Undo stays available.
        return NotTakenBack(file.Error(), file.Busy());
    }
    const QByteArray& now = file.Content();
    const bool asLeft = now.size() == last_->sizeBefore + last_->row.size() &&
                        now.endsWith(last_->row) &&
                        hashOf(QByteArrayView(now).first(last_->sizeBefore)) == last_->hashBefore;
    if (!asLeft) {
        return NotTakenBack(QStringLiteral("the data file has changed since this program "
                                           "saved its last row (edited, or saved to by another "
                                           "program)."),
                            false);
    }
    std::optional<QByteArray> backup;
    {
        OpenDataFile kept(BackupPath(), OpenDataFile::Access::Read);
        if (kept.Error().isEmpty()) {
            backup = kept.Content();
        }
    }
    if (!backup || backup->size() != last_->sizeBefore || hashOf(*backup) != last_->hashBefore) {
        return NotTakenBack(
            QStringLiteral("its backup %1 is missing or damaged.").arg(ShownPath(BackupPath())),
            false);
    }
    if ((file.Mode() & 0200) == 0) {
        return NotTakenBack(QStringLiteral("%1 is read-only.").arg(ShownPath(path_)), true);
    }
    AtomicFile::Options options;
    options.mode = file.Mode();
    QString error;
    if (!AtomicFile::Replace(path_, *backup, options, &error)) {
        return NotTakenBack(error, true);
    }
    last_.reset();
    left_.reset();
    return {true, {}};
}

void PrepareDataFileDialog(CommonDialog& dialog, const QString& DefaultDataPath) {
    dialog.DialogTitle = QStringLiteral("データファイルの作成");
    dialog.Filter = QStringLiteral("Txt file (*.txt)|*.txt");
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.Flags = CommonDialog::OverwritePrompt + CommonDialog::HideReadOnly;
    dialog.InitDir = QFileInfo(DefaultDataPath).isDir() ? DefaultDataPath : QDir::homePath();
}
