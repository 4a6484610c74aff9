#pragma once
#include "scene/CommaText.h"
#include <QString>
#include <QStringList>

class TScene;
class TSceneObject;

// Turns the object records of server message 4 into changes of the scene:
// create an object from a record, apply a record to the object it names, or
// delete that object. Field 2 of the message is the record's comma text.
//
// A record is parsed once and checked whole (required keys present, every
// known value convertible, a sane object number, no parent cycle) before
// anything is created or changed; a refused record leaves the scene as it was.
// Nothing here is posted back to the server.
namespace ServerRecords {

struct Result {
    bool ok = false;       // the record was carried out
    QString error;         // why it was refused (empty when ignored or done)
    TSceneObject *object = nullptr; // the object created, applied to or (before) deleted
};

// anyFreeNumber: the record names its object by other means (its server id)
// and "oid" is only the number wished for; when an object holds it, any free
// one is taken.
Result CreateFromRecord(TScene &scene, const QStringList &fields, bool anyFreeNumber = false);
Result ApplyRecord(TScene &scene, const QStringList &fields);
Result DeleteFromRecord(TScene &scene, const QStringList &fields);

// The class the record factory makes for a "type" code; empty for none.
QString ClassForType(int type);

// The problems of a record for an object of the class (its class chain's
// required keys and value forms); empty when it can be applied.
QString CheckRecord(const QString &className, const NameValueRecord &record);

// The value under key when present and not empty, else def.
QString GetRecordValue(const NameValueRecord &record, const QString &key, const QString &def);
// Stores the value under key; an empty value removes the item.
void SetRecordValue(NameValueRecord &record, const QString &key, const QString &value);

} // namespace ServerRecords
