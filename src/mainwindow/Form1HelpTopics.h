// The context-help topics of the main window, its controls and its menu items, each found
// by its object name.
#pragma once

class QWidget;

void AssignHelpTopics(QWidget& mainWindow);
