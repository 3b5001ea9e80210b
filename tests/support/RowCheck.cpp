#include "RowCheck.h"

#include <gtest/gtest.h>

void ExpectEveryColumn(const QMap<QString, QString>& stored, const QMap<QString, QString>& expected, bool lookupNames) {
    EXPECT_EQ(stored.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!lookupNames && it.key().startsWith(QLatin1String("Txt"))) continue;
        EXPECT_EQ(stored.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }
}
