// The measurements saved from the picture shown, kept to be drawn on it: one for each row
// saved since the picture arrived, the last one taken back when its row is undone. A new
// picture starts with none; the same picture again (reloaded, or at another magnification)
// keeps them, as they are held in picture pixels.
#pragma once

#include "display/PictureMark.h"
#include "mainwindow/Measurement.h"

#include <QString>
#include <vector>

class SavedMarks {
public:
    // The mark of `segment` (twips of the picture box at the magnification it was measured at,
    // `twipsX` and `twipsY` twips to a logical pixel) with `comment` as its label. Each end
    // point stands at the centre of the box pixel it was measured at.
    static PictureMark MarkOf(const MeasuredSegment& segment, double twipsX, double twipsY,
                              const QString& comment);

    // A row was saved for `mark`: the data file's last row is now this mark's.
    void RowSaved(const PictureMark& mark);
    // The data file's last row was taken out: its mark goes when the row was saved from this
    // picture. True when a mark went.
    bool RowUndone();
    // Another picture is shown: none of the rows saved so far belongs to it.
    void NewPicture();

    const std::vector<PictureMark>& Marks() const { return marks_; }

private:
    std::vector<PictureMark> marks_;
    bool lastRowIsMark_ = false;
};
