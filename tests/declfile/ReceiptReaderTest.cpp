// The receipt beside a declaration file as the program reads it: which file
// is the receipt, its first line, and the receipt number shown for it.
#include "declfile/DeclarationFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ReceiptReader : public ::testing::Test {
protected:
    QString write(const QString& relative, const QByteArray& content) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The receipt number shown for the receipt beside `relative`; empty
    // when there is none or its first character names no series.
    QString code(const QString& relative) const {
        return declfile::PrefixedReceiptNumber(QString::fromLatin1(declfile::ReadReceipt(dir.filePath(relative)).line));
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ReceiptReader, FirstLineGivesTheCode) {
    write("zuvo1.rec", "5123456789012345\r\nsegunda linha\r\n");
    write("zuvo2.rec", "9123\r\n");
    write("zuvo3.rec", "3000000001\n");
    write("zuvo4.rec", "7123456789\r\n");
    write("zuvo5.rec", "");
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"zuvo1.dec", "590512345678"}, {"zuvo2.dec", "9909123"}, {"zuvo3.dec", "390300000000"},
        {"zuvo4.dec", ""},             {"zuvo5.dec", ""},        {"missing.dec", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(code(QString::fromLatin1(c.file)).toStdString(), c.expected) << c.file;
    EXPECT_EQ(declfile::ReadReceipt(dir.filePath("zuvo1.dec")).line, "5123456789012345");
    EXPECT_EQ(declfile::ReadReceipt(dir.filePath("missing.dec")).check, declfile::ReceiptCheck::None);
}

TEST_F(ReceiptReader, OnlyTheExtensionIsReplacedInAnyLetterCase) {
    // A folder whose name holds ".dec" must not be taken for the extension.
    write("old.dec/ZUVO.rec", "5111111111\r\n");
    write("old.rec/ZUVO.DEC", "declaration, not a receipt\r\n");
    EXPECT_EQ(code("old.dec/ZUVO.DEC").toStdString(), "590511111111");
    // A path without the extension has no receipt (it must not read itself).
    write("plain", "5222222222\r\n");
    EXPECT_EQ(code("plain").toStdString(), "");
    EXPECT_EQ(declfile::ReadReceipt(dir.filePath("plain")).check, declfile::ReceiptCheck::None);
}
