/*
 * Adds three scale items to the end of both the Edit menu and the picture's pop-up, plus a hidden
 * length item to the menu bar. The scale in use lives in scale_. ApplyScale is the single place
 * that changes it, and it also updates the clear items and the length caption. KeepScale and the
 * clear handler write the change to the settings file at settings_.IniPath. ShowResult enables
 * setting a scale from the distance. SetPictureResolution enables setting one from the picture's
 * stated resolution.
 */
#include "mainwindow/ScaleCommands.h"

#include "dialogs/frmScale.h"
#include "mainwindow/Measurement.h"
#include "platform/MessageService.h"
#include "platform/PlatformServices.h"
#include "settings/SettingsModule.h"

#include <QAction>
#include <QInputDialog>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <algorithm>

namespace {

// The decimal separator of the user's locale, for texts shown on the screen.
QChar ShownDecimalPoint() {
    const QString point = QLocale().decimalPoint();
    // A locale whose separator is not exactly one character falls back to '.'.
    return point.size() == 1 ? point.front() : QLatin1Char('.');
}

} // namespace

ScaleCommands::ScaleCommands(SettingsModule& settings, PlatformServices& platform,
                             const MeasureLogic& measure, QMenuBar* bar, QMenu* edit, QMenu* popup,
                             QWidget* window)
    : QObject(window)
    , settings_(settings)
    , platform_(platform)
    , measure_(measure)
    , window_(window) {
    // Builds the same group in each menu. The "R" prefix names the pop-up's copies, for example
    // "mnuRClearScale" next to "mnuClearScale".
    const auto add = [this](QMenu* menu, QAction*& separator, QAction*& set, QAction*& clear,
                            QAction*& fromResolution, const char* prefix) {
        separator = menu->addSeparator();
        separator->setObjectName(QStringLiteral("bar%1Scale").arg(QLatin1String(prefix)));
        set = menu->addAction(QStringLiteral("Set s&cale from the distance..."));
        set->setObjectName(QStringLiteral("mnu%1Scale").arg(QLatin1String(prefix)));
        clear = menu->addAction(QStringLiteral("C&lear scale"));
        clear->setObjectName(QStringLiteral("mnu%1ClearScale").arg(QLatin1String(prefix)));
        connect(set, &QAction::triggered, this, &ScaleCommands::mnuScale_Click);
        connect(clear, &QAction::triggered, this, &ScaleCommands::mnuClearScale_Click);
        // The set item is enabled by ShowResult; the clear item is enabled by ApplyScale once a
        // scale exists.
        set->setEnabled(false); // until a result is shown
        clear->setEnabled(false);
        fromResolution =
            menu->addAction(QStringLiteral("Set scale from the picture's &resolution..."));
        fromResolution->setObjectName(
            QStringLiteral("mnu%1ResolutionScale").arg(QLatin1String(prefix)));
        connect(fromResolution, &QAction::triggered, this,
                &ScaleCommands::mnuResolutionScale_Click);
        fromResolution->setEnabled(false); // until a picture states its resolution
    };
    add(edit, barScale, mnuScale, mnuClearScale, mnuResolutionScale, "");
    add(popup, barRScale, mnuRScale, mnuRClearScale, mnuRResolutionScale, "R");

    // A view of the last result without a command, like the three before it.
    mnuLength = bar->addAction(QString());
    mnuLength->setObjectName(QStringLiteral("mnuLength"));
    // Stays hidden until ShowLength finds a scale.
    mnuLength->setVisible(false);
}

void ScaleCommands::Load() {
    // Goes through ApplyScale so the clear items and the length caption match what the file holds.
    // When the file holds no scale, they stay disabled and hidden.
    ApplyScale(ReadScale(settings_.IniPath));
}

void ScaleCommands::ShowResult() {
    hasResult_ = true;
    // A distance of nothing cannot give a length per unit.
    mnuScale->setEnabled(measure_.LastDist > 0);
    mnuRScale->setEnabled(measure_.LastDist > 0);
    ShowLength();
}

void ScaleCommands::mnuScale_Click() {
    if (measure_.LastDist <= 0) {
        return;
    }
    frmScale dialog(measure_.LastDist, scale_, platform_, window_);
    // An accepted dialog that chose no scale changes nothing.
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) {
        return;
    }
    // The scale is applied before it is written. A failed write still leaves it in use for this
    // run, which is what the message states.
    ApplyScale(dialog.Chosen());
    KeepScale();
}

void ScaleCommands::KeepScale() {
    if (!WriteScale(settings_.IniPath, scale_)) {
        platform_.messages.ShowMessage(
            window_, QStringLiteral("The scale could not be saved to %1.\n\nIt applies until "
                                    "Linealis ends.")
                         .arg(settings_.IniPath));
    }
}

void ScaleCommands::SetPictureResolution(const std::optional<StatedResolution>& resolution) {
    resolution_ = resolution;
    // A resolution stated without a length unit leaves both items disabled, as does no resolution
    // at all.
    const bool stated = resolution_ && resolution_->HasLength();
    mnuResolutionScale->setEnabled(stated);
    mnuRResolutionScale->setEnabled(stated);
}

void ScaleCommands::mnuResolutionScale_Click() {
    if (!resolution_ || !resolution_->HasLength()) {
        return;
    }
    QString why;
    if (!resolution_->IsSingle()) {
        // Here the call only fills `why` with its reason, which is then shown. Its scale result is
        // dropped.
        ScaleFromResolution(*resolution_, QStringLiteral("mm"), &why);
        platform_.messages.ShowMessage(window_, why);
        return;
    }
    QStringList units;
    for (const char16_t* unit : kResolutionScaleUnits) {
        units << QString::fromUtf16(unit);
    }
    // The unit of the scale in use is offered first when it is one of these.
    const qsizetype current = scale_ ? units.indexOf(scale_->Unit) : -1;
    QInputDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("ResolutionScale"));
    dialog.setWindowTitle(QStringLiteral("Linealis"));
    // A title and a close button only, as the program's other dialogs.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setLabelText(QStringLiteral("The picture states %1.\nGive its lengths in:")
                            .arg(DescribeResolution(resolution_)));
    dialog.setComboBoxItems(units);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(units.value(std::max<qsizetype>(current, 0)));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::optional<LengthScale> scale =
        ScaleFromResolution(*resolution_, dialog.textValue(), &why);
    // The chosen unit can still fail to give a scale. `why` then carries the reason, and the scale
    // in use stays unchanged.
    if (!scale) {
        platform_.messages.ShowMessage(window_, why);
        return;
    }
    ApplyScale(scale);
    KeepScale();
}

void ScaleCommands::mnuClearScale_Click() {
    // The scale is cleared for this run before the write. When the write fails, the file still
    // holds the old scale.
    ApplyScale(std::nullopt);
    if (!WriteScale(settings_.IniPath, std::nullopt)) {
        platform_.messages.ShowMessage(
            window_, QStringLiteral("The scale could not be cleared in %1.\n\nIt is not used "
                                    "until Linealis ends, but the next start will find it.")
                         .arg(settings_.IniPath));
    }
}

void ScaleCommands::ApplyScale(const std::optional<LengthScale>& scale) {
    scale_ = scale;
    mnuClearScale->setEnabled(scale_.has_value());
    mnuRClearScale->setEnabled(scale_.has_value());
    ShowLength();
}

void ScaleCommands::ShowLength() {
    // The item has three states: hidden with no scale; the unit alone before the first result of
    // this run; and "= " with the distance in the unit once a result exists, with dX and dY in the
    // tooltip.
    mnuLength->setVisible(scale_.has_value());
    if (!scale_) {
        mnuLength->setText(QString());
        mnuLength->setToolTip(QString());
        return;
    }
    // "&" would be taken for a mnemonic in a unit typed by the user.
    const auto shown = [](QString text) {
        // For example, a unit typed as "m&m" becomes "m&&m" and shows as "m&m". The tooltip is not
        // passed through this, as tooltips take no mnemonics.
        return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    };
    if (!hasResult_) {
        // Like the three items before it, a caption without a value until the first result.
        mnuLength->setText(shown(scale_->Unit));
        mnuLength->setToolTip(QString());
        return;
    }
    const QChar point = ShownDecimalPoint();
    const auto inUnit = [&](int16_t units) {
        return FormatLength(*scale_, units, point) + QLatin1Char(' ') + scale_->Unit;
    };
    mnuLength->setText(shown(QStringLiteral("= ") + inUnit(measure_.LastDist)));
    mnuLength->setToolTip(
        QStringLiteral("dX = %1, dY = %2").arg(inUnit(measure_.LastDX), inUnit(measure_.LastDY)));
}
