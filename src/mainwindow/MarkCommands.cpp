/*
 * Keeps the saved measurements of the current picture, shows or hides them on the picture box, and
 * exports the picture with them drawn in as a PNG file. RowSaved, RowUndone and NewPicture change
 * the list; Load reads whether marks are shown; each of these, and a click on either show item,
 * ends in Refresh. Refresh brings the two check items, the export item and the box in line with
 * the list and with shown_. The choice to show is kept in the settings file, while the marks
 * themselves are not.
 */
#include "mainwindow/MarkCommands.h"

#include "base/AtomicFile.h"
#include "display/MarkPainter.h"
#include "display/PictureBox.h"
#include "platform/CommonDialog.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "settings/IniFile.h"
#include "settings/SettingsModule.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>

namespace {

constexpr char kSection[] = "saved measurements";

} // namespace

MarkCommands::MarkCommands(SettingsModule& settings, PlatformServices& platform, PictureBox& box,
                           QMenu* file, QMenu* edit, QMenu* popup, QWidget* window,
                           std::function<QString()> proposedName)
    : QObject(window)
    , settings_(settings)
    , platform_(platform)
    , box_(box)
    , window_(window)
    , proposedName_(std::move(proposedName))
    , dialog_(std::make_unique<CommonDialog>(platform.fileDialogs)) {
    // The separator and checkable item get object names built from the prefix: "" for Edit gives
    // "barMarks" and "mnuMarks", "R" for the pop-up gives "barRMarks" and "mnuRMarks".
    const auto showItem = [this](QMenu* menu, const char* prefix) {
        menu->addSeparator()->setObjectName(
            QStringLiteral("bar%1Marks").arg(QLatin1String(prefix)));
        QAction* item = menu->addAction(QStringLiteral("Show &saved measurements"));
        item->setObjectName(QStringLiteral("mnu%1Marks").arg(QLatin1String(prefix)));
        item->setCheckable(true);
        item->setChecked(shown_);
        connect(item, &QAction::triggered, this, &MarkCommands::mnuMarks_Click);
        return item;
    };
    mnuMarks = showItem(edit, "");
    mnuRMarks = showItem(popup, "R");

    file->addSeparator()->setObjectName(QStringLiteral("barExport"));
    mnuExport = file->addAction(QStringLiteral("&Export picture with measurements..."));
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    // It stays disabled until Refresh finds at least one mark.
    mnuExport->setEnabled(false);
    connect(mnuExport, &QAction::triggered, this, &MarkCommands::mnuExport_Click);

    dialog_->DialogTitle = QStringLiteral("Export picture with measurements");
    dialog_->Filter = QStringLiteral("PNG file (*.png)|*.png");
    dialog_->DefaultExt = QStringLiteral("png");
    dialog_->Flags = CommonDialog::OverwritePrompt + CommonDialog::HideReadOnly;
}

MarkCommands::~MarkCommands() = default;

void MarkCommands::Load() {
    // A missing entry reads as "1", so marks are shown; only "0", after trimming, hides them.
    shown_ = IniFile::ReadEntry(settings_.IniPath, kSection, "Shown", "1", 8).trimmed() != "0";
    Refresh();
}

void MarkCommands::RowSaved(const MeasuredSegment& segment, double twipsX, double twipsY,
                            const QString& comment) {
    marks_.RowSaved(SavedMarks::MarkOf(segment, twipsX, twipsY, comment));
    Refresh();
}

void MarkCommands::RowUndone() {
    // Refresh runs only when a mark was actually taken away.
    if (marks_.RowUndone()) {
        Refresh();
    }
}

void MarkCommands::NewPicture() {
    marks_.NewPicture();
    Refresh();
}

void MarkCommands::Refresh() {
    mnuMarks->setChecked(shown_);
    mnuRMarks->setChecked(shown_);
    mnuExport->setEnabled(!marks_.Marks().empty());
    // Hidden marks give the box an empty list, but marks_ keeps them, so export stays enabled and
    // draws them.
    box_.SetMarks(shown_ ? marks_.Marks() : std::vector<PictureMark>());
}

void MarkCommands::mnuMarks_Click(bool checked) {
    // Refresh makes both items follow the clicked one. The setting is written after the display
    // changes, so a failed write still keeps the choice for this session.
    shown_ = checked;
    Refresh();
    if (!IniFile::WriteEntry(settings_.IniPath, kSection, "Shown", checked ? "1" : "0")) {
        platform_.messages.ShowMessage(
            window_, QStringLiteral("Whether saved measurements are shown could not be kept in "
                                    "the settings file:\n%1")
                         .arg(settings_.IniPath));
    }
}

QString MarkCommands::ExportName(const QString& dataFile, const QString& pictureFile,
                                 const QString& folder) {
    // The data file comes before the picture file. The first non-empty path gives its folder and
    // its name up to the last suffix: "/d/run.2.csv" becomes "/d/run.2.png".
    for (const QString& path : {dataFile, pictureFile}) {
        if (!path.isEmpty()) {
            const QFileInfo named(path);
            return named.absoluteDir().filePath(named.completeBaseName() + QStringLiteral(".png"));
        }
    }
    // With neither, "measurements.png" goes into `folder` if that is an existing directory,
    // otherwise into the home directory.
    const QString in = QFileInfo(folder).isDir() ? folder : QDir::homePath();
    return QDir(in).filePath(QStringLiteral("measurements.png"));
}

void MarkCommands::mnuExport_Click() {
    dialog_->FileName = proposedName_();
    dialog_->InitDir = QFileInfo(dialog_->FileName).absolutePath();
    // A cancelled dialog or an empty name exports nothing.
    if (!dialog_->ShowSave(window_) || dialog_->FileName.isEmpty()) {
        return;
    }
    const QString path = dialog_->FileName;
    const auto failed = [&](const QString& why) {
        platform_.messages.ShowMessage(
            window_,
            QStringLiteral("The picture could not be exported to\n%1\n\n%2").arg(path, why));
    };
    const QImage annotated = PictureWithMarks(box_.Picture(), marks_.Marks());
    if (annotated.isNull()) {
        failed(QStringLiteral("There is not memory enough for a copy of the picture."));
        return;
    }
    // The whole PNG is encoded in memory first, so a failed encoding never touches the file at
    // `path`.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(annotated)) {
        failed(writer.errorString());
        return;
    }
    buffer.close();
    QString error;
    if (!AtomicFile::Replace(path, bytes, {}, &error)) {
        failed(error);
    }
}
