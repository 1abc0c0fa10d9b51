// dragsource: a stand-in for a file manager (or a browser) in the X11 tests. It shows a
// window titled "dragsource"; pressing the left mouse button in it starts a drag through the
// X server's drag-and-drop protocol (XDND), offered as a file manager offers a file: its
// file: URL (text/uri-list) with the copy, move and link actions, copy proposed. When the
// drag has ended it prints the action the target took ("copy", "move", "link" or "ignore")
// on standard output and ends.
//
//   dragsource FILE         drag the file
//   dragsource --png FILE   drag the picture in FILE as PNG bytes (image/png), as a browser
//                           drags an image
//   dragsource --stalls FILE
//                           drag the file, but stop answering for six seconds when the
//                           target asks for it, as a source that hangs does
#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

// Hangs the first time the target asks for the data, then hands it over.
class StallingData : public QMimeData {
protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        if (!stalled_) {
            stalled_ = true;
            QThread::sleep(6);
        }
        return QMimeData::retrieveData(type, preferred);
    }

private:
    mutable bool stalled_ = false;
};

class DragSource : public QWidget {
public:
    DragSource(QString file, bool asPng, bool stalls)
        : file_(std::move(file))
        , asPng_(asPng)
        , stalls_(stalls) {
        setWindowTitle(QStringLiteral("dragsource"));
        resize(200, 200);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        auto* data = stalls_ ? new StallingData : new QMimeData;
        if (asPng_) {
            data->setImageData(QImage(file_)); // offered as image/png, image/bmp, ...
        } else {
            data->setUrls({QUrl::fromLocalFile(file_)});
        }
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction taken =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char* name = taken == Qt::CopyAction   ? "copy"
                           : taken == Qt::MoveAction ? "move"
                           : taken == Qt::LinkAction ? "link"
                                                     : "ignore";
        std::printf("%s\n", name);
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QString file_;
    bool asPng_;
    bool stalls_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool asPng = args.size() == 3 && args[1] == QLatin1String("--png");
    const bool stalls = args.size() == 3 && args[1] == QLatin1String("--stalls");
    if (args.size() != (asPng || stalls ? 3 : 2)) {
        std::fprintf(stderr, "usage: dragsource [--png | --stalls] FILE\n");
        return 2;
    }
    DragSource window(args.last(), asPng, stalls);
    window.move(0, 0);
    window.show();
    return app.exec();
}
