// The about dialog, the help pages and F1: the contents from the About menu, the page of the
// focused control, highlighted menu item or window, and a clear message when no pages exist.
#include "dialogs/aboutDialog.h"
#include "dialogs/frmOPT.h"
#include "dialogs/frmPath.h"
#include "dialogs/frmSourceAPP.h"
#include "help/ContextHelp.h"
#include "help/HelpWindow.h"
#include "support/Files.h"
#include "support/Form1Fixture.h"
#include "support/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using namespace testing_support;

// The page a help window shows: "topic-6.html", "index.html".
QString pageOf(const HelpWindow* window) {
    // A null window gives an empty string, so an EXPECT_EQ against a page name fails instead of
    // crashing. fileName() keeps only the last path segment of the URL, so ".../help/topic-6.html"
    // becomes "topic-6.html".
    return window == nullptr ? QString() : window->Page().fileName();
}

// The help windows that exist: the program has at most one.
QList<HelpWindow*> helpWindows() {
    // Scans every top-level widget, so tests can also count the help windows and check that a
    // request did not open a second one.
    QList<HelpWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<HelpWindow*>(widget)) {
            windows << window;
        }
    }
    return windows;
}

// The program's help window, if there is one.
HelpWindow* helpWindow() {
    const QList<HelpWindow*> windows = helpWindows();
    // Takes the first window found, or nullptr when there is none.
    return windows.isEmpty() ? nullptr : windows.first();
}

// True when the help window takes what the user types: Space, typed through the window system
// as a user types it, turns the page. A window that a dialog blocks never gets it.
bool takesKeys(HelpWindow* window) {
    // A window smaller than the page gives the scroll bar a range. processEvents lets the resize
    // reach the layout before the maximum is read.
    window->resize(260, 120); // smaller than any page
    QCoreApplication::processEvents();
    QScrollBar* bar = ui(window).Browser->verticalScrollBar();
    // Starting at the top means any scroll the key causes shows as value > 0.
    bar->setValue(0);
    // With nothing to scroll, the key press could prove nothing either way, so this counts as a
    // failure and not as a "no".
    if (bar->maximum() == 0) {
        ADD_FAILURE() << "the page does not scroll";
        return false;
    }
    // The key is sent to the QWindow rather than the widget, so it is delivered the way a real key
    // press is, where a blocking modal dialog can stop it.
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    return bar->value() > 0;
}

// Adds help-folder setup and an F1 helper to Form1Fixture.
class AboutAndHelp : public Form1Fixture {
protected:
    // Returns false when start() fails, so ASSERT_TRUE(startWithHelp()) stops the test before the
    // help folders are touched.
    bool startWithHelp() {
        if (!start()) {
            return false;
        }
        // Replaces the help folder list with the single build folder whose path is compiled in, so
        // the tests read the pages built with the program.
        Form1TestAccess::Help(*form)->Folders = {QStringLiteral(LINEALIS_HELP_BUILD_DIR)};
        return true;
    }

    // Presses F1 on `widget` and tells which page opened in the help window.
    static QString f1(QWidget* widget) {
        // The help window is closed before returning, so the next F1 must open it again. That is
        // why the visibility check applies to every case. When no window exists the result is
        // empty.
        QTest::keyClick(widget, Qt::Key_F1);
        HelpWindow* window = helpWindow();
        const QString page = pageOf(window);
        if (window != nullptr) {
            EXPECT_TRUE(window->isVisible());
            window->close();
        }
        return page;
    }
};

TEST_F(AboutAndHelp, AboutShowsTheVersionAndClosesWithEnterOrEsc) {
    ASSERT_TRUE(start());
    // Each key gets a new dialog, opened again through the menu on the next pass.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QString title;
        QString version;
        bool closed = false;
        // The callback is registered before the menu is triggered, because the trigger runs the
        // modal dialog. The callback copies what it sees into locals that the checks after the
        // trigger read.
        whenModal<aboutDialog>([&](aboutDialog* d) {
            title = d->windowTitle();
            version = ui(d).txtVersion->text();
            EXPECT_EQ(ui(d).Label1->text(), "Linealis");
            QTest::keyClick(d, key);
            // Read straight after the key press, while `d` is still valid inside the callback.
            closed = !d->isVisible();
        });
        ui(form).mnuaboutLQ->trigger();
        EXPECT_EQ(title, "About Linealis");
        EXPECT_EQ(version, "ver.2.13b");
        EXPECT_TRUE(closed);
    }
}

TEST_F(AboutAndHelp, HelpOpensTheContentsInTheProgramsOwnWindow) {
    ASSERT_TRUE(startWithHelp());
    ui(form).mnuHelp->trigger();
    HelpWindow* window = helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Linealis Help");
    // Compares the whole URL, so a page with the right name but from another folder fails.
    EXPECT_EQ(window->Page(),
              QUrl::fromLocalFile(QStringLiteral(LINEALIS_HELP_BUILD_DIR "/index.html")));
    EXPECT_FALSE(ui(window).Browser->toPlainText().isEmpty());
    EXPECT_TRUE(ui(window).Browser->toPlainText().contains("Contents"));

    // A link leads to its page; "Contents" and "Back" lead back; the same window serves the
    // next request.
    const auto follow = [window](const char* href) {
        // Resolves the href against the current page, as a clicked link would: ".../index.html"
        // with "topic-6.html" gives ".../topic-6.html".
        ui(window).Browser->setSource(window->Page().resolved(QUrl(QString::fromLatin1(href))));
    };
    follow("topic-6.html");
    EXPECT_EQ(pageOf(window), "topic-6.html");
    // The history here is index then topic-6, so Back must land on index.
    ui(window).BackButton->click();
    EXPECT_EQ(pageOf(window), "index.html");
    follow("datafile.html");
    EXPECT_TRUE(ui(window).Browser->toPlainText().contains("Column format"));
    ui(window).ContentsButton->click();
    EXPECT_EQ(pageOf(window), "index.html");
    // A second request must reuse the open window: the count below stays at 1.
    ui(form).mnuHelp->trigger();
    EXPECT_EQ(helpWindows().size(), 1);
    EXPECT_TRUE(fake.messages.shown.isEmpty());
}

// Needs no running form, only the page files in the build folder.
TEST_F(AboutAndHelp, EveryLinkOfEveryPageLeadsToAPage) {
    const QDir folder(QStringLiteral(LINEALIS_HELP_BUILD_DIR));
    const QStringList pages = folder.entryList({"*.html"}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    // These are the topics the F1 tests expect. Each must exist as a file, or those tests would
    // fail for a missing page rather than a wrong choice.
    for (int topic : {6, 12, 13, 19, 21, 23, 24}) {
        EXPECT_TRUE(pages.contains(QStringLiteral("topic-%1.html").arg(topic))) << topic;
    }
    // Captures an href up to a quote or '#'. "topic-6.html#a" is checked as topic-6.html, and an
    // href of only "#a" does not match at all, because at least one character is required.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString& page : pages) {
        const QString text = QString::fromUtf8(ReadBytes(folder.filePath(page)));
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            // The target is taken relative to the help folder, so a link into a subfolder must
            // exist under it.
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(target)))
                << page.toStdString() << " -> " << target.toStdString();
        }
    }
}

TEST_F(AboutAndHelp, WithoutHelpPagesTheUserIsToldInsteadOfAnEmptyWindow) {
    ASSERT_TRUE(start());
    QTemporaryDir empty;
    // Both folders have no pages and the second does not exist, so no page can be found.
    Form1TestAccess::Help(*form)->Folders = {empty.path(), empty.path() + "/missing"};
    ui(form).mnuHelp->trigger();
    QTest::keyClick(form.get(), Qt::Key_F1);
    EXPECT_EQ(helpWindow(), nullptr);
    // One message each for the menu item and for F1. Only the first is checked for its text and
    // title.
    ASSERT_EQ(fake.messages.shown.size(), 2);
    EXPECT_EQ(fake.messages.shown[0].text, ContextHelp::MissingPagesMessage());
    EXPECT_EQ(fake.messages.shown[0].title, "Linealis");
}

TEST_F(AboutAndHelp, F1InTheMainWindowOpensTheTopicOfTheFocusedControl) {
    ASSERT_TRUE(startWithHelp());
    Form1TestAccess::SetSaveGroupEnabled(*form, true); // a measurement waits to be saved
    // The window itself, Text1 and Picture2 share topic 19, while Command1 and chkAI have their
    // own pages.
    const struct {
        QWidget* widget;
        const char* page;
    } cases[] = {
        {form.get(), "topic-19.html"},        {ui(form).Text1, "topic-19.html"},
        {ui(form).Picture2, "topic-19.html"}, {ui(form).Command1, "topic-23.html"},
        {ui(form).chkAI, "topic-24.html"},
    };
    for (const auto& c : cases) {
        // The object name marks which row failed.
        EXPECT_EQ(f1(c.widget), c.page) << c.widget->objectName().toStdString();
    }
}

TEST_F(AboutAndHelp, F1InAnOpenMenuOpensTheTopicOfTheHighlightedItem) {
    ASSERT_TRUE(startWithHelp());
    const struct {
        QMenu* menu;
        QAction* item; // none: the menu is open without a highlighted item
        const char* page;
    } cases[] = {
        {ui(form).File, ui(form).mnuOpen, "topic-21.html"},
        {ui(form).File, ui(form).End, "topic-19.html"},
        {ui(form).File, nullptr, "topic-19.html"},
        {ui(form).Edit, ui(form).mnuDOPT, "topic-21.html"},
        {ui(form).about, ui(form).mnuHelp, "topic-21.html"},
        {ui(form).RightClick, ui(form).Ropen, "topic-21.html"},
        {ui(form).RightClick, nullptr, "topic-21.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item != nullptr ? c.item->objectName().toStdString()
                                       : c.menu->objectName().toStdString());
        // The menu is opened at a point inside the main window, and the test waits until it is
        // exposed so F1 reaches a menu that is shown.
        c.menu->popup(form->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.menu));
        if (c.item != nullptr) {
            // Highlights the item as hovering would. Rows without an item leave nothing
            // highlighted.
            c.menu->setActiveAction(c.item);
        }
        EXPECT_EQ(f1(c.menu), c.page);
        // F1 must also close the menu, not leave it over the help window.
        EXPECT_FALSE(c.menu->isVisible()); // the menu closes
    }
}

TEST_F(AboutAndHelp, TopicsOfTheMenuItemsFollowTheTable) {
    ASSERT_TRUE(start());
    // TopicFor reads the menu bar's active action: mnuDist gives 21, and the File menu's own
    // action gives 19.
    form->menuBar()->setActiveAction(ui(form).mnuDist);
    EXPECT_EQ(ContextHelp::TopicFor(form->menuBar()), 21);
    form->menuBar()->setActiveAction(ui(form).File->menuAction());
    EXPECT_EQ(ContextHelp::TopicFor(form->menuBar()), 19);
    // Clears the highlight so the menu bar is not left active.
    form->menuBar()->setActiveAction(nullptr);
    // The items that use the window's topic.
    for (QAction* item :
         {ui(form).mnuSnP, ui(form).End, ui(form).mnuNOTEPAD, ui(form).mnurSnP, ui(form).bar}) {
        // These items have no "linealisHelpTopic" property at all.
        EXPECT_FALSE(item->property("linealisHelpTopic").isValid())
            << item->objectName().toStdString();
    }
    for (QAction* item :
         {ui(form).mnuOpen, ui(form).Reroad, ui(form).Topen, ui(form).Undo, ui(form).paste,
          ui(form).mnuFromSA, ui(form).mnuRsource, ui(form).rsave, ui(form).Rpaste,
          ui(form).rreroad, ui(form).mnuRreset, ui(form).mnuRoption, ui(form).mnuInfo,
          ui(form).mnuaboutLQ, ui(form).mnudX, ui(form).mnudY}) {
        // Each of these items carries topic 21 in the property.
        EXPECT_EQ(item->property("linealisHelpTopic").toInt(), 21)
            << item->objectName().toStdString();
    }
}

TEST_F(AboutAndHelp, F1InTheOptionsDialogOpensItsTopicsBesideTheDialog) {
    // The form is made without start(), so Form_Load below opens the options dialog in start-up
    // mode. The help folders are set before that, and the callback is registered first.
    form = std::make_unique<Form1>(settings, fake.services);
    Form1TestAccess::Help(*form)->Folders = {QStringLiteral(LINEALIS_HELP_BUILD_DIR)};
    QStringList pages;
    bool besideTheDialog = false;
    whenModal<frmOPT>([&](frmOPT* d) {
        // Start-up mode: the check box and "C&hange" can take the focus.
        ui(d).chkSource->click();
        // The element type is spelled out because the list mixes pointer types that would not
        // deduce to one.
        for (QWidget* w :
             std::initializer_list<QWidget*>{d, ui(d).hsbMagRate, ui(d).cobFormat, ui(d).chkSource,
                                             ui(d).cmdSource, ui(d).cmdButton[kOk]}) {
            QTest::keyClick(w, Qt::Key_F1);
            HelpWindow* window = helpWindow();
            pages << pageOf(window);
            // The help window can be used while the dialog holds the program.
            besideTheDialog = window != nullptr && takesKeys(window);
        }
        // OK closes the dialog and lets Form_Load return.
        ui(d).cmdButton[kOk]->click();
    });
    ASSERT_TRUE(form->Form_Load());
    // The dialog, scroll bar and combo box give topic 6, the check box and "C&hange" give topic
    // 12, and OK gives 6 again.
    EXPECT_EQ(pages, QStringList({"topic-6.html", "topic-6.html", "topic-6.html", "topic-12.html",
                                  "topic-12.html", "topic-6.html"}));
    EXPECT_TRUE(besideTheDialog);
}

TEST_F(AboutAndHelp, TheHelpWindowLivesOnItsOwn) {
    ASSERT_TRUE(startWithHelp());
    // Opened with F1 in a dialog, which is made for the opening and destroyed when it closes:
    // usable while the dialog holds the program, and still there, usable, after it has gone.
    QPointer<HelpWindow> window;
    bool usableUnderTheDialog = false;
    whenModal<frmOPT>([&](frmOPT* d) {
        QTest::keyClick(ui(d).hsbMagRate, Qt::Key_F1);
        window = helpWindow();
        usableUnderTheDialog = window != nullptr && takesKeys(window);
        ui(d).cmdButton[kCancel]->click();
    });
    // Opens the options dialog through the menu, which runs the callback above.
    ui(form).mnuDOPT->trigger();
    EXPECT_TRUE(usableUnderTheDialog);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(pageOf(window), "topic-6.html");
    // Still usable now that the dialog has gone.
    EXPECT_TRUE(takesKeys(window));

    // Left open, it can still be read under the next dialog, and under one opened from that.
    bool usableUnderTheNext = false;
    bool usableUnderTheInner = false;
    bool usableAfterTheInner = false;
    whenModal<frmOPT>([&](frmOPT* d) {
        usableUnderTheNext = takesKeys(window);
        // Registered inside the outer callback, before cmdPath opens the path dialog on top of the
        // options dialog.
        whenModal<frmPath>([&](frmPath* inner) {
            usableUnderTheInner = takesKeys(window);
            ui(inner).cmdPath[kCancel]->click();
        });
        ui(d).cmdPath->click();
        // Lets events left by the closing of the path dialog be handled before the help window is
        // tested again.
        QCoreApplication::processEvents();
        usableAfterTheInner = takesKeys(window);
        ui(d).cmdButton[kCancel]->click();
    });
    ui(form).mnuDOPT->trigger();
    EXPECT_TRUE(usableUnderTheNext);
    EXPECT_TRUE(usableUnderTheInner);
    EXPECT_TRUE(usableAfterTheInner);
    // F1 and the nested dialogs still leave exactly one help window.
    EXPECT_EQ(helpWindows().size(), 1);
}

TEST_F(AboutAndHelp, F1InTheSourceApplicationDialogOpensItsTopic) {
    form = std::make_unique<Form1>(settings, fake.services);
    Form1TestAccess::Help(*form)->Folders = {QStringLiteral(LINEALIS_HELP_BUILD_DIR)};
    QStringList pages;
    int controls = 0;
    // The source application dialog is reached during Form_Load: start-up options, then the check
    // box, then "C&hange".
    whenModal<frmOPT>([&](frmOPT* options) {
        whenModal<frmSourceAPP>([&](frmSourceAPP* d) {
            const std::initializer_list<QWidget*> targets = {d,
                                                             ui(d).Label2,
                                                             ui(d).cmdChenge,
                                                             ui(d).chkWait,
                                                             ui(d).txtWait,
                                                             ui(d).optShitKey[0],
                                                             ui(d).optShitKey[2],
                                                             ui(d).txtKey,
                                                             ui(d).Frame2,
                                                             ui(d).Command1[0],
                                                             ui(d).Command1[1],
                                                             ui(d).Command1[2]};
            // Kept so the size check below compares against the number of targets.
            controls = int(targets.size());
            for (QWidget* w : targets) {
                QTest::keyClick(w, Qt::Key_F1);
                pages << pageOf(helpWindow());
            }
            // Cancel closes this dialog. The outer callback then clicks OK, so Form_Load can
            // finish.
            ui(d).Command1[kCancel]->click();
        });
        ui(options).chkSource->click(); // "C&hange" opens the dialog at start-up
        ui(options).cmdSource->click();
        ui(options).cmdButton[kOk]->click();
    });
    ASSERT_TRUE(form->Form_Load());
    ASSERT_EQ(pages.size(), controls);
    // A list of `controls` copies of "topic-13.html": every target must give that page.
    EXPECT_EQ(pages, QStringList(controls, QStringLiteral("topic-13.html")));
}

TEST_F(AboutAndHelp, F1WhereThereIsNoTopicOpensTheContents) {
    ASSERT_TRUE(startWithHelp());
    QString aboutPage;
    whenModal<aboutDialog>([&](aboutDialog* d) {
        QTest::keyClick(ui(d).Command1, Qt::Key_F1);
        aboutPage = pageOf(helpWindow());
        ui(d).Command1->click();
    });
    ui(form).mnuaboutLQ->trigger();
    EXPECT_EQ(aboutPage, "index.html");

    // The path dialog, opened from the options dialog, does not borrow the options' topic.
    QString pathPage;
    // Registered before the options dialog, whose cmdPath opens the path dialog.
    whenModal<frmPath>([&](frmPath* d) {
        QTest::keyClick(ui(d).Dir1, Qt::Key_F1);
        pathPage = pageOf(helpWindow());
        ui(d).cmdPath[kCancel]->click();
    });
    whenModal<frmOPT>([&](frmOPT* d) {
        ui(d).cmdPath->click();
        ui(d).cmdButton[kCancel]->click();
    });
    ui(form).mnuDOPT->trigger();
    EXPECT_EQ(pathPage, "index.html");

    // F1 in the help window stays in that window.
    ui(form).mnuHelp->trigger();
    HelpWindow* window = helpWindow();
    ASSERT_NE(window, nullptr);
    // Moves away from the contents page so F1 can be seen to bring it back.
    ui(window).Browser->setSource(QUrl(QStringLiteral("topic-6.html")));
    QTest::keyClick(ui(window).Browser, Qt::Key_F1);
    EXPECT_EQ(helpWindows().size(), 1);
    // F1 inside the help window shows the contents in that window rather than opening another.
    EXPECT_EQ(pageOf(window), "index.html");
}

} // namespace
