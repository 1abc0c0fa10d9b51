// The scale dialog: "This distance (N units) is [value] [unit]". It gives the scale that makes
// the last measured distance that long; a value or unit that cannot be taken is explained and
// the dialog stays open.
#pragma once

#include "settings/Scale.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct PlatformServices;

class frmScale : public QDialog {
    Q_OBJECT
public:
    // `units` is the last distance in data-file units (more than 0); `current` fills the unit.
    frmScale(int units, const std::optional<LengthScale>& current, PlatformServices& platform,
             QWidget* parent = nullptr);

    // The scale chosen, once the dialog was accepted.
    const std::optional<LengthScale>& Chosen() const { return chosen_; }

private:
    QLabel* lblDistance = nullptr;
    QLineEdit* txtLength = nullptr;
    QComboBox* cobUnit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // "OK": checks the value and the unit; the dialog closes only when both can be taken.
    void cmdOK_Click();

    int units_;
    PlatformServices& platform_;
    std::optional<LengthScale> chosen_;
};
