// The data file of one program run: made at the first save, one row appended per save, the
// last row this program appended taken back on request, and the editor started on the file
// kept from overwriting rows. The main window asks the user for the file and shows what an
// outcome says; every rule of saving and taking back lives here.
#pragma once

#include "platform/TextEditor.h"
#include "records/DataFile.h"
#include "settings/Scale.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class CommonDialog;
class IProcessService;
struct SettingsModule;

// What a save or an undo did, for the window to show.
struct DataFileOutcome {
    // The row went in (save) or came out (undo).
    bool Done = false;
    // What the user is told; empty when there is nothing to say.
    QString Message;
};

class DataFileSession {
public:
    // `shared` carries the run-wide flags that other windows read (DataFileReady, the
    // editor's task); `processes` answers whether the editor still runs.
    DataFileSession(SettingsModule& shared, IProcessService& processes,
                    QString backupFolder = BackupFolder(), QString instanceTag = NewInstanceTag());
    // This program's backup is of no use to anyone once it ends.
    ~DataFileSession();
    DataFileSession(const DataFileSession&) = delete;
    DataFileSession& operator=(const DataFileSession&) = delete;

    // The data file of this run; empty until it is made.
    const QString& Path() const { return path_; }
    bool Ready() const;

    // The first save of the run: makes `chosen` a data file holding the header of
    // `DataFormat` (a format outside the six layouts counts as the first). When it cannot,
    // no file is made and Message says why.
    DataFileOutcome Create(const QString& chosen, int16_t DataFormat);

    // The editing guard: the task id of the editor started on the data file while it still
    // runs (nothing may be appended then); once it has ended, the editor is forgotten.
    std::optional<int32_t> EditorStillOpen();
    // Starts `editor` on the data file and watches it from now on (only the latest one is
    // watched). When there is no editor or it cannot start, Message says so.
    DataFileOutcome OpenInEditor(const std::optional<EditorCommand>& editor);
    // The editor `taskId` was started on the data file.
    void EditorStarted(int32_t taskId);

    // Appends the row of one record with `commentText` (cut or padded to the comment field)
    // in `DataFormat`, after taking this program's backup of the file. A row that cannot be
    // written leaves the file as it was, with Message saying why; a backup that cannot be
    // taken leaves the row written and Undo unavailable, and Message says so. The layout with
    // lengths gives them in `scale` (empty fields without one).
    DataFileOutcome Save(int16_t LastDist, int16_t LastDX, int16_t LastDY,
                         const QString& commentText, int16_t DataFormat,
                         const std::optional<LengthScale>& scale = std::nullopt);

    // The row that Save would append for the same record now (without its line end), for the
    // clipboard; nothing kept here changes, so the next save writes what it would have written.
    // For a format outside the six layouts, whose save repeats the row kept from the save
    // before, the row of the TAB-delimited layout: the last measurement, never an older one.
    QString PendingRow(int16_t LastDist, int16_t LastDX, int16_t LastDY, const QString& commentText,
                       int16_t DataFormat,
                       const std::optional<LengthScale>& scale = std::nullopt) const;

    // Whether the last save found the data file and the backup as the save before left them, and
    // so neither read the file nor copied it whole: it appended the row before to the backup and
    // the new row to the file.
    bool LastSaveWasQuick() const { return lastQuick_; }

    // Whether the last row this program appended can be taken back.
    bool UndoAvailable() const { return last_.has_value(); }

    // Puts the backup back, taking out the last row this program appended; only while the
    // data file is exactly as that save left it and the backup is whole. Otherwise nothing
    // changes and Message says why.
    DataFileOutcome Undo();

    // The comment as written with the last row (ten characters) and the row of layouts 0
    // to 3, kept between saves.
    QString CommentField;
    QString DataLine;

    // Where this program keeps its backup of the data file.
    QString BackupPath() const;

private:
    // What the last save left behind, to recognise the file and the backup before undoing.
    struct LastAppend {
        qint64 sizeBefore = 0;
        QByteArray hashBefore; // of the file before the row, which the backup holds
        QByteArray row;        // the bytes appended
    };

    // What this program knows of the data file and its backup as its last save left them, so
    // that the next save can tell they are untouched without reading them: their stamps and
    // the hash of everything the file holds, carried on row by row.
    struct LeftBehind {
        FileStamp data;
        FileStamp backup;
        std::unique_ptr<QCryptographicHash> hash; // of the data file's whole content
    };

    DataFileOutcome NotTakenBack(const QString& why, bool stillPossible);
    // The save when the data file and the backup are as the last save left them: the last
    // row is appended to the backup, which makes it the file as it is now, and `row` to the
    // file. An empty optional when they are not, or the backup cannot be brought on; then
    // nothing is changed and the save takes the whole file.
    std::optional<DataFileOutcome> QuickSave(OpenDataFile& file, const QByteArray& row);

    SettingsModule& shared_;
    IProcessService& processes_;
    QString backupFolder_;
    QString instanceTag_;
    QString path_;
    std::optional<LastAppend> last_;
    std::optional<LeftBehind> left_;
    bool lastQuick_ = false;
    bool backupWritten_ = false; // this program has a backup in the folder, to remove at exit
};

// Sets up the save dialog that asks for the data file at the first save of a run: its title,
// the text-file filter, the ".txt" added to a bare name, the question before overwriting, and
// `DefaultDataPath` as the folder it opens in (the home folder when that names no folder).
void PrepareDataFileDialog(CommonDialog& dialog, const QString& DefaultDataPath);
