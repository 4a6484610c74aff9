// What a server sends, as the client's socket reads it: the bytes are cut into
// messages and each goes through the dispatcher onto a scene of its own. The
// same bytes read in two pieces leave the same scene and the same session as
// when they come in one read.
//
// Input: one byte of choices (bit 0: a server project is being opened first,
// as after Open in the project list; the rest picks where the second read
// starts), then the bytes from the server.
#include "collab/DataModule.h"
#include "fuzz/FuzzSupport.h"
#include "scene/Scene.h"
#include "scene/SceneHooks.h"

#include <QCoreApplication>
#include <memory>

namespace {

// Every run sees the same moment: what the messages create is dated alike.
struct FixedClock : IClock {
    double Now() const override { return 46000.5; }
};

// The client, unconnected: what it would answer goes nowhere.
struct Client {
    FixedClock clock;
    INoticeBox notices;
    TdmDB db;
    std::unique_ptr<TScene> scene;

    explicit Client(bool opening)
    {
        SceneHooks h;
        h.clock = &clock;
        h.notices = &notices;
        h.server = &db;
        scene = std::make_unique<TScene>(h);
        scene->CreateDefaultFolders();
        db.sceneOf = [this] { return scene.get(); };
        db.LoadingTimeoutMs = 3600 * 1000; // never within a run
        if (opening)
            db.OpenProject(7, 3, QStringLiteral("Shared"));
    }
    ~Client()
    {
        db.sceneOf = [] { return nullptr; };
        scene.reset();
    }
    void receive(QByteArrayView bytes)
    {
        db.Receive(bytes);
        // What the messages queued (dialogs, another read) runs before the next read.
        QCoreApplication::sendPostedEvents();
    }
    QStringList state()
    {
        QStringList out = Fuzz::snapshot(*scene);
        out << QStringLiteral("user %1 %2 project %3 %4 pending %5 loading %6 loaded %7/%8")
                   .arg(db.UserID)
                   .arg(db.UserName)
                   .arg(db.ProjectID)
                   .arg(scene->ServerProjectId)
                   .arg(db.PendingObjects().size())
                   .arg(db.Loading())
                   .arg(db.LoadedObjects)
                   .arg(db.ExpectedObjects);
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool opening = data[0] & 1;
    const QByteArray bytes = Fuzz::bytes(data + 1, size - 1);
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(data[0] >> 1) * bytes.size() / 128;

    Client whole(opening);
    whole.receive(bytes);

    Client pieces(opening);
    pieces.receive(QByteArrayView(bytes).first(cut));
    pieces.receive(QByteArrayView(bytes).sliced(cut));
    Fuzz::checkSame(pieces.state(), whole.state(), "messages read in two pieces act as in one read");
    return 0;
}
