// The default data path dialog: the tree and its label, the list of file systems with a
// rollback when one does not answer, the home folder for a path that names no folder, and
// what "&Save", "&OK" and "&Cancel" take and write, also from inside the options dialog.
#include "dialogs/DialogParts.h"
#include "dialogs/frmOPT.h"
#include "dialogs/frmPath.h"
#include "support/DialogFixture.h"
#include "support/Form1Fixture.h"
#include "support/ScopedEnv.h"
#include "support/WindowControls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testing_support;

// Fixture that builds a data folder with two subfolders under the xdg root, points DefaultDataPath
// at the first, and puts an old datapath in the settings file, so each test can tell whether a
// button wrote to it.
class PathDialog : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        root = QDir::cleanPath(xdg.root() + "/data");
        ASSERT_TRUE(QDir().mkpath(root + "/first"));
        ASSERT_TRUE(QDir().mkpath(root + "/second/inner"));
        settings.DefaultDataPath = root + "/first";
        // The file is written with CRLF line ends and compared byte for byte, so any rewrite
        // shows.
        ASSERT_TRUE(WriteBytes(settings.IniPath, "[options]\r\ndatapath=/old\r\n"));
    }

    frmPath* open() {
        // optionsLabel is handed in as the options dialog's path label, and the dialog updates it
        // whenever a folder is taken.
        dialog = std::make_unique<frmPath>(settings, fake.services, &optionsLabel);
        dialog->show();
        // The wait for exposure lets a test read the tree and the file system list of a dialog
        // that is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog.get();
    }

    // The user opens `path` in the tree.
    static void browse(frmPath* d, const QString& path) {
        // The tree's model is a QFileSystemModel, so a path maps straight to an index; an invalid
        // index stops the test and reports the path.
        auto* model = static_cast<QFileSystemModel*>(ui(d).Dir1->model());
        const QModelIndex index = model->index(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        // Setting the current index is what a click in the tree does; the label and Dir1Path
        // follow it.
        ui(d).Dir1->setCurrentIndex(index);
    }

    // The user picks entry `index` of the file system list.
    static void pick(frmPath* d, int index) {
        // setCurrentIndex does not emit activated, which QComboBox emits only for a user's choice,
        // so the signal is emitted here by hand to run the dialog's reaction.
        ui(d).Drive1->setCurrentIndex(index);
        emit ui(d).Drive1->activated(index);
    }

    QString root;
    ElidedLabel optionsLabel; // the options dialog's "Default path" label
    // Kept by the fixture so the dialog outlives open(); opening again replaces the previous
    // dialog.
    std::unique_ptr<frmPath> dialog;
};

TEST_F(PathDialog, OpensTheSavedFolderAndTheLabelFollowsTheTree) {
    frmPath* d = open();
    EXPECT_EQ(d->windowTitle(), "Default Path set up");
    EXPECT_EQ(d->Dir1Path(), root + "/first");
    EXPECT_EQ(ui(d).lblPath->text(), root + "/first");
    // The file system list starts on the volume that holds root, as VolumeIndexOf finds it in the
    // dialog's own list.
    ASSERT_GE(ui(d).Drive1->currentIndex(), 0);
    EXPECT_EQ(ui(d).Drive1->currentIndex(), VolumeIndexOf(d->Drives(), root));
    browse(d, root + "/second/inner");
    EXPECT_EQ(ui(d).lblPath->text(), root + "/second/inner");
}

TEST_F(PathDialog, OkTakesTheFolderForThisRunOnly) {
    frmPath* d = open();
    browse(d, root + "/second");
    // cmdPath[1] is OK: settings and the label take the folder, the settings file keeps its old
    // bytes, and no message appears.
    ui(d).cmdPath[1]->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.DefaultDataPath, root + "/second");
    EXPECT_EQ(optionsLabel.text(), root + "/second");
    EXPECT_EQ(ini(), "[options]\r\ndatapath=/old\r\n");
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

TEST_F(PathDialog, SaveTakesTheFolderAndWritesItAtOnce) {
    frmPath* d = open();
    browse(d, root + "/second");
    // cmdPath[0] is Save: the datapath line is rewritten with the chosen folder, and the CRLF line
    // ends are kept.
    ui(d).cmdPath[0]->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.DefaultDataPath, root + "/second");
    EXPECT_EQ(optionsLabel.text(), root + "/second");
    EXPECT_EQ(ini(), ("[options]\r\ndatapath=" + root + "/second\r\n").toUtf8());
}

TEST_F(PathDialog, SaveThatCannotWriteSaysSoAndStillAppliesForThisRun) {
    // A plain file stands where the settings file's folder should be, so the write fails; the
    // dialog still closes and applies the folder, and shows one message.
    settings.IniPath = xdg.root() + "/not-a-folder/lq.ini";
    ASSERT_TRUE(WriteBytes(xdg.root() + "/not-a-folder", "a file where the folder should be"));
    frmPath* d = open();
    browse(d, root + "/second");
    ui(d).cmdPath[0]->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.DefaultDataPath, root + "/second");
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_TRUE(fake.messages.shown[0].text.startsWith("The default path could not be saved"));
}

TEST_F(PathDialog, CancelTakesNothingWhereverTheUserWent) {
    optionsLabel.setText(settings.DefaultDataPath);
    frmPath* d = open();
    browse(d, root + "/second/inner");
    pick(d, 0); // "/"
    // cmdPath[2] is Cancel: neither the move in the tree nor the pick of "/" reaches settings, the
    // label or the file.
    ui(d).cmdPath[2]->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.DefaultDataPath, root + "/first");
    EXPECT_EQ(optionsLabel.text(), root + "/first");
    EXPECT_EQ(ini(), "[options]\r\ndatapath=/old\r\n");

    // Esc is "&Cancel" too.
    d = open();
    browse(d, root + "/second");
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(settings.DefaultDataPath, root + "/first");
}

TEST_F(PathDialog, EnterPressesTheFocusedButtonAndElsewhereOk) {
    // Each case focuses one widget, presses Return, and states whether the folder was taken and
    // whether the file was written; with focus in the tree, Return acts as OK.
    const struct {
        const char* focus;
        int button; // -1: the tree
        bool taken;
        bool written;
    } cases[] = {
        {"&Cancel", kCancel, false, false},
        {"&Save", kSave, true, true},
        {"the tree", -1, true, false},
    };
    const QByteArray before = "[options]\r\ndatapath=/old\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        // Settings and the file are reset on each pass, since the previous case may have changed
        // both.
        settings.DefaultDataPath = root + "/first";
        ASSERT_TRUE(WriteBytes(settings.IniPath, before));
        frmPath* d = open();
        // The window is activated first so that the focus check below can find the target as the
        // application's focus widget.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        browse(d, root + "/second");
        QWidget* target =
            c.button < 0 ? static_cast<QWidget*>(ui(d).Dir1) : ui(d).cmdPath[c.button];
        target->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(settings.DefaultDataPath, c.taken ? root + "/second" : root + "/first");
        EXPECT_EQ(ini(),
                  c.written ? ("[options]\r\ndatapath=" + root + "/second\r\n").toUtf8() : before);
    }
}

TEST_F(PathDialog, AFileSystemThatDoesNotAnswerReturnsToTheLastGoodFolder) {
    frmPath* d = open();
    // The new list has two entries; the second points at a folder that does not exist.
    d->FillDrives({{"/", "/"}, {root + "/unplugged", "/media/stick [STICK]"}});
    browse(d, root + "/second");
    ASSERT_EQ(ui(d).Drive1->currentIndex(), 0);

    // Picking it shows one message under the program's title and puts the tree, the label and the
    // list back on the folder in use before, with the dialog still open.
    pick(d, 1);
    ASSERT_EQ(fake.messages.shown.size(), 1);
    EXPECT_EQ(fake.messages.shown[0].text, "ドライブの準備ができているか確かめてください。");
    EXPECT_EQ(fake.messages.shown[0].title, "Linealis");
    EXPECT_EQ(d->Dir1Path(), root + "/second");
    EXPECT_EQ(ui(d).lblPath->text(), root + "/second");
    EXPECT_EQ(ui(d).Drive1->currentIndex(), 0);
    EXPECT_TRUE(d->isVisible()); // the dialog stays open

    // A folder that exists but is no longer the top of a mounted file system does not answer
    // either: the medium is gone and only the empty mount point is left.
    d->FillDrives({{"/", "/"}, {root + "/first", "/media/gone"}});
    pick(d, 1);
    EXPECT_EQ(fake.messages.shown.size(), 2);
    EXPECT_EQ(ui(d).lblPath->text(), root + "/second");
    EXPECT_EQ(ui(d).Drive1->currentIndex(), 0);

    // One that answers opens at its top.
    d->FillDrives({{"/", "/"}, {root + "/second", "/media/second"}});
    ASSERT_EQ(ui(d).Drive1->currentIndex(), 1);
    // Choosing "/" asks nothing and opens the tree at the top of that file system.
    pick(d, 0);
    EXPECT_EQ(fake.messages.shown.size(), 2);
    EXPECT_EQ(d->Dir1Path(), "/");
    EXPECT_EQ(ui(d).lblPath->text(), "/");
    ui(d).cmdPath[1]->click();
    EXPECT_EQ(settings.DefaultDataPath, "/"); // no separator added or taken away
}

TEST_F(PathDialog, ChoosingTheFileSystemShownAlreadyChangesNothing) {
    frmPath* d = open();
    const QList<QList<Volume>> lists = {
        MountedVolumes(),
        // Shown, though it would not answer now: choosing it again asks nothing.
        {{"/", "/"}, {root + "/second", "/media/second"}},
    };
    for (const QList<Volume>& volumes : lists) {
        d->FillDrives(volumes);
        browse(d, root + "/second/inner");
        const int shown = ui(d).Drive1->currentIndex();
        ASSERT_GE(shown, 0);
        // Choosing the entry already selected keeps the tree deep inside instead of moving it to
        // the volume's top, and asks nothing, even for a volume that would not answer.
        pick(d, shown);
        EXPECT_EQ(d->Dir1Path(), root + "/second/inner");
        EXPECT_EQ(ui(d).lblPath->text(), root + "/second/inner");
        EXPECT_EQ(ui(d).Drive1->currentIndex(), shown);
    }
    EXPECT_TRUE(fake.messages.shown.isEmpty());
    ui(d).cmdPath[kOk]->click();
    EXPECT_EQ(settings.DefaultDataPath, root + "/second/inner");
}

TEST_F(PathDialog, APathThatNamesNoFolderOpensTheHomeFolder) {
    const QString home = root + "/second";
    // HOME is pointed at root/second for this test only, so the fallback folder is known.
    const ScopedEnv homeEnv("HOME", home.toLocal8Bit());
    ASSERT_TRUE(WriteBytes(root + "/a-file", "x"));
    // A bare file name, an empty string, a missing folder, a relative folder name and a file each
    // name no usable folder, so each case opens HOME.
    for (const QString& path : {QStringLiteral("lq.ini"), QString(), root + "/missing",
                                QStringLiteral("first"), root + "/a-file"}) {
        SCOPED_TRACE(path.toStdString());
        settings.DefaultDataPath = path;
        frmPath* d = open();
        EXPECT_EQ(d->Dir1Path(), home);
        EXPECT_EQ(ui(d).lblPath->text(), home);
        // Nothing is taken until the user confirms.
        ui(d).cmdPath[2]->click();
        EXPECT_EQ(settings.DefaultDataPath, path);
    }
}

TEST_F(PathDialog, TheFolderIsTakenWithoutATrailingSeparator) {
    // The trailing separator is dropped both in the label and in the value taken by OK.
    settings.DefaultDataPath = root + "/first/";
    frmPath* d = open();
    EXPECT_EQ(ui(d).lblPath->text(), root + "/first");
    ui(d).cmdPath[1]->click();
    EXPECT_EQ(settings.DefaultDataPath, root + "/first");
}

TEST_F(PathDialog, AFolderTheSettingsFileCannotKeepIsUsedButNotWritten) {
    // lq.ini keeps at most 49 bytes of a value, without blanks at its ends: the next start
    // would look in another folder.
    const QString longer = root + "/" + QString(60, u'x');
    const QString blank = root + "/trailing ";
    for (const QString& path : {longer, blank}) {
        SCOPED_TRACE(path.toStdString());
        // The folder is created so the tree can open it.
        ASSERT_TRUE(QDir().mkpath(path));
        // Messages are cleared on each pass so that the count of one belongs to this case.
        fake.messages.shown.clear();
        frmPath* d = open();
        browse(d, path);
        // Save applies the folder for this run and to the label, but shows NotStorableMessage and
        // leaves datapath=/old in the file.
        ui(d).cmdPath[0]->click();
        EXPECT_EQ(settings.DefaultDataPath, path);
        EXPECT_EQ(optionsLabel.text(), path);
        ASSERT_EQ(fake.messages.shown.size(), 1);
        EXPECT_EQ(fake.messages.shown[0].text, frmPath::NotStorableMessage());
        EXPECT_EQ(ini(), "[options]\r\ndatapath=/old\r\n");
    }
}

TEST_F(PathDialog, ShownAtItsDesignPlaceNotCentred) {
    // The screen starts at 100, 50 and the dialog sits a fixed 142, 140 pixels from that corner;
    // at 15 twips per pixel, 2130 and 2100 twips give those values.
    fake.system.screen = QRect(100, 50, 1600, 900);
    frmPath* d = open();
    EXPECT_EQ(d->pos(), QPoint(100 + 142, 50 + 140)); // 2130, 2100 twips
}

// The same, opened with "&Browse" from the options dialog.
class PathFromOptions : public PathDialog {
protected:
    // Opens the path dialog from the options dialog, opens `path` in it and presses `button`.
    void browseFromOptions(frmOPT& options, const QString& path, int button) {
        // answered catches a "&Browse" click that opens no path dialog.
        bool answered = false;
        whenModal<frmPath>([&](frmPath* d) {
            browse(d, path);
            ui(d).cmdPath[button]->click();
            answered = true;
        });
        // cmdPath in the options dialog is "&Browse"; it opens frmPath modally, where the handler
        // above runs.
        ui(options).cmdPath->click();
        EXPECT_TRUE(answered);
    }
};

TEST_F(PathFromOptions, SaveIsWrittenEvenWhenTheOptionsAreThenCancelled) {
    frmOPT options(settings, fake.services);
    options.show();
    browseFromOptions(options, root + "/second", kSave);
    EXPECT_EQ(ui(options).lblDATAPath->text(), root + "/second");
    // Cancelling the options dialog afterwards undoes neither the folder taken nor the line
    // already written.
    ui(options).cmdButton[kCancel]->click();
    EXPECT_EQ(settings.DefaultDataPath, root + "/second");
    EXPECT_EQ(ini(), ("[options]\r\ndatapath=" + root + "/second\r\n").toUtf8());
}

TEST_F(PathFromOptions, OkHoldsForTheRunEvenWhenTheOptionsAreThenCancelled) {
    frmOPT options(settings, fake.services);
    options.show();
    browseFromOptions(options, root + "/second", kOk);
    EXPECT_EQ(ui(options).lblDATAPath->text(), root + "/second");
    ui(options).cmdButton[kCancel]->click();
    EXPECT_EQ(settings.DefaultDataPath, root + "/second");
    EXPECT_EQ(ini(), "[options]\r\ndatapath=/old\r\n");

    // The options dialog's "&Save" writes its five entries, never "datapath".
    frmOPT again(settings, fake.services);
    again.show();
    browseFromOptions(again, root + "/first", kOk);
    // The options dialog's Save leaves datapath=/old in the file, while settings keeps root/first
    // from the path dialog's OK.
    ui(again).cmdButton[kSave]->click();
    EXPECT_TRUE(ini().contains("datapath=/old\r\n"));
    EXPECT_EQ(settings.DefaultDataPath, root + "/first");
}

TEST_F(PathFromOptions, CancelChangesNothing) {
    frmOPT options(settings, fake.services);
    options.show();
    browseFromOptions(options, root + "/second", kCancel);
    EXPECT_EQ(ui(options).lblDATAPath->text(), root + "/first");
    EXPECT_EQ(settings.DefaultDataPath, root + "/first");
    // Even OK in the options dialog then leaves the file byte for byte as it was.
    ui(options).cmdButton[kOk]->click();
    EXPECT_EQ(ini(), "[options]\r\ndatapath=/old\r\n");
}

} // namespace
