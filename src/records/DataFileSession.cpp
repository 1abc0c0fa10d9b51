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

#include <cerrno>
#include <cstdio>

namespace {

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

DataFileOutcome DataFileSession::Save(int16_t LastDist, int16_t LastDX, int16_t LastDY,
                                      const QString& commentText, int16_t DataFormat,
                                      const std::optional<LengthScale>& scale) {
    if (!Ready()) {
        return {};
    }
    OpenDataFile file(path_, OpenDataFile::Access::Append);
    const auto notSaved = [](const QString& why) {
        return DataFileOutcome{false, QStringLiteral("The measurement was not saved:\n%1\n\nIt "
                                                     "is still there to be saved again.")
                                          .arg(why)};
    };
    if (!file.Error().isEmpty()) {
        return notSaved(file.Error());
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

    CommentField = CommentFieldFrom(commentText);
    const QByteArray row =
        EncodedLine(RowLine(DataFormat, LastDist, LastDX, LastDY, CommentField, DataLine, scale));
    const QByteArray before = file.Content();
    QString error;
    if (!file.Append(row, &error)) {
        if (folderOwn) {
            QFile::remove(nextBackup);
        }
        return notSaved(QStringLiteral("%1 could not be written: %2").arg(ShownPath(path_), error));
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
    last_ = LastAppend{before.size(), hashOf(before), row};
    backupWritten_ = true;
    return {true, {}};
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
    return {true, {}};
}

void PrepareDataFileDialog(CommonDialog& dialog, const QString& DefaultDataPath) {
    dialog.DialogTitle = QStringLiteral("データファイルの作成");
    dialog.Filter = QStringLiteral("Txt file (*.txt)|*.txt");
    dialog.DefaultExt = QStringLiteral("txt");
    dialog.Flags = CommonDialog::OverwritePrompt + CommonDialog::HideReadOnly;
    dialog.InitDir = QFileInfo(DefaultDataPath).isDir() ? DefaultDataPath : QDir::homePath();
}
