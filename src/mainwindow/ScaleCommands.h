// The real-length part of the main window: "Set s&cale from the distance..." and "C&lear scale"
// at the end of the Edit menu and of the picture's pop-up, and the fourth result item of the
// menu bar, right of "dY", that shows the last distance in the scale's unit. The scale is kept
// in lq.ini and stays when the picture is replaced.
#pragma once

#include "settings/Scale.h"

#include <QObject>
#include <optional>

class MeasureLogic;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
struct PlatformServices;
struct SettingsModule;

class ScaleCommands : public QObject {
    Q_OBJECT
public:
    // Adds the items to the end of `edit`, `popup` and `bar`; `window` owns the dialog. The
    // last result is read from `measure`.
    ScaleCommands(SettingsModule& settings, PlatformServices& platform, const MeasureLogic& measure,
                  QMenuBar* bar, QMenu* edit, QMenu* popup, QWidget* window);

    // Takes the scale kept in lq.ini (at start-up, once the settings file is known).
    void Load();

    // The measurement has shown a new result.
    void ShowResult();

    // The scale in use, if any.
    const std::optional<LengthScale>& Current() const { return scale_; }

private:
    QAction* barScale = nullptr;
    QAction* mnuScale = nullptr;
    QAction* mnuClearScale = nullptr;
    QAction* barRScale = nullptr;
    QAction* mnuRScale = nullptr;
    QAction* mnuRClearScale = nullptr;
    QAction* mnuLength = nullptr;

    void mnuScale_Click();
    void mnuClearScale_Click();

    void ApplyScale(const std::optional<LengthScale>& scale);
    void ShowLength();

    SettingsModule& settings_;
    PlatformServices& platform_;
    const MeasureLogic& measure_;
    QWidget* window_;
    std::optional<LengthScale> scale_;
    bool hasResult_ = false; // a result was shown in this run
};
