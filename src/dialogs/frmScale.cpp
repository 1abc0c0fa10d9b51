/*
 * Asks the user what length the last measured distance stands for and turns the answer into a
 * LengthScale. "OK" checks three things in order: the typed value, then the unit in the editable
 * combo box, then the scale that ScaleFromDistance computes from them. The first failure shows its
 * message, puts focus on the control at fault and keeps the dialog open. Only a computed scale
 * stores chosen_ and accepts.
 */
#include "dialogs/frmScale.h"

#include "platform/MessageService.h"
#include "platform/PlatformServices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmScale::frmScale(int units, const std::optional<LengthScale>& current, PlatformServices& platform,
                   QWidget* parent)
    : QDialog(parent)
    , units_(units)
    , platform_(platform) {
    setObjectName(QStringLiteral("frmScale"));
    setWindowTitle(QStringLiteral("Scale"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // The distance is shown in the label and kept in units_ for the computation at "OK".
    lblDistance = new QLabel(QStringLiteral("This distance (%1 units) is").arg(units), this);
    lblDistance->setObjectName(QStringLiteral("lblDistance"));
    txtLength = new QLineEdit(this);
    txtLength->setObjectName(QStringLiteral("txtLength"));
    lblDistance->setBuddy(txtLength);
    cobUnit = new QComboBox(this);
    cobUnit->setObjectName(QStringLiteral("cobUnit"));
    cobUnit->setEditable(true);
    // Typed units are not added to the list; currentText() still hands them to CheckScaleUnit.
    cobUnit->setInsertPolicy(QComboBox::NoInsert);
    for (const char16_t* unit : kOfferedUnits) {
        cobUnit->addItem(QString::fromUtf16(unit));
    }
    // Without a current scale, the unit starts as "mm".
    cobUnit->setCurrentText(current ? current->Unit : QStringLiteral("mm"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter presses "OK" rather than closing the dialog some other way.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* entry = new QHBoxLayout;
    entry->addWidget(lblDistance);
    entry->addWidget(txtLength, 1);
    entry->addWidget(cobUnit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmScale::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtLength->setFocus(Qt::OtherFocusReason);
}

void frmScale::cmdOK_Click() {
    QString error;
    const std::optional<double> length = ParseScaleValue(txtLength->text(), &error);
    if (!length) {
        platform_.messages.ShowMessage(this, error, kApplicationTitle, MessageIcon::Exclamation);
        txtLength->setFocus(Qt::OtherFocusReason);
        // The bad value is selected, so typing replaces it.
        txtLength->selectAll();
        return;
    }
    const std::optional<QString> unit = CheckScaleUnit(cobUnit->currentText(), &error);
    if (!unit) {
        platform_.messages.ShowMessage(this, error, kApplicationTitle, MessageIcon::Exclamation);
        // A unit error moves focus to the combo box but keeps its text.
        cobUnit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The error is emptied so that, if ScaleFromDistance fails, an empty error means it gave no
    // message to show.
    error.clear();
    chosen_ = ScaleFromDistance(units_, *length, *unit, &error);
    if (!chosen_) {
        // Without a distance to scale from the caller never opens the dialog; what is left is
        // a length that makes the scale too large or too small to write.
        if (!error.isEmpty()) {
            platform_.messages.ShowMessage(this, error, kApplicationTitle,
                                           MessageIcon::Exclamation);
            txtLength->setFocus(Qt::OtherFocusReason);
            txtLength->selectAll();
        }
        return;
    }
    // Acceptance happens only here, so Chosen() always holds a scale after the dialog is accepted.
    accept();
}
