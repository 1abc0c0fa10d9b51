// A line shape of the picture box as the main window uses it: end points in twips, shown
// or hidden. It forwards to one of the box's five inverting line shapes.
#pragma once

#include "display/PictureBox.h"

class LineControl {
public:
    void Bind(PictureBox* box, int index, PictureBox::LineStyle style, double twipsX,
              double twipsY) {
        box_ = box;
        index_ = index;
        twipsX_ = twipsX;
        twipsY_ = twipsY;
        box_->SetLineStyle(index_, style);
    }

    // End points in twips of the picture box.
    void SetEnds(float X1, float Y1, float X2, float Y2) {
        box_->SetLine(index_, QLineF(X1 / twipsX_, Y1 / twipsY_, X2 / twipsX_, Y2 / twipsY_));
    }
    void SetVisible(bool visible) { box_->SetLineVisible(index_, visible); }

private:
    PictureBox* box_ = nullptr;
    int index_ = 0;
    double twipsX_ = 15.0;
    double twipsY_ = 15.0;
};
