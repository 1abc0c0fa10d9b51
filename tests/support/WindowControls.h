// How tests reach into a window: its controls by their object names (as a user finds them by
// their captions). `ui(window)` gives the named controls of each window; a control that is
// missing fails the test that looks for it.
#pragma once

#include "dialogs/DialogParts.h"
#include "dialogs/aboutDialog.h"
#include "dialogs/frmImageInfo.h"
#include "dialogs/frmOPT.h"
#include "dialogs/frmPath.h"
#include "dialogs/frmScale.h"
#include "dialogs/frmSourceAPP.h"
#include "help/HelpWindow.h"
#include "support/FindControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

// The control of `window` named `name`.
template <typename T> T* Control(const QObject& window, const char* name) {
    // The name goes to FindControl as Latin-1. EXPECT_NE only records a failure and does not stop
    // the test, so a missing control comes back as nullptr. The message names the window's object
    // name and the control, and a caller that goes on must not dereference the result.
    T* found = FindControl<T>(window, QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << window.objectName().toStdString() << " has no " << name;
    return found;
}

// Control `index` of the control array `name` of `window`.
template <typename T> T* Control(const QObject& window, const char* name, int index) {
    // Same as the single lookup, but for one member of a control array chosen by `index`. The
    // failure message adds the index in brackets, for example "has no optPenWidth(3)".
    T* found = FindControl<T>(window, QString::fromLatin1(name), index);
    EXPECT_NE(found, nullptr) << window.objectName().toStdString() << " has no " << name << "("
                              << index << ")";
    return found;
}

// The controls of the options dialog.
struct frmOPTControls {
    // Keeps only the reference. Every default member initializer below runs here, so calling ui()
    // looks up each control of the dialog at once, and any missing one fails the test there rather
    // than where it is used.
    explicit frmOPTControls(const frmOPT& window)
        : w(window) {}
    // Members are initialized in declaration order, so `w` must stay above every lookup that reads
    // it. It is a reference, so the struct must not outlive the window it came from.
    const QObject& w; // first: the lookups below use it

    QLabel* const Label2 = Control<QLabel>(w, "Label2");
    QGroupBox* const frameWidth = Control<QGroupBox>(w, "frameWidth");
    // One slot per member of the array, looked up as indices 0 to 3. A test reaches a button as
    // optPenWidth[i].
    QRadioButton* const optPenWidth[4] = {
        Control<QRadioButton>(w, "optPenWidth", 0), Control<QRadioButton>(w, "optPenWidth", 1),
        Control<QRadioButton>(w, "optPenWidth", 2), Control<QRadioButton>(w, "optPenWidth", 3)};
    QLabel* const Label1 = Control<QLabel>(w, "Label1");
    // ExampleLine and ElidedLabel are the program's own control classes from DialogParts.h. The
    // template argument is the class the test expects the named control to be.
    ExampleLine* const lineEXAM = Control<ExampleLine>(w, "lineEXAM");
    QGroupBox* const fraSource = Control<QGroupBox>(w, "fraSource");
    QCheckBox* const chkSource = Control<QCheckBox>(w, "chkSource");
    ElidedLabel* const lblSourceApp = Control<ElidedLabel>(w, "lblSourceApp");
    QLabel* const lblAccessKey = Control<QLabel>(w, "lblAccessKey");
    QPushButton* const cmdSource = Control<QPushButton>(w, "cmdSource");
    QGroupBox* const fraFormat = Control<QGroupBox>(w, "fraFormat");
    QComboBox* const cobFormat = Control<QComboBox>(w, "cobFormat");
    QGroupBox* const frameMesure = Control<QGroupBox>(w, "frameMesure");
    QRadioButton* const optCursor[3] = {Control<QRadioButton>(w, "optCursor", 0),
                                        Control<QRadioButton>(w, "optCursor", 1),
                                        Control<QRadioButton>(w, "optCursor", 2)};
    QGroupBox* const Frame1 = Control<QGroupBox>(w, "Frame1");
    QScrollBar* const hsbMagRate = Control<QScrollBar>(w, "hsbMagRate");
    QLabel* const lblMagRate = Control<QLabel>(w, "lblMagRate");
    QGroupBox* const fraPath = Control<QGroupBox>(w, "fraPath");
    QPushButton* const cmdPath = Control<QPushButton>(w, "cmdPath");
    ElidedLabel* const lblDATAPath = Control<ElidedLabel>(w, "lblDATAPath");
    // The array of the dialog's buttons, indices 0 to 2. The tests pick buttons from it with
    // constants such as kOk and kCancel.
    QPushButton* const cmdButton[3] = {Control<QPushButton>(w, "cmdButton", 0),
                                       Control<QPushButton>(w, "cmdButton", 1),
                                       Control<QPushButton>(w, "cmdButton", 2)};
};

// The controls of the source application dialog.
struct frmSourceAPPControls {
    explicit frmSourceAPPControls(const frmSourceAPP& window)
        : w(window) {}
    // Held as a plain QObject, so the shared Control templates take it. It comes first for the
    // same reason as in frmOPTControls.
    const QObject& w;

    QGroupBox* const Frame1 = Control<QGroupBox>(w, "Frame1");
    QLabel* const Label2 = Control<QLabel>(w, "Label2"); // the program path
    QPushButton* const cmdChenge = Control<QPushButton>(w, "cmdChenge");
    QGroupBox* const Frame4 = Control<QGroupBox>(w, "Frame4");
    QCheckBox* const chkWait = Control<QCheckBox>(w, "chkWait");
    QLabel* const lblWait1 = Control<QLabel>(w, "lblWait1");
    QLineEdit* const txtWait = Control<QLineEdit>(w, "txtWait");
    QLabel* const lblwait2 = Control<QLabel>(w, "lblwait2");
    QGroupBox* const Frame2 = Control<QGroupBox>(w, "Frame2");
    // Three radio buttons, indices 0 to 2. The F1 test in AboutAndHelpTest reaches indices 0 and
    // 2.
    QRadioButton* const optShitKey[3] = {Control<QRadioButton>(w, "optShitKey", 0),
                                         Control<QRadioButton>(w, "optShitKey", 1),
                                         Control<QRadioButton>(w, "optShitKey", 2)};
    QLineEdit* const txtKey = Control<QLineEdit>(w, "txtKey");
    // Here Command1 is an array looked up by index. In the image information and about dialogs it
    // is a single button looked up by name alone.
    QPushButton* const Command1[3] = {Control<QPushButton>(w, "Command1", 0),
                                      Control<QPushButton>(w, "Command1", 1),
                                      Control<QPushButton>(w, "Command1", 2)};
};

// The controls of the image information dialog.
struct frmImageInfoControls {
    // Same pattern: `w` first, then one lookup per label and the close button.
    explicit frmImageInfoControls(const frmImageInfo& window)
        : w(window) {}
    const QObject& w;

    QLabel* const Label2 = Control<QLabel>(w, "Label2");
    QLabel* const txtFN = Control<QLabel>(w, "txtFN");
    QLabel* const Label1 = Control<QLabel>(w, "Label1");
    QLabel* const txtInfo = Control<QLabel>(w, "txtInfo");
    QLabel* const Label3 = Control<QLabel>(w, "Label3");
    QLabel* const txtMagnify = Control<QLabel>(w, "txtMagnify");
    QLabel* const Label4 = Control<QLabel>(w, "Label4");
    QLabel* const txtResolution = Control<QLabel>(w, "txtResolution");
    QPushButton* const Command1 = Control<QPushButton>(w, "Command1");
};

// The controls of the scale dialog.
struct frmScaleControls {
    // Same pattern for the five controls of the scale dialog.
    explicit frmScaleControls(const frmScale& window)
        : w(window) {}
    const QObject& w;

    QLabel* const lblDistance = Control<QLabel>(w, "lblDistance");
    QLineEdit* const txtLength = Control<QLineEdit>(w, "txtLength");
    QComboBox* const cobUnit = Control<QComboBox>(w, "cobUnit");
    QPushButton* const cmdOK = Control<QPushButton>(w, "cmdOK");
    QPushButton* const cmdCancel = Control<QPushButton>(w, "cmdCancel");
};

// The controls of the about dialog.
struct aboutDialogControls {
    // Same pattern for the about dialog. The tests read txtVersion and Label1 from it.
    explicit aboutDialogControls(const aboutDialog& window)
        : w(window) {}
    const QObject& w;

    QGroupBox* const Frame1 = Control<QGroupBox>(w, "Frame1");
    QLabel* const Label1 = Control<QLabel>(w, "Label1");
    QLabel* const txtVersion = Control<QLabel>(w, "txtVersion");
    QPushButton* const Command1 = Control<QPushButton>(w, "Command1");
};

// The controls of the default data path dialog.
struct frmPathControls {
    // Dir1 is looked up as a QTreeView and Drive1 as a QComboBox. If the dialog builds either
    // control as another class, that lookup fails as missing.
    explicit frmPathControls(const frmPath& window)
        : w(window) {}
    const QObject& w;

    QTreeView* const Dir1 = Control<QTreeView>(w, "Dir1");
    QComboBox* const Drive1 = Control<QComboBox>(w, "Drive1");
    ElidedLabel* const lblPath = Control<ElidedLabel>(w, "lblPath");
    // cmdPath[kCancel] is what the tests click to close the dialog.
    QPushButton* const cmdPath[3] = {Control<QPushButton>(w, "cmdPath", 0),
                                     Control<QPushButton>(w, "cmdPath", 1),
                                     Control<QPushButton>(w, "cmdPath", 2)};
};

// The controls of the help window.
struct HelpWindowControls {
    // Same pattern for the help window's browser and its three navigation buttons.
    explicit HelpWindowControls(const HelpWindow& window)
        : w(window) {}
    const QObject& w;

    QTextBrowser* const Browser = Control<QTextBrowser>(w, "Browser");
    QPushButton* const ContentsButton = Control<QPushButton>(w, "ContentsButton");
    QPushButton* const BackButton = Control<QPushButton>(w, "BackButton");
    QPushButton* const ForwardButton = Control<QPushButton>(w, "ForwardButton");
};

// The overload is chosen by the static type of the window. Each call builds a new struct, so
// ui(d).X followed by ui(d).Y repeats every lookup of that window.
inline frmOPTControls ui(const frmOPT& w) {
    return frmOPTControls(w);
}
inline frmSourceAPPControls ui(const frmSourceAPP& w) {
    return frmSourceAPPControls(w);
}
inline frmImageInfoControls ui(const frmImageInfo& w) {
    return frmImageInfoControls(w);
}
inline frmScaleControls ui(const frmScale& w) {
    return frmScaleControls(w);
}
inline aboutDialogControls ui(const aboutDialog& w) {
    return aboutDialogControls(w);
}
inline frmPathControls ui(const frmPath& w) {
    return frmPathControls(w);
}
inline HelpWindowControls ui(const HelpWindow& w) {
    return HelpWindowControls(w);
}
// Lets tests pass a raw pointer such as the `d` of a whenModal callback. It forwards to the
// overload for W, so the pointer must not be null.
template <typename W> auto ui(const W* w) {
    return ui(*w);
}
// Lets tests pass the fixture's owning pointer, as in ui(form). The call resolves to whichever
// ui(const W&) exists for the pointee.
template <typename W> auto ui(const std::unique_ptr<W>& w) {
    return ui(*w);
}
