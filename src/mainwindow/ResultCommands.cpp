/*
 * Adds "Copy result" to the end of the Edit menu and the picture's pop-up, and an angle item to
 * the end of the menu bar, then keeps them in step with the last measured segment. ShowResult is
 * the call that enables the copy items and writes the angle's caption. RowSaved pins the comment a
 * later copy uses until the next result. The copy builds its row from the measurement, the data
 * file session, the settings' data format and the current scale, so it matches what a save would
 * write. Resizes and item changes on the bar lead, one event loop pass later, to FitAngle, which
 * hides the angle item when the bar is too narrow.
 */
#include "mainwindow/ResultCommands.h"

#include "mainwindow/Measurement.h"
#include "mainwindow/ScaleCommands.h"
#include "mainwindow/SegmentAngle.h"
#include "platform/Clipboard.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "records/DataFileSession.h"
#include "settings/SettingsModule.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

ResultCommands::ResultCommands(SettingsModule& settings, PlatformServices& platform,
                               const MeasureLogic& measure, const DataFileSession& records,
                               const ScaleCommands& scales, const QLineEdit& comment, QMenuBar* bar,
                               QMenu* edit, QMenu* popup, QWidget* window)
    : QObject(window)
    , settings_(settings)
    , platform_(platform)
    , measure_(measure)
    , records_(records)
    , scales_(scales)
    , comment_(comment)
    , window_(window)
    , bar_(bar) {
    // Builds one separator and copy item per menu. The prefix keeps the object names apart, for
    // example "mnuCopyResult" in Edit and "mnuRCopyResult" in the pop-up. Both items call the same
    // handler.
    const auto add = [this](QMenu* menu, QAction*& separator, QAction*& copy, const char* prefix) {
        separator = menu->addSeparator();
        separator->setObjectName(QStringLiteral("bar%1CopyResult").arg(QLatin1String(prefix)));
        copy = menu->addAction(QStringLiteral("Copy result"));
        copy->setObjectName(QStringLiteral("mnu%1CopyResult").arg(QLatin1String(prefix)));
        connect(copy, &QAction::triggered, this, &ResultCommands::mnuCopyResult_Click);
        copy->setEnabled(false); // until a result is shown
    };
    add(edit, barCopyResult, mnuCopyResult, "");
    add(popup, barRCopyResult, mnuRCopyResult, "R");
    // Only the Edit item carries the shortcut.
    mnuCopyResult->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));

    // A view of the last result without a command, like the items before it: a caption
    // without a value until the first result.
    mnuAngle = bar->addAction(QStringLiteral("Angle"));
    mnuAngle->setObjectName(QStringLiteral("mnuAngle"));
    bar_->installEventFilter(this);
}

bool ResultCommands::eventFilter(QObject* watched, QEvent* event) {
    // A new width, or an item of the bar changed its caption or was shown or hidden.
    if (watched == bar_ && !fitting_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ActionChanged ||
         event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
        FitAngleSoon();
    }
    return QObject::eventFilter(watched, event);
}

void ResultCommands::FitAngleSoon() {
    // Folds every bar event of one pass, such as a resize together with a caption change, into a
    // single FitAngle call. That call runs once the pending events have been handled.
    if (!fitPending_) {
        fitPending_ = true;
        QTimer::singleShot(0, this, &ResultCommands::FitAngle);
    }
}

void ResultCommands::FitAngle() {
    fitPending_ = false;
    fitting_ = true;
    // The bar's size hint spans all its shown items, also those that do not fit its width.
    mnuAngle->setVisible(true);
    // For example, a size hint of 620 against a bar 600 wide hides the item. A later resize to 700
    // shows it again, because each fit starts from the shown state.
    if (bar_->sizeHint().width() > bar_->width()) {
        mnuAngle->setVisible(false);
    }
    fitting_ = false;
}

void ResultCommands::ShowResult() {
    const std::optional<MeasuredSegment>& segment = measure_.LastSegment();
    // With no segment, both copy items stay disabled and the angle caption is left as it was.
    if (!segment) {
        return;
    }
    mnuAngle->setText(ShownAngle(*segment));
    mnuAngle->setToolTip(segment->Locked
                             ? QStringLiteral("Against the axis dX runs along, counter-clockwise "
                                              "positive")
                             : QStringLiteral("Against the picture's horizontal, counter-clockwise "
                                              "positive"));
    mnuCopyResult->setEnabled(true);
    mnuRCopyResult->setEnabled(true);
    // A new result has not been saved yet, so its copy takes the comment box's current text and
    // not the comment of the previous saved row.
    savedComment_.reset();
}

void ResultCommands::RowSaved(const QString& comment) {
    savedComment_ = comment;
}

void ResultCommands::mnuCopyResult_Click() {
    if (!measure_.LastSegment()) {
        return; // no result yet
    }
    // The comment pinned by RowSaved wins over the comment box. This matters when Auto Increment
    // has already changed the box for the next row.
    const QString row = records_.PendingRow(measure_.LastDist, measure_.LastDX, measure_.LastDY,
                                            savedComment_.value_or(comment_.text()),
                                            settings_.DataFormat, scales_.Current());
    // SetText returning false is the only failure reported. A successful copy gives no message.
    if (!platform_.clipboard.SetText(row)) {
        platform_.messages.ShowMessage(window_,
                                       QStringLiteral("The result could not be put on the "
                                                      "clipboard: there is no clipboard."));
    }
}
