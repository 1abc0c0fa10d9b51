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
#include <QApplication>
#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    DragSource(QString file, bool asPng)
        : file_(std::move(file))
        , asPng_(asPng) {
        setWindowTitle(QStringLiteral("dragsource"));
        resize(200, 200);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        auto* data = new QMimeData;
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
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool asPng = args.size() == 3 && args[1] == QLatin1String("--png");
    if (args.size() != (asPng ? 3 : 2)) {
        std::fprintf(stderr, "usage: dragsource [--png] FILE\n");
        return 2;
    }
    DragSource window(args.last(), asPng);
    window.move(0, 0);
    window.show();
    return app.exec();
}
