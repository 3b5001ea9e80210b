/*
 * Lists the contracts of the establishment that is current on page 02, in a grid backed by a query
 * this page owns. The radio buttons choose PIS/PASEP or name order, and each choice rebuilds the
 * query from scratch and reloads the grid model over it. The grid's row callback moves the query
 * to the chosen row. The query's current row is what page 05 reads to show one contract, so grid
 * and query must stay in step. Consultar and a double-click on the grid both go on to page 05;
 * Voltar returns to page 03.
 */
#include "declfile/consulta/ufmConsulta04.h"

#include "declfile/consulta/ufmConsulta02.h"
#include "declfile/consulta/ufmConsulta03.h"
#include "declfile/consulta/ufmConsulta05.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/ProgressHost.h"
#include "shell/UdmLobrix.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Set and cleared by the file-consultation dialog around the life of its pages.
TfmConsulta04* fmConsulta04 = nullptr;

TfmConsulta04::TfmConsulta04(declfile::ConsultaOwner& owner, QWidget* parent)
    : ConsultaPage(owner, parent, "fmConsulta04",
                   QStringLiteral("Consulta Arquivo Zuvo - Seleção de Empregados/Servidores"), QSize(780, 500),
                   QSize(860, 550)) {
    // The query runs on the Zuvo database of the shared data module and is kept by this page; page
    // 05 reaches it through the public member.
    qrEmpregados = std::make_unique<db::Query>(dmLobrix->dbZuvo);
    // Each column gives a caption and the query field it shows. The model reads straight from
    // qrEmpregados, so it must be reloaded whenever that query is closed or reopened.
    model_ = new declfile::QueryGridModel(
        *qrEmpregados,
        {{QStringLiteral("PIS/PASEP"), QStringLiteral("CoPisPasepEmpregado"), 11},
         {QStringLiteral("Data Admissão"), QStringLiteral("DaAdmissaoEmpregado"), 8},
         {QStringLiteral("Nome Empregado/Servidor"), QStringLiteral("NoEmpregado"), 30},
         {QStringLiteral("Data Nascimento"), QStringLiteral("DaNascimentoEmpregado"), 8}},
        this);

    auto* outer = new QVBoxLayout(this);
    auto* ordem = new QGroupBox(QStringLiteral("Ordem"), this);
    auto* ordemLayout = new QHBoxLayout(ordem);
    rbCodPisPasep = new QRadioButton(QStringLiteral("Código PIS/PASEP"), ordem);
    rbCodPisPasep->setObjectName(QStringLiteral("rbCodPisPasep"));
    rbNome = new QRadioButton(QStringLiteral("Nome do empregado/servidor"), ordem);
    rbNome->setObjectName(QStringLiteral("rbNome"));
    ordemLayout->addWidget(rbCodPisPasep);
    ordemLayout->addWidget(rbNome);
    ordemLayout->addStretch();
    outer->addWidget(ordem);

    // The row callback keeps the query on the grid's current row, which is how Consultar and page
    // 05 know the chosen contract.
    grEmpregados = declfile::MakeGrid(
        this, "grEmpregados", model_, [this](int row) { qrEmpregados->MoveTo(row); },
        [this] { grEmpregadosDblClick(); });
    outer->addWidget(grEmpregados, 1);

    auto* buttons = new QHBoxLayout;
    bbConsultar = makeButton("bbConsultar", QStringLiteral("&Consultar"));
    bbVoltar = makeButton("bbVoltar", QStringLiteral("&Voltar"));
    bbFechar = makeButton("bbFechar", QStringLiteral("&Fechar"));
    buttons->addStretch();
    for (QPushButton* b : {bbConsultar, bbVoltar, bbFechar}) buttons->addWidget(b);
    outer->addLayout(buttons);

    connect(rbCodPisPasep, &QRadioButton::clicked, this, &TfmConsulta04::rbCodPisPasepClick);
    connect(rbNome, &QRadioButton::clicked, this, &TfmConsulta04::rbNomeClick);
    connect(bbConsultar, &QPushButton::clicked, this, &TfmConsulta04::bbConsultarClick);
    connect(bbVoltar, &QPushButton::clicked, this, &TfmConsulta04::bbVoltarClick);
    connect(bbFechar, &QPushButton::clicked, this, &TfmConsulta04::bbFecharClick);
}

// Defined here, where db::Query is complete, because the header only declares it and the
// unique_ptr's deleter needs the full type.
TfmConsulta04::~TfmConsulta04() = default;

// setChecked does not emit clicked, so checking the PIS/PASEP button here does not build the query
// a second time.
void TfmConsulta04::FormShow() {
    BuildEmployeeQuery(QStringLiteral("1"));
    rbCodPisPasep->setChecked(true);
    grEmpregados->setFocus();
}

void TfmConsulta04::BuildEmployeeQuery(const QString& order) {
    // The establishment is page 02's current row; its prefix, base year and CNPJ/CEI select the
    // contracts.
    db::Table& empresa = *owner().Page02()->taEmpresa;
    const QString prefixo = empresa.FieldByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString();
    qrEmpregados->Close();
    // The grid shows no rows while they are read anew.
    model_->Reload();
    // The SQL is rebuilt whole on every call, so a clause from an earlier order or prefix never
    // lingers.
    QStringList& sql = qrEmpregados->SQL();
    sql.clear();
    // The list holds the columns it shows and each row's place: the next
    // page reads the one contract it shows by that place.
    sql << QStringLiteral("select rowid as RowidVinculo, CoPisPasepEmpregado, DaAdmissaoEmpregado, NoEmpregado, "
                          "DaNascimentoEmpregado from te8Vinc")
        << QStringLiteral("where AnBase = :AnBase")
        << QStringLiteral("and CoCgcCeiEstabelecimento = :CoCgcCeiEstabelecimento");
    // The store keeps an empty prefix as '', never as null.
    if (!prefixo.trimmed().isEmpty()) {
        // A prefix of blanks counts as none: "  " trims to empty and takes the branch that matches
        // rows whose prefix is ''.
        sql << QStringLiteral("and NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento");
        qrEmpregados->ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = prefixo;
    } else {
        sql << QStringLiteral("and NuPrefixoEstabelecimento = ''");
    }
    // Read in the order of the table's key, which the PIS/PASEP order is, and
    // put in name order here rather than by the engine, so that the screen
    // paints while a long list is read and sorted; equal names stay in the
    // key's order, as the engine's own ORDER BY leaves them.
    sql << QStringLiteral("Order by CoPisPasepEmpregado");
    // Both parameters are passed as text, just as they are read from the establishment row.
    qrEmpregados->ParamByName(QStringLiteral("AnBase")).AsString =
        empresa.FieldByName(QStringLiteral("AnBase")).AsString();
    qrEmpregados->ParamByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString =
        empresa.FieldByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString();
    forms::ScreenPaints paint;
    // One ScreenPaints object serves both the read and the sort; the lambda only forwards to it.
    const auto paints = [&paint] { paint(); };
    qrEmpregados->Open(paints);
    // Only "2" sorts by name. "1", or any other value, keeps the PIS/PASEP order given in the SQL.
    if (order == QLatin1String("2"))
        qrEmpregados->SortRows({qrEmpregados->FieldByName(QStringLiteral("NoEmpregado")).Index()}, paints);
    // The model is reloaded only after reading and sorting are done, so the grid shows the rows in
    // their final order.
    model_->Reload();
    // An empty result leaves no row selected.
    if (!qrEmpregados->IsEmpty()) grEmpregados->setCurrentIndex(model_->index(0, 0));
}

void TfmConsulta04::rbCodPisPasepClick() { BuildEmployeeQuery(QStringLiteral("1")); }

void TfmConsulta04::rbNomeClick() { BuildEmployeeQuery(QStringLiteral("2")); }

void TfmConsulta04::bbConsultarClick() {
    // With the query closed or holding no contracts, there is nothing for page 05 to show, and
    // this page stays up.
    if (!qrEmpregados->Active() || qrEmpregados->IsEmpty()) return;
    hide();
    TfmConsulta05* page = owner().Page05();
    // Page 05 is put on its first tab, Vínculo Empregatício, only after it is shown.
    page->show();
    page->pcEmpregado->setCurrentIndex(0);
}

void TfmConsulta04::bbVoltarClick() {
    // Page 03 is shown before this page is closed.
    owner().Page03()->show();
    ClosePage();
}

// Ends the whole consultation through the owner.
void TfmConsulta04::bbFecharClick() { owner().CloseConsultation(); }
