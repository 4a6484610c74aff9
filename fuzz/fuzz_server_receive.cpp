// What a client sends, as the server's connection reads it: the bytes are cut
// into messages and handled by the server's rules over a database of two
// users (anna, who made the project "Shared" with a note in it, and bob, a
// member of it), both logged in. Whatever comes, every message the server
// sends is one whole frame, and the ids it hands out go up and stay below 2^31.
//
// Input: one byte of choices (bit 0: both have the project open first; the
// rest picks where the second read starts), then the bytes from anna's client.
#include "collab/protocol/WireFormat.h"
#include "fuzz/FuzzSupport.h"
#include "server/Passwords.h"
#include "server/ServerCore.h"
#include "server/Storage.h"

#include <QFile>
#include <memory>

namespace {

struct Session : TSession {
    QList<QStringList> got;
    void Send(const QByteArray &frame) override
    {
        Fuzz::check(frame.endsWith('\0') && frame.indexOf('\0') == frame.size() - 1,
                    "a message goes out as one frame ending in its only byte 0", QString::fromUtf8(frame.left(200)));
        Fuzz::check(frame.size() <= Wire::kMaxMessageBytes + 1, "a message goes out within the size limit");
        got << Wire::DecodeFields(frame.chopped(1));
    }
    void Close(const QString &) override { closing = true; }
    qint64 QueuedBytes() const override { return 0; }
};

struct Made {
    QString file;
    int anna = 0, bob = 0, project = 0;
};

void drainOpening(TServerCore &core, TSession &s)
{
    for (int guard = 0; s.opening && guard < 1000; ++guard)
        core.ContinueOpening(s);
}

// The database every run starts from, made once (the password hashes are slow).
Made &made()
{
    static Made m = [] {
        Made out;
        out.file = Fuzz::scratch() + QStringLiteral("server-template.sqlite");
        QString error;
        auto storage = TServerStorage::Open(out.file, &error);
        Fuzz::check(storage != nullptr, "the template database opens", error);
        TServerCore core(*storage);
        Session a, b;
        core.Attach(a);
        core.Attach(b);
        core.Handle(a, {"8", "anna", "pw-anna", "English", "", "", ""});
        core.Handle(a, {"1", "anna", "pw-anna", ""});
        core.Handle(b, {"8", "bob", "pw-bob", "English", "", "", ""});
        core.Handle(b, {"1", "bob", "pw-bob", ""});
        out.anna = a.userId;
        out.bob = b.userId;
        a.got.clear();
        core.Handle(a, {"10", "Shared", "about", "2", "0"});
        out.project = a.got.value(0).value(1).toInt();
        core.Handle(a, {"14", QString::number(out.project), QString::number(out.bob), "2"});
        core.Handle(a, {"24", QString::number(out.project)});
        drainOpening(core, a);
        a.got.clear();
        core.Handle(a, {"27"});
        const int id = a.got.value(0).value(1).toInt();
        core.Handle(a, {"4", "0",
                        QString::fromUtf8(Wire::EncodeFields(
                            {QStringLiteral("id=%1").arg(id), "oid=2", QStringLiteral("sid=%1").arg(out.project),
                             "type=1", "name=note", "parent=-1", QStringLiteral("owner=%1").arg(out.anna),
                             "access_lvl=2"}))});
        core.Detach(a);
        core.Detach(b);
        Fuzz::check(out.anna > 0 && out.bob > 0 && out.project > 0, "the template has its users and project");
        return out;
    }();
    return m;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::init(argc, argv);
    Fuzz::check(Passwords::Init(), "libsodium starts");
    made();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const Made &m = made();
    const QString file = Fuzz::scratch() + QStringLiteral("server-run.sqlite");
    for (const char *end : {"", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(end));
    Fuzz::check(QFile::copy(m.file, file), "the template database is copied");
    QString error;
    auto storage = TServerStorage::Open(file, &error);
    Fuzz::check(storage != nullptr, "the database opens", error);
    TServerCore core(*storage);
    Session anna, bob;
    anna.userId = m.anna;
    anna.userName = QStringLiteral("anna");
    bob.userId = m.bob;
    bob.userName = QStringLiteral("bob");
    core.Attach(anna);
    core.Attach(bob);
    if (data[0] & 1) {
        for (Session *s : {&anna, &bob}) {
            core.Handle(*s, {"24", QString::number(m.project)});
            drainOpening(core, *s);
        }
    }

    const QByteArray bytes = Fuzz::bytes(data + 1, size - 1);
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(data[0] >> 1) * bytes.size() / 128;
    core.Receive(anna, QByteArrayView(bytes).first(cut));
    drainOpening(core, anna);
    core.Receive(anna, QByteArrayView(bytes).sliced(cut));
    drainOpening(core, anna);

    qint64 lastId = 0;
    for (const QStringList &msg : anna.got) {
        if (msg.value(0) != QLatin1String("27"))
            continue;
        bool ok = false;
        const qint64 id = msg.value(1).toLongLong(&ok);
        Fuzz::check(ok && id > lastId && id < (qint64(1) << 31), "ids go up and stay below 2^31",
                    msg.join(u','));
        lastId = id;
    }
    core.Detach(anna);
    core.Detach(bob);
    return 0;
}
