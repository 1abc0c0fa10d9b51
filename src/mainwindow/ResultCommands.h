// What can be done with the last result besides saving it: the angle item of the menu bar,
// right of the length item, showing the direction of the last measured segment, and
// "Copy result" (Ctrl+Shift+C) at the end of the Edit menu and of the picture's pop-up, which
// puts the row a save would write on the clipboard. The angle item gives way when the bar has
// no room for it: the items before it stay in view rather than go behind the bar's extension.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

class DataFileSession;
class QEvent;
class MeasureLogic;
class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QWidget;
class ScaleCommands;
struct PlatformServices;
struct SettingsModule;

class ResultCommands : public QObject {
    Q_OBJECT
public:
    // Adds the items to the end of `edit`, `popup` and `bar`; `window` owns the messages. The
    // last result is read from `measure`, the comment from `comment`, the row kept between
    // saves from `records` and the scale from `scales`.
    ResultCommands(SettingsModule& settings, PlatformServices& platform,
                   const MeasureLogic& measure, const DataFileSession& records,
                   const ScaleCommands& scales, const QLineEdit& comment, QMenuBar* bar,
                   QMenu* edit, QMenu* popup, QWidget* window);

    // The measurement has shown a new result.
    void ShowResult();
    // The last result was saved with `comment`: copied from now on, it is the row saved, also
    // when Auto Increment has moved the comment box on to the next number.
    void RowSaved(const QString& comment);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* barCopyResult = nullptr;
    QAction* mnuCopyResult = nullptr;
    QAction* barRCopyResult = nullptr;
    QAction* mnuRCopyResult = nullptr;
    QAction* mnuAngle = nullptr;

    void mnuCopyResult_Click();
    // Shows the angle item when the bar has room for all its items, else hides it; once the
    // events of the change that asked for it have been handled.
    void FitAngleSoon();
    void FitAngle();

    SettingsModule& settings_;
    PlatformServices& platform_;
    const MeasureLogic& measure_;
    const DataFileSession& records_;
    const ScaleCommands& scales_;
    const QLineEdit& comment_;
    QWidget* window_;
    QMenuBar* bar_;
    std::optional<QString> savedComment_; // the comment the last result was saved with
    bool fitPending_ = false;
    bool fitting_ = false;
};
