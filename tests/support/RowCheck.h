#pragma once
#include <QMap>
#include <QString>

// Every column of a stored row against the row expected: the same columns, the
// same values. The copies of the lookup names (Txt…) are taken afresh from the
// lookup tables on every save of a form: `lookupNames` false leaves them out,
// for a row a fixture stored without them.
void ExpectEveryColumn(const QMap<QString, QString>& stored, const QMap<QString, QString>& expected,
                       bool lookupNames = true);
