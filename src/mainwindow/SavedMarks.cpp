#include "mainwindow/SavedMarks.h"

PictureMark SavedMarks::MarkOf(const MeasuredSegment& segment, double twipsX, double twipsY,
                               const QString& comment) {
    // Box pixels at the magnification of the measurement to picture pixels at 100 %.
    const double zoom = segment.MagStep / 2.0;
    const auto picture = [&](double X, double Y) {
        return QPointF((X / twipsX + 0.5) / zoom, (Y / twipsY + 0.5) / zoom);
    };
    PictureMark mark;
    mark.Start = picture(segment.StartX, segment.StartY);
    mark.End = picture(segment.EndX, segment.EndY);
    if (segment.Locked) {
        mark.Cross = picture(segment.Locked->CrossX, segment.Locked->CrossY);
        mark.Foot = picture(segment.Locked->FootX, segment.Locked->FootY);
    }
    mark.Label = comment.trimmed();
    return mark;
}

void SavedMarks::RowSaved(const PictureMark& mark) {
    marks_.push_back(mark);
    lastRowIsMark_ = true;
}

bool SavedMarks::RowUndone() {
    // One row can be undone; the row before it, if any, was never the last in reach.
    const bool went = lastRowIsMark_ && !marks_.empty();
    if (went) {
        marks_.pop_back();
    }
    lastRowIsMark_ = false;
    return went;
}

void SavedMarks::NewPicture() {
    marks_.clear();
    lastRowIsMark_ = false;
}
