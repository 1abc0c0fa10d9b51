// How tests reach into the main window: its controls and menu items by their object names
// (as a user finds them by their captions, through the lookup every window's tests use), and,
// through the one access class the window lets in, what a user cannot reach directly: the timers'
// handlers, the guide lines, the measurement and the data file's session (the guide lines are the
// picture box's).
#pragma once

#include "display/PictureBox.h"
#include "mainwindow/Form1.h"
#include "support/WindowControls.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// The controls of one main window, found by name.
struct Form1Controls {
    explicit Form1Controls(Form1& form)
        : form_(form) {}

private:
    Form1& form_; // first: the lookups below use it

public:
    template <typename T> T* named(const char* name) const { return Control<T>(form_, name); }

    QLabel* const Label2 = named<QLabel>("Label2");
    QLineEdit* const Text1 = named<QLineEdit>("Text1");
    QPushButton* const Command1 = named<QPushButton>("Command1");
    QCheckBox* const chkAI = named<QCheckBox>("chkAI");
    PictureBox* const Picture2 = named<PictureBox>("Picture2");
    QScrollArea* const PictureHost = named<QScrollArea>("PictureHost");
    QTimer* const timDC = named<QTimer>("timDC");
    QTimer* const Timer1 = named<QTimer>("Timer1");
    QMenu* const File = named<QMenu>("File");
    QAction* const mnuOpen = named<QAction>("mnuOpen");
    QAction* const Reroad = named<QAction>("Reroad");
    QAction* const Topen = named<QAction>("Topen");
    QAction* const mnuSnP = named<QAction>("mnuSnP");
    QAction* const bar = named<QAction>("bar");
    QAction* const End = named<QAction>("End");
    QMenu* const Edit = named<QMenu>("Edit");
    QAction* const Undo = named<QAction>("Undo");
    QAction* const mnuRedoraw = named<QAction>("mnuRedoraw");
    QAction* const paste = named<QAction>("paste");
    QAction* const mnuFromSA = named<QAction>("mnuFromSA");
    QAction* const bar7 = named<QAction>("bar7");
    QAction* const mnuNOTEPAD = named<QAction>("mnuNOTEPAD");
    QAction* const mnuDOPT = named<QAction>("mnuDOPT");
    QMenu* const RightClick = named<QMenu>("RightClick");
    QAction* const mnuRsource = named<QAction>("mnuRsource");
    QAction* const rsave = named<QAction>("rsave");
    QAction* const mnurSnP = named<QAction>("mnurSnP");
    QAction* const Rpaste = named<QAction>("Rpaste");
    QAction* const rreroad = named<QAction>("rreroad");
    QAction* const Ropen = named<QAction>("Ropen");
    QAction* const bar5 = named<QAction>("bar5");
    QAction* const mnuRreset = named<QAction>("mnuRreset");
    QAction* const bar6 = named<QAction>("bar6");
    QAction* const mnuRoption = named<QAction>("mnuRoption");
    QMenu* const about = named<QMenu>("about");
    QAction* const mnuHelp = named<QAction>("mnuHelp");
    QAction* const bar4 = named<QAction>("bar4");
    QAction* const mnuInfo = named<QAction>("mnuInfo");
    QAction* const bar3 = named<QAction>("bar3");
    QAction* const mnuaboutLQ = named<QAction>("mnuaboutLQ");
    QAction* const mnuDist = named<QAction>("mnuDist");
    QAction* const mnudX = named<QAction>("mnudX");
    QAction* const mnudY = named<QAction>("mnudY");
};

inline Form1Controls ui(const std::unique_ptr<Form1>& form) {
    return Form1Controls(*form);
}

// What tests need beyond the controls.
class Form1TestAccess {
public:
    static MeasureLogic& Measure(Form1& f) { return f.Measure; }
    static ContextHelp* Help(Form1& f) { return f.Help; }
    static CommonDialog& CommonDialog1(Form1& f) { return f.CommonDialog1; }
    static const DataFileSession& DataFile(Form1& f) { return *f.records_; }

    // Handlers a user reaches only through the window system or a timer.
    static void Form_Resize(Form1& f) { f.Form_Resize(); }
    static void Form_Activate(Form1& f) { f.Form_Activate(); }
    static void Edit_Click(Form1& f) { f.Edit_Click(); }
    static void Timer1_Timer(Form1& f) { f.Timer1_Timer(); }
    static void paste_Click(Form1& f) { f.paste_Click(); }
    static void mnuInfo_Click(Form1& f) { f.mnuInfo_Click(); }
    static void End_Click(Form1& f) { f.End_Click(); }
    static void SetSaveGroupEnabled(Form1& f, bool enabled) { f.SetSaveGroupEnabled(enabled); }
    static void Picture2_MouseUp(Form1& f, int Button, int Shift, float X, float Y) {
        f.Picture2_MouseUp(Button, Shift, X, Y);
    }
    static void Picture2_MouseDown(Form1& f, int Button, int Shift, float X, float Y) {
        f.Picture2_MouseDown(Button, Shift, X, Y);
    }
    static void Picture2_DblClick(Form1& f) { f.Picture2_DblClick(); }
};
