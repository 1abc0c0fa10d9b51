// "Capture the screen..." at the end of the Edit menu and of the picture's pop-up: a picture
// of the screen from the desktop's screenshot service (the way to capture on Wayland, where
// keys reach only programs running through XWayland), of which the user keeps a part; it
// then comes in as a pasted picture does. Whether the desktop may offer its chooser is kept
// under [screen capture] in lq.ini (Interactive=1, the default, or 0).
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QImage;
class QMenu;
class QWidget;
struct PlatformServices;
struct ScreenCaptureOutcome;
struct SettingsModule;

class ScreenCaptureCommand : public QObject {
    Q_OBJECT
public:
    // Adds the items to the end of `edit` and `popup`; `window` owns the dialogs. `show` takes
    // the picture kept and tells whether it could be shown.
    ScreenCaptureCommand(SettingsModule& settings, PlatformServices& platform, QMenu* edit,
                         QMenu* popup, QWidget* window, std::function<bool(const QImage&)> show);

private:
    void mnuCapture_Click();
    void Captured(const ScreenCaptureOutcome& outcome);

    SettingsModule& settings_;
    PlatformServices& platform_;
    QWidget* window_;
    std::function<bool(const QImage&)> show_;
    QAction* editItem_ = nullptr;
    QAction* popupItem_ = nullptr;
};
