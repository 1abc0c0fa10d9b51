// The last result beyond its row: the angle item right of the length item and in the
// magnifier's read-out, and "Copy result", which puts the row a save would write on the
// clipboard, from the menus, the pop-up and Ctrl+Shift+C.
#include "dialogs/frmScale.h"
#include "display/Magnifier.h"
#include "display/PictureBox.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/WindowControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

class ResultInWindow : public Form1Fixture {
protected:
    QString angle() const { return item("mnuAngle")->text(); }
    // Types the comment and saves with Enter, answering the first save's file dialog.
    void save(const QString& comment) {
        ui(form).Text1->setText(comment);
        fake.fileDialogs.answers.push_back(data());
        QTest::keyClick(ui(form).Text1, Qt::Key_Return);
        fake.fileDialogs.answers.clear();
    }
    QString data() const { return folder.filePath("rows.txt"); }
    // The last line of the data file, with its line end.
    QByteArray lastRow() const {
        QByteArray bytes = ReadBytes(data());
        bytes.chop(2);
        return ReadBytes(data()).mid(bytes.lastIndexOf("\r\n") + 2);
    }

    QTemporaryDir folder;
};

TEST_F(ResultInWindow, ItemsFollowTheMenusAndTheLengthItem) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    // The angle item right of the length item, which is right of dY.
    const QList<QAction*> bar = form->menuBar()->actions();
    EXPECT_EQ(bar.indexOf(item("mnuLength")), bar.indexOf(ui(form).mnudY) + 1);
    EXPECT_EQ(bar.indexOf(item("mnuAngle")), bar.indexOf(item("mnuLength")) + 1);
    EXPECT_EQ(angle(), "Angle"); // a caption without a value until the first result
    EXPECT_TRUE(item("mnuAngle")->isVisible());

    // "Copy result" at the end of Edit and of the pop-up, after a separator of its own.
    for (auto [menu, copy] : {std::pair{ui(form).Edit, item("mnuCopyResult")},
                              std::pair{ui(form).RightClick, item("mnuRCopyResult")}}) {
        const QList<QAction*> items = menu->actions();
        const qsizetype at = items.indexOf(copy);
        ASSERT_GE(at, 1);
        EXPECT_TRUE(items[at - 1]->isSeparator());
        EXPECT_EQ(copy->text(), "Copy result");
        EXPECT_GT(at, items.indexOf(item(menu == ui(form).Edit ? "mnuCapture" : "mnuRCapture")));
        // Only items added later, each after a separator of its own, follow.
        EXPECT_TRUE(at + 1 == items.size() || items[at + 1]->isSeparator());
        EXPECT_FALSE(copy->isEnabled()); // nothing to copy yet
    }
    EXPECT_EQ(item("mnuCopyResult")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    // F1 on them opens the page of the menu commands, which describes them.
    for (const char* name : {"mnuAngle", "mnuCopyResult", "mnuRCopyResult"}) {
        EXPECT_EQ(item(name)->property("linealisHelpTopic").toInt(), 21) << name;
    }

    measure({10, 20}, {70, 100}); // 60 right and 80 down
    EXPECT_EQ(angle(), QString::fromUtf8("Angle=-53.1°"));
    EXPECT_EQ(item("mnuAngle")->toolTip(), "Against the picture's horizontal, counter-clockwise "
                                           "positive");
    EXPECT_TRUE(item("mnuCopyResult")->isEnabled());
    EXPECT_TRUE(item("mnuRCopyResult")->isEnabled());
}

// The window follows the picture's width: where the bar has no room for the angle, the angle
// item gives way, and the items before it stay out of the bar's extension.
TEST_F(ResultInWindow, AngleItemGivesWayInANarrowBar) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    const auto paste = [this](QSize size) {
        fake.clipboard.bitmap = true;
        fake.clipboard.image = QImage(size, QImage::Format_RGB32);
        fake.clipboard.image.fill(Qt::white);
        Form1TestAccess::paste_Click(*form);
    };
    QMenuBar* bar = form->menuBar();
    QAction* angleItem = item("mnuAngle");
    const auto fits = [bar] { return bar->sizeHint().width() <= bar->width(); };
    paste({1000, 300});
    measure({10, 20}, {70, 100});
    EXPECT_TRUE(QTest::qWaitFor([&] { return angleItem->isVisible(); }, 2000));
    EXPECT_TRUE(fits());
    EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(angleItem)));

    // Narrow, with the length shown: the angle item goes, its caption kept up to date.
    paste({200, 150});
    whenModal<frmScale>([](frmScale* d) {
        ui(d).txtLength->setText(QStringLiteral("25.4"));
        ui(d).cobUnit->setCurrentText(QStringLiteral("mm"));
        ui(d).cmdOK->click();
    });
    measure({10, 20}, {70, 100});
    item("mnuScale")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !angleItem->isVisible(); }, 2000));
    measure({70, 100}, {10, 20});
    QCoreApplication::processEvents();
    EXPECT_FALSE(angleItem->isVisible());
    EXPECT_EQ(angle(), QString::fromUtf8("Angle=126.9°"));

    // Wide again: back in view.
    paste({1000, 300});
    EXPECT_TRUE(QTest::qWaitFor([&] { return angleItem->isVisible(); }, 2000));
    EXPECT_TRUE(fits());
}

// The angle of each measurement; a result too long to record leaves the shown one.
TEST_F(ResultInWindow, AngleFollowsEachResult) {
    startWith("[options]\nMagRate=2\nSloped=2\n");
    const struct {
        QPoint from, to;
        const char* shown;
    } cases[] = {
        {{70, 100}, {10, 20}, "Angle=126.9°"}, // 60 left, 80 up
        {{10, 50}, {110, 50}, "Angle=0.0°"},   {{110, 50}, {10, 50}, "Angle=180.0°"},
        {{40, 200}, {40, 20}, "Angle=90.0°"},  {{40, 20}, {40, 200}, "Angle=-90.0°"},
        {{30, 30}, {30, 30}, "Angle=\u2014"}, // no length, no direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        measure(c.from, c.to);
        EXPECT_EQ(angle(), QString::fromUtf8(c.shown));
    }
    // At 200 % the same picture pixels give the same angle.
    startWith("[options]\nMagRate=4\nSloped=0\n");
    measure({140, 200}, {20, 40});
    EXPECT_EQ(angle(), QString::fromUtf8("Angle=126.9°"));
}

// With the free-angle cross locked by the vertical centre line, line 0 points up: a segment
// to the right is a quarter turn clockwise from it.
TEST_F(ResultInWindow, AngleAgainstTheLockedAxis) {
    startWith("[options]\nMagRate=2\nSloped=1\n");
    const QSize box = ui(form).Picture2->size();
    move({box.width() / 2 + 40, box.height() / 2 + 30}); // a slope first
    click({box.width() / 2, 50});                        // locked on the vertical centre line
    ASSERT_EQ(settings.SlopeLocked, 1);
    click({100, 100});
    move({180, 100});
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, inWindow({180, 100}));
    EXPECT_EQ(ui(form).mnudX->text(), "dX=0");
    EXPECT_EQ(ui(form).mnudY->text(), "dY=1200");
    EXPECT_EQ(angle(), QString::fromUtf8("Angle=-90.0°"));
    EXPECT_EQ(item("mnuAngle")->toolTip(), "Against the axis dX runs along, counter-clockwise "
                                           "positive");
}

TEST_F(ResultInWindow, MagnifierReadOutShowsTheLiveAngle) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    QTest::keyClick(ui(form).Text1, Qt::Key_M, Qt::ControlModifier);
    auto* magnifier = form->findChild<Magnifier*>("Magnifier");
    ASSERT_NE(magnifier, nullptr);
    ASSERT_TRUE(magnifier->isVisible());
    click({100, 100});
    const auto shows = [magnifier](const char* text) {
        return QTest::qWaitFor([&] { return magnifier->Text().endsWith(QString::fromUtf8(text)); },
                               2000);
    };
    move({130, 60}); // 30 right, 40 up
    EXPECT_TRUE(shows("dX=450 dY=600 Dist.=750\nAngle=53.1°")) << magnifier->Text().toStdString();
    move({100, 100});
    EXPECT_TRUE(shows("dX=0 dY=0 Dist.=0\nAngle=\u2014")) << magnifier->Text().toStdString();
    move({60, 130}); // 40 left, 30 down
    QTest::mouseDClick(form->windowHandle(), Qt::LeftButton, {}, inWindow({60, 130}));
    EXPECT_TRUE(shows("dX=600 dY=450 Dist.=750\nAngle=-143.1°")) << magnifier->Text().toStdString();
    EXPECT_EQ(angle(), QString::fromUtf8("Angle=-143.1°"));
}

// Each layout: the copied line is the row the save then appends, without its line end, and
// the comment box's text goes in as the save takes it.
TEST_F(ResultInWindow, CopiedLineIsTheRowTheSaveWritesInEveryLayout) {
    const struct {
        const char* options;
        bool scale;
        const char* row;
    } cases[] = {
        {"delimiter=0\n", false, "1500\t900\t1200\tA\"1 b"},
        {"delimiter=1\n", false, "      1500       900      1200  A\"1 b    "},
        {"delimiter=2\n", false, "1500 900 1200 A\"1 b"},
        {"delimiter=3\n", false, "1500,900,1200,A\"1 b"},
        {"delimiter=4\n", false, "1500,900,1200,\"A\"1 b\""},
        {"delimiter=4\n[data layout]\nwithlengths=1\n", false,
         "1500,900,1200,\"A\"\"1 b\",,,,\"\""},
        {"delimiter=4\n[data layout]\nwithlengths=1\n", true,
         "1500,900,1200,\"A\"\"1 b\",25.40,15.24,20.32,\"mm\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << (c.scale ? " with a scale" : ""));
        QFile::remove(data());
        settings = SettingsModule{};
        settings.IniPath = xdg.iniPath();
        startWith(QByteArray("[options]\nMagRate=2\nSloped=0\n") + c.options);
        measure({10, 20}, {70, 100}); // 60 × 80 pixels: 1500 units
        if (c.scale) {
            whenModal<frmScale>([](frmScale* d) {
                ui(d).txtLength->setText(QStringLiteral("25.4"));
                ui(d).cobUnit->setCurrentText(QStringLiteral("mm"));
                ui(d).cmdOK->click();
            });
            item("mnuScale")->trigger();
        }
        // A leading blank, a quote and a blank inside; the box keeps ten characters.
        ui(form).Text1->setText(QStringLiteral(" A\"1 b"));
        fake.clipboard.text.clear();
        item("mnuRCopyResult")->trigger();
        EXPECT_EQ(fake.clipboard.text.toStdString(), c.row);
        save(QStringLiteral(" A\"1 b"));
        EXPECT_EQ(lastRow(), fake.clipboard.text.toUtf8() + "\r\n");

        // Copying between saves changes nothing a save keeps: the next row is as without.
        measure({70, 100}, {10, 20});
        ui(form).Text1->setText(QStringLiteral("B2"));
        const DataFileSession& records = Form1TestAccess::DataFile(*form);
        const QString keptLine = records.DataLine;
        const QString keptComment = records.CommentField;
        item("mnuCopyResult")->trigger();
        const QString copied = fake.clipboard.text;
        item("mnuCopyResult")->trigger();
        EXPECT_EQ(fake.clipboard.text, copied);
        EXPECT_EQ(records.DataLine, keptLine);
        EXPECT_EQ(records.CommentField, keptComment);
        save(QStringLiteral("B2"));
        EXPECT_EQ(lastRow(), copied.toUtf8() + "\r\n");
        form.reset();
    }
}

// Ctrl+Shift+C copies from the picture and from the comment box, where every other key stays
// the box's own.
TEST_F(ResultInWindow, ShortcutCopiesFromThePictureAndTheCommentBox) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    QTest::keyClick(ui(form).Text1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fake.clipboard.text, QString()); // nothing to copy yet
    EXPECT_EQ(ui(form).Text1->text(), QString());

    measure({10, 20}, {70, 100});
    ASSERT_EQ(QApplication::focusWidget(), ui(form).Text1); // a result gives the box the keys
    QTest::keyClicks(ui(form).Text1, QStringLiteral("Cc"));
    EXPECT_EQ(ui(form).Text1->text(), "Cc");
    QTest::keyClick(ui(form).Text1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fake.clipboard.text, "1500\t900\t1200\tCc");
    EXPECT_EQ(ui(form).Text1->text(), "Cc"); // the box's text stays

    // From the picture, with the keys.
    ui(form).Text1->setText(QStringLiteral("P1"));
    ui(form).Picture2->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), ui(form).Picture2);
    QTest::keyClick(ui(form).Picture2, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fake.clipboard.text, "1500\t900\t1200\tP1");
    EXPECT_TRUE(fake.messages.shown.isEmpty());

    // No clipboard to put it on: said once, and the box and the result stay.
    fake.clipboard.refuseText = true;
    item("mnuCopyResult")->trigger();
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.contains("clipboard"));
    EXPECT_EQ(fake.clipboard.text, "1500\t900\t1200\tP1");
    EXPECT_EQ(ui(form).mnuDist->text(), "Dist.=1500");
}

// After a save, the row copied is the row saved, though Auto Increment has moved the comment
// box on; the next result takes the box's comment again.
TEST_F(ResultInWindow, AfterASaveTheCopyIsTheRowSaved) {
    startWith("[options]\nMagRate=2\nSloped=0\n");
    ui(form).chkAI->setChecked(true);
    measure({10, 20}, {70, 100});
    save(QStringLiteral("P1"));
    ASSERT_EQ(ui(form).Text1->text(), "P2");
    item("mnuCopyResult")->trigger();
    EXPECT_EQ(fake.clipboard.text, "1500\t900\t1200\tP1");
    EXPECT_EQ(fake.clipboard.text.toUtf8() + "\r\n", lastRow());

    measure({10, 20}, {40, 60});
    item("mnuCopyResult")->trigger();
    EXPECT_EQ(fake.clipboard.text, "750\t450\t600\tP2");
}

} // namespace
