// Undo list, batch updates with the deferred refresh, internal clipboard.
#include "foundation/ProgramLog.h"
#include "scene/CommaText.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace {
// The record is parsed and written back out, with its "cmd" field set to `command`.
QString withCommand(int command, const QString &record)
{
    NameValueRecord r = NameValueRecord::fromCommaText(record);
    r.setInt(QStringLiteral("cmd"), command);
    return r.toCommaText();
}
} // namespace

// Once the list is longer than `kUndoCapacity`, the oldest entries are dropped, so it never holds
// more than that many.
void TScene::PushUndo(int command, const QString &record)
{
    UndoList << withCommand(command, record);
    while (UndoList.size() > SceneLimits::kUndoCapacity)
        UndoList.removeFirst();
}

void TScene::DropLastUndo()
{
    if (!UndoList.isEmpty())
        UndoList.removeLast();
}

// The last entry is removed even when it cannot be applied. A missing or non-numeric "oid", or an
// object that is gone, ends the undo with nothing restored and without `AllowRendering`. A load
// error is only logged.
void TScene::PerformUndo()
{
    if (UndoList.isEmpty())
        return;
    const NameValueRecord r = NameValueRecord::fromCommaText(UndoList.last());
    UndoList.removeLast();
    const auto num = RecordValues::parseInt(r.value(QStringLiteral("oid")));
    TSceneObject *o = num ? Object(int(*num)) : nullptr;
    if (!o)
        return;
    try {
        // An undo restores the object and nothing else: the tree and the
        // modified mark follow, the server is told nothing.
        ApplyingRecordGuard applying(*o);
        o->LoadFromStrings(r);
        o->Changed(TChangeKind::Modified);
    } catch (const TRecordError &e) {
        ProgramLog().Add(QStringLiteral("Undo failed: %1").arg(QString::fromStdString(e.what())));
    }
    m_hooks.view->AllowRendering();
}

// Walks backwards so that `removeAt` does not skip the entry after a removed one. The "oid" text
// must equal `QString::number` exactly.
void TScene::DropUndoOf(int objNum)
{
    const QString oid = QString::number(objNum);
    for (int i = UndoList.size() - 1; i >= 0; --i)
        if (NameValueRecord::fromCommaText(UndoList[i]).value(QStringLiteral("oid")) == oid)
            UndoList.removeAt(i);
}

// Only switching updating off flushes, and only when a refresh was put off meanwhile.
void TScene::SetUpdating(bool on)
{
    Updating = on;
    if (!on && EventsRefreshPending)
        FlushRefresh();
}

void TScene::FlushRefresh()
{
    m_hooks.timeline->FillDay();
    m_hooks.timeline->RebuildOccurrences();
    EventsRefreshPending = false;
}

// Unlike the undo list, the clipboard has no capacity limit.
void TScene::AddToClipboard(int command, const QString &record)
{
    Clipboard << withCommand(command, record);
}
