#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class TdmDB;
class TScene;

// Acts on each message the server sends. Every field is checked before
// anything is changed: a message with a field that is not what its code needs
// is logged and skipped whole. Dialogs that a message opens are opened through
// a queued call, after the read that brought it.
class TMessageDispatcher {
public:
    explicit TMessageDispatcher(TdmDB &db) : m_db(db) {}
    void Handle(int code, const QStringList &fields);

    // "/U" (any case), first occurrence, replaced by the name.
    static QString ReplaceUserName(const QString &text, const QString &name);

private:
    void objectRecord(const QStringList &f);
    void openProject(const QStringList &f);
    bool sceneParameters(TScene &s, const QStringList &f);
    void closeProject(const QString &text);
    void objectRight(const QStringList &f);
    void chatServiceLine(const QString &text, const QStringList &f);
    void skip(int code, const QString &why);
    // Field i as a number of that kind; nullopt (and the message skipped) when
    // it is missing or not one.
    std::optional<int> integer(const QStringList &f, int i);
    QString text(const QStringList &f, int i) const { return f.value(i); }

    TdmDB &m_db;
    int m_code = 0;
    bool m_skipped = false;
};
