#pragma once
// The promise of every project reader: a file that loads saves, the saved file
// loads into the same scene, and saving that scene writes the same document.
#include <QByteArray>
#include <QString>

namespace Fuzz {

// Loads `file` (written to the scratch folder) with the project password given
// to the host (empty: none, and the password prompt is cancelled) and, when it
// loads, checks the round trip above. Returns whether the file loaded.
bool projectRoundTrip(const QByteArray &file, const QString &password);

// For a reader of another format: loads `file` and, when it loads, saves it as
// a project archive and checks the round trip above on that archive. What the
// other format does not store the first save fills in, so the comparison
// starts after it.
bool convertedRoundTrip(const QByteArray &file);

} // namespace Fuzz
