/*
 * Tests the list helpers that build fixed-column text lines for establishments (ta8Empresa) and
 * employment contracts (ta8Empreg), fill combos and check lists with them, and keep each line's
 * full key beside the shortened text. CollectCheckedLines copies the ticked lines, cut to 65
 * characters, together with their keys. RecoverInterruptedOperation reports and clears an
 * establishment's InOpcaoAberta marker. The fixture opens both tables and offers builders that
 * append rows for base year 2009, plus a reader for the marker.
 */
#include "platform/db/Query.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugFuncoes.h"
#include "shell/ugListasAssistente.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/ScriptedMessages.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

struct ListasFixture : ::testing::Test {
    TempProgramWithModules program;
    // Both tables are opened here, since the builders append to them and marker() looks rows up by
    // key.
    ListasFixture() {
        dmEntradaDados->ta8Empresa.Open();
        dmEntradaDados->ta8Empreg.Open();
    }
    // semEmpregados goes into InZuvoNegEstabelecimento. "1" marks a declaration without employees,
    // which the combo leaves out when given 'N'.
    void establishment(const QString& cnpj, const QString& type, const QString& prefix, const QString& name,
                       const QString& semEmpregados = "0", const QString& marker = QString()) {
        AppendRow(dmEntradaDados->ta8Empresa,
                  {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", cnpj}, {"InInscrEstabelecimento", type},
                   {"NuPrefixoEstabelecimento", prefix}, {"NoRazaoEstabelecimento", name},
                   {"InZuvoNegEstabelecimento", semEmpregados}, {"InOpcaoAberta", marker}});
    }
    // Every contract gets prefix "01" and, by default, the first establishment's CNPJ.
    void contract(const QString& pis, const QString& admissao, const QString& name, const QString& seq,
                  const QString& cnpj = "11222333000181") {
        AppendRow(dmEntradaDados->ta8Empreg,
                  {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", cnpj},
                   {"NuPrefixoEstabelecimento", "01"}, {"CoPisPasepEmpregado", pis},
                   {"DaAdmissaoEmpregado", admissao}, {"NoEmpregado", name}, {"NuSequencialRegistro", seq}});
    }
    QString marker(const QString& cnpj) {
        db::Table& t = dmEntradaDados->ta8Empresa;
        // The lookup is by year, inscription and prefix "01". A missing row fails the expectation
        // and reads whatever record is current.
        EXPECT_TRUE(t.FindKey({"2009", cnpj, "01"}));
        return t.FieldByName("InOpcaoAberta").AsString();
    }
};

}  // namespace

// Type "1" formats a CNPJ (18 characters) and type "3" a CEI from the last 12 digits (14
// characters, padded to 18). Two blanks follow, so the prefix always starts at zero-based index
// 20.
TEST_F(ListasFixture, EstablishmentLinesPutThePrefixInColumn21) {
    const QString cnpj = EstablishmentLine({"2009", "11222333000181", "01"}, "1", "EMPRESA CNPJ");
    const QString cei = EstablishmentLine({"2009", "00123456789012", "02"}, "3", "OBRA CEI");
    EXPECT_EQ(cnpj, "11.222.333/0001-81  01  EMPRESA CNPJ");
    EXPECT_EQ(cei, "12345.67890-12      02  OBRA CEI");
    EXPECT_EQ(cnpj.mid(20, 2), "01");
    EXPECT_EQ(cei.mid(20, 2), "02");
}

// The writing, amendment and import pages' line: the name padded or cut to
// columns 25 to 54, the contract count after two blanks.
TEST_F(ListasFixture, TickLinesGiveTheNameThirtyColumnsAndEndWithTheCount) {
    // Worked cut: "CONSTRUTORA DE OBRAS E SERVICOS GERAIS" keeps its first 30 characters,
    // "CONSTRUTORA DE OBRAS E SERVICO". "LOJA" is padded with blanks to the same 30.
    const struct {
        EstablishmentKey key;
        const char* type;
        QString name, contracts, line;
    } cases[] = {
        {{"2009", "11222333000181", "01"}, "1", "LOJA", "000003",
         "11.222.333/0001-81  01  LOJA                            000003"},
        {{"2009", "123456789012", "AB"}, "3", "CONSTRUTORA DE OBRAS E SERVICOS GERAIS", "000120",
         "12345.67890-12      AB  CONSTRUTORA DE OBRAS E SERVICO  000120"},
    };
    for (const auto& c : cases) EXPECT_EQ(EstablishmentTickLine(c.key, c.type, c.name, c.contracts), c.line);
}

TEST_F(ListasFixture, ComboLeavesOutDeclarationsWithoutEmployeesWhenAsked) {
    establishment("11222333000181", "1", "01", "COM EMPREGADOS");
    establishment("11444777000161", "1", "01", "SEM EMPREGADOS", "1");
    QComboBox combo;
    // The stale item must go: filling replaces the combo's contents rather than adding to them.
    combo.addItem("velho");
    FillEstablishmentCombo(&combo, "2009", 'N');
    ASSERT_EQ(combo.count(), 1);
    EXPECT_TRUE(combo.itemText(0).endsWith("COM EMPREGADOS"));
    EXPECT_EQ(LineEstablishment(&combo, 0), (EstablishmentKey{"2009", "11222333000181", "01"}));
    FillEstablishmentCombo(&combo, "2009", 'S');
    EXPECT_EQ(combo.count(), 2);
    // A year with no rows leaves the combo empty.
    FillEstablishmentCombo(&combo, "2010", 'S');
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(ListasFixture, CheckListOrdersByKeyOrByName) {
    establishment("11444777000161", "1", "01", "ALFA");
    establishment("11222333000181", "1", "01", "BETA");
    QListWidget list;
    // '0' orders by key, and 11222333000181 sorts before 11444777000161, so BETA comes first. '1'
    // orders by name, putting ALFA first. New items come unticked.
    FillEstablishmentCheckList(&list, "2009", 'S', '0');
    ASSERT_EQ(list.count(), 2);
    EXPECT_TRUE(list.item(0)->text().endsWith("BETA"));
    FillEstablishmentCheckList(&list, "2009", 'S', '1');
    EXPECT_TRUE(list.item(0)->text().endsWith("ALFA"));
    EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
}

TEST_F(ListasFixture, CollectedByNameLinesKeepTheContractKey) {
    // Two contracts that the 65-character lines cannot tell apart: the same
    // long name, a PIS/PASEP of zeros and different admission dates.
    const QString name = "MARIA DA CONCEICAO DOS SANTOS OLIVEIRA PEREIRA SILVA";  // 52 characters
    ASSERT_EQ(name.size(), 52);
    contract("00000000000", "01022009", name, "000001");
    contract("00000000000", "15062009", name, "000002");
    contract("12345678901", "01012009", "ANA", "000003");
    QListWidget list;
    // '1' puts the name first. The 80-character line keeps the admission date, but the
    // 65-character cut keeps only the 52-character name, two blanks and 11 characters of the
    // formatted PIS/PASEP.
    FillEmployeeCheckList(&list, {"2009", "11222333000181", "01"}, '1');
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->text().size(), 80);
    for (int i = 0; i < list.count(); ++i) list.item(i)->setCheckState(i == 0 ? Qt::Unchecked : Qt::Checked);

    CheckedLines lines;
    // Returns how many lines were collected; the unticked first line is skipped.
    EXPECT_EQ(CollectCheckedLines(&list, lines), 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.Line(0).size(), 65);
    EXPECT_TRUE(lines.Line(0).endsWith(name + "  000.00000.0"));
    EXPECT_EQ(lines.Line(0), lines.Line(1));  // what the cut loses...
    EXPECT_NE(lines.Key(0), lines.Key(1));    // ...the key keeps
    // Key layout: year, inscription, prefix, PIS/PASEP, admission, name and sequence, then four
    // empty entries.
    EXPECT_EQ(lines.Key(0),
              QStringList({"2009", "11222333000181", "01", "00000000000", "01022009", name, "000001", "", "", "", ""}));
    EXPECT_EQ(lines.Key(1).at(4), "15062009");
}

TEST_F(ListasFixture, ARefilledListKeysEachLineByItsOwnFill) {
    establishment("11222333000181", "1", "01", "BETA");
    establishment("11444777000161", "1", "01", "ALFA");
    contract("12345678901", "01012009", "ANA", "000001");
    contract("12345678902", "01012009", "BIA", "000002");
    contract("12345678903", "01012009", "CAIO", "000003");
    contract("22345678901", "02022009", "ZECA", "000004", "11444777000161");
    contract("32345678901", "03032009", "ABEL", "000005", "11444777000161");
    QListWidget list;
    FillEmployeeCheckList(&list, {"2009", "11222333000181", "01"}, '0');
    ASSERT_EQ(list.count(), 3);
    FillEmployeeCheckList(&list, {"2009", "11444777000161", "01"}, '1');
    ASSERT_EQ(list.count(), 2);
    // By name, ABEL comes before ZECA; the first fill's three lines are gone.
    EXPECT_EQ(list.item(0)->text(), EmployeeLine("32345678901", "03032009", "ABEL", '1'));
    EXPECT_EQ(LineKey(&list, 1),
              QStringList({"2009", "11444777000161", "01", "22345678901", "02022009", "ZECA", "000004", "", "", "", ""}));
    // An index past the end gives an empty key rather than failing.
    EXPECT_EQ(LineKey(&list, 2), QStringList());  // no such line
    list.item(1)->setCheckState(Qt::Checked);
    CheckedLines lines;
    ASSERT_EQ(CollectCheckedLines(&list, lines), 1);
    EXPECT_EQ(lines.Line(0), EmployeeLine("22345678901", "02022009", "ZECA", '1').left(65));
    EXPECT_EQ(lines.Key(0), LineKey(&list, 1));

    // Establishments fill the same widget. Their lines carry an establishment key, and no contract
    // key survives from the earlier fill.
    FillEstablishmentCheckList(&list, "2009", 'S', '1');
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(LineEstablishment(&list, 0), (EstablishmentKey{"2009", "11444777000161", "01"}));
    EXPECT_EQ(LineEstablishment(&list, 1), (EstablishmentKey{"2009", "11222333000181", "01"}));
    EXPECT_EQ(LineKey(&list, 0), QStringList());  // no contract's key left behind
    // The lines collected before the list was filled again are still whole.
    EXPECT_EQ(lines.Line(0), EmployeeLine("22345678901", "02022009", "ZECA", '1').left(65));
    EXPECT_EQ(lines.Key(0),
              QStringList({"2009", "11444777000161", "01", "22345678901", "02022009", "ZECA", "000004", "", "", "", ""}));
    // An establishment's line is collected as shown, and its key is the one it carries.
    list.item(0)->setCheckState(Qt::Checked);
    ASSERT_EQ(CollectCheckedLines(&list, lines), 1);
    EXPECT_EQ(lines.Line(0), list.item(0)->text().left(65));
    EXPECT_EQ(CheckedEstablishments(&list), QList<EstablishmentKey>({{"2009", "11444777000161", "01"}}));
}

// The name order is the one the engine's ORDER BY of name, PIS/PASEP and
// admission gives: accented names after the plain ones, a name before a
// longer one it starts, and contracts alike in all three in the key's order.
TEST_F(ListasFixture, EmployeeLinesByNameComeAsTheEnginesOrder) {
    contract("22222222222", "01022009", "MARIA", "000004");
    contract("11111111111", "01022009", "MARIA", "000003");
    contract("11111111111", "01022009", "MARIA", "000002");
    contract("11111111111", "01012009", "MARIA", "000005");
    contract("33333333333", "01012009", "ÁUREA", "000006");
    contract("44444444444", "01012009", "AUREA", "000007");
    contract("55555555555", "01012009", "MARIA JOSE", "000001");
    contract("00000000000", "01012009", "", "000008");
    // The engine's own query over BD8Vinc, with the same filter, is the reference order. mid(3, 4)
    // of each key takes PIS/PASEP, admission, name and sequence to compare with it.
    db::Query engine(dmLobrix->dbZuvo);
    engine.SetSQL("select CoPisPasepEmpregado, DaAdmissaoEmpregado, NoEmpregado, NuSequencialRegistro from BD8Vinc "
                  "where AnBase = '2009' and CoCgcCeiEstabelecimento = '11222333000181' "
                  "and NuPrefixoEstabelecimento = '01' order by NoEmpregado, CoPisPasepEmpregado, DaAdmissaoEmpregado");
    engine.Open();
    QList<QStringList> expected;
    for (engine.First(); !engine.Eof(); engine.Next())
        expected << QStringList({engine.FieldByName("CoPisPasepEmpregado").AsString(),
                                 engine.FieldByName("DaAdmissaoEmpregado").AsString(),
                                 engine.FieldByName("NoEmpregado").AsString(),
                                 engine.FieldByName("NuSequencialRegistro").AsString()});
    QListWidget list;
    FillEmployeeCheckList(&list, {"2009", "11222333000181", "01"}, '1');
    QList<QStringList> listed;
    for (int i = 0; i < list.count(); ++i) listed << LineKey(&list, i).mid(3, 4);
    EXPECT_EQ(listed, expected);
    ASSERT_EQ(listed.size(), 8);
    // Worked order: the MARIA contracts 000002 and 000003 share name, PIS/PASEP and date, and land
    // at positions 3 and 4 in sequence order, while ÁUREA ends the list.
    EXPECT_EQ(listed[3].at(3), "000002");  // the key's order among contracts alike
    EXPECT_EQ(listed[4].at(3), "000003");
    EXPECT_EQ(listed[7].at(2), "ÁUREA");
    // Each line shows its box, unticked.
    for (int i = 0; i < list.count(); ++i) {
        // Both the role data and checkState are checked, so each item really carries a check box,
        // not just a missing state.
        EXPECT_EQ(list.item(i)->data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked))) << i;
        EXPECT_EQ(list.item(i)->checkState(), Qt::Unchecked) << i;
    }
}

TEST_F(ListasFixture, EmployeeLinesByPis) {
    contract("12345678901", "01012009", "ANA", "000003");
    QListWidget list;
    FillEmployeeCheckList(&list, {"2009", "11222333000181", "01"}, '0');
    ASSERT_EQ(list.count(), 1);
    // By PIS/PASEP the line reads formatted PIS/PASEP, date and name, 31 characters here.
    // MaxItemLength returns that longest length, or 0 for an empty list.
    EXPECT_EQ(list.item(0)->text(), "123.45678.90.1  01/01/2009  ANA");
    EXPECT_EQ(MaxItemLength(&list), 31);
    QListWidget empty;
    EXPECT_EQ(MaxItemLength(&empty), 0);
}

TEST_F(ListasFixture, InterruptedOperationsAreReportedOnceAndCleared) {
    struct Case {
        QString marker, code;
    } cases[] = {{"0", "0500"}, {"1", "0501"}, {"3", "0502"}, {"4", "0503"}, {"5", "0504"}, {"2", ""}};
    int n = 0;
    for (const Case& c : cases) {
        // Builds a distinct 14-digit inscription per case, e.g. "112223330" + "10000" =
        // "11222333010000".
        const QString cnpj = QStringLiteral("112223330%1").arg(10000 + n++);
        establishment(cnpj, "1", "01", "EMPRESA", "0", c.marker);
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        RecoverInterruptedOperation({"2009", cnpj, "01"});
        EXPECT_EQ(boxes.codes(), c.code.isEmpty() ? QStringList() : QStringList{c.code}) << c.marker.toStdString();
        if (!c.code.isEmpty()) {
            EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Information);
            EXPECT_TRUE(boxes.texts().at(0).startsWith(FormatInscricao(cnpj, "1") + "  - 01  - EMPRESA   ")) << boxes.texts().at(0).toStdString();
        }
        EXPECT_EQ(marker(cnpj), QString()) << c.marker.toStdString();
        boxes.clear();
        // The marker was cleared by the first call, so a second call finds nothing to report.
        RecoverInterruptedOperation({"2009", cnpj, "01"});
        EXPECT_TRUE(boxes.shown().isEmpty());
    }
    ScriptedMessages none;
    // An establishment with no row is passed over silently.
    RecoverInterruptedOperation({"2009", "99999999999999", "01"});  // no such row
    EXPECT_TRUE(none.shown().isEmpty());
}
