/*
 * Gives the data-entry module its two editing tables and a set of queries, chiefly ones that count
 * the contracts of one establishment in one base year. Every counting method goes through
 * runCount, which binds the three establishment keys, opens the query, reads it and closes it
 * again. The combined count runs both counts as subqueries of one statement. One instance is
 * reached through the global pointer, which its destructor clears.
 */
#include "shell/udmEntradaDados.h"

#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"

// Null until an instance is assigned to it elsewhere. The destructor resets it only when it points
// at the instance being destroyed.
TdmEntradaDados* dmEntradaDados = nullptr;

namespace {
const QString kCountContracts = QStringLiteral(
    "select count(*)\nfrom BD8Vinc\nwhere  AnBase= :sAnoBase  and\n"
    "CoCGCCEIEstabelecimento= :sInscricao  and\nNuPrefixoEstabelecimento= :sPrefixo");
// Stated as the index of foreign contracts states them, so that the engine
// counts them from that index alone.
const QString kCountForeigners = kCountContracts + QStringLiteral(" and\n") + DeclarationTables::ForeignContract();

// Closes first so that the parameters can be bound again even if an earlier run left the query
// open. alsoRead runs before the final Close because fields can be read only while the query is
// open.
int runCount(db::Query& q, const EstablishmentKey& establishment, const std::function<void()>& alsoRead = {}) {
    q.Close();
    q.ParamByName(QStringLiteral("sAnoBase")).AsString = establishment.year;
    q.ParamByName(QStringLiteral("sInscricao")).AsString = establishment.inscription;
    q.ParamByName(QStringLiteral("sPrefixo")).AsString = establishment.prefix;
    q.Open();
    const int n = q.Fields(0).AsInteger();
    if (alsoRead) alsoRead();
    q.Close();
    return n;
}
}  // namespace

TdmEntradaDados::TdmEntradaDados()
    : ta8Empresa(TdmLobrix::OpenAlias(), QStringLiteral("Bd8emp.DB")),
      ta8Empreg(TdmLobrix::OpenAlias(), QStringLiteral("Bd8vinc.DB")),
      quBuscaEmpreg(TdmLobrix::OpenAlias()),
      quConVinculo(TdmLobrix::OpenAlias()),
      quContaEmpreg(TdmLobrix::OpenAlias()),
      quContaEstrang(TdmLobrix::OpenAlias()),
      quValidaEstab(TdmLobrix::OpenAlias()),
      quContaAmbos_(TdmLobrix::OpenAlias()) {
    ta8Empresa.SetFieldDefs(DeclarationTables::BD8Emp().fields);
    ta8Empreg.SetFieldDefs(DeclarationTables::BD8Vinc().fields);
    quConVinculo.SetSQL(QStringLiteral(
        "Select coPisPasepEmpregado, NoEmpregado,\n"
        "daAdmissaoEmpregado, DaDesligamentoEmpregado, daNascimentoEmpregado, CoCbo\nfrom BD8Vinc"));
    quContaEmpreg.SetSQL(kCountContracts);
    quContaEstrang.SetSQL(kCountForeigners);
    // One statement, so that both counts see the same state of the table.
    quContaAmbos_.SetSQL(QStringLiteral("select (%1),\n(%2)").arg(kCountContracts, kCountForeigners));
    QtAvisoVinculoCnae = 1;
    QtAvisoVinculoNatJur = 1;
}

TdmEntradaDados::~TdmEntradaDados() {
    if (dmEntradaDados == this) dmEntradaDados = nullptr;
}

int TdmEntradaDados::CountContracts(const EstablishmentKey& establishment) {
    return runCount(quContaEmpreg, establishment);
}

int TdmEntradaDados::CountForeigners(const EstablishmentKey& establishment) {
    return runCount(quContaEstrang, establishment);
}

void TdmEntradaDados::CountContractsAndForeigners(const EstablishmentKey& establishment, int& contracts,
                                                  int& foreigners) {
    db::Query& q = quContaAmbos_;
    // The lambda stores the second column while the row is still open, and runCount then returns
    // the first column, so both values come from one execution of the combined statement.
    contracts = runCount(q, establishment, [&] { foreigners = q.Fields(1).AsInteger(); });
}

// This test comes before the length test because the zero code also has six characters and would
// otherwise show as 0000-00.
QString CoCboDisplayText(const QString& stored) {
    if (stored == QLatin1String("000000")) return QString();
    if (stored.size() == 6) return stored.left(4) + '-' + stored.right(2);
    return stored;
}

void TdmEntradaDados::OpenConVinculo(const std::function<void()>& whileReading) {
    quConVinculo.Open(whileReading);
    // The display handler is attached after Open, once the field exists. If the column is absent,
    // nothing is attached and the raw value is shown.
    if (db::Field* f = quConVinculo.FindField(QStringLiteral("CoCbo")))
        f->OnGetText = [](const db::Field& field) { return CoCboDisplayText(field.AsString()); };
}
