// The about dialog: the product name and the version.
#pragma once

#include <QDialog>

class ISystemInfo;
class QGroupBox;
class QLabel;
class QPushButton;

class aboutDialog : public QDialog {
    Q_OBJECT
public:
    aboutDialog(const ISystemInfo& system, QWidget* parent = nullptr);

private:
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* txtVersion = nullptr;
    QPushButton* Command1 = nullptr;

    void Command1_Click();

    void Form_Load(const ISystemInfo& system);
};
