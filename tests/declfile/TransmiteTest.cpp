// The transmission window: the listing of declaration files and their
// states, the hand-off to the transmission program (the stand-in built with
// the tests), the receipt checks and the road a user takes from the main
// window to a transmitted file.
#include "AnalyserFixture.h"
#include "DeclfileTestSupport.h"

#include "declfile/DeclarationWriter.h"
#include "declfile/ProgramWriterState.h"
#include "declfile/analis/ufmAnalis00.h"
#include "declfile/consulta/ufmConsultaDisquete.h"
#include "declfile/transmite/ufmTransmite.h"
#include "declfile/ugDriveDisquete.h"
#include "declfile/ugHashCompara.h"
#include "listview/model/LumeColumn.h"
#include "listview/layout/LumeHeader.h"
#include "listview/layout/LumeScrollbarManager.h"
#include "listview/qt/LumeListviewWidget.h"
#include "platform/Digest.h"
#include "platform/os/Drives.h"
#include "platform/os/Process.h"
#include "platform/os/SharedFolder.h"
#include "platform/report/ReportEngine.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/reports/UfmRelatorio03.h"
#include "shell/reports/udmRaveRelatorios.h"
#include "shell/ufmLOBRIX.h"

#include "support/BoundedStep.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/PlantedPipe.h"
#include "support/ReadOnlyMount.h"
#include "support/ReportFiles.h"
#include "support/ScriptedMessages.h"
#include "support/ValidDeclaration.h"
#include "support/VictimFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using declfile::TransmitRow;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A receipt line with a correct checksum of its first 90 characters.
QByteArray receiptLine(const QByteArray& first90) {
    QByteArray line = first90.leftJustified(90, ' ', true);
    return line + QString::asprintf("%010u", digest::Crc32(line)).toLatin1();
}

// The last line of a file without its line end.
QByteArray lastLine(const QString& path) {
    QList<QByteArray> lines = readFile(path).trimmed().split('\n');
    return lines.last().trimmed();
}

QByteArray receiptFor(const QString& declaration) { return ReceiptLineFor(declaration); }

}  // namespace

class Transmite : public ::testing::Test {
protected:
    void SetUp() override {
        valid::WriteDeclaration(2, 3);
        os::SetExecSeam({});
        // What the tests put in place as a transmission program only its
        // owner may change, as an install step leaves it.
        umask_ = ::umask(022);
    }
    void TearDown() override {
        os::SetExecSeam({});
        qunsetenv("ZUVONET_STANDIN_FAIL");
        ::umask(umask_);
    }

    // Writes the declaration with the writer into "Transmite"; its path.
    QString writeDeclaration() {
        declfile::WriteRequest request;
        request.drive = QLatin1Char('C');
        request.dataFolder = program.dataFolder();
        request.generationDate = QStringLiteral("15012010");
        request.generationTime = QStringLiteral("101500");
        declfile::WriterState state;
        declfile::WriterHost host;
        EXPECT_EQ(declfile::WriteDeclarationFile(request, state, host), declfile::kWritten);
        return state.ArquivoGerado;
    }
    QString transmite() const { return declfile::TransmitFolder(); }
    // The stand-in as an install step puts it: only its owner may change it.
    void installStandIn() {
        QDir(program.path()).mkpath(QStringLiteral("ZuvoNet2009"));
        const QString target = program.path() + QStringLiteral("ZuvoNet2009/ZuvoNet2009");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZUVONET_STANDIN), target));
        ASSERT_EQ(::chmod(QFile::encodeName(program.path() + QStringLiteral("ZuvoNet2009")).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
    }
    QString handOffPath() const { return program.path() + QStringLiteral("Zuvonet.ini"); }
    QByteArray handOff() const { return readFile(handOffPath()); }
    // What the stand-in read of the hand-off: the program removes it after the run.
    QByteArray handedOver() const { return readFile(program.path() + QStringLiteral("ZuvoNet2009/Zuvonet.ini.read")); }

    TempProgramWithModules program;
    mode_t umask_ = 0;
};

TEST(TransmiteReceipt, ChecksumsAndCounts) {
    EXPECT_EQ(digest::Crc32("123456789"), 3421780262u);
    const QByteArray good = receiptLine("512345678" "11222333000181");
    struct Case {
        const char* what;
        QByteArray line;
        bool valid;
    } cases[] = {
        {"checksum of the first 90", good, true},
        {"one digit changed", good.left(99) + (good.at(99) == '0' ? "1" : "0"), false},
        {"a character of the 90 changed", "6" + good.mid(1), false},
        {"99 characters", good.left(99), false},
        {"empty", QByteArray(), false},
        {"longer line, extra ignored", good + "XYZ", true},
    };
    for (const Case& c : cases) EXPECT_EQ(declfile::VerificaCRC(c.line), c.valid) << c.what;

    const std::pair<const char*, const char*> thousands[] = {
        {"001234", "1.234"}, {"000012", "12"}, {"123456", "123.456"}, {"000000", "0"},
        {"1234567", "1234567"}, {"01000", "1.000"}, {"12A45", "12A45"}, {"", ""},
    };
    for (auto [in, out] : thousands)
        EXPECT_EQ(TfmTransmite::FormatThousands(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    EXPECT_EQ(declfile::PrefixedReceiptNumber(QStringLiteral("512345678X")), QStringLiteral("590512345678"));
    EXPECT_EQ(declfile::PrefixedReceiptNumber(QStringLiteral("312345678")), QStringLiteral("390312345678"));
    EXPECT_EQ(declfile::PrefixedReceiptNumber(QStringLiteral("912345678")), QStringLiteral("990912345678"));
    EXPECT_EQ(declfile::PrefixedReceiptNumber(QStringLiteral("712345678")), QString());
}

// A receipt is its file's only when its checksum holds and its digest and
// counts are the file's; each other case names the field that differs.
TEST(TransmiteReceipt, AReceiptDescribesItsOwnFile) {
    using declfile::ReceiptCheck;
    QByteArray trailer(550, ' ');
    trailer.replace(23, 12, "000004011003");  // 4 establishments, 11,003 contracts
    const QByteArray digest = "0123456789abcdef0123456789abcdef";
    trailer.replace(518, 32, digest);
    auto line = [](const QByteArray& counts, const QByteArray& hash) {
        return receiptLine("512345678" "11222333000181" "0000000001" + counts + "150320101030" "  " + hash);
    };
    const QByteArray own = line("00004" "011003", digest);
    const struct {
        const char* what;
        QByteArray line;
        ReceiptCheck check;
    } cases[] = {
        {"its own", own, ReceiptCheck::Valid},
        {"its own, a longer line", own + "XYZ", ReceiptCheck::Valid},
        {"checksum wrong", own.left(99) + (own.at(99) == '0' ? "1" : "0"), ReceiptCheck::ChecksumWrong},
        {"cut short", own.left(95), ReceiptCheck::Incomplete},
        {"empty", QByteArray(), ReceiptCheck::Incomplete},
        {"another file's digest", line("00004" "011003", QByteArray(32, 'f')), ReceiptCheck::DigestDiffers},
        {"another file's establishments", line("00001" "011003", digest), ReceiptCheck::EstablishmentsDiffer},
        {"another file's contracts", line("00004" "049997", digest), ReceiptCheck::ContractsDiffer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(declfile::CheckReceiptLine(c.line, trailer), c.check) << c.what;
        EXPECT_EQ(declfile::ReceiptProblemText(c.check).isEmpty(), c.check == ReceiptCheck::Valid) << c.what;
    }
}

TEST_F(Transmite, ListingStatesAndColumns) {
    const QString written = writeDeclaration();
    const QString name = QFileInfo(written).fileName();
    ASSERT_EQ(name.size(), 32);
    const QByteArray original = readFile(written);

    {  // Written by the program, no receipt: "Gravada", counts without zeros.
        const auto listing = declfile::ListTransmitFiles(transmite(), 2009);
        ASSERT_EQ(listing.rows.size(), 1);
        const TransmitRow& row = listing.rows[0];
        EXPECT_EQ(row.state, declfile::kImgGravada);
        EXPECT_FALSE(row.amendment);
        EXPECT_EQ(row.columns[0], QString());
        EXPECT_EQ(row.columns[1], QString());
        EXPECT_EQ(row.columns[4], name.mid(25, 2));
        EXPECT_EQ(row.columns[5], QStringLiteral("2"));
        EXPECT_EQ(row.columns[6], QStringLiteral("6"));
        EXPECT_EQ(row.columns[2].size(), 18);  // a formatted CNPJ
        EXPECT_EQ(row.path, written);
    }

    // The receipt beside it, also with an upper-case extension.
    writeBytes(transmite() + name.left(28) + QStringLiteral(".REC"), receiptFor(written) + "\r\n");
    {
        const auto listing = declfile::ListTransmitFiles(transmite(), 2009);
        ASSERT_EQ(listing.rows.size(), 1);
        EXPECT_EQ(listing.rows[0].state, declfile::kImgTransmitida);
        EXPECT_EQ(listing.rows[0].columns[1], QStringLiteral("590512345678"));
    }
    // A receipt that does not verify (its checksum, a cut line, another
    // file's) does not tell that this file was sent.
    for (const QByteArray& bad :
         {receiptFor(written).left(99) + "X", receiptFor(written).left(95), receiptLine("512345678")}) {
        writeBytes(transmite() + name.left(28) + QStringLiteral(".REC"), bad + "\r\n");
        const auto listing = declfile::ListTransmitFiles(transmite(), 2009);
        ASSERT_EQ(listing.rows.size(), 1);
        EXPECT_EQ(listing.rows[0].state, declfile::kImgGravada) << bad.constData();
        EXPECT_EQ(listing.rows[0].columns[1], QString()) << bad.constData();
    }
    QFile::remove(transmite() + name.left(28) + QStringLiteral(".REC"));

    // A part of a split file, an amendment, a changed file, an upper-case
    // name, a folder named like a file, a hidden file.
    QByteArray part = original;
    analyserfixture::Put(part, 1, 397, " P");
    writeBytes(transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec"), part);
    QByteArray amendment = original;
    analyserfixture::Put(amendment, 1, 223, "1");
    writeBytes(transmite() + QStringLiteral("Zuvo2009_111111111111110103R.dec"), amendment);
    ASSERT_EQ(declfile::StampFileDigest(transmite() + QStringLiteral("Zuvo2009_111111111111110103R.dec")),
              declfile::StampResult::Stamped);
    QByteArray changed = original;
    analyserfixture::Put(changed, 2, 24, "X");
    writeBytes(transmite() + QStringLiteral("Zuvo2009_111111111111110104G.dec"), changed);
    writeBytes(transmite() + QStringLiteral("ZUVO2009_111111111111110105G.DEC"), original);
    QDir(transmite()).mkdir(QStringLiteral("Zuvo2009_folder.dec"));
    writeBytes(transmite() + QStringLiteral(".Zuvo2009_hidden.dec"), original);
    // A short file: the columns past its lines read as blanks.
    writeBytes(transmite() + QStringLiteral("Zuvo2009_short.dec"), "0000001\r\n");

    BoxScript boxes;
    boxes.expect(QStringLiteral("O arquivo \"Zuvo2009_111111111111110104G.dec\" possui erro de estrutura."),
                 QStringLiteral("mrOk"));
    const auto listing = declfile::ListTransmitFiles(transmite(), 2009);
    QHash<QString, TransmitRow> byName;
    for (const TransmitRow& r : listing.rows) byName.insert(QFileInfo(r.path).fileName(), r);
    EXPECT_EQ(byName.size(), 5) << QStringList(byName.keys()).join(',').toStdString();
    EXPECT_EQ(byName[QStringLiteral("Zuvo2009_111111111111110102G.dec")].columns[0], QStringLiteral("p"));
    EXPECT_EQ(byName[QStringLiteral("Zuvo2009_111111111111110102G.dec")].state, declfile::kImgNaoAnalisada);
    EXPECT_TRUE(byName[QStringLiteral("Zuvo2009_111111111111110103R.dec")].amendment);
    EXPECT_EQ(byName[QStringLiteral("Zuvo2009_111111111111110103R.dec")].state, declfile::kImgGravada);
    EXPECT_FALSE(byName.contains(QStringLiteral("Zuvo2009_111111111111110104G.dec")));
    EXPECT_EQ(byName[QStringLiteral("ZUVO2009_111111111111110105G.DEC")].state, declfile::kImgGravada);
    EXPECT_EQ(byName[QStringLiteral("Zuvo2009_short.dec")].state, declfile::kImgNaoAnalisada);
    EXPECT_EQ(byName[QStringLiteral("Zuvo2009_short.dec")].columns[8], QString(52, QLatin1Char(' ')));
    EXPECT_EQ(byName[QStringLiteral("Zuvo2009_short.dec")].columns[5].trimmed(), QString());
    EXPECT_FALSE(byName.contains(QStringLiteral("Zuvo2009_folder.dec")));
}

// Every column shows its title and its entries whole: a receipt number, an
// inscription, and the "p" of a split part beside its picture.
TEST_F(Transmite, ColumnsShowTheirTitlesAndEntriesWhole) {
    const QString written = writeDeclaration();
    writeBytes(transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec"),
               receiptFor(written) + "\r\n");
    QByteArray part = readFile(written);
    analyserfixture::Put(part, 1, 397, " P");
    writeBytes(transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec"), part);
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    auto* core = form.LumeListview1->Core();
    ASSERT_EQ(core->Items().Count(), 2);
    const QFontMetrics title(core->Header->Font), entry(core->Font);
    for (int c = 0; c < 9; ++c) {
        lume::TLumeColumn* column = core->Header->Columns->At(c);
        SCOPED_TRACE(column->Caption().toStdString());
        EXPECT_GE(column->Width(), title.horizontalAdvance(column->Caption()) + 10);
        for (int i = 0; i < 2; ++i) {
            const bool image = c == 0 || (c == 7 && core->Items()[i]->ImageIndexes(7) >= 0);
            EXPECT_GE(column->Width(), entry.horizontalAdvance(core->Items()[i]->Captions(c)) + (image ? 18 : 0) + 8)
                << core->Items()[i]->Captions(c).toStdString();
        }
    }
    EXPECT_EQ(core->Items()[form.Paths().indexOf(written)]->Captions(1), QStringLiteral("590512345678"));

    // The "p" is painted right of the picture in the first column.
    const int row = form.Paths().indexOf(transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec"));
    gui::settle();
    const QImage shot = form.LumeListview1->viewport()->grab().toImage();
    const lume::LumeRect r = core->Items()[row]->DisplayRect;
    const int top = core->Header->RuntimeHeight() + r.Top;
    int ink = 0;
    for (int x = 20; x < core->Header->Columns->At(0)->Width(); ++x)
        for (int y = top; y < top + r.Bottom - r.Top; ++y)
            if (qGray(shot.pixel(x, y)) < 100) ++ink;
    EXPECT_GT(ink, 0) << "no \"p\" painted";
}

// The columns sized to their entries after the listing: the horizontal
// scroll bar reaches the end of "Razão Social", which then shows whole.
TEST_F(Transmite, LastColumnScrollsIntoViewWhole) {
    writeDeclaration();
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    auto* core = form.LumeListview1->Core();
    ASSERT_EQ(core->Items().Count(), 1);
    gui::settle();
    lume::TLumeColumn* last = core->Header->Columns->At(8);
    ASSERT_EQ(last->Caption(), QStringLiteral("Razão Social"));
    QWidget* viewport = form.LumeListview1->viewport();
    QScrollBar* bar = form.LumeListview1->horizontalScrollBar();
    for (int i = 0; i < 40 && bar->value() < bar->maximum(); ++i)
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 30, bar->height() / 2));
    gui::settle();
    EXPECT_LE(last->DisplayRect.Right - core->Scrollbars->OffsetX(), viewport->width()) << "cut at the right";
    EXPECT_EQ(core->Items()[0]->DisplayRect.Right, last->DisplayRect.Right) << "the row as wide as the columns";
}

// The hand-off to the transmission program goes where this user may not
// write (the program's folder shared without that right; here a read-only
// mount, which refuses root too): told naming the folder and what to ask of
// whoever administers the computer, and nothing is started.
TEST_F(Transmite, AHandOffFolderThisUserMayNotWriteIsNamedWithWhatToAskFor) {
    writeDeclaration();
    const QString drive = program.path() + QStringLiteral("unidadeC");
    ASSERT_TRUE(QDir().mkpath(drive));
    drives::SetDrive(QLatin1Char('C'), {drive + QLatin1Char('/'), drives::DriveType::Fixed});
    ReadOnlyMount readOnly(drive);
    if (!readOnly.mounted()) {
        drives::ResetDrives();
        GTEST_SKIP() << "no right to mount here";
    }
    TfmTransmite form;
    QStringList started;
    os::SetExecSeam([&](const QString& line) {
        started << line;
        return true;
    });
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 1);
    {
        BoxScript boxes;
        boxes.expect("Não foi possível gravar o arquivo \"" + QDir::toNativeSeparators(drive + "/Zuvonet.ini") +
                         "\": a pasta \"" + QDir::toNativeSeparators(drive) +
                         "\" não pode ser gravada por este usuário (somente leitura ou sem permissão).\nPeça a quem "
                         "administra o computador permissão de gravação na pasta unidadeC e transmita novamente.",
                     "mrOk");
        gui::click(form.btnTransmite);
    }
    EXPECT_TRUE(started.isEmpty());
    drives::ResetDrives();
}

// What another user put at "Zuvonet.ini" in the shared program folder (a
// link to a file only root may read, a link to where nothing is, a pipe) is
// replaced by a hand-off made now: root never truncates or creates a file
// through the link, and never waits on the pipe with "Transmitir" pressed.
TEST_F(Transmite, TheHandOffIsAFileMadeNowWhateverStoodAtItsName) {
    const QString written = writeDeclaration();
    QDir(program.path()).mkpath(QStringLiteral("ZuvoNet2009"));
    writeBytes(program.path() + QStringLiteral("ZuvoNet2009/ZuvoNet2009"), "x");
    enum class Plant { Link, LinkToNothing, Pipe };
    const struct {
        const char* what;
        Plant plant;
    } cases[] = {
        {"a link to a file of root's", Plant::Link},
        {"a link to where nothing is", Plant::LinkToNothing},
        {"a pipe", Plant::Pipe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VictimFolder victim;
        QFile::remove(handOffPath());
        std::unique_ptr<PlantedPipe> pipe;
        if (c.plant == Plant::Pipe) {
            pipe = std::make_unique<PlantedPipe>(handOffPath());
            ASSERT_TRUE(pipe->made());
        } else {
            const QString target = c.plant == Plant::Link ? victim.secret() : victim.nothingYet();
            ASSERT_TRUE(QFile::link(target, handOffPath()));
        }
        const QString before = victim.State();
        os::EntryKind handedKind = os::EntryKind::Missing;
        QByteArray handed;
        os::SetExecSeam([&](const QString&) {
            handedKind = os::KindAt(handOffPath());
            if (handedKind == os::EntryKind::File) handed = handOff();
            return true;
        });
        TfmTransmite form;
        ASSERT_TRUE(gui::showActive(&form));
        gui::click(form.BitBtnC);
        ASSERT_EQ(form.Paths().size(), 1);
        {
            BoxScript boxes;  // the seam leaves no receipt
            boxes.expect(QStringLiteral("terminou sem gravar o recibo de entrega da declaração"), "mrOk");
            gui::click(form.btnTransmite);
        }
        if (pipe) EXPECT_FALSE(pipe->writerWaited()) << "the hand-off was written into the pipe";
        EXPECT_EQ(handedKind, os::EntryKind::File);
        EXPECT_EQ(handed, QFile::encodeName(written) + "2\r\n");
        EXPECT_EQ(victim.State(), before);
        EXPECT_EQ(os::KindAt(handOffPath()), os::EntryKind::Missing);
    }
}

namespace {
// While one lives, this process acts as the user "nobody" (root takes its
// rights back when it goes): a second user of a shared program folder.
class ActingAsNobody {
public:
    ActingAsNobody() {
        const passwd* nobody = ::getpwnam("nobody");
        acting_ = nobody && ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0;
    }
    ~ActingAsNobody() {
        if (!acting_) return;
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;
    bool acting() const { return acting_; }

private:
    bool acting_ = false;
};
}  // namespace

// The program's folder shared as the README says, with the sticky bit: a
// user may not replace a file of another's there. So each run removes its
// own hand-off once the transmission program ended, and a second user then
// hands off his own; one another user left (a run that found no
// transmission program keeps its hand-off) is named with what to ask for,
// and nothing is started.
TEST_F(Transmite, UsersOfAProgramFolderSharedWithTheStickyBitHandOffOneAfterTheOther) {
    if (::geteuid() != 0 || !::getpwnam("nobody")) GTEST_SKIP() << "needs root to act as a second user";
    const QString written = writeDeclaration();
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 01777), 0);
    QDir(program.path()).mkpath(QStringLiteral("ZuvoNet2009"));
    writeBytes(program.path() + QStringLiteral("ZuvoNet2009/ZuvoNet2009"), "x");
    struct Start {
        uid_t user;
        QByteArray handOff;
    };
    QList<Start> starts;
    os::SetExecSeam([&](const QString&) {
        struct stat st {};
        starts << Start{::lstat(QFile::encodeName(handOffPath()).constData(), &st) == 0 ? st.st_uid : uid_t(-1),
                        handOff()};
        return true;
    });
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 1);
    auto transmit = [&] {
        BoxScript boxes;  // the seam leaves no receipt
        boxes.expect(QStringLiteral("terminou sem gravar o recibo de entrega da declaração"), "mrOk");
        gui::click(form.btnTransmite);
    };
    const QByteArray line = QFile::encodeName(written) + "2\r\n";
    transmit();
    {
        ActingAsNobody nobody;
        ASSERT_TRUE(nobody.acting());
        transmit();
    }
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].user, 0u);
    EXPECT_EQ(starts[0].handOff, line);
    EXPECT_EQ(starts[1].user, ::getpwnam("nobody")->pw_uid);
    EXPECT_EQ(starts[1].handOff, line);
    EXPECT_EQ(os::KindAt(handOffPath()), os::EntryKind::Missing);

    writeBytes(handOffPath(), "C:\\Transmite\\outra.dec2\r\n");
    {
        ActingAsNobody nobody;
        ASSERT_TRUE(nobody.acting());
        BoxScript boxes;
        boxes.expect("Não foi possível gravar o arquivo \"" + QDir::toNativeSeparators(handOffPath()) +
                         "\": ele foi deixado por outro usuário deste computador, e este usuário não pode "
                         "substituí-lo.\nPeça a quem administra o computador que apague o arquivo Zuvonet.ini e "
                         "transmita novamente.",
                     "mrOk");
        gui::click(form.btnTransmite);
    }
    EXPECT_EQ(starts.size(), 2);
    EXPECT_EQ(handOff(), QByteArray("C:\\Transmite\\outra.dec2\r\n"));
}

// The transmission program runs as the user who pressed "Transmitir", root
// too: one another user could have put in place (its folder writable by
// others, a folder of his, the program his in a folder with the sticky bit)
// is not started and is named with what to ask for; the stand-in, put back
// as an install step puts it, runs again.
TEST_F(Transmite, ATransmissionProgramOtherUsersMayChangeIsNotStarted) {
    const QString written = writeDeclaration();
    const QString receipt = transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec");
    installStandIn();
    const QString folder = program.path() + QStringLiteral("ZuvoNet2009");
    const QString standIn = folder + QStringLiteral("/ZuvoNet2009");
    const passwd* nobody = ::getpwnam("nobody");
    const bool root = ::geteuid() == 0 && nobody;
    const struct {
        const char* what;
        mode_t folderRights;
        bool othersFolder, othersProgram;  // owned by "nobody"
        QString named;
    } cases[] = {
        {"its folder writable by everyone", 0777, false, false,
         "a pasta \"" + QDir::toNativeSeparators(folder) +
             "\" pode ser alterada por outros usuários deste computador.\nPeça a quem administra o computador que "
             "somente ele possa alterar a pasta ZuvoNet2009"},
        {"its folder writable by its group", 0775, false, false,
         "a pasta \"" + QDir::toNativeSeparators(folder) + "\" pode ser alterada por outros usuários"},
        {"its folder another user's, with the sticky bit", 01777, true, false,
         "a pasta \"" + QDir::toNativeSeparators(folder) + "\" pertence a outro usuário deste computador."},
        {"the program another user's, in a folder with the sticky bit", 01777, false, true,
         "o arquivo \"" + QDir::toNativeSeparators(standIn) +
             "\" pertence a outro usuário deste computador.\nPeça a quem administra o computador que somente ele "
             "possa alterar o arquivo ZuvoNet2009"},
    };
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.othersFolder || c.othersProgram) && !root) continue;  // only root gives a file away
        const QByteArray f = QFile::encodeName(folder), p = QFile::encodeName(standIn);
        ASSERT_EQ(::chmod(f.constData(), c.folderRights), 0);
        if (root) {
            ASSERT_EQ(::chown(f.constData(), c.othersFolder ? nobody->pw_uid : 0, uid_t(-1)), 0);
            ASSERT_EQ(::chown(p.constData(), c.othersProgram ? nobody->pw_uid : 0, uid_t(-1)), 0);
        }
        {
            BoxScript boxes;
            boxes.expect("O ZuvoNet2009 não foi iniciado: " + c.named, "mrOk");
            gui::click(form.btnTransmite);
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_TRUE(boxes.shown[0].endsWith(" e transmita novamente.")) << boxes.shown[0].toStdString();
        }
        EXPECT_FALSE(QFile::exists(receipt));
        EXPECT_TRUE(handedOver().isEmpty());
        if (root) {
            ASSERT_EQ(::chown(f.constData(), 0, uid_t(-1)), 0);
            ASSERT_EQ(::chown(p.constData(), 0, uid_t(-1)), 0);
        }
    }
    // As the README shares the program's folder (the sticky bit), with the
    // stand-in as installed: it runs.
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    gui::click(form.btnTransmite);
    EXPECT_TRUE(QFile::exists(receipt));
    EXPECT_EQ(handedOver(), QFile::encodeName(written) + "2\r\n");
    auto& items = (*form.LumeListview1)->Items();
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items[0]->ImageIndexes(0), declfile::kImgTransmitida);
}

TEST_F(Transmite, TransmitRefusalsAndCertification) {
    const QString written = writeDeclaration();
    const QString name = QFileInfo(written).fileName();
    TfmTransmite form;
    QStringList started;
    QList<QByteArray> handedOff;  // the hand-off as each start found it
    os::SetExecSeam([&](const QString& line) {
        started << line;
        handedOff << handOff();
        return true;
    });

    ASSERT_TRUE(gui::showActive(&form));

    // Before any listing the actions are disabled and do nothing.
    EXPECT_FALSE(form.btnTransmite->isEnabled());
    gui::click(form.btnTransmite);
    EXPECT_TRUE(handOff().isNull() || handOff().isEmpty());

    // The listing selects its first file.
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 1);
    EXPECT_EQ(form.SelectedIndex(), 0);
    EXPECT_TRUE(form.btnTransmite->isEnabled());
    EXPECT_TRUE(form.btnConsulta->isEnabled());
    auto select = [&](int i) {
        gui::clickItem(form.LumeListview1, i);
        EXPECT_EQ(form.SelectedIndex(), i);
    };
    // The certification box, ticked or not by a click.
    auto certify = [&](bool on) {
        if (form.chkCertif->isChecked() != on) gui::click(form.chkCertif);
        EXPECT_EQ(form.chkCertif->isChecked(), on);
    };

    {  // No transmission program: the warning, the hand-off written, no relisting.
        BoxScript boxes;
        boxes.expect(QStringLiteral("do programa ZuvoNet2009, não encontrado nesse computador."), "mrOk");
        gui::click(form.btnTransmite);
        EXPECT_EQ(handOff(), QFile::encodeName(written) + "2\r\n");
        EXPECT_TRUE(started.isEmpty());
        EXPECT_TRUE(form.btnTransmite->isEnabled());  // the list was kept
    }
    {  // Certification asked but no certified program: the hand-off is left empty.
        BoxScript boxes;
        boxes.expect(QStringLiteral("Sua versão do ZuvoNet não tem suporte à certificação digital."), "mrOk");
        certify(true);
        gui::click(form.btnTransmite);
        EXPECT_TRUE(QFile::exists(program.path() + QStringLiteral("Zuvonet.ini")));
        EXPECT_TRUE(handOff().isEmpty());
        certify(false);
    }
    // With the program in place (the seam records the start): certified "1".
    QDir(program.path()).mkpath(QStringLiteral("ZuvoNet2009"));
    writeBytes(program.path() + QStringLiteral("ZuvoNet2009/ZuvoNet2009.exe"), "x");
    certify(true);
    {
        BoxScript boxes;  // the seam leaves no receipt
        boxes.expect(QStringLiteral("terminou sem gravar o recibo de entrega da declaração"), "mrOk");
        gui::click(form.btnTransmite);
    }
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(handedOff[0], QFile::encodeName(written) + "1\r\n");
    EXPECT_EQ(started[0], QStringLiteral("C:\\ZuvoNet2009\\ZuvoNet2009.exe"));
    // Its run over, the hand-off goes, so that another user's may take its place.
    EXPECT_EQ(os::KindAt(handOffPath()), os::EntryKind::Missing);
    // Listed again, its first file selected anew.
    EXPECT_EQ(form.SelectedIndex(), 0);
    certify(false);

    // A file with a receipt, a file not analysed, a name out of pattern.
    writeBytes(transmite() + name.left(28) + QStringLiteral(".rec"), receiptFor(written) + "\r\n");
    QByteArray part = readFile(written);
    analyserfixture::Put(part, 1, 397, " P");
    writeBytes(transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec"), part);
    QFile::copy(written, transmite() + QStringLiteral("ZUVO2009_111111111111110103G.dec"));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 3);
    const struct {
        QString file;
        QString box;
    } refusals[] = {
        {name, QStringLiteral("Declaração já transmitida.")},
        {QStringLiteral("Zuvo2009_111111111111110102G.dec"), QStringLiteral("A Declaração ainda não foi Analisada.")},
        {QStringLiteral("ZUVO2009_111111111111110103G.dec"), QStringLiteral("nome do arquivo fora do padrão")},
    };
    for (const auto& r : refusals) {
        const int i = form.Paths().indexOf(transmite() + r.file);
        ASSERT_GE(i, 0) << r.file.toStdString();
        select(i);
        BoxScript boxes;
        boxes.expect(r.box, "mrOk");
        QFile::remove(program.path() + QStringLiteral("Zuvonet.ini"));
        gui::click(form.btnTransmite);
        EXPECT_FALSE(QFile::exists(program.path() + QStringLiteral("Zuvonet.ini"))) << r.file.toStdString();
    }
    EXPECT_EQ(started.size(), 1);

    // An empty place: the warning and an empty list.
    QDir(transmite()).removeRecursively();
    BoxScript boxes;
    boxes.expect(QStringLiteral("Unidade não contém declaração do Lobrix2009."), "mrOk");
    gui::click(form.BitBtnC);
    EXPECT_TRUE(form.Paths().isEmpty());
    EXPECT_EQ((*form.LumeListview1)->Items().Count(), 0);
}

// One journey in one "Transmite": the transmitter fails in each way it can,
// then succeeds. Only a receipt of this very file makes it "Transmitida" and
// its receipt printable; each failure says what happened, never that nothing
// was sent (the program cannot know that).
TEST_F(Transmite, ReceiptsThroughTheWindow) {
    const QString written = writeDeclaration();
    const QString name = QFileInfo(written).fileName();
    const QString receipt = transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec");
    installStandIn();
    TfmLOBRIX window;
    window.SetCommandHandler(LobrixCommand::Transmite, [] { ShowTransmite(fmLOBRIX); });
    window.SetCommandHandler(LobrixCommand::ImprimirProtocolo, [] { ShowProtocoloTransmissao(fmLOBRIX); });
    ASSERT_TRUE(gui::showActive(&window));
    TdmRaveRelatorios reports;
    dmRaveRelatorios = &reports;
    struct Unset {
        ~Unset() {
            dmRaveRelatorios = nullptr;
            report::SetPrinterInstalledForTests(std::nullopt);
        }
    } unset;
    report::SetPrinterInstalledForTests(true);
    const QString printed = program.path() + QStringLiteral("recibo.txt");
    reports.RvSystem1.setDestination(report::Destination::TextFile, printed);

    const struct {
        const char* fail;
        QStringList says;  // the transmission's box; none for a good run
        QString printSays;
    } runs[] = {
        {"checksum",
         {"O ZuvoNet2009 terminou e o recibo", "o controle (CRC) do recibo de entrega não confere"},
         "o controle (CRC) do recibo de entrega não confere"},
        {"short", {"o recibo de entrega está incompleto"}, "o recibo de entrega está incompleto"},
        {"digest", {"o código hash do recibo de entrega não é o do arquivo"},
         "o código hash do recibo de entrega não é o do arquivo"},
        {"counts", {"a quantidade de vínculos do recibo de entrega não é a do arquivo"},
         "a quantidade de vínculos do recibo de entrega não é a do arquivo"},
        // The same receipt written again: a receipt was written, and it does not confirm the file.
        {"counts", {"O ZuvoNet2009 terminou e o recibo de entrega gravado",
                    "a quantidade de vínculos do recibo de entrega não é a do arquivo"},
         "a quantidade de vínculos do recibo de entrega não é a do arquivo"},
        {"noreceipt", {"O ZuvoNet2009 terminou sem gravar o recibo de entrega", "Não é possível confirmar"},
         "a quantidade de vínculos"},  // the receipt of the run before stays as it was
        {"exit", {"O ZuvoNet2009 terminou com erro (código 3) sem gravar o recibo"}, "a quantidade de vínculos"},
        {"killed", {"O ZuvoNet2009 foi interrompido antes de terminar", "o recibo de entrega está incompleto"},
         "o recibo de entrega está incompleto"},
        {"empty", {"O ZuvoNet2009 terminou e gravou um recibo de entrega vazio", "continua Gravada"},
         "o recibo de entrega está incompleto"},
        {"", {}, QString()},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.fail);
        qputenv("ZUVONET_STANDIN_FAIL", run.fail);
        const bool good = run.says.isEmpty();
        FormsScript forms;
        forms.expect(QStringLiteral("fmTransmite"), [&](QWidget* w) {
            auto* form = static_cast<TfmTransmite*>(w);
            gui::click(form->BitBtnC);
            auto& items = (*form->LumeListview1)->Items();
            EXPECT_EQ(items.Count(), 1);
            if (items.Count() != 1) return forms::mrCancel;
            QStringList shown;
            {
                BoxScript boxes;  // one box, holding every piece
                if (!good) boxes.expect(run.says.first(), "mrOk");
                gui::click(form->btnTransmite);
                shown = boxes.shown;
            }
            for (const QString& piece : run.says)
                EXPECT_TRUE(!shown.isEmpty() && shown.first().contains(piece)) << shown.join('|').toStdString();
            for (const QString& box : shown) EXPECT_FALSE(box.contains(QStringLiteral("Nada foi enviado")));
            EXPECT_EQ(items[0]->ImageIndexes(0), good ? declfile::kImgTransmitida : declfile::kImgGravada);
            EXPECT_EQ(items[0]->Captions(1).isEmpty(), !good) << items[0]->Captions(1).toStdString();
            gui::click(form->btnCancelar);
            return forms::mrNone;
        });
        forms.expect(QStringLiteral("fmTransmite"), [&](QWidget* w) {
            auto* form = static_cast<TfmTransmite*>(w);
            EXPECT_FALSE(form->chkCertif->isVisibleTo(form));
            gui::click(form->BitBtnC);
            QFile::remove(printed);
            BoxScript boxes;
            if (!good) boxes.expect(QStringLiteral("Declaração não transmitida: ") + run.printSays, "mrOk");
            gui::click(form->btnImprime);
            EXPECT_EQ(QFile::exists(printed), good);
            gui::click(form->btnCancelar);
            return forms::mrNone;
        });
        gui::chooseCommand(window.CommandAction(LobrixCommand::Transmite));
        gui::chooseCommand(window.CommandAction(LobrixCommand::ImprimirProtocolo));
        EXPECT_EQ(forms.pending(), 0);
        EXPECT_TRUE(forms.unexpected().isEmpty()) << forms.unexpected().join(',').toStdString();
    }
    const QString text = ReadTextFile(printed);
    EXPECT_TRUE(text.contains(QStringLiteral("Protocolo de Transmissão"))) << text.toStdString();

    const QByteArray line = declfile::ReadFirstLine(receipt);
    ASSERT_EQ(line.size(), 100);
    EXPECT_EQ(declfile::CheckReceiptLine(line, lastLine(written)), declfile::ReceiptCheck::Valid);
    EXPECT_EQ(line.mid(23, 10), QString::asprintf("%010u", digest::Crc32(readFile(written))).toLatin1());
    EXPECT_EQ(line.mid(33, 5), "00002");
    EXPECT_EQ(line.mid(38, 6), "000006");
    EXPECT_EQ(line.mid(44, 12), "150320101030");
    EXPECT_EQ(line.mid(58, 32), readFile(written).right(34).left(32));
}

// The road as a user takes it: the main window's command, "C:", the file
// "Gravada", "&Transmitir", the stand-in transmitter, "Transmitida".
TEST_F(Transmite, RoadFromTheMainWindowToATransmittedFile) {
    const QString written = writeDeclaration();
    const QString name = QFileInfo(written).fileName();
    installStandIn();
    TfmLOBRIX window;
    window.SetCommandHandler(LobrixCommand::Transmite, [] { ShowTransmite(fmLOBRIX); });
    FormsScript forms;
    forms.expect(QStringLiteral("fmTransmite"), [&](QWidget* w) {
        auto* form = static_cast<TfmTransmite*>(w);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Transmissão via Internet"));
        EXPECT_FALSE(form->btnTransmite->isEnabled());
        gui::click(form->BitBtnC);
        auto& items = (*form->LumeListview1)->Items();
        EXPECT_EQ(items.Count(), 1);
        if (items.Count() != 1) return forms::mrCancel;
        EXPECT_EQ(items[0]->ImageIndexes(0), declfile::kImgGravada);
        EXPECT_EQ(items[0]->Captions(4), name.mid(25, 2));
        EXPECT_EQ(items[0]->Captions(5), QStringLiteral("2"));
        EXPECT_EQ(items[0]->Captions(6), QStringLiteral("6"));
        gui::clickItem(form->LumeListview1, 0);
        EXPECT_EQ(form->SelectedIndex(), 0);
        EXPECT_TRUE(form->btnTransmite->isEnabled());
        gui::click(form->btnTransmite);
        EXPECT_EQ(handedOver(), QFile::encodeName(written) + "2\r\n");
        EXPECT_EQ(os::KindAt(handOffPath()), os::EntryKind::Missing);
        EXPECT_EQ(items.Count(), 1);
        if (items.Count() != 1) return forms::mrCancel;
        EXPECT_EQ(items[0]->ImageIndexes(0), declfile::kImgTransmitida);
        EXPECT_TRUE(items[0]->Captions(1).startsWith(QStringLiteral("590"))) << items[0]->Captions(1).toStdString();
        EXPECT_EQ(form->SelectedIndex(), 0);  // listed again, its file selected anew
        gui::click(form->btnCancelar);
        return forms::mrNone;
    });
    ASSERT_TRUE(gui::showActive(&window));
    gui::chooseCommand(window.CommandAction(LobrixCommand::Transmite));
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_TRUE(forms.unexpected().isEmpty());
}

// A keyboard user with one file in "Transmite": the menu by its keys, "C:" by
// Tab and Space, the file selected as it is listed, "&Transmitir" by Alt+T.
TEST_F(Transmite, KeyboardOnlyFromTheMainWindowToATransmittedFile) {
    writeDeclaration();
    installStandIn();
    TfmLOBRIX window;
    window.SetCommandHandler(LobrixCommand::Transmite, [] { ShowTransmite(fmLOBRIX); });
    ASSERT_TRUE(gui::showActive(&window));
    FormsScript forms;
    forms.expect(QStringLiteral("fmTransmite"), [&](QWidget* w) {
        auto* form = static_cast<TfmTransmite*>(w);
        EXPECT_TRUE(gui::showActive(form));  // the script stands in for the modal loop
        EXPECT_TRUE(gui::tabTo(form->BitBtnC));
        gui::key(Qt::Key_Space);
        auto& items = (*form->LumeListview1)->Items();
        EXPECT_EQ(items.Count(), 1);
        for (QPushButton* b : {form->btnTransmite, form->btnConsulta, form->btAnalise})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // A mnemonic presses its button a moment later, as a click would show it.
        gui::key(Qt::Key_T, Qt::AltModifier);
        EXPECT_TRUE(gui::waitUntil([&] { return !handedOver().isEmpty(); }, "the transmission started by Alt+T", 3000)) << "Alt+T started no transmission";
        gui::settle();
        EXPECT_EQ(items.Count(), 1);
        if (items.Count() == 1) EXPECT_EQ(items[0]->ImageIndexes(0), declfile::kImgTransmitida);
        gui::key(Qt::Key_C, Qt::AltModifier);  // "&Cancelar"
        EXPECT_TRUE(gui::waitUntil([&] { return !form->isVisible(); }, "the window closed by Alt+C", 3000)) << "Alt+C left the window open";
        return forms::mrNone;
    });
    gui::key(Qt::Key_D, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "Alt+D opened no menu";
    QTest::keyClick(menu, Qt::Key_T);
    gui::settle();
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_TRUE(forms.unexpected().isEmpty()) << forms.unexpected().join(',').toStdString();
}

// The transmission window opened after an amendment was written shows that
// amendment selected and painted so, not the transmitted file listed first.
TEST_F(Transmite, TheFileJustWrittenIsTheOneHighlighted) {
    const QString original = writeDeclaration();
    const QString name = QFileInfo(original).fileName();
    writeBytes(transmite() + name.left(28) + QStringLiteral(".rec"), receiptFor(original) + "\r\n");
    QByteArray bytes = readFile(original);
    analyserfixture::Put(bytes, 1, 223, "1");
    const QString amendment = transmite() + name.left(27) + QStringLiteral("R.dec");
    writeBytes(amendment, bytes);
    ASSERT_EQ(declfile::StampFileDigest(amendment), declfile::StampResult::Stamped);

    TfmLOBRIX window;
    window.SetCommandHandler(LobrixCommand::Transmite, [] { ShowTransmite(fmLOBRIX); });
    ASSERT_TRUE(gui::showActive(&window));
    declfile::WriterState state = declfile::WriterStateFromProgram();
    state.ArquivoGerado = amendment;
    state.NomeArquivoGerado = QFileInfo(amendment).completeBaseName();
    declfile::StoreWriterState(state);
    HandOverWrittenFile();  // as the writing wizard's last page leaves it

    // The part of a row painted other than in the list's white.
    auto painted = [](TfmTransmite* form, int row) {
        auto* core = form->LumeListview1->Core();
        const QImage shot = gui::onScreen(form->LumeListview1->viewport());
        const lume::LumeRect r = core->Items()[row]->DisplayRect;
        const int top = core->Header->RuntimeHeight() + r.Top;
        int coloured = 0, all = 0;
        for (int x = 2; x < std::min(r.Right, shot.width()) - 2; ++x)
            for (int y = top + 2; y < top + r.Bottom - r.Top - 2; ++y, ++all)
                if (qGray(shot.pixel(x, y)) < 250) ++coloured;
        return all ? double(coloured) / all : 0.0;
    };
    FormsScript forms;
    forms.expect(QStringLiteral("fmTransmite"), [&](QWidget* w) {
        auto* form = static_cast<TfmTransmite*>(w);
        EXPECT_TRUE(gui::showActive(form));
        const int written = form->Paths().indexOf(amendment);
        const int sent = form->Paths().indexOf(original);
        EXPECT_EQ(form->Paths().size(), 2);
        if (written < 0 || sent < 0) return forms::mrCancel;
        EXPECT_EQ(sent, 0);  // listed first
        EXPECT_EQ(form->SelectedIndex(), written);
        EXPECT_GT(painted(form, written), 0.5);
        EXPECT_LT(painted(form, sent), 0.3);
        gui::click(form->btnCancelar);
        return forms::mrNone;
    });
    gui::chooseCommand(window.CommandAction(LobrixCommand::Transmite));
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_TRUE(forms.unexpected().isEmpty()) << forms.unexpected().join(',').toStdString();
}

// A click on a column's title sorts nothing, so the header draws no sort
// arrow over the title it was sized to.
TEST_F(Transmite, HeaderClickShowsNoSortArrow) {
    const QString written = writeDeclaration();
    QFile::copy(written, transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec"));
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    const QStringList before = form.Paths();
    ASSERT_EQ(before.size(), 2);
    auto* core = form.LumeListview1->Core();
    QWidget* viewport = form.LumeListview1->viewport();
    const int headerHeight = core->Header->RuntimeHeight();
    const QRect header(0, 0, viewport->width(), headerHeight);
    const QPoint away(viewport->width() - 5, viewport->height() - 5);
    QTest::mouseMove(viewport, away);
    const QImage plain = gui::onScreen(viewport).copy(header);
    int x = 0;
    for (int c : {2, 4, 8}) {
        SCOPED_TRACE(c);
        x = 0;
        for (int i = 0; i < c; ++i) x += core->Header->Columns->At(i)->Width();
        gui::clickAt(viewport, QPoint(x + core->Header->Columns->At(c)->Width() / 2, headerHeight / 2));
        QTest::mouseMove(viewport, away);
        for (int i = 0; i < core->Header->Columns->Count(); ++i)
            EXPECT_EQ(core->Header->Columns->At(i)->SortDirection(), lume::TLumeSortDirection::esdNone) << i;
        EXPECT_EQ(form.Paths(), before);
        EXPECT_EQ(gui::onScreen(viewport).copy(header), plain) << "the header changed its look";
    }
}

// Drive A: listed on asking, listed again after a transmission from it; no
// diskette or an empty one gives the warning and an empty list.
TEST_F(Transmite, DisketteInDriveA) {
    const QString written = writeDeclaration();
    const QString diskette = program.path() + QStringLiteral("A/");
    drives::SetDrive(QLatin1Char('A'), {diskette, drives::DriveType::Removable, drives::kDisketteSize});
    struct ResetOnExit {
        ~ResetOnExit() { drives::ResetDrives(); }
    } reset;
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    {  // No diskette: the diskette box, Cancel, Yes to interrupting, the warning.
        BoxScript boxes;
        boxes.expect(QStringLiteral("não há disquete no drive A:"), "mrCancel")
            .expect(QStringLiteral("Deseja interromper?"), "mrYes")
            .expect(QStringLiteral("Unidade não contém declaração."), "mrOk");
        gui::click(form.BitBtnA);
        EXPECT_TRUE(form.Paths().isEmpty());
    }
    QDir().mkpath(diskette);
    {  // An empty diskette.
        BoxScript boxes;
        boxes.expect(QStringLiteral("Unidade não contém declaração."), "mrOk");
        gui::click(form.BitBtnA);
    }
    ASSERT_TRUE(QFile::copy(written, diskette + QFileInfo(written).fileName()));
    gui::click(form.BitBtnA);
    ASSERT_EQ(form.Paths().size(), 1);
    EXPECT_TRUE(form.Paths()[0].startsWith(diskette));
    // After a transmission the diskette is listed again, not the folder.
    QDir(program.path()).mkpath(QStringLiteral("ZuvoNet2009"));
    writeBytes(program.path() + QStringLiteral("ZuvoNet2009/ZuvoNet2009.exe"), "x");
    os::SetExecSeam([&](const QString&) {
        QFile::remove(written);
        return true;
    });
    gui::clickItem(form.LumeListview1, 0);
    {
        BoxScript boxes;  // the seam leaves no receipt
        boxes.expect(QStringLiteral("terminou sem gravar o recibo de entrega da declaração"), "mrOk");
        gui::click(form.btnTransmite);
    }
    ASSERT_EQ(form.Paths().size(), 1);
    EXPECT_TRUE(form.Paths()[0].startsWith(diskette));
    // The next "C:" lists the folder again.
    BoxScript boxes;
    boxes.expect(QStringLiteral("Unidade não contém declaração do Lobrix2009."), "mrOk");
    gui::click(form.BitBtnC);
}

// "C:" lists five files; "A:" without a diskette, its boxes answered, leaves
// the list empty on screen at once, not only in memory.
TEST_F(Transmite, ListEmptiedByDriveAShowsEmptyAtOnce) {
    QDir().mkpath(transmite());
    QByteArray header(550, ' ');
    header.replace(0, 7, "0000001");
    for (int i = 1; i <= 5; ++i)
        writeBytes(transmite() + QStringLiteral("Zuvo2009_1111111111111101%1G.dec").arg(i, 2, 10, QLatin1Char('0')),
                   header + "\r\n");
    drives::SetDrive(QLatin1Char('A'), {program.path() + QStringLiteral("A/"), drives::DriveType::Removable,
                                        drives::kDisketteSize});
    struct ResetOnExit {
        ~ResetOnExit() { drives::ResetDrives(); }
    } reset;
    TfmTransmite form;
    form.resize(1100, 500);  // every column fits: no scroll bar to repaint by the way
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 5);
    QWidget* list = form.LumeListview1->viewport();
    const QColor window = list->palette().color(QPalette::Base);
    auto rowsShowEmpty = [&] {
        const QImage rows = gui::onScreen(list).copy(0, 25, 700, 5 * 17);
        for (int y = 0; y < rows.height(); ++y)
            for (int x = 0; x < rows.width(); ++x)
                if (rows.pixelColor(x, y) != window) return false;
        return true;
    };
    ASSERT_FALSE(rowsShowEmpty());
    BoxScript boxes;
    boxes.expect(QStringLiteral("não há disquete no drive A:"), "mrCancel")
        .expect(QStringLiteral("Deseja interromper?"), "mrYes")
        .expect(QStringLiteral("Unidade não contém declaração."), "mrOk");
    gui::click(form.BitBtnA);
    EXPECT_TRUE(form.Paths().isEmpty());
    EXPECT_TRUE(rowsShowEmpty());
}

// More files than the old table of 1000 paths: every one keeps its path.
TEST_F(Transmite, ManyFilesKeepTheirPaths) {
    QDir().mkpath(transmite());
    QByteArray header(550, ' ');
    header.replace(0, 7, "0000001");
    for (int i = 0; i < 1003; ++i)
        writeBytes(transmite() + QStringLiteral("Zuvo2009_%1.dec").arg(i, 23, 10, QLatin1Char('0')),
                   header + "\r\n");
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 1003);
    auto& items = (*form.LumeListview1)->Items();
    ASSERT_EQ(items.Count(), 1003);
    // The last file: a click in the list, then End.
    gui::clickItem(form.LumeListview1, 0);
    gui::key(Qt::Key_End);
    EXPECT_EQ(form.SelectedIndex(), 1002);
    BoxScript boxes;
    boxes.expect(QStringLiteral("A Declaração ainda não foi Analisada."), "mrOk");
    gui::click(form.btnTransmite);
}

// "Consultar &Arquivo": a sound file opens the consultation pages with its
// receipt code; a file with a structure error opens the consultation window
// on its error panel.
TEST_F(Transmite, ConsultAListedFile) {
    const QString written = writeDeclaration();
    writeBytes(transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec"),
               receiptFor(written) + "\r\n");
    QByteArray broken = readFile(written);
    analyserfixture::Put(broken, 1, 397, " ");
    analyserfixture::Put(broken, 2, 1, "X");  // a sequence number that is not one
    writeBytes(transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec"), broken);
    TfmLOBRIX window;
    TdmRaveRelatorios reports;
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 2);

    FormsScript forms;
    forms.expect(QStringLiteral("fmConsulta01"), [&](QWidget*) {
        EXPECT_EQ(Program().CreaRelatorio, QStringLiteral("590512345678"));
        return forms::mrCancel;
    });
    gui::clickItem(form.LumeListview1, form.Paths().indexOf(written));
    gui::click(form.btnConsulta);
    EXPECT_EQ(forms.pending(), 0);

    forms.expect(QStringLiteral("fmConsultaDisquete"), [&](QWidget* w) {
        auto* consultation = static_cast<TfmConsultaDisquete*>(w);
        EXPECT_FALSE(consultation->paRelatorio->isHidden());
        EXPECT_TRUE(consultation->paConsDisquete->isHidden());
        return forms::mrCancel;
    });
    gui::clickItem(form.LumeListview1, form.Paths().indexOf(transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec")));
    gui::click(form.btnConsulta);
    EXPECT_EQ(forms.pending(), 0);
    EXPECT_TRUE(forms.unexpected().isEmpty());
    EXPECT_EQ(Program().ConsultaComErros, 0);  // the consultation took it
    EXPECT_TRUE(form.btnConsulta->isEnabled());
}

// Print mode: the receipt the stand-in left is checked and rendered as the
// report "Transmissao"; the print wizard's receipt choice opens the window in
// this mode.
TEST_F(Transmite, PrintTheReceipt) {
    const QString written = writeDeclaration();
    const QString receipt = transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec");
    installStandIn();
    TfmLOBRIX window;
    TdmRaveRelatorios reports;
    dmRaveRelatorios = &reports;
    struct Unset {
        ~Unset() {
            dmRaveRelatorios = nullptr;
            report::SetPrinterInstalledForTests(std::nullopt);
        }
    } unset;
    report::SetPrinterInstalledForTests(true);
    window.SetCommandHandler(LobrixCommand::ImprimirProtocolo, [] { ShowProtocoloTransmissao(fmLOBRIX); });
    const QString out = program.path() + QStringLiteral("recibo.txt");

    // The print wizard's receipt choice, then the print window works the file.
    auto print = [&](const std::function<void(TfmTransmite*)>& work) {
        FormsScript forms;
        forms.expect(QStringLiteral("fmRelatorio03"), [&](QWidget* w) {
            auto* page = static_cast<TfmRelatorio03*>(w);
            EXPECT_TRUE(page->rbProtocolo->isEnabled());
            gui::click(page->rbProtocolo);
            EXPECT_TRUE(page->rbProtocolo->isChecked());
            gui::click(page->NextButton());
            return forms::mrNone;
        });
        forms.expect(QStringLiteral("fmTransmite"), [&](QWidget* w) {
            auto* form = static_cast<TfmTransmite*>(w);
            EXPECT_EQ(Program().AssistenteImpressaoAberto, 1);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Imprimir Protocolo de Transmissão"));
            EXPECT_TRUE(form->memoImprime->isVisibleTo(form));
            EXPECT_TRUE(form->memoImprime->toPlainText().contains(QStringLiteral("da declaração. Se disco flexível")))
                << form->memoImprime->toPlainText().toStdString();
            EXPECT_FALSE(form->chkCertif->isVisibleTo(form));
            EXPECT_FALSE(form->memoTransmite->isVisibleTo(form));
            EXPECT_TRUE(form->btnImprime->isVisibleTo(form));
            EXPECT_FALSE(form->btnTransmite->isVisibleTo(form));
            gui::click(form->BitBtnC);
            EXPECT_EQ((*form->LumeListview1)->Items().Count(), 1);
            if ((*form->LumeListview1)->Items().Count() != 1) return forms::mrCancel;
            gui::clickItem(form->LumeListview1, 0);
            work(form);
            gui::click(form->btnCancelar);
            return forms::mrNone;
        });
        ShowPrintWizard();
        EXPECT_EQ(forms.pending(), 0);
        EXPECT_TRUE(forms.unexpected().isEmpty()) << forms.unexpected().join(',').toStdString();
        EXPECT_EQ(Program().AssistenteImpressaoAberto, 0);
    };
    print([](TfmTransmite* form) {  // not transmitted yet
        BoxScript boxes;
        boxes.expect(QStringLiteral("Declaração não transmitida."), "mrOk");
        gui::click(form->btnImprime);
    });
    {  // transmitted in the transmission window: the stand-in leaves its receipt
        TfmTransmite transmission;
        ASSERT_TRUE(gui::showActive(&transmission));
        gui::click(transmission.BitBtnC);
        ASSERT_EQ(transmission.Paths().size(), 1);
        gui::clickItem(transmission.LumeListview1, 0);
        gui::click(transmission.btnTransmite);
        EXPECT_EQ((*transmission.LumeListview1)->Items()[0]->ImageIndexes(0), declfile::kImgTransmitida);
        gui::click(transmission.btnCancelar);
    }
    print([&](TfmTransmite* form) {
        EXPECT_EQ((*form->LumeListview1)->Items()[0]->ImageIndexes(0), declfile::kImgTransmitida);
        reports.RvSystem1.setDestination(report::Destination::TextFile, out);
        gui::click(form->btnImprime);
        EXPECT_TRUE(form->btnImprime->isEnabled());
    });

    const QByteArray line = declfile::ReadFirstLine(receipt);
    ASSERT_EQ(line.size(), 100);
    const QString text = ReadTextFile(out);
    const QString hash = QString::fromLatin1(line.mid(58, 32));
    QStringList groups;
    for (int g = 0; g < 8; ++g) groups << hash.mid(g * 4, 4);
    for (const QString& expected :
         {QStringLiteral("590") + QString::fromLatin1(line.left(9)), QString::fromLatin1(line.mid(23, 10)),
          QStringLiteral("15/03/2010 às 10:30"), groups.join(QLatin1Char('.')), QString::fromLatin1(line.mid(90, 10)),
          QStringLiteral("Protocolo de Transmissão")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// "A&nalisar Arquivo": the wizard on the selected file, told it came from
// here; a file already analysed asks first; the list is made again after.
TEST_F(Transmite, AnalyseAListedFile) {
    const QString written = writeDeclaration();
    QByteArray part = readFile(written);
    analyserfixture::Put(part, 1, 397, " P");
    const QString partPath = transmite() + QStringLiteral("Zuvo2009_111111111111110102G.dec");
    writeBytes(partPath, part);
    TfmLOBRIX window;
    TfmTransmite form;
    ASSERT_TRUE(gui::showActive(&form));
    gui::click(form.BitBtnC);
    ASSERT_EQ(form.Paths().size(), 2);
    auto& items = (*form.LumeListview1)->Items();

    {  // Already analysed, No: nothing opens and the list stays.
        gui::clickItem(form.LumeListview1, form.Paths().indexOf(written));
        BoxScript boxes;
        boxes.expect(QStringLiteral("O Arquivo selecionado já foi analisado. Deseja executar mesmo assim?"), "mrNo");
        lume::TLumeItem* before = items[0];
        gui::click(form.btAnalise);
        EXPECT_EQ(items[0], before);
        EXPECT_TRUE(form.btAnalise->isEnabled());
    }
    FormsScript forms;
    forms.expect(QStringLiteral("fmAnalis00"), [&](QWidget* w) {
        EXPECT_EQ(AnaliseViaTransmissao, 1);
        EXPECT_EQ(static_cast<TfmAnalis00*>(w)->arquivo->text(), partPath);
        EXPECT_FALSE(form.btnTransmite->isEnabled());
        return forms::mrCancel;
    });
    gui::clickItem(form.LumeListview1, form.Paths().indexOf(partPath));
    gui::click(form.btAnalise);
    EXPECT_EQ(forms.pending(), 0);
    // Listed again, its first file selected anew.
    EXPECT_EQ(form.Paths().size(), 2);
    EXPECT_EQ(form.SelectedIndex(), 0);
    EXPECT_TRUE(form.btAnalise->isEnabled());
    // Closing the window lets the main window's wizard offer its file choice.
    form.show();
    form.close();
    EXPECT_EQ(AnaliseViaTransmissao, 0);
}

// A receipt whose digest differs from its file's in a single character,
// wherever it stands (the first and the last included), with its checksum
// made right: the file stays "Gravada" and shows no receipt number.
TEST_F(Transmite, AReceiptWhoseDigestDiffersInAnyOneCharacterIsNotTheFilesOwn) {
    const QString written = writeDeclaration();
    const QString receipt = transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec");
    const QByteArray own = receiptFor(written);
    auto listed = [&] {
        const auto listing = declfile::ListTransmitFiles(transmite(), 2009);
        EXPECT_EQ(listing.rows.size(), 1);
        return listing.rows.value(0);
    };
    writeBytes(receipt, own + "\r\n");
    ASSERT_EQ(listed().state, declfile::kImgTransmitida);
    for (int at = 58; at < 90; ++at) {
        SCOPED_TRACE(at + 1);
        QByteArray other = own.left(90);
        other[at] = other[at] == '0' ? '1' : '0';
        writeBytes(receipt, receiptLine(other) + "\r\n");
        ASSERT_EQ(declfile::ReadReceipt(written).check, declfile::ReceiptCheck::DigestDiffers);
        const TransmitRow row = listed();
        EXPECT_EQ(row.state, declfile::kImgGravada);
        EXPECT_EQ(row.columns[1], QString());
    }
}

// What another user puts in Transmite at a receipt's name or at a
// declaration's (a pipe, a link to an endless device, a link to a file
// elsewhere that is well formed) is neither waited on nor read through: the
// listing, the writer's question whether a file was transmitted and the
// digest's check take it for nothing there. Each runs in a child bounded in
// time and memory, so that a wait or a read without end is told.
TEST_F(Transmite, APipeOrALinkAtAReceiptsOrADeclarationsNameIsNeitherWaitedOnNorReadThrough) {
    const QString written = writeDeclaration();
    const QString name = QFileInfo(written).fileName();
    const QString receipt = transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec");
    const QString part = transmite() + name.left(25) + QStringLiteral("02") + name.mid(27);
    // Elsewhere, what a link would lead to: this file's own receipt, and a
    // declaration whose digest verifies.
    QTemporaryDir elsewhere;
    const QString ownReceipt = elsewhere.filePath(QStringLiteral("recibo.rec"));
    writeBytes(ownReceipt, receiptFor(written) + "\r\n");
    const QString declaration = elsewhere.filePath(QStringLiteral("declaracao.dec"));
    ASSERT_TRUE(QFile::copy(written, declaration));
    ASSERT_TRUE(declfile::VerifyFileDigest(declaration));
    ASSERT_EQ(declfile::ListTransmitFiles(transmite(), 2009).rows.size(), 1);

    const struct {
        const char* what;
        QString at;
        QString leadsTo;  // empty: a pipe
    } cases[] = {
        {"a pipe at the receipt's name", receipt, QString()},
        {"a link to an endless device at the receipt's name", receipt, QStringLiteral("/dev/zero")},
        {"a link to this file's receipt elsewhere", receipt, ownReceipt},
        {"a pipe at a declaration's name", part, QString()},
        {"a link to an endless device at a declaration's name", part, QStringLiteral("/dev/zero")},
        {"a link to a declaration elsewhere", part, declaration},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray at = QFile::encodeName(c.at);
        ASSERT_EQ(c.leadsTo.isEmpty() ? ::mkfifo(at.constData(), 0666)
                                      : ::symlink(QFile::encodeName(c.leadsTo).constData(), at.constData()),
                  0);
        const BoundedStep run = RunBoundedStep([&] {
            ScriptedMessages boxes;
            boxes.acceptOkBoxes();
            const auto listing = declfile::ListTransmitFiles(transmite(), 2009);
            return listing.rows.size() == 1 && listing.rows[0].path == written &&
                   listing.rows[0].state == declfile::kImgGravada && !declfile::IsTransmitted(written) &&
                   !declfile::VerifyFileDigest(c.at) && digest::hashFileGenerate(c.at).isEmpty() && boxes.texts().isEmpty();
        });
        EXPECT_TRUE(run.ended) << "waited on it, or read it without end";
        EXPECT_TRUE(run.passed) << "read through it, or listed it";
        ASSERT_EQ(::unlink(at.constData()), 0);
    }
}

// A record of renames that cannot be read, or is damaged or cut short, names
// nothing a reader could trust: every file of the folder is held back, and
// the window says that a write did not complete. With the record gone, the
// files are offered again.
TEST_F(Transmite, AnUnreadablePendingRecordHoldsBackEveryFileWithItsNotice) {
    const QString written = writeDeclaration();
    const QString name = QFileInfo(written).fileName();
    writeBytes(transmite() + QFileInfo(written).completeBaseName() + QStringLiteral(".rec"),
               receiptFor(written) + "\r\n");
    const QString earlier = name.left(25) + QStringLiteral("02") + name.mid(27);
    ASSERT_TRUE(QFile::copy(written, transmite() + earlier));
    const QStringList everyFile = QStringList{name, earlier};
    const QString record = transmite() + QStringLiteral(".rename-intent");
    const QByteArray earlierName = earlier.toLatin1(), newName = name.toLatin1();
    const struct {
        const char* what;
        QByteArray bytes;  // a folder in its place when null
    } cases[] = {
        {"a folder in its place", QByteArray()},
        {"cut to nothing", QByteArray("")},
        {"cut within its first line", newName + ".tmp\t" + newName.left(12)},
        {"cut within its last line, after a rename made", earlierName + ".tmp\t" + earlierName + "\n\t" + newName.left(12)},
        {"a line without its two names", newName + ".tmp\t" + newName + "\n" + newName + "\n"},
        {"damaged bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\t\t\n", 21)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bytes.isNull())
            ASSERT_TRUE(QDir().mkpath(record));
        else
            writeBytes(record, c.bytes);

        const declfile::DeclarationFolderListing offered = declfile::ListDeclarationFiles(transmite(), 2009);
        EXPECT_TRUE(offered.writeInterrupted);
        EXPECT_TRUE(offered.files.isEmpty());
        QStringList withheld = offered.withheld;
        withheld.sort();
        EXPECT_EQ(withheld.join(',').toStdString(), QStringList(everyFile).join(',').toStdString());
        {
            TfmTransmite window;
            ASSERT_TRUE(gui::showActive(&window));
            BoxScript boxes;
            boxes.expect(QStringLiteral("Uma gravação de declaração nesta pasta não foi concluída"), "mrOk");
            gui::click(window.BitBtnC);
            EXPECT_TRUE(window.Paths().isEmpty()) << window.Paths().join(',').toStdString();
            EXPECT_EQ((*window.LumeListview1)->Items().Count(), 0);
        }
        if (c.bytes.isNull())
            ASSERT_TRUE(QDir(record).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(record));
        EXPECT_EQ(declfile::ListDeclarationFiles(transmite(), 2009).files.size(), 2);
    }
}
