#pragma once
#include <QString>

// The folder whose contents the first start copies into the documents folder:
// the sample project of the user's language, DataFolder() + "Samples/<name>/"
// (the name as the language menu keeps it, found regardless of case), else
// the English one, else the program's own "Documents" folder. Only folders the
// Samples folder lists are taken, so a stored name never reaches outside it.
// Ends with "/".
QString FirstRunSampleFolder(const QString &language);
