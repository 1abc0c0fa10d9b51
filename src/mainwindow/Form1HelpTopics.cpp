#include "mainwindow/Form1HelpTopics.h"

#include "help/ContextHelp.h"
#include "help/HelpTopics.h"

#include <QAction>
#include <QWidget>

void AssignHelpTopics(QWidget& mainWindow) {
    const auto topic = [&mainWindow](const char* name, int topicNumber) {
        const QString objectName = QString::fromLatin1(name);
        if (auto* action = mainWindow.findChild<QAction*>(objectName)) {
            ContextHelp::SetTopic(action, topicNumber);
        } else if (auto* widget = mainWindow.findChild<QWidget*>(objectName)) {
            ContextHelp::SetTopic(widget, topicNumber);
        }
    };
    ContextHelp::SetTopic(&mainWindow, HelpTopics::MainWindow);
    topic("Command1", HelpTopics::SaveButton);
    topic("chkAI", HelpTopics::AutoIncrement);
    topic("RightClick", HelpTopics::MainMenus);
    // The menus "&File", "&Edit" and "&About" themselves, the separators, "Exit", "Edit &data
    // file" and the two save-and-paste items have no topic of their own: they show the
    // window's.
    for (const char* item :
         {"mnuOpen",    "Reroad",     "Topen",   "Undo",       "mnuRedoraw", "paste", "mnuFromSA",
          "mnuDOPT",    "mnuRsource", "rsave",   "Rpaste",     "rreroad",    "Ropen", "mnuRreset",
          "mnuRoption", "mnuHelp",    "mnuInfo", "mnuaboutLQ", "mnuDist",    "mnudX", "mnudY"}) {
        topic(item, HelpTopics::MainMenus);
    }
    // The angle item and "Copy result" are described with the commands too.
    for (const char* item : {"mnuAngle", "mnuCopyResult", "mnuRCopyResult"}) {
        topic(item, HelpTopics::MainMenus);
    }
}
