// A clean analysis: what the working tables hold, the round trip through the
// writer, other line ends, the previous year's layout, interruption and a
// copy that fails.
#include "AnalyserFixture.h"

#include "declfile/RecordReader.h"
#include "declfile/ugAnaliseEstrutura2009.h"
#include "declfile/ugEstrutura.h"

#include "shell/ProgramState.h"
#include "support/BoundedStep.h"
#include "support/CrashChild.h"
#include "support/DataFolder.h"
#include "support/NextStart.h"
#include "support/ScriptedMessages.h"
#include "support/SmallDisk.h"

#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/OwnTables.h"
#include "platform/db/Table.h"
#include "shell/UdmLobrix.h"
#include "shell/ufmLOBRIX.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace analyserfixture;

namespace {

const QByteArray kKeyA = "1122233300018100";

// Reads one row of a working table by a column's value.
QMap<QString, QString> RowWhere(const QString& dataFolder, const QString& table, const QString& column,
                                const QString& value) {
    QMap<QString, QString> out;
    db::Table t(db::Database::forFolder(dataFolder), table);
    t.Open();
    // Only the first row whose column matches is copied, keyed by field name. No match gives an
    // empty map, so value() then returns an empty string.
    for (t.First(); !t.Eof(); t.Next()) {
        if (t.FieldByName(column).AsString() != value) continue;
        for (int i = 0; i < t.FieldCount(); ++i) out.insert(t.Fields(i).FieldName(), t.Fields(i).AsString());
        break;
    }
    t.Close();
    return out;
}

int RowCount(const QString& dataFolder, const QString& table) {
    db::Table t(db::Database::forFolder(dataFolder), table);
    t.Open();
    const int n = t.RecordCount();
    t.Close();
    return n;
}

QString LookupText(db::Table& table, const QString& code, const QString& column) {
    return table.FindKey({code}) ? table.FieldByName(column).AsString() : QStringLiteral("<none>");
}

}  // namespace

// Each test gets a fresh program folder with seeded tables and the file written from them. That
// file has nine records: the header, A, A's three contracts, B, C, C's contract and the trailer.
// So A is record 2, MARIA is record 3 and C's contract is record 8.
class AnalyserLoad : public ::testing::Test {
protected:
    void SetUp() override {
        SeedDeclaration(program.dataFolder());
        valid = WriteFile(program.dataFolder(), false);
        // ASSERT inside SetUp stops the test when the written file does not have nine records of
        // 552 bytes.
        ASSERT_EQ(valid.size(), 9 * 552);
    }
    QString data() const { return program.dataFolder(); }
    QMap<QString, QString> emp(const QString& inscricao) {
        return RowWhere(data(), "Te8emp.db", "CoCgcCeiEstabelecimento", inscricao);
    }
    QMap<QString, QString> vinc(const QString& pis) { return RowWhere(data(), "Te8vinc.db", "CoPisPasepEmpregado", pis); }

    QByteArray previousYearFile() const { return PreviousYearFile(valid); }

    // The valid file with `extra` more contracts of establishment C, so that
    // it spans several refills of the read buffer.
    QByteArray fileWithContracts(int extra) const {
        // Keeps the header through C's one contract. The new contracts follow it, and the trailer
        // goes last.
        QByteArray f = valid.left(8 * 552);
        const QByteArray model = RecordOf(valid, 8);
        for (int i = 0; i < extra; ++i) {
            QByteArray rec = model;
            // Bytes 24 to 34 get a PIS of their own for each copy, so each new row has its own
            // key. For example, i = 5 gives "20000000005".
            rec.replace(23, 11, QByteArray::number(20000000000LL + i));
            f += rec;
        }
        const int records = 9 + extra;
        // Columns 1 to 6 of every record but the trailer are renumbered to the record's own
        // number, zero-padded to six digits.
        for (int r = 1; r <= 8 + extra; ++r) Put(f, r, 1, QByteArray::number(r).rightJustified(6, '0'));
        QByteArray trailer = RecordOf(valid, 9);
        // The trailer's first six columns take the total number of records. With extra 200, that
        // is "000209".
        trailer.replace(0, 6, QByteArray::number(records).rightJustified(6, '0'));
        // Columns 30 to 35 of the trailer take the contract count, which is 4 + extra. With extra
        // 200, that is "000204".
        trailer.replace(29, 6, QByteArray::number(4 + extra).rightJustified(6, '0'));
        return f + trailer;
    }

    TempProgramWithModules program;
    QByteArray valid;
};

TEST_F(AnalyserLoad, CleanFileFillsTheWorkingTables) {
    TestHost host;
    AnalyseOptions options;
    options.host = &host;
    const Outcome o = AnalyseBytes(data(), valid, options);
    EXPECT_EQ(o.result, declfile::kAnaliseSemErro);
    EXPECT_EQ(o.establishments, 3);
    EXPECT_EQ(o.contracts, 4);
    EXPECT_TRUE(ReadFindings(data()).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(data()).filePath(declfile::kAnalysisCopyName)));
    EXPECT_EQ(RowCount(data(), "Te8emp.db"), 3);
    EXPECT_EQ(RowCount(data(), "Te8vinc.db"), 4);
    EXPECT_EQ(RowCount(data(), "Te8resp.db"), 1);

    // Counts of contracts and of foreign employees, written when the next
    // establishment or the trailer is read.
    EXPECT_EQ(emp(kInscricaoA).value("NuVinculosEstabelecimento"), "000003");
    // Of A's nationalities 10, 20 and 21, only the last two are counted as foreign, which gives
    // "00002".
    EXPECT_EQ(emp(kInscricaoA).value("NuEstrangeirosEstabelec"), "00002");
    // B has no contracts, so both of its counts are zero.
    EXPECT_EQ(emp(kInscricaoB).value("NuVinculosEstabelecimento"), "000000");
    EXPECT_EQ(emp(kInscricaoB).value("NuEstrangeirosEstabelec"), "00000");
    EXPECT_EQ(emp(kInscricaoC).value("NuVinculosEstabelecimento"), "000001");

    const auto a = emp(kInscricaoA);
    EXPECT_EQ(a.value("AnBase"), "2009");
    EXPECT_EQ(a.value("NuSequencialRegistro"), "000002");
    EXPECT_EQ(a.value("NoRazaoEstabelecimento"), "COMERCIO ALFA LTDA");
    // The seeded address is lower case, but the working table stores it in upper case.
    EXPECT_EQ(a.value("TxEmailEstabelecimento"), "RH@EMPRESA.COM.BR");
    EXPECT_EQ(a.value("CoCgcVinculado"), "00000000000000");
    EXPECT_EQ(a.value("InPorte"), "3");
    EXPECT_EQ(a.value("VaGlobalSindical"), "000054321");
    // The description is stored trimmed. The next check's lookup text is stored as found.
    EXPECT_EQ(a.value("TxtCnae"), LookupText(dmLobrix->taCNAE, "0111301", "NoCnae").trimmed());
    EXPECT_EQ(a.value("TxtNatJur"), LookupText(dmLobrix->taNatJu, "2062", "NoNaturezaJuridica"));
    EXPECT_FALSE(a.value("TxtCnae").isEmpty());

    const auto maria = vinc("10000000001");
    EXPECT_EQ(maria.value("NoEmpregado"), QStringLiteral("MARIA JOSÉ DE SOUZA"));
    EXPECT_EQ(maria.value("AnBase"), "2009");
    EXPECT_EQ(maria.value("NuSequencialRegistro"), "000003");
    EXPECT_EQ(maria.value("CoCgcVinculado"), "00000000000000");
    EXPECT_EQ(maria.value("InInscrEstabelecimento"), "1");
    EXPECT_EQ(maria.value("VaDezembroEmpregado"), "000250000");
    EXPECT_EQ(maria.value("DaDesligamentoEmpregado"), "1511");
    EXPECT_EQ(maria.value("TxtNacionalidade"), LookupText(dmLobrix->taNacionalidade, "10", "NoNacionalidade"));
    // The CBO description is stored cut at 100 characters.
    EXPECT_EQ(maria.value("TxtCBO"), LookupText(dmLobrix->taCBO, "111105", "NoCbo").left(100));
    EXPECT_EQ(maria.value("NoMunicipioTrabalho"), "SAO PAULO");
    EXPECT_EQ(maria.value("SgUfTrabalho"), "SP");
    EXPECT_EQ(maria.value("TxtSalario"), LookupText(dmLobrix->taSalario, "1", "NoTipoSalarioContratual"));

    const auto resp = RowWhere(data(), "Te8resp.db", "CoCgcCeiResponsavel", "11222333000181");
    EXPECT_EQ(resp.value("NoResponsavelArquivo"), "EMPRESA RESPONSAVEL LTDA");
    EXPECT_EQ(resp.value("NuRespostaPesquisa"), "1234567890123456789012");
    // The valid header carries no amendment mark, so this stays false.
    EXPECT_EQ(resp.value("InRetificacao"), "False");
    EXPECT_EQ(resp.value("InReciboParaRespArquivo"), "True");
    EXPECT_EQ(resp.value("DaGeracao"), "15012010");
    EXPECT_EQ(resp.value("DaNascimentoRespArquivo"), "01011970");
    // The program state takes its value from the header's field at column 372, as
    // CreaOfTheHeaderReachesTheMainWindow also checks.
    EXPECT_EQ(Program().CreaDeclaracao, "000000000000");

    // The bar runs 0 to 100 and never back.
    ASSERT_FALSE(host.positions.isEmpty());
    EXPECT_EQ(host.positions.front(), 0);
    EXPECT_EQ(host.positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(host.positions.begin(), host.positions.end()));
    EXPECT_GE(host.pumps, 9);  // events let through at least once per record
}

// Analysed and written again from the working tables, the file comes back
// byte for byte, except the trailer's column 37 (written from the working
// tables: "2") and its digest, which the writing run itself produces.
TEST_F(AnalyserLoad, RoundTripThroughTheWriterGivesTheSameRecords) {
    ASSERT_EQ(AnalyseBytes(data(), valid).result, declfile::kAnaliseSemErro);
    const QByteArray again = WriteFile(data(), true, Program().CreaDeclaracao);
    ASSERT_EQ(again.size(), valid.size());
    // The trailer is record 9, so it starts at 8 × 552 = 4416.
    const qsizetype trailer = 8 * 552;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        const int column = int(i % 552) + 1;
        // Only the trailer's column 37 and its columns 519 to 550 are exempt from the comparison.
        const bool runField = i >= trailer && (column == 37 || (column >= 519 && column <= 550));
        if (runField) continue;
        ASSERT_EQ(valid.at(i), again.at(i)) << "record " << i / 552 + 1 << " column " << column;
    }
    // trailer + 36 is column 37, the 1-based column of the trailer.
    EXPECT_EQ(valid.at(trailer + 36), '1');
    EXPECT_EQ(again.at(trailer + 36), '2');
}

TEST_F(AnalyserLoad, KeepCopyLeavesTheCopyInTheCopysOwnFolder) {
    AnalyseOptions options;
    options.keepCopy = true;
    ASSERT_EQ(AnalyseBytes(data(), valid, options).result, declfile::kAnaliseSemErro);
    // The copy lies in the data folder's own folder. The clean run above showed that it is not in
    // the data folder itself.
    QFile copy(QDir(db::OwnFolder(data())).filePath(declfile::kAnalysisCopyName));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), valid);
}

TEST_F(AnalyserLoad, OtherLineEndsReadAlike) {
    // These cover LF CR, CR alone, LF alone, and no end at all, where records follow each other
    // every 550 bytes. Each run must give the same counts as the CRLF file.
    for (const QByteArray& end : {QByteArray("\n\r"), QByteArray("\r"), QByteArray("\n"), QByteArray()}) {
        SCOPED_TRACE(end.toHex().toStdString());
        const Outcome o = AnalyseBytes(data(), WithLineEnds(valid, end));
        EXPECT_EQ(o.result, declfile::kAnaliseSemErro);
        EXPECT_EQ(o.establishments, 3);
        EXPECT_EQ(o.contracts, 4);
        EXPECT_EQ(emp(kInscricaoA).value("NuVinculosEstabelecimento"), "000003");
    }
}

TEST_F(AnalyserLoad, EndOfFileMarkAfterTheTrailerEndsNormally) {
    // A single 0x1A byte after the trailer counts as end of file.
    EXPECT_EQ(AnalyseBytes(data(), valid + "\x1A").result, declfile::kAnaliseSemErro);
    // Anything longer than one record after the trailer is data.
    EXPECT_EQ(AnalyseBytes(data(), valid + "\x1A" + QByteArray(552, ' ')).result, declfile::kAnaliseComErro);
}

// Many records: the read buffer is refilled in the middle of records, with a
// step (551) that never divides the buffer.
TEST_F(AnalyserLoad, LongFileAcrossBufferRefills) {
    // 200 extra contracts give 209 records, that is 115368 bytes with CRLF and 115159 bytes with
    // CR. Both exceed 3 × 32767 = 98301.
    const QByteArray big = fileWithContracts(200);
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\r")}) {
        SCOPED_TRACE(end.toHex().toStdString());
        // The built file already has CRLF, so only the CR case is rewritten.
        const QByteArray file = end.size() == 2 ? big : WithLineEnds(big, end);
        ASSERT_GT(file.size(), 3 * 32767);
        const Outcome o = AnalyseBytes(data(), file);
        EXPECT_EQ(o.result, declfile::kAnaliseSemErro);
        // The run sees 4 seeded contracts plus 200 added ones. C's count is its own 1 plus the
        // 200.
        EXPECT_EQ(o.contracts, 204);
        EXPECT_EQ(emp(kInscricaoC).value("NuVinculosEstabelecimento"), "000201");
        // The last added contract, i = 199, is record 9 + 199 = 208.
        EXPECT_EQ(vinc("20000000199").value("NuSequencialRegistro"), "000208");
    }
    // A finding far into the file names the right record.
    QByteArray bad = big;
    // The finding's sequence must be the number of the record that was changed, 120, even though
    // the buffer was refilled many times before it.
    Put(bad, 120, 23, "7");
    EXPECT_EQ(AnalyseBytes(data(), bad).result, declfile::kAnaliseComErro);
    const auto rows = ReadFindings(data());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].coMsg, "1921");
    EXPECT_EQ(rows[0].sequencia, "000120");
}

TEST_F(AnalyserLoad, AmendmentMarkInTheHeader) {
    // A mark of 'x', 'X' or '1' at header column 223 makes the run an amendment. A mark of '2' or
    // a blank does not.
    struct {
        char mark;
        int result;
    } cases[] = {{'x', declfile::kAnaliseRetificacao},
                 {'1', declfile::kAnaliseRetificacao},
                 {'X', declfile::kAnaliseRetificacao},
                 {'2', declfile::kAnaliseSemErro},
                 {' ', declfile::kAnaliseSemErro}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        QByteArray f = valid;
        Put(f, 1, 223, QByteArray(1, c.mark));
        EXPECT_EQ(AnalyseBytes(data(), f).result, c.result);
        const auto resp = RowWhere(data(), "Te8resp.db", "CoCgcCeiResponsavel", "11222333000181");
        // The working table's flag follows the result for each mark.
        EXPECT_EQ(resp.value("InRetificacao"), c.result == declfile::kAnaliseRetificacao ? "True" : "False");
    }
    // A finding outranks the mark.
    QByteArray f = valid;
    Put(f, 1, 223, "1");
    // A changed trailer field adds a finding, and the error result then replaces the amendment
    // result.
    Put(f, 9, 24, "000009");
    EXPECT_EQ(AnalyseBytes(data(), f).result, declfile::kAnaliseComErro);
}

TEST_F(AnalyserLoad, CreaOfTheHeaderReachesTheMainWindow) {
    QByteArray f = valid;
    // Twelve digits at columns 372 to 383 of the header.
    Put(f, 1, 372, "123456789012");
    ASSERT_EQ(AnalyseBytes(data(), f).result, declfile::kAnaliseSemErro);
    EXPECT_EQ(Program().CreaDeclaracao, "123456789012");
}

TEST_F(AnalyserLoad, ProgressBarOfTheFormRunsToTheEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Zuvo.dec");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(valid);
    f.close();
    QProgressBar bar;
    // A range other than 0 to 100 shows that the host sets its own.
    bar.setRange(5, 7);
    declfile::TAnaliseEstrutura analyser;
    int establishments = 0, contracts = 0;
    {
        // The host shows the exact end when it goes, as a window's does after the run.
        forms::ProgressBarHost host(&bar);
        // The block ends the host's life before the checks below, and its destructor leaves the
        // bar at 100.
        EXPECT_EQ(analyser.AnalyseFile(path, 2009, host, data(), false, establishments, contracts, false),
                  declfile::kAnaliseSemErro);
    }
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(contracts, 4);
}

TEST_F(AnalyserLoad, CreaIsSetInTheProgramStateWithTheMainWindowOpen) {
    TfmLOBRIX window;
    // The global points at a local window and is cleared before the window goes out of scope, so
    // it never outlives the window.
    fmLOBRIX = &window;
    QByteArray f = valid;
    Put(f, 1, 372, "987654321098");
    const int result = AnalyseBytes(data(), f).result;
    fmLOBRIX = nullptr;
    EXPECT_EQ(result, declfile::kAnaliseSemErro);
    EXPECT_EQ(Program().CreaDeclaracao, "987654321098");
}

TEST_F(AnalyserLoad, EstablishmentIndicatorsAreNormalised) {
    // Each case writes one byte into A's record and gives the value stored. InPorte keeps "4" and
    // stores "5" as empty. For PAT, Simples and closing, 'x' becomes "1" and a blank becomes "2".
    // PAT also upper-cases 'q' and keeps 'Z'. For closing, '7' becomes "2".
    struct {
        int column;
        const char* byte;
        const char* field;
        const char* stored;
    } cases[] = {
        {299, "5", "InPorte", ""},         {299, "4", "InPorte", "4"},
        {301, "x", "InParticipaPAT", "1"}, {301, "Z", "InParticipaPAT", "Z"},
        {301, " ", "InParticipaPAT", "2"}, {301, "q", "InParticipaPAT", "Q"},
        {300, "x", "InOptanteSimples", "1"}, {300, " ", "InOptanteSimples", "2"},
        {332, "x", "InEncerramentoAtividade", "1"}, {332, "7", "InEncerramentoAtividade", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.byte);
        QByteArray f = valid;
        Put(f, 2, c.column, c.byte);
        ASSERT_EQ(AnalyseBytes(data(), f).result, declfile::kAnaliseSemErro);
        EXPECT_EQ(emp(kInscricaoA).value(c.field), c.stored);
    }
}

TEST_F(AnalyserLoad, LinkedCeiGetsItsLeadingZeros) {
    QByteArray f = valid;
    // Fourteen bytes from column 281 of A's record have two leading blanks, and these are stored
    // as zeros. A's contracts take the same value, while B keeps its own.
    Put(f, 2, 281, "  123456789012");
    ASSERT_EQ(AnalyseBytes(data(), f).result, declfile::kAnaliseSemErro);
    EXPECT_EQ(emp(kInscricaoA).value("CoCgcVinculado"), "00123456789012");
    EXPECT_EQ(vinc("10000000002").value("CoCgcVinculado"), "00123456789012");
    EXPECT_EQ(emp(kInscricaoB).value("CoCgcVinculado"), "00000000000000");
}

TEST_F(AnalyserLoad, UnknownCodesLeaveTheDescriptionsEmpty) {
    QByteArray f = valid;
    // "77" is no known nationality but still counts as foreign, so A's foreign count rises to
    // "00003".
    Put(f, 3, 95, "77");       // nationality
    // The state comes from the municipality's first two digits, so "99" finds no state either.
    Put(f, 3, 495, "9999999");  // municipality, state 99
    ASSERT_EQ(AnalyseBytes(data(), f).result, declfile::kAnaliseSemErro);
    const auto row = vinc("10000000001");
    EXPECT_EQ(row.value("CoNacionalidade"), "77");
    EXPECT_EQ(row.value("TxtNacionalidade"), "");
    EXPECT_EQ(row.value("NoMunicipioTrabalho"), "");
    EXPECT_EQ(row.value("SgUfTrabalho"), "");
    EXPECT_EQ(emp(kInscricaoA).value("NuEstrangeirosEstabelec"), "00003");
}

// Many codes in one file: a lookup is then read whole instead of asked code
// by code, and each description must be the one the code's own query gives,
// for codes it knows, codes it does not, and codes with blanks.
TEST_F(AnalyserLoad, ManyCodesFindTheDescriptionsTheirOwnQueriesFind) {
    declfile::TLayoutDescriptors layout;
    declfile::LoadLayout2009(layout);
    // These slots of the contract layout give each field's start and length, so the test writes
    // where the analyser reads.
    const declfile::TArquivo& cbo = layout.Tipo2.Slot(19);
    const declfile::TArquivo& municipality = layout.Tipo2.Slot(73);
    QByteArrayList cbos, municipalities;
    // The first 90 codes of each lookup are enough to make the run read the lookup whole.
    for (dmLobrix->taCBO.First(); !dmLobrix->taCBO.Eof() && cbos.size() < 90; dmLobrix->taCBO.Next())
        cbos << dmLobrix->taCBO.FieldByName("CoCbo").AsString().toLatin1();
    for (dmLobrix->taMunicipio.First(); !dmLobrix->taMunicipio.Eof() && municipalities.size() < 90;
         dmLobrix->taMunicipio.Next())
        municipalities << dmLobrix->taMunicipio.FieldByName("CoMunicipio").AsString().toLatin1();
    ASSERT_EQ(cbos.size(), 90);
    ASSERT_EQ(municipalities.size(), 90);
    // Known codes, unknown ones, a code with blanks at either end, and one shortened.
    cbos << "999999" << "000000" << " " + cbos[3].left(5) << cbos[4].left(5) + " ";
    municipalities << "9999999" << "0000000" << municipalities[5].left(6) + " " << " " + municipalities[6].left(6);
    // Municipalities of many states, so that the states are read whole too.
    for (int state = 10; state < 60; ++state) {
        cbos << cbos[state];
        municipalities << QByteArray::number(state) + "00001";
    }
    const int n = int(cbos.size());
    QByteArray f = fileWithContracts(n);
    for (int i = 0; i < n; ++i) {
        // Extra contract i is record 9 + i. Each code is padded with blanks to its slot's length.
        Put(f, 9 + i, cbo.Start, cbos[i].leftJustified(cbo.Length, ' '));
        Put(f, 9 + i, municipality.Start, municipalities[i].leftJustified(municipality.Length, ' '));
    }
    ASSERT_EQ(AnalyseBytes(data(), f).result, declfile::kAnaliseSemErro);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cbos[i].toStdString() + " " + municipalities[i].toStdString());
        const auto row = vinc(QString::number(20000000000LL + i));
        ASSERT_FALSE(row.isEmpty());
        // A missing code expects an empty description. A found one expects the lookup's text cut
        // to 100 characters and normalised, which is what the run stores.
        const auto expected = [](db::Table& t, const QByteArray& code, const char* column) {
            const QString text = LookupText(t, QString::fromLatin1(code), QLatin1String(column));
            return text == QLatin1String("<none>") ? QString() : db::normalizeText(text.left(100), 100);
        };
        EXPECT_EQ(row.value("TxtCBO"), expected(dmLobrix->taCBO, cbos[i], "NoCbo"));
        EXPECT_EQ(row.value("NoMunicipioTrabalho"),
                  expected(dmLobrix->taMunicipio, municipalities[i].trimmed(), "NoMunicipio"));
        // The state is looked up by the municipality's first two characters and compared
        // upper-cased.
        EXPECT_EQ(row.value("SgUfTrabalho"), expected(dmLobrix->taUF, municipalities[i].left(2), "SgUf").toUpper());
    }
    // These guard the expected values themselves: code 0 is known and has text, while index 90 is
    // "999999" and has none.
    EXPECT_NE(vinc("20000000000").value("TxtCBO"), "");
    EXPECT_EQ(vinc(QString::number(20000000000LL + 90)).value("TxtCBO"), "");
}

TEST_F(AnalyserLoad, PreviousYearFileLoadsThroughItsLayout) {
    const QByteArray f = previousYearFile();
    AnalyseOptions options;
    options.previousYear = true;
    const Outcome o = AnalyseBytes(data(), f, options);
    ASSERT_EQ(o.result, declfile::kAnaliseSemErro);
    EXPECT_EQ(o.contracts, 4);
    const auto a = emp(kInscricaoA);
    // Columns the earlier layout lacks are stored as zeros or as empty, depending on the column.
    EXPECT_EQ(a.value("AnBase"), "2008");
    EXPECT_EQ(a.value("NoRazaoEstabelecimento"), "COMERCIO ALFA LTDA");
    EXPECT_EQ(a.value("InSindicalizada"), "1");  // column 445 of that layout
    EXPECT_EQ(a.value("NuVinculoPatMenor5"), "000000");
    EXPECT_EQ(a.value("PoServicoProprio"), "000");
    EXPECT_EQ(a.value("VaGlobalSindical"), "000000000");
    EXPECT_EQ(a.value("CoCNPJAssociativa"), "00000000000000");
    EXPECT_EQ(a.value("InCentralizada"), "");
    EXPECT_EQ(a.value("InAtividadeAnoBase"), "");
    const auto resp = RowWhere(data(), "Te8resp.db", "CoCgcCeiResponsavel", "11222333000181");
    EXPECT_EQ(resp.value("DaNascimentoRespArquivo"), "");
    const auto maria = vinc("10000000001");
    EXPECT_EQ(maria.value("AnBase"), "2008");
    // zeroPay is false here, so pay comes from the file.
    EXPECT_EQ(maria.value("VaJaneiroEmpregado"), "000250000");  // the option is off
    EXPECT_EQ(maria.value("InSindicalizadoVinculo"), "1");
}

TEST_F(AnalyserLoad, PreviousYearPayIsZeroedOnRequest) {
    AnalyseOptions options;
    options.previousYear = true;
    options.zeroPay = true;
    ASSERT_EQ(AnalyseBytes(data(), previousYearFile(), options).result, declfile::kAnaliseSemErro);
    const auto maria = vinc("10000000001");
    EXPECT_EQ(maria.value("VaSalContratualEmpregado"), "000000000");
    EXPECT_EQ(maria.value("VaJaneiroEmpregado"), "000000000");
    EXPECT_EQ(maria.value("VaAvisoPrevioEmpregado"), "000000000");
    EXPECT_EQ(maria.value("Me13AdiantamentoEmpregado"), "00");
    EXPECT_EQ(maria.value("VaGlobalFerias"), "00000000");
    EXPECT_EQ(maria.value("VaGlobalSindical"), "00000000");
    // With zeroPay, pay values become zeros, several codes become empty, and this flag becomes
    // "2". The checks below show which fields the file still supplies.
    EXPECT_EQ(maria.value("InSindicalizadoVinculo"), "2");
    EXPECT_EQ(maria.value("CoDeficienteFisico"), "");
    EXPECT_EQ(maria.value("InDeficienteFisico"), "");
    EXPECT_EQ(maria.value("CoMotivoPrimAfas"), "");
    EXPECT_EQ(maria.value("QtDiasAfas"), "");
    EXPECT_EQ(maria.value("CoCNPJSindical"), "");
    EXPECT_EQ(maria.value("HoTrabalhadasJaneiro"), "");
    // Identity, dates, codes and the permit come from the file.
    EXPECT_EQ(maria.value("NoEmpregado"), QStringLiteral("MARIA JOSÉ DE SOUZA"));
    EXPECT_EQ(maria.value("DaAdmissaoEmpregado"), "01032005");
    EXPECT_EQ(maria.value("CoCbo"), "111105");
    EXPECT_EQ(maria.value("InAlvaraEmpregado"), "2");

    // The base year's file is not another year: nothing is zeroed.
    options.previousYear = false;
    // zeroPay acts only with previousYear, so the base year's pay stays.
    ASSERT_EQ(AnalyseBytes(data(), valid, options).result, declfile::kAnaliseSemErro);
    EXPECT_EQ(vinc("10000000001").value("VaJaneiroEmpregado"), "000250000");
}

TEST_F(AnalyserLoad, YearMustMatchTheLayout) {
    AnalyseOptions previous;
    previous.previousYear = true;
    // A base-year file read with the earlier layout and an earlier file read with the base layout
    // both give finding 1911.
    EXPECT_EQ(AnalyseBytes(data(), valid, previous).result, declfile::kAnaliseComErro);
    EXPECT_EQ(ReadFindings(data()).value(0).coMsg, "1911");
    EXPECT_EQ(AnalyseBytes(data(), previousYearFile()).result, declfile::kAnaliseComErro);
    EXPECT_EQ(ReadFindings(data()).value(0).coMsg, "1911");
    // The analysis's own base year is the one expected.
    AnalyseOptions other;
    other.baseYear = 2010;
    EXPECT_EQ(AnalyseBytes(data(), valid, other).result, declfile::kAnaliseComErro);
    // The finding holds the file's year as its content and the run's year as AnBase.
    EXPECT_EQ(ReadFindings(data()).value(0).conteudo, "2009");
    EXPECT_EQ(ReadFindings(data()).value(0).anBase, "2010");
}

TEST_F(AnalyserLoad, OneAnalyserRunsManyAnalyses) {
    // One analyser runs a previous-year run, a failing run and a clean run. The last run must load
    // the base-year layout and data with no state carried over.
    declfile::TAnaliseEstrutura analyser;
    AnalyseOptions options;
    options.analyser = &analyser;
    options.previousYear = true;
    EXPECT_EQ(AnalyseBytes(data(), previousYearFile(), options).result, declfile::kAnaliseSemErro);
    options.previousYear = false;
    QByteArray bad = valid;
    // Record 4 is A's second contract, and byte 23 is changed to make the run fail.
    Put(bad, 4, 23, "3");
    EXPECT_EQ(AnalyseBytes(data(), bad, options).result, declfile::kAnaliseComErro);
    const Outcome o = AnalyseBytes(data(), valid, options);
    EXPECT_EQ(o.result, declfile::kAnaliseSemErro);
    EXPECT_EQ(o.establishments, 3);
    EXPECT_EQ(emp(kInscricaoA).value("AnBase"), "2009");
    // This checks a header slot of the layout the analyser holds after the three runs.
    EXPECT_EQ(analyser.Layout().Tipo0.Slot(26).Length, 8);
}

TEST_F(AnalyserLoad, InterruptAnsweredNoGoesOn) {
    ScriptedMessages boxes;
    boxes.answer("mrNo");
    declfile::TAnaliseEstrutura analyser;
    TestHost host;
    host.onPump = [&](int n) {
        // Cancel on the fifth pump makes the run ask once. Answering No lets it finish with all
        // four contracts.
        if (n == 5) analyser.Cancel();
    };
    AnalyseOptions options;
    options.analyser = &analyser;
    options.host = &host;
    const Outcome o = AnalyseBytes(data(), valid, options);
    EXPECT_EQ(o.result, declfile::kAnaliseSemErro);
    EXPECT_EQ(o.contracts, 4);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().at(0), "Deseja interromper?");
}

TEST_F(AnalyserLoad, InterruptAnsweredYesRemovesTheWorkingTables) {
    ScriptedMessages boxes;
    boxes.answer("mrYes");
    declfile::TAnaliseEstrutura analyser;
    TestHost host;
    host.onPump = [&](int n) {
        if (n == 5) analyser.Cancel();
    };
    AnalyseOptions options;
    options.analyser = &analyser;
    options.host = &host;
    // keepCopy is on so that the check below shows an interrupted run removes the copy anyway.
    options.keepCopy = true;
    const Outcome o = AnalyseBytes(data(), valid, options);
    EXPECT_EQ(o.result, declfile::kAnaliseInterrompida);
    // The stop can come anywhere in the load, so any count from 0 to 3 is accepted.
    EXPECT_GE(o.establishments, 0);
    EXPECT_LE(o.establishments, 3);
    EXPECT_FALSE(WorkTablesExist(data()));
    EXPECT_FALSE(QFile::exists(QDir(data()).filePath(declfile::kAnalysisCopyName)));
    EXPECT_TRUE(ReadFindings(data()).isEmpty());
}

// A copy that fails is not a clean analysis: the caller gets a result of its
// own and no working tables.
TEST_F(AnalyserLoad, FailedCopyIsADistinctFailure) {
    // This earlier run leaves working tables. The failed copy below must leave no findings.
    ASSERT_EQ(AnalyseBytes(data(), valid).result, declfile::kAnaliseSemErro);  // tables of an earlier run
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    declfile::TAnaliseEstrutura analyser;
    TestHost host;
    // -7 in both shows that a failed copy leaves the out-parameters untouched.
    int establishments = -7, contracts = -7;
    const QString missing = QDir(program.path()).filePath("naoexiste.dec");
    const int result = analyser.AnalyseFile(missing, 2009, host, data(), false, establishments, contracts, false);
    EXPECT_EQ(result, declfile::kAnaliseFalhaCopia);
    EXPECT_NE(result, declfile::kAnaliseSemErro);
    EXPECT_EQ(establishments, -7);
    EXPECT_EQ(contracts, -7);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
    EXPECT_EQ(boxes.texts().at(0), QStringLiteral("Ocorreu erro na cópia do arquivo ") + missing);
    EXPECT_FALSE(QFile::exists(QDir(data()).filePath(declfile::kAnalysisCopyName)));
    EXPECT_TRUE(ReadFindings(data()).isEmpty());
}

TEST_F(AnalyserLoad, ControlBytesInAFieldReadAsBlanks) {
    ASSERT_EQ(AnalyseBytes(data(), valid).result, declfile::kAnaliseSemErro);
    const QString name = emp(kInscricaoA).value("NoRazaoEstabelecimento");
    ASSERT_GE(name.size(), 8);
    // A NUL no longer cuts the value short: it is a blank, as a tab is.
    for (const char* bytes : {"\0", "\t", "\x1f"}) {
        QByteArray f = valid;
        // The name starts at column 24, so column 27 is its fourth character.
        Put(f, 2, 24 + 3, QByteArray(bytes, 1));
        ASSERT_EQ(AnalyseBytes(data(), f).result, declfile::kAnaliseSemErro) << int(bytes[0]);
        QString expected = name;
        expected[3] = QLatin1Char(' ');
        EXPECT_EQ(emp(kInscricaoA).value("NoRazaoEstabelecimento"), expected) << int(bytes[0]);
    }
}

TEST(AnalyserFieldReader, ReadsWithinTheRecordAndBlanksControlBytes) {
    // The record is 7 bytes: A, B, NUL, C, 0xE9, CR, LF. NUL, CR and LF read as blanks, and 0xE9
    // reads as é. Start 6 with length 10 gives only the two bytes left. Start 8 is past the end,
    // and start 0 gives nothing.
    const QByteArray record("AB\0C\xE9\r\n", 7);
    auto field = [](int start, int length) {
        declfile::TArquivo d;
        d.Start = start;
        d.Length = length;
        return d;
    };
    struct {
        int start, length;
        QString text;
    } cases[] = {
        {1, 4, QStringLiteral("AB C")},
        {5, 3, QString::fromUtf8("é  ")},
        {6, 10, QStringLiteral("  ")},  // cut where the record ends
        {8, 2, QString()},              // starts past it
        {0, 2, QString()},              // an empty descriptor
    };
    for (const auto& c : cases)
        EXPECT_EQ(declfile::FieldText(record.constData(), int(record.size()), field(c.start, c.length)), c.text)
            << c.start << "," << c.length;
}

// A field taken as its bytes is exactly a field FieldText takes as it
// stands: every byte value, at every place of a field longer than a word.
TEST(AnalyserFieldReader, PlainBytesAreTakenOnlyWhereTheTextIsTakenAsItStands) {
    declfile::TArquivo d;
    d.Start = 2;
    // A 19-byte field at column 2 gets each of the 256 byte values at each of its positions. Bytes
    // 32 to 127 must be plain, and a plain slice read as Latin-1 must equal FieldText.
    d.Length = 19;
    for (int b = 0; b < 256; ++b)
        for (int at = 0; at < d.Length; ++at) {
            QByteArray record(24, 'a');
            record[d.Start - 1 + at] = char(b);
            const QByteArrayView slice = declfile::FieldSlice(record.constData(), int(record.size()), d);
            const bool expectPlain = b >= 32 && b < 0x80;
            ASSERT_EQ(declfile::IsPlainText(slice), expectPlain) << b << " at " << at;
            if (expectPlain)
                ASSERT_EQ(QString::fromLatin1(slice), declfile::FieldText(record.constData(), int(record.size()), d));
        }
}

// What an analysis made in the data folder (the writer's receipt tables of
// the fixture are not its own).
// Beside the tables, and in the own folders of every copy; relative to the data folder.
QStringList MadeByARun(const QString& dataFolder) {
    const QDir data(dataFolder);
    auto ofARun = [](const QString& name) {
        // Names are compared in lower case. They count as a run's when they start with te8 but not
        // te8pro, contain "journal", or equal the copy's name.
        const QString n = name.toLower();
        return !n.startsWith("te8pro") &&
               (n.startsWith("te8") || n.contains("journal") || n == declfile::kAnalysisCopyName.toLower());
    };
    QStringList made;
    for (const QString& name : data.entryList(QDir::Files | QDir::Hidden))
        if (ofARun(name)) made << name;
    // Every own folder is searched, including subfolders, and each path is given relative to the
    // data folder.
    for (QDirIterator it(db::OwnFoldersParent(dataFolder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        if (ofARun(QFileInfo(it.next()).fileName())) made << data.relativeFilePath(it.filePath());
    return made;
}

TEST_F(AnalyserLoad, OnlyARegularFileIsAnalysedAndNothingIsCopiedOtherwise) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("pasta.dec");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = dir.filePath("canal.dec");
    // A named pipe with mode 0600. This case and /dev/zero must be refused before any open could
    // block or read without end.
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    // A link at the file's own name, even to a declaration, leads elsewhere:
    // in a folder others write, to what this user may not choose.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("Zuvo2009_outra.dec");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(valid), valid.size());
    }
    const QString link = dir.filePath("atalho.dec");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    struct {
        QString path;
        QString what;
    } cases[] = {
        {folder, "é uma pasta"},
        {fifo, "é um dispositivo ou um canal de comunicação"},  // opening it would wait forever
        {"/dev/zero", "é um dispositivo ou um canal de comunicação"},  // it would never end
        {link, "é um atalho (link)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        declfile::TAnaliseEstrutura analyser;
        TestHost host;
        int establishments = -1, contracts = -1;
        // Each path gives the copy failure and exactly one box that names the kind of file, and no
        // file of a run is made.
        EXPECT_EQ(analyser.AnalyseFile(c.path, 2009, host, data(), false, establishments, contracts, false),
                  declfile::kAnaliseFalhaCopia);
        EXPECT_EQ(boxes.texts(), QStringList{"O arquivo \"" + QDir::toNativeSeparators(c.path) +
                                              "\" não pode ser analisado: " + c.what + ", e não um arquivo."});
        EXPECT_TRUE(MadeByARun(data()).isEmpty()) << MadeByARun(data()).join(" ").toStdString();
    }
}

// The input is opened once: what another user puts at its name once the
// first block is copied (a pipe, a link to an endless device or to another
// file) is neither waited on nor read, and the rest of the copy comes from
// the file that was checked. The run goes in a child bounded in time and
// memory, so that a wait is told.
TEST_F(AnalyserLoad, WhatIsPutAtTheInputsNameDuringTheRunIsNeitherWaitedOnNorRead) {
    // The whole run gives the outcome that every swapped run must match.
    const QByteArray input = fileWithContracts(100);  // more than one block, so that the copy is made in two
    const Outcome whole = AnalyseBytes(data(), input);
    ASSERT_EQ(whole.result, declfile::kAnaliseSemErro);
    QTemporaryDir dir, elsewhere;
    const QString other = elsewhere.filePath("Zuvo2009_outra.dec");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(valid), valid.size());
    }
    const struct {
        const char* what;
        QString leadsTo;  // empty: a pipe
    } cases[] = {
        {"a pipe", QString()},
        {"a link to an endless device", QStringLiteral("/dev/zero")},
        {"a link to another declaration", other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("Zuvo2009_teste.dec");
        const QString planted = dir.filePath("planted");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(input), input.size());
        }
        const QByteArray at = QFile::encodeName(planted);
        // The pipe or link is made beside the input, ready to be renamed over it.
        ASSERT_EQ(c.leadsTo.isEmpty() ? ::mkfifo(at.constData(), 0600)
                                      : ::symlink(QFile::encodeName(c.leadsTo).constData(), at.constData()),
                  0);
        // RunBoundedStep runs this in a child with limits on time and memory. ended is false when
        // the child does not finish, and passed holds the lambda's result.
        const BoundedStep run = RunBoundedStep([&] {
            TestHost host;
            bool swapped = false;
            // The first progress past 0 comes once the first block is copied.
            host.onPump = [&](int) {
                // The swap happens once, at the first pump whose last position is past 0.
                if (swapped || host.positions.isEmpty() || host.positions.last() == 0) return;
                swapped = ::rename(at.constData(), QFile::encodeName(path).constData()) == 0;
            };
            declfile::TAnaliseEstrutura analyser;
            int establishments = -1, contracts = -1;
            const int result = analyser.AnalyseFile(path, 2009, host, data(), false, establishments, contracts, false);
            return swapped && result == whole.result && establishments == whole.establishments &&
                   contracts == whole.contracts;
        });
        EXPECT_TRUE(run.ended) << "waited on what was put there, or read it without end";
        EXPECT_TRUE(run.passed) << "read what was put there";
        // Both names are removed, so the next case starts from a fresh input and a fresh planted
        // file.
        QFile::remove(path);
        QFile::remove(planted);
    }
}

TEST_F(AnalyserLoad, InputLargerThanTheRoomInTheDataFolderIsRefusedBeforeTheCopy) {
    // An 8 MiB file system is mounted over the data folder. Without the right to mount, the test
    // is skipped.
    SmallDisk dados(data(), 8 << 20);
    if (!dados.mounted()) GTEST_SKIP() << "no right to mount a small file system";
    // 1500 extra contracts give 1509 records × 552 bytes = 832968 bytes.
    const QByteArray big = fileWithContracts(1500);  // about 830 KB
    // 2 MiB free is too little for this input, so the run must refuse it before copying.
    dados.leaveFree(2 << 20);
    ScriptedMessages boxes;
    boxes.acceptOkBoxes();
    EXPECT_EQ(AnalyseBytes(data(), big).result, declfile::kAnaliseFalhaCopia);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith("Não há espaço suficiente na pasta de dados \"" +
                                                QDir::toNativeSeparators(data()) + "\""))
        << boxes.texts().at(0).toStdString();
    EXPECT_TRUE(MadeByARun(data()).isEmpty()) << MadeByARun(data()).join(" ").toStdString();
    // With the room the run needs, the same file is analysed.
    dados.release();
    // After release, the free room covers AnalysisSpaceNeeded, so the same file loads.
    ASSERT_GE(dados.freeBytes(), declfile::AnalysisSpaceNeeded(big.size()));
    EXPECT_EQ(AnalyseBytes(data(), big).result, declfile::kAnaliseSemErro);
}

// A file of gigabytes, sparse so that it costs nothing: refused at its first
// record, or by its size once that record passes, before it is copied and
// without asking for room for the whole of it.
TEST_F(AnalyserLoad, AHugeFileIsRefusedAtItsFirstRecordOrItsSizeWithoutBeingCopied) {
    constexpr qint64 kHuge = qint64(6) << 30;
    // The boxes below expect 552,000,000 bytes as this limit for step 552, so most + 1 is
    // 552,000,001.
    const qint64 most = declfile::MaxDeclarationBytes(552);
    struct {
        const char* name;
        QByteArray start;
        qint64 size;
        int result;
        QString box;  // the start of the one box shown, or none
    } cases[] = {
        {"zeros from the start", {}, kHuge, declfile::kAnaliseComErro, {}},
        {"a valid header, then zeros", valid.left(552), kHuge, declfile::kAnaliseFalhaCopia,
         "\" não pode ser analisado: tem 6.442.450.944 bytes, mais do que uma declaração pode ter (552.000.000 bytes"},
        {"one byte more than the layout allows", valid.left(552), most + 1, declfile::kAnaliseFalhaCopia,
         "\" não pode ser analisado: tem 552.000.001 bytes"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("enorme.dec");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(c.start), c.start.size());
            // resize extends the file without writing it, so the gigabytes cost no disk.
            ASSERT_TRUE(f.resize(c.size));
        }
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        declfile::TAnaliseEstrutura analyser;
        TestHost host;
        int establishments = 0, contracts = 0;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(analyser.AnalyseFile(path, 2009, host, data(), false, establishments, contracts, false), c.result);
        // A limit of 5 s shows that the file is neither copied nor read through.
        EXPECT_LT(clock.elapsed(), 5000) << "ms to refuse it";
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('\n').toStdString();
            const auto findings = ReadFindings(data());
            ASSERT_EQ(findings.size(), 1);
            EXPECT_EQ(findings[0].coMsg, "1922");
        } else {
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_TRUE(boxes.texts().at(0).startsWith("O arquivo \"" + QDir::toNativeSeparators(path) + c.box))
                << boxes.texts().at(0).toStdString();
            EXPECT_TRUE(MadeByARun(data()).isEmpty()) << MadeByARun(data()).join(" ").toStdString();
        }
        EXPECT_FALSE(QFile::exists(QDir(data()).filePath(declfile::kAnalysisCopyName)));
    }
}

TEST_F(AnalyserLoad, DataFolderFillingDuringTheLoadLeavesNothingOfTheRun) {
    // A 16 MiB file system is mounted over the data folder. Without the right to mount, the test
    // is skipped.
    SmallDisk dados(data(), 16 << 20);
    if (!dados.mounted()) GTEST_SKIP() << "no right to mount a small file system";
    const QByteArray big = fileWithContracts(1500);
    const qint64 before = dados.freeBytes();
    TestHost host;
    host.onPump = [&](int n) {
        if (n == 200) dados.leaveFree(0);  // someone else fills the disk meanwhile
    };
    AnalyseOptions options;
    options.host = &host;
    // The database error escapes AnalyseBytes, yet the run's files must still be gone.
    EXPECT_THROW(AnalyseBytes(data(), big, options), db::DbError);
    EXPECT_TRUE(MadeByARun(data()).isEmpty()) << MadeByARun(data()).join(' ').toStdString();
    dados.release();
    // The free room must return to its first value, so the run holds no space once it ends.
    EXPECT_EQ(dados.freeBytes(), before);
}

TEST_F(AnalyserLoad, CopyShowsItsProgressAndCanBeInterrupted) {
    // 400 extra contracts give 409 × 552 bytes, enough for several copy blocks.
    const QByteArray big = fileWithContracts(400);  // several copy blocks
    ScriptedMessages boxes;
    boxes.answer("mrYes");
    declfile::TAnaliseEstrutura analyser;
    TestHost host;
    host.onPump = [&](int n) {
        // Cancel on the first pump falls within the copy. Answering Yes stops the run there.
        if (n == 1) analyser.Cancel();
    };
    AnalyseOptions options;
    options.analyser = &analyser;
    options.host = &host;
    EXPECT_EQ(AnalyseBytes(data(), big, options).result, declfile::kAnaliseInterrompida);
    EXPECT_EQ(boxes.texts(), QStringList{"Deseja interromper?"});
    ASSERT_FALSE(host.positions.isEmpty());
    // The copy stage only reports positions up to 8, so the last one stays within that.
    EXPECT_LE(host.positions.last(), 8);  // stopped within the copy's share
    EXPECT_TRUE(MadeByARun(data()).isEmpty()) << MadeByARun(data()).join(" ").toStdString();
}

TEST_F(AnalyserLoad, RoomNeededCoversWhatARunTakesAndNotMuchMore) {
    // Every contract fills each field and finds each description: the
    // heaviest rows a file can load.
    for (const int contracts : {1500, 12000}) {
        SCOPED_TRACE(contracts);
        const QByteArray big = fileWithContracts(contracts);
        // The designated initializer turns on keepCopy, so the copy counts in the room used.
        ASSERT_EQ(AnalyseBytes(data(), big, {.keepCopy = true}).result, declfile::kAnaliseSemErro);
        // The copy and the tables at the end of the commit: the most the run holds.
        qint64 used = 0;
        // used sums every file of the run at its end: the copy and the working tables with their
        // companions.
        for (const QString& name : MadeByARun(data())) used += QFileInfo(QDir(data()).filePath(name)).size();
        const qint64 needed = declfile::AnalysisSpaceNeeded(big.size());
        EXPECT_GE(needed, used);
        // A run that fits is not refused for a wide guess.
        EXPECT_LE(needed, used + used / 10 + (qint64(1) << 20)) << needed << " asked, " << used << " used";
        // Removing the kept copy lets the next size count only its own.
        QFile::remove(QDir(db::OwnFolder(data())).filePath(declfile::kAnalysisCopyName));
    }
}

TEST_F(AnalyserLoad, WorkTablesHaveTheDeclarationColumnsAndTheAnalyserKey) {
    ASSERT_EQ(AnalyseBytes(data(), valid).result, declfile::kAnaliseSemErro);
    auto database = db::Database::forFolder(data());
    const db::TableDef vincDef = database->tableDef("Te8vinc.db");
    const db::TableDef bd8 = database->tableDef("Bd8vinc.DB");
    // The working table has as many columns as the declaration's contract table.
    ASSERT_EQ(vincDef.fields.size(), bd8.fields.size());
    ASSERT_NE(vincDef.primaryIndex(), nullptr);
    EXPECT_EQ(vincDef.primaryIndex()->name, "Te8vinc");
    // NuSequencialRegistro ends the key, so two contracts alike in every other key field still get
    // rows of their own.
    EXPECT_EQ(vincDef.primaryIndex()->fields, QStringLiteral("AnBase;CoCgcCeiEstabelecimento;NuPrefixoEstabelecimento;"
                                                             "CoPisPasepEmpregado;DaAdmissaoEmpregado;NoEmpregado;"
                                                             "NuSequencialRegistro")
                                                  .split(';'));
    const db::TableDef empDef = database->tableDef("Te8emp.db");
    ASSERT_NE(empDef.primaryIndex(), nullptr);
    EXPECT_EQ(empDef.primaryIndex()->fields.size(), 3);
    // The responsible table has no index at all.
    EXPECT_TRUE(database->tableDef("Te8resp.db").indexes.isEmpty());
}

// ---- buffer routines -------------------------------------------------------

TEST(AnalyserBufferRoutines, LineEndKinds) {
    // Kind 1 is CR LF and kind 2 is LF CR. Kind 3 is a CR followed by anything else, and kind 4 is
    // an LF followed by anything else. Any other pair gives 0.
    struct {
        const char* bytes;
        int kind;
    } cases[] = {{"\r\n", 1}, {"\n\r", 2}, {"\r\r", 3}, {"\rA", 3}, {"\n\n", 4}, {"\nA", 4}, {"A\r", 0}, {"AB", 0}};
    for (const auto& c : cases) EXPECT_EQ(declfile::LineEndKind(c.bytes, 2), c.kind) << c.bytes;
    // The third argument is the kind expected at the buffer's end. Kind 0 accepts a buffer with no
    // line end.
    EXPECT_TRUE(declfile::HasLineEnd("xx\r\n", 4, 1));
    EXPECT_FALSE(declfile::HasLineEnd("xx\n\r", 4, 1));
    EXPECT_TRUE(declfile::HasLineEnd("xx\n", 3, 4));
    EXPECT_TRUE(declfile::HasLineEnd("xxx", 3, 0));
}

TEST(AnalyserBufferRoutines, SlicesAndBytes) {
    const char text[] = "12a4\x01\r";
    // Positions are 1-based. A zero length counts as all digits.
    EXPECT_TRUE(declfile::IsAllDigitBytes(text, 1, 2));
    EXPECT_TRUE(declfile::IsAllDigitBytes(text, 1, 0));
    EXPECT_EQ(declfile::FirstNonDigit(text, 1, 4), 3);
    // When every byte checked is a digit, the result is one past the range: 1 + 2 = 3.
    EXPECT_EQ(declfile::FirstNonDigit(text, 1, 2), 3);
    EXPECT_EQ(declfile::FirstNonPrintable(text, 1, 6), 5);
    EXPECT_TRUE(declfile::HasLineBreak(text, 1, 6));
    // The CR is the sixth byte, so five bytes do not reach it.
    EXPECT_FALSE(declfile::HasLineBreak(text, 1, 5));
    // The earlier of the two breaks, whichever comes first, counted from the start given.
    EXPECT_EQ(declfile::FirstLineBreak("ab\ncd\ref", 1, 8), 3);
    EXPECT_EQ(declfile::FirstLineBreak("ab\rcd\nef", 1, 8), 3);
    // Starting at 4 sees "cd\nef", where the LF is third. A range with no break gives its length
    // plus 1.
    EXPECT_EQ(declfile::FirstLineBreak("ab\rcd\nef", 4, 5), 3);
    EXPECT_EQ(declfile::FirstLineBreak("abcdef\n", 1, 6), 7);
    EXPECT_EQ(declfile::FirstLineBreak("abc", 1, 0), 1);
    // The copy stops at the NUL. A start of 0 or a length of 257 gives an empty array.
    EXPECT_EQ(declfile::CopyFromBuffer("abc\0def", 2, 5), QByteArray("bc"));
    EXPECT_EQ(declfile::CopyFromBuffer("abcdef", 0, 3), QByteArray());
    EXPECT_EQ(declfile::CopyFromBuffer("abcdef", 1, 257), QByteArray());
    EXPECT_EQ(declfile::ByteToHex(0x0d), "0D");
    EXPECT_EQ(declfile::PrintableOrHex('\r', true), "0D(hexadecimal)");
    EXPECT_EQ(declfile::PrintableOrHex('\r', false), "0D");
    EXPECT_EQ(declfile::PrintableOrHex(0xC9, true), QStringLiteral("É"));  // accented letters print
    EXPECT_EQ(declfile::PrintableOrHex(0xA4, true), "A4(hexadecimal)");     // a currency sign does not
    char buf[4] = {'a', 'b', 'c', 'd'};
    // Starting at 1-based position 2, two bytes are set to 'z'.
    declfile::FillBuffer(buf, 2, 2, 'z');
    EXPECT_EQ(QByteArray(buf, 4), QByteArray("azzd"));
}

// ---- a run killed half way ---------------------------------------------------

TEST(CrashChild, DISABLED_Analysis) {
    // The DISABLED_ prefix keeps normal runs off this test. It is meant for KillAtEveryStep's
    // child, and anywhere else it skips itself.
    if (!InCrashChild()) GTEST_SKIP();
    declfile::TAnaliseEstrutura analyser;
    TestHost host;
    int establishments = 0, contracts = 0;
    ASSERT_EQ(analyser.AnalyseFile(AppPaths::programFolder() + "entrada.dec", 2009, host, AppPaths::dataFolder(),
                                   false, establishments, contracts, false),
              declfile::kAnaliseSemErro);
}

TEST(AnalyserCrash, KilledAtAnyStepLeavesNothingOfTheRunAfterTheNextStart) {
    QByteArray file;
    {
        // A program of its own writes the input file, so each step's folder starts with only the
        // seeded declaration tables.
        TempProgramWithModules source;
        SeedDeclaration(source.dataFolder());
        file = WriteFile(source.dataFolder(), false);
    }
    std::unique_ptr<TempProgramFolder> program;
    QMap<QString, QByteArray> tables;
    // The declaration tables' bytes before each step, compared after the next start to show the
    // run never touched them.
    auto declarationTables = [&] {
        QMap<QString, QByteArray> m;
        for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
            QFile f(AppPaths::findNoCase(AppPaths::dataFolder(), t));
            m[t] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        return m;
    };
    int withDebris = 0;
    const int steps = KillAtEveryStep(
        "CrashChild.DISABLED_Analysis", "db.",
        [&] {
            // Each step gets a fresh program folder and the same input file.
            program.reset();
            program = std::make_unique<TempProgramFolder>();
            QFile f(program->path() + "entrada.dec");
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(file);
            tables = declarationTables();
            return program->path();
        },
        [&](int, const QString&) {
            // This counts steps whose kill left files of the run before the next start cleans
            // them.
            withDebris += !MadeByARun(AppPaths::dataFolder()).isEmpty();
            ScriptedMessages boxes;
            NextStart start;
            // The next start must succeed, remove every file of the run and every "*.new" file,
            // and leave the declaration tables byte for byte.
            ASSERT_EQ(start.outcome(), StartOutcome::Started);
            EXPECT_TRUE(MadeByARun(AppPaths::dataFolder()).isEmpty())
                << MadeByARun(AppPaths::dataFolder()).join(' ').toStdString();
            EXPECT_EQ(QDir(AppPaths::dataFolder()).entryList({"*.new"}, QDir::Files | QDir::Hidden), QStringList{});
            EXPECT_EQ(declarationTables(), tables);
        },
        400, 7);  // the analyser's hundred or so writes, syncs and deletions, in steps of seven
    EXPECT_GT(steps, 10);
    // Debris at every step means the cleanup on the next start was tried each time.
    EXPECT_EQ(withDebris, steps);
}

