// The saved measurements on the picture: "Show &saved measurements" after a separator at the
// end of the Edit menu and of the picture's pop-up (whether they are shown is kept under
// [saved measurements] in lq.ini, Shown=1 by default), and "&Export picture with
// measurements..." after a separator at the end of the File menu, which writes the picture at
// its own size with the measurements drawn as a PNG file.
#pragma once

#include "mainwindow/SavedMarks.h"

#include <QObject>
#include <QString>
#include <functional>

class CommonDialog;
class PictureBox;
class QAction;
class QMenu;
class QWidget;
struct MeasuredSegment;
struct PlatformServices;
struct SettingsModule;

class MarkCommands : public QObject {
    Q_OBJECT
public:
    // Adds the items to the ends of `file`, `edit` and `popup`; the marks are drawn on `box`.
    // `proposedName` gives the path the export dialog starts with.
    MarkCommands(SettingsModule& settings, PlatformServices& platform, PictureBox& box, QMenu* file,
                 QMenu* edit, QMenu* popup, QWidget* window, std::function<QString()> proposedName);
    ~MarkCommands() override;

    // Reads whether the marks are shown (at start-up, once the settings file is known).
    void Load();

    // A row was saved for the measurement of `segment`, with `comment`.
    void RowSaved(const MeasuredSegment& segment, double twipsX, double twipsY,
                  const QString& comment);
    // The last row of the data file was taken out.
    void RowUndone();
    // Another picture is shown.
    void NewPicture();

    // The file the export proposes: the data file's name with .png, else the picture file's,
    // else "measurements.png" in `folder` (the home folder when that is not a folder).
    static QString ExportName(const QString& dataFile, const QString& pictureFile,
                              const QString& folder);

private:
    void mnuMarks_Click(bool checked);
    void mnuExport_Click();
    void Refresh();

    SettingsModule& settings_;
    PlatformServices& platform_;
    PictureBox& box_;
    QWidget* window_;
    std::function<QString()> proposedName_;
    std::unique_ptr<CommonDialog> dialog_;
    SavedMarks marks_;
    bool shown_ = true;
    QAction* mnuMarks = nullptr;
    QAction* mnuRMarks = nullptr;
    QAction* mnuExport = nullptr;
};
