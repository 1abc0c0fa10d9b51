// The image information dialog: the file opened last, the image's size in pixels and the
// magnification in effect, and the resolution the picture states.
#pragma once

#include "acquisition/PictureResolution.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class ISystemInfo;
struct SettingsModule;

class frmImageInfo : public QDialog {
    Q_OBJECT
public:
    frmImageInfo(const SettingsModule& settings, const QString& fileTitle,
                 const ISystemInfo& system, QWidget* parent = nullptr,
                 const std::optional<StatedResolution>& resolution = std::nullopt);

private:
    QLabel* Label2 = nullptr;
    QLabel* txtFN = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* txtInfo = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* txtMagnify = nullptr;
    QLabel* Label4 = nullptr; // the resolution, below the written lines
    QLabel* txtResolution = nullptr;
    QPushButton* Command1 = nullptr;

    void Command1_Click();

    void Form_Load(const SettingsModule& settings, const QString& fileTitle,
                   const ISystemInfo& system);
};
