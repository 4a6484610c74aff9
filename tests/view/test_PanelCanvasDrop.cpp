// Files dragged from another program over the render panel: what the panel
// tells the dragging program, how often it asks it for the dragged data, and
// when the drop is handed on.
#include "view/window/PanelCanvas.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Data whose every fetch counts: over X each one is a round trip to the
// dragging program.
class CountingMimeData : public QMimeData {
public:
    mutable int fetches = 0;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override
    {
        ++fetches;
        return QMimeData::retrieveData(format, type);
    }
};

struct Dropped {
    QStringList paths;
    QPoint at;
    int calls = 0;
};

class PanelCanvasDropTest : public ::testing::Test {
protected:
    TPanelCanvas panel;
    CountingMimeData data;
    Dropped dropped;

    void SetUp() override
    {
        panel.resize(400, 300);
        panel.setAcceptDrops(true);
        panel.onFilesDropped = [this](const QStringList &paths, QPoint at) {
            dropped.paths = paths;
            dropped.at = at;
            ++dropped.calls;
        };
    }
};

TEST_F(PanelCanvasDropTest, TheDraggedDataIsFetchedOnEnteringAndAtTheDropOnly)
{
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(10, 10), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &enter);
    ASSERT_TRUE(enter.isAccepted());
    for (int i = 0; i < 20; ++i) {
        QDragMoveEvent move(QPoint(10 + i, 10 + i), actions, &data, Qt::LeftButton, Qt::ShiftModifier);
        QCoreApplication::sendEvent(&panel, &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_NE(move.dropAction(), Qt::MoveAction) << "the dragging program is never told to delete";
    }
    EXPECT_EQ(data.fetches, 1);
    QDropEvent drop(QPoint(40, 50), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_NE(drop.dropAction(), Qt::MoveAction);
    EXPECT_EQ(data.fetches, 2);
    // Handed on from the event loop, after the drop event has returned.
    EXPECT_EQ(dropped.calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(dropped.calls, 1);
    EXPECT_EQ(dropped.paths, QStringList{QStringLiteral("/tmp/a.txt")});
    EXPECT_EQ(dropped.at, QPoint(40, 50));
}

TEST_F(PanelCanvasDropTest, ADragWithoutLocalFilesIsRefusedAndDroppedNowhere)
{
    data.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &move);
    EXPECT_FALSE(move.isAccepted());
    QDropEvent drop(QPoint(12, 12), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &drop);
    EXPECT_FALSE(drop.isAccepted());
    QCoreApplication::processEvents();
    EXPECT_EQ(dropped.calls, 0);
}

// A file drag that left the panel leaves nothing behind for the next drag.
TEST_F(PanelCanvasDropTest, ALeftDragIsForgotten)
{
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &enter);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&panel, &leave);
    QMimeData other; // a drag whose enter someone else took
    other.setText(QStringLiteral("text"));
    QDragMoveEvent move(QPoint(12, 12), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &move);
    EXPECT_FALSE(move.isAccepted());
}

} // namespace
