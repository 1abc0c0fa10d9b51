// The real-length part of the main window: "Set s&cale from the distance..." and "C&lear scale"
// at the end of the Edit menu and of the picture's pop-up, and the fourth result item of the
// menu bar, right of "dY", that shows the last distance in the scale's unit. The scale is kept
// in lq.ini and stays when the picture is replaced.
#pragma once

#include "acquisition/PictureResolution.h"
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

    // A new picture is shown, stating `resolution` or not.
    void SetPictureResolution(const std::optional<StatedResolution>& resolution);

private:
    QAction* barScale = nullptr;
    QAction* mnuScale = nullptr;
    QAction* mnuClearScale = nullptr;
    QAction* barRScale = nullptr;
    QAction* mnuRScale = nullptr;
    QAction* mnuRClearScale = nullptr;
    QAction* mnuLength = nullptr;
    // "Set scale from the picture's &resolution...", right after "C&lear scale": enabled while
    // the picture shown states a resolution with a unit.
    QAction* mnuResolutionScale = nullptr;
    QAction* mnuRResolutionScale = nullptr;

    void mnuScale_Click();
    void mnuClearScale_Click();
    void mnuResolutionScale_Click();

    void ApplyScale(const std::optional<LengthScale>& scale);
    void KeepScale();
    void ShowLength();

    SettingsModule& settings_;
    PlatformServices& platform_;
    const MeasureLogic& measure_;
    QWidget* window_;
    std::optional<LengthScale> scale_;
    std::optional<StatedResolution> resolution_; // of the picture shown
    bool hasResult_ = false;                     // a result was shown in this run
};
