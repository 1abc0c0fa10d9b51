/*
 * Builds the image information dialog with labels placed at design positions in twips, converted
 * into pixels. Each label is widened to at least the width its text needs. Form_Load writes the
 * file title, the size in pixels and the magnification, and widens those values to their texts.
 * The resolution text comes from DescribeResolution. The dialog is then fixed at the larger of its
 * design size and the room its children take, and is centred on the screen.
 */
#include "dialogs/frmImageInfo.h"

#include "platform/SystemInfo.h"
#include "settings/SettingsModule.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// A number in its shortest decimal form, never in exponent notation: 640, 639.5, 100000.
QString shortest(double value) {
    // 'f' with the shortest precision gives the fewest digits that still read back as the same
    // double, without an exponent.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

frmImageInfo::frmImageInfo(const SettingsModule& settings, const QString& fileTitle,
                           const ISystemInfo& system, QWidget* parent,
                           const std::optional<StatedResolution>& resolution)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmImageInfo"));
    setWindowTitle(QStringLiteral("Information of image"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const double tx = system.TwipsPerPixelX();
    const double ty = system.TwipsPerPixelY();
    // Converts a design rectangle: at 15 twips per pixel, px(60, 180, 2475, 375) is (4, 12, 165,
    // 25).
    const auto px = [tx, ty](int left, int top, int width, int height) {
        return QRect(int(std::lround(left / tx)), int(std::lround(top / ty)),
                     int(std::lround(width / tx)), int(std::lround(height / ty)));
    };
    const auto label = [this](const char* name, const QString& text, QRect where) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        // Never narrower than the text needs (large or CJK fonts).
        where.setWidth(std::max(where.width(), l->sizeHint().width()));
        l->setGeometry(where);
        return l;
    };
    Label2 = label("Label2", QStringLiteral("File name :"), px(60, 180, 2475, 375));
    Label1 = label("Label1", QStringLiteral("Width × Height :"), px(60, 780, 2475, 375));
    Label3 = label("Label3", QStringLiteral("Now magnification :"), px(60, 1380, 2475, 375));
    txtFN = label("txtFN", QString(), px(2700, 180, 2535, 375));
    txtInfo = label("txtInfo", QString(), px(2700, 780, 2595, 375));
    txtMagnify = label("txtMagnify", QString(), px(2700, 1380, 2595, 375));
    Label4 = label("Label4", QStringLiteral("Resolution :"), px(60, 1980, 2475, 375));
    txtResolution =
        label("txtResolution", DescribeResolution(resolution), px(2700, 1980, 2595, 375));

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(px(2160, 2640, 1275, 495)); // below the resolution's line
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmImageInfo::Command1_Click);

    Form_Load(settings, fileTitle, system);

    // Grow to whatever the texts need, never below the design size.
    QSize client(int(std::lround(5385 / tx)), int(std::lround(3255 / ty)));
    // Each child's rectangle plus 8 pixels widens the client area when it reaches past the design
    // size. At 15 twips per pixel the design size is 359×217, and the OK button's bottom edge plus
    // 8 is 216, so it stays within.
    for (const QWidget* child : findChildren<QWidget*>()) {
        client =
            client.expandedTo(QSize(child->geometry().right() + 8, child->geometry().bottom() + 8));
    }
    // A fixed size keeps the dialog from being resized, matching the fixed-size window hint.
    setFixedSize(client);

    // Centred on the screen every time it opens.
    const QRect screen = system.ScreenRect();
    move(screen.x() + screen.width() / 2 - width() / 2,
         screen.y() + screen.height() / 2 - height() / 2);
}

void frmImageInfo::Form_Load(const SettingsModule& settings, const QString& fileTitle,
                             const ISystemInfo& system) {
    txtFN->setText(fileTitle);
    // The title label only grows: the extra width is the shortfall of its width against its text's
    // need, or 0.
    txtFN->setGeometry(txtFN->geometry().adjusted(
        0, 0, std::max(0, txtFN->sizeHint().width() - txtFN->width()), 0));
    // The image size is kept in twips: 9600 twips at 15 twips per pixel shows as 640.
    txtInfo->setText(
        shortest(settings.ImageWidth / system.TwipsPerPixelX()) + QStringLiteral(" × ") +
        shortest(settings.ImageHeight / system.TwipsPerPixelY()) + QStringLiteral(" pixels"));
    // A magnification step of 2 shows as " 100 %", and 3 as " 150 %".
    txtMagnify->setText(QLatin1Char(' ') + shortest(100.0 * settings.MagStep / 2.0) +
                        QStringLiteral(" %"));
    // These two labels were sized while empty and have just received their texts, so they are
    // widened to those texts here.
    for (QLabel* value : {txtInfo, txtMagnify}) {
        QRect r = value->geometry();
        r.setWidth(std::max(r.width(), value->sizeHint().width()));
        value->setGeometry(r);
    }
}

void frmImageInfo::Command1_Click() {
    accept();
}
