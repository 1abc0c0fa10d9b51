// The main window's way in from the desktop: a picture file named on the command line (or by
// a file manager's "Open With") or dropped on the window, opened as the window's own open
// command opens one.
#include "mainwindow/Form1.h"

#include "acquisition/PictureInput.h"
#include "base/TextRules.h"
#include "mainwindow/MarkCommands.h"
#include "platform/ImageLimits.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"

#include <QFileInfo>

namespace {

// Why a file named from outside could not be shown, in the user's terms.
QString WhyNotShown(const QFileInfo& file, const QString& error) {
    if (!file.exists()) {
        return QStringLiteral("The file does not exist.");
    }
    if (!file.isFile()) {
        return QStringLiteral("This is not a file.");
    }
    if (!file.isReadable()) {
        return QStringLiteral("You are not allowed to read this file.");
    }
    if (IsImageLimitRefusal(error)) {
        return error; // which limit, and how far beyond it
    }
    return QStringLiteral("It is not a picture Linealis can read, or it is damaged or too large.");
}

} // namespace

bool Form1::OpenImageFile(const QString& path) {
    const QFileInfo file(path);
    // What the open dialog leaves behind when a file is chosen in it.
    CommonDialog1.FileName = file.absoluteFilePath();
    CommonDialog1.FileTitle = file.fileName();
    QString error;
    if (LoadImage(&error)) {
        marks_->NewPicture();
        return true;
    }
    if (error == PictureInput::CancelledText()) {
        return false; // the user gave up waiting: the picture shown stays
    }
    // Nobody chose this file in a dialog just now, so nothing else would tell the user that
    // it did not open.
    platform_.messages.ShowMessage(
        this, QStringLiteral("The image file could not be opened:\n%1\n\n%2")
                  .arg(ShownPath(file.absoluteFilePath()), WhyNotShown(file, error)));
    return false;
}
