// A small window that drags the files named on its command line, as a file
// manager does: a left press on it starts the drag (the X drag-and-drop
// protocol), the pointer moved and released elsewhere ends it. When the drag
// is over it prints the action the target took ("copy", "link", "move" or
// "none"), goes on serving the dragged data for a while (the target fetches
// it only once the drop has come, as from a file manager that stays open)
// and ends. For the end-to-end runs, driven with xdotool.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

constexpr int kServeAfterDropMs = 5000;

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList files) : m_files(std::move(files))
    {
        setWindowTitle(QStringLiteral("qv-drag-source"));
        resize(120, 120);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x30, 0x80, 0x30));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &f : m_files)
            urls << QUrl::fromLocalFile(f);
        data->setUrls(urls);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction);
        const char *name = done == Qt::CopyAction ? "copy"
                           : done == Qt::LinkAction ? "link"
                           : done == Qt::MoveAction ? "move"
                                                    : "none";
        std::printf("%s\n", name);
        std::fflush(stdout);
        std::fprintf(stderr, "drag ended: %s\n", name);
        QTimer::singleShot(kServeAfterDropMs, qApp, &QApplication::quit);
    }

private:
    QStringList m_files;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    DragSource window(app.arguments().mid(1));
    window.move(1120, 640);
    window.show();
    return app.exec();
}
