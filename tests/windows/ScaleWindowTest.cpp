// The scale in the main window: the dialog that sets it from the last distance, the length item
// right of "dY", the commands at the end of the Edit menu and the pop-up, and the scale kept
// across a new picture and a restart.
#include "dialogs/frmImageInfo.h"
#include "dialogs/frmScale.h"
#include "display/PictureBox.h"
#include "settings/Scale.h"
#include "support/DialogFixture.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/WindowControls.h"

#include <QBuffer>
#include <QComboBox>
#include <QHelpEvent>
#include <QImageWriter>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

class ScaleDialog : public DialogFixture {};

// Input that cannot be taken is explained and the dialog stays open with what was typed.
TEST_F(ScaleDialog, RefusesBadInputAndStaysOpen) {
    frmScale dialog(1500, std::nullopt, fake.services);
    dialog.show();
    EXPECT_EQ(ui(dialog).lblDistance->text(), "This distance (1500 units) is");
    EXPECT_EQ(ui(dialog).cobUnit->currentText(), "mm");
    const struct {
        const char* length;
        const char* unit;
        const char* says;
    } bad[] = {{"", "mm", "Type the known length"},
               {"abc", "mm", "\"abc\" is not a number"},
               {"-2", "mm", "\"-2\" is not a number"},
               {"1.2,3", "mm", "\"1.2,3\" is not a number"},
               {"0", "mm", "greater than zero"},
               {"25.4", "", "Choose or type the unit"},
               {"25.4", "ninechars", "too long"},
               // A scale whose lengths could not be written in full.
               {"100000000000000000000", "mm", "cannot write"},
               {"0.000000000001", "mm", "cannot write"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.length + std::string(" ") + c.unit);
        fake.messages.shown.clear();
        ui(dialog).txtLength->setText(QString::fromUtf8(c.length));
        ui(dialog).cobUnit->setCurrentText(QString::fromUtf8(c.unit));
        ui(dialog).cmdOK->click();
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_TRUE(fake.messages.shown[0].text.contains(QString::fromUtf8(c.says)))
            << fake.messages.shown[0].text.toStdString();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.Chosen());
        EXPECT_EQ(ui(dialog).txtLength->text(), QString::fromUtf8(c.length));
    }
    fake.messages.shown.clear();
    ui(dialog).txtLength->setText(QStringLiteral("25,4"));
    ui(dialog).cobUnit->setCurrentText(QString::fromUtf8("µm"));
    ui(dialog).cmdOK->click();
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_DOUBLE_EQ(dialog.Chosen()->PerUnit, 25.4 / 1500);
    EXPECT_EQ(dialog.Chosen()->Unit, QString::fromUtf8("µm"));
}

class ScaleInWindow : public Form1Fixture {
protected:
    // Runs "Set s&cale from the distance..." and answers its dialog.
    void setScale(const QString& length, const QString& unit) {
        whenModal<frmScale>([length, unit](frmScale* d) {
            ui(d).txtLength->setText(length);
            ui(d).cobUnit->setCurrentText(unit);
            ui(d).cmdOK->click();
        });
        item("mnuScale")->trigger();
    }
};

TEST_F(ScaleInWindow, LengthItemAppearsRightOfDyWithTheThreeResultsUnchanged) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    QAction* length = item("mnuLength");
    const QList<QAction*> bar = form->menuBar()->actions();
    EXPECT_EQ(bar.indexOf(length), bar.indexOf(ui(form).mnudY) + 1);
    // Only the angle item, added after it, follows.
    EXPECT_EQ(bar.indexOf(item("mnuAngle")), bar.indexOf(length) + 1);
    EXPECT_EQ(bar.last(), item("mnuAngle"));
    EXPECT_FALSE(length->isVisible());
    EXPECT_FALSE(item("mnuScale")->isEnabled()); // no distance yet
    EXPECT_FALSE(item("mnuClearScale")->isEnabled());

    measure({10, 20}, {70, 100}); // 60 × 80 pixels: 1500 units
    EXPECT_EQ(results(), QStringList({"dX=900", "dY=1200", "Dist.=1500"}));
    EXPECT_TRUE(item("mnuScale")->isEnabled());
    EXPECT_TRUE(item("mnuRScale")->isEnabled());
    EXPECT_FALSE(length->isVisible());

    setScale(QStringLiteral("25,4"), QStringLiteral("mm"));
    EXPECT_TRUE(length->isVisible());
    EXPECT_EQ(length->text(), "= 25.40 mm");
    EXPECT_EQ(length->toolTip(), "dX = 15.24 mm, dY = 20.32 mm");
    // ... and the menu bar shows it when the pointer rests on the item; the result items
    // without a tip of their own show none.
    QMenuBar* menuBar = form->menuBar();
    const auto tipAt = [menuBar](QAction* a) {
        QToolTip::hideText(); // after a short delay
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QPoint at = menuBar->actionGeometry(a).center();
        QHelpEvent help(QEvent::ToolTip, at, menuBar->mapToGlobal(at));
        QApplication::sendEvent(menuBar, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(length), "dX = 15.24 mm, dY = 20.32 mm");
    EXPECT_EQ(tipAt(ui(form).mnuDist), QString());
    EXPECT_EQ(results(), QStringList({"dX=900", "dY=1200", "Dist.=1500"}));
    EXPECT_TRUE(item("mnuClearScale")->isEnabled());
    EXPECT_TRUE(item("mnuRClearScale")->isEnabled());

    // Another segment, on a new picture: the scale stays.
    pastePicture();
    measure({0, 0}, {30, 40});
    EXPECT_EQ(results(), QStringList({"dX=450", "dY=600", "Dist.=750"}));
    EXPECT_EQ(length->text(), "= 12.70 mm");
    EXPECT_EQ(length->toolTip(), "dX = 7.62 mm, dY = 10.16 mm");

    // A cancelled dialog changes nothing.
    whenModal<frmScale>([](frmScale* d) {
        ui(d).txtLength->setText(QStringLiteral("1"));
        ui(d).cmdCancel->click();
    });
    item("mnuRScale")->trigger();
    EXPECT_EQ(length->text(), "= 12.70 mm");

    item("mnuRClearScale")->trigger();
    EXPECT_FALSE(length->isVisible());
    EXPECT_FALSE(item("mnuClearScale")->isEnabled());
    EXPECT_EQ(results(), QStringList({"dX=450", "dY=600", "Dist.=750"}));
}

TEST_F(ScaleInWindow, CommandsFollowTheMenusOwnItemsAfterASeparator) {
    startWith("[options]\nMagRate=2\n");
    const QList<QAction*> edit = ui(form).Edit->actions();
    QMenu* popup = form->findChild<QMenu*>(QStringLiteral("RightClick"));
    ASSERT_NE(popup, nullptr);
    const QList<QAction*> right = popup->actions();
    for (auto [menu, set] :
         {std::pair{edit, item("mnuScale")}, std::pair{right, item("mnuRScale")}}) {
        const qsizetype at = menu.indexOf(set);
        ASSERT_GE(at, 1);
        ASSERT_LT(at + 1, menu.size());
        EXPECT_TRUE(menu[at - 1]->isSeparator());
        EXPECT_EQ(menu[at]->text(), "Set s&cale from the distance...");
        EXPECT_EQ(menu[at + 1]->text(), "C&lear scale");
        EXPECT_EQ(menu[at + 2]->text(), "Set scale from the picture's &resolution...");
        // Only items added later, each after a separator of its own, follow.
        EXPECT_TRUE(at + 3 == menu.size() || menu[at + 3]->isSeparator());
    }
    EXPECT_LT(edit.indexOf(ui(form).mnuDOPT), edit.indexOf(item("mnuScale")) - 1);
}

// The scale set in one run is there in the next, with the options entries as they were.
TEST_F(ScaleInWindow, KeptAcrossARestart) {
    const QByteArray options = "[options]\nMagRate=4\nPenWidth=2\nSloped=2\ndelimiter=1\n";
    startWith(options);
    measure({0, 0}, {100, 0}); // 100 pixels at 200 %: 750 units
    setScale(QStringLiteral("5"), QStringLiteral("in"));
    form.reset();
    EXPECT_TRUE(ReadBytes(settings.IniPath).startsWith(options));

    settings = SettingsModule{};
    settings.IniPath = xdg.iniPath();
    ASSERT_TRUE(start());
    QAction* length = item("mnuLength");
    EXPECT_TRUE(length->isVisible());
    EXPECT_EQ(length->text(), "in"); // no result yet
    EXPECT_TRUE(item("mnuClearScale")->isEnabled());
    pastePicture();
    measure({0, 0}, {0, 50});
    EXPECT_EQ(length->text(), "= 2.50 in");
}

// Picture files stating a resolution, written as the toolkit writes them (or with the field
// that states it changed), and the scale taken from them.
class ScaleFromResolution : public ScaleInWindow {
protected:
    // `image` in `format`, stating `dpmX` × `dpmY` dots per metre.
    QByteArray encoded(const char* format, int dpmX, int dpmY) {
        QImage image(QSize(400, 300), QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(dpmX);
        image.setDotsPerMeterY(dpmY);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
        return bytes;
    }
    void open(const QString& name, const QByteArray& bytes) {
        const QString file = xdg.root() + "/" + name;
        ASSERT_TRUE(WriteBytes(file, bytes));
        fake.fileDialogs.answers.push_back(file);
        ui(form).mnuOpen->trigger();
        ASSERT_EQ(ui(form).Picture2->Picture().size(), QSize(400, 300));
    }
    QString resolutionShown() {
        QString text;
        whenModal<frmImageInfo>([&text](frmImageInfo* dialog) {
            text = ui(*dialog).Label4->text() + " " + ui(*dialog).txtResolution->text();
            ui(*dialog).Command1->click();
        });
        Form1TestAccess::mnuInfo_Click(*form);
        return text;
    }
    void fromResolution(const char* unit, const char* action = "mnuResolutionScale") {
        whenModal<QInputDialog>([unit](QInputDialog* d) {
            EXPECT_EQ(d->comboBoxItems(), QStringList({"mm", "cm", "in"}));
            EXPECT_FALSE(d->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            d->setTextValue(QString::fromLatin1(unit));
            d->accept();
        });
        item(action)->trigger();
    }
};

// 300 dpi, as a JPEG states it exactly: 300 pixels are 25.4 mm, 2.54 cm, 1 in, kept in lq.ini
// as a scale from a known length is.
TEST_F(ScaleFromResolution, ThreeHundredDpiMakesThreeHundredPixelsAnInch) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    EXPECT_FALSE(item("mnuResolutionScale")->isEnabled()); // the pasted picture states none
    open("scan.jpg", encoded("jpeg", 11811, 11811));
    EXPECT_TRUE(item("mnuResolutionScale")->isEnabled());
    EXPECT_TRUE(item("mnuRResolutionScale")->isEnabled());
    EXPECT_EQ(resolutionShown(), "Resolution : 300 dpi");
    measure({50, 20}, {350, 20});
    EXPECT_EQ(results(), QStringList({"dX=4500", "dY=0", "Dist.=4500"}));
    QAction* length = item("mnuLength");
    const struct {
        const char* unit;
        double length; // of the 300 pixels
        const char* shown;
    } units[] = {
        {"mm", 25.4, "= 25.400 mm"}, {"cm", 2.54, "= 2.5400 cm"}, {"in", 1, "= 1.0000 in"}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.unit);
        fromResolution(u.unit, u.unit[0] == 'c' ? "mnuRResolutionScale" : "mnuResolutionScale");
        EXPECT_EQ(length->text(), u.shown);
        const std::optional<LengthScale> kept = ReadScale(settings.IniPath);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept, ScaleFromDistance(4500, u.length, QString::fromLatin1(u.unit)));
    }
    // Measured anew on another picture, the scale stays.
    pastePicture();
    EXPECT_FALSE(item("mnuResolutionScale")->isEnabled());
    measure({0, 0}, {0, 150});
    EXPECT_EQ(length->text(), "= 0.5000 in");
}

TEST_F(ScaleFromResolution, OfferedOnlyWhenTheFileStatesAResolution) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    QByteArray png = encoded("png", 11811, 11811);
    // Without the pHYs chunk (4 bytes of length before its name, 9 of data and 4 of CRC after).
    QByteArray bare = png;
    bare.remove(png.indexOf("pHYs") - 4, 21);
    QByteArray aspect = encoded("jpeg", 11811, 11811);
    aspect[13] = 0; // the JFIF density's unit: none
    const struct {
        const char* name;
        QByteArray bytes;
        bool offered;
        const char* shown;
    } cases[] = {
        {"stated.png", png, true, "11811 pixels per metre (300 dpi)"},
        {"96.bmp", encoded("bmp", 3780, 3780), true, "3780 pixels per metre (96.01 dpi)"},
        {"bare.png", bare, false, "none stated"},
        {"aspect.jpg", aspect, false, "none stated (only the pixels' aspect)"},
        {"wide.png", encoded("png", 11811, 5906), true,
         "11811 × 5906 pixels per metre (300 × 150.01 dpi)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(item("mnuResolutionScale")->isEnabled(), c.offered);
        EXPECT_EQ(item("mnuRResolutionScale")->isEnabled(), c.offered);
        EXPECT_EQ(resolutionShown(), QStringLiteral("Resolution : ") + c.shown);
    }
    // X and Y differ: no single scale, said so, and no scale set.
    fake.messages.shown.clear();
    item("mnuResolutionScale")->trigger();
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.contains("no single scale"));
    EXPECT_FALSE(item("mnuLength")->isVisible());
    EXPECT_FALSE(ReadScale(settings.IniPath));
    // A 300 dpi PNG (11811 per metre) gives 25.400 mm over 300 pixels too.
    open("stated.png", png);
    fromResolution("mm");
    measure({50, 20}, {350, 20});
    EXPECT_EQ(item("mnuLength")->text(), "= 25.400 mm");
}

} // namespace
