/*
 * Shows one establishment at a time from the establishment table that page 02 holds, in fields
 * laid out on six-column grids, and lets the user step through that table or go on to its
 * contracts. The table's current row is the state the pages share. Anterior and Próximo move that
 * row; after each move the fields are cleared and refilled, and the two navigation buttons are
 * updated. Page 04 reads the same row to choose its contracts. Voltar returns to page 02, and
 * Fechar hands the end of the whole consultation to the owner.
 */
#include "declfile/consulta/ufmConsulta03.h"

#include "declfile/consulta/ConsultationViews.h"
#include "declfile/consulta/ufmConsulta02.h"
#include "declfile/consulta/ufmConsulta04.h"
#include "platform/db/Table.h"
#include "platform/ui/PageControl.h"
#include "shell/ProgramState.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Set by the file-consultation dialog when it creates its pages, and reset to null after it
// deletes them.
TfmConsulta03* fmConsulta03 = nullptr;

namespace {
// Every handler reaches the establishment table through page 02, so page 02 must exist as long as
// this page does; the dialog creates and deletes all five pages together.
db::Table& empresa(declfile::ConsultaOwner& owner) { return *owner.Page02()->taEmpresa; }
}  // namespace

TfmConsulta03::TfmConsulta03(declfile::ConsultaOwner& owner, QWidget* parent)
    : ConsultaPage(owner, parent, "fmConsulta03", QStringLiteral("Consulta Estabelecimento"), QSize(780, 500),
                   QSize(860, 550)) {
    using declfile::BuildFieldGrid;
    auto* body = new QWidget(this);
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* panels = new QHBoxLayout;
    // No member keeps these four panels: their object names are the only handle to them.
    for (const char* name : {"paZuvo", "paTipoEmpresa", "paEncerrou", "paInfo"}) panels->addWidget(makePanel(name));
    outer->addLayout(panels);

    auto* identificacao = new QGroupBox(QStringLiteral("Identificação do Estabelecimento"), this);
    // The third number is how many of the grid's six columns a field spans, and the fourth string
    // is its edit mask. Here the spans make 2 + 1 + 2 + 1 = 6 and 5 + 1 = 6, so CNPJ/CEI, Prefixo,
    // CEI vinculado and the company's own field fill the first row, and Razão Social with Total
    // Empregados fill the second.
    BuildFieldGrid(identificacao,
                   {{"edInscricao", "Inscrição CNPJ/CEI", 2, "99.999.999/9999-99"},
                    {"edPrefixo", "Prefixo", 1},
                    {"edCGCVinculado", "CEI vinculado ", 2},
                    {"edUsoEmpresa", "Para uso da empresa", 1},
                    {"edRazao", "Razão Social", 5},
                    {"edTotalVinculos", "Total Empregados", 1}},
                   6);
    outer->addWidget(identificacao);

    pcEstabelecimento = new QTabWidget(this);
    pcEstabelecimento->setObjectName(QStringLiteral("pcEstabelecimento"));
    auto* dados = new QWidget;
    auto* dadosLayout = new QVBoxLayout(dados);
    auto* endereco = new QWidget(dados);
    // A row ends once its spans reach six. Logradouro, Número and Complemento fill the first (4 +
    // 1 + 1); Bairro to UF the second (2 + 1 + 1 + 1 + 1); Telefone and E-mail the third (2 + 4);
    // CNAE and Natureza Jurídica the fourth (4 + 2). The last two fields use only two columns of a
    // fifth row.
    BuildFieldGrid(endereco,
                   {{"edLogradouro", "Logradouro", 4},
                    {"edNumero", "Número", 1},
                    {"edComplemento", "Complemento", 1},
                    {"edBairro", "Bairro/Distrito", 2},
                    {"edCEP", "CEP", 1},
                    {"edCodMunicipio", "Cód.munic.", 1},
                    {"edNomeMunicipio", "Município", 1},
                    {"edUF", "UF", 1},
                    {"edTelefone", "Telefone(DDD - Número)", 2},
                    {"deEmail", "E-mail", 4},
                    {"edCNAE", "CNAE", 4},
                    {"edNatJuridica", "Natureza Jurídica", 2},
                    {"edDataBase", "Data-base", 1},
                    {"edNumeroProp", "Núm. Prop.", 1}},
                   6);
    dadosLayout->addWidget(endereco);
    auto* pat = new QGroupBox(QStringLiteral("PAT"), dados);
    auto* patLayout = new QVBoxLayout(pat);
    patLayout->addWidget(makePanel("paPAT"));
    auto* patFields = new QWidget(pat);
    // Eight one-column fields on a four-column grid make two rows of four.
    BuildFieldGrid(patFields,
                   {{"edVinculoMaior5", "Vínc>5 SM", 1},
                    {"edVinculoMenor5", "Vínc<5 SM", 1},
                    {"edServicoProprio", "Serviço próprio", 1},
                    {"edAdministracaoCozinha", "Adm. cozinha", 1},
                    {"edRefeicaoConvenio", "Refeição-convênio", 1},
                    {"edRefeicaoTransportadora", "Refeição transportada", 1},
                    {"edCestaAlimento", "Cesta alimento", 1},
                    {"edAlimentacaoConvenio", "Alimentação-convênio", 1}},
                   4);
    patLayout->addWidget(patFields);
    dadosLayout->addWidget(pat);
    pcEstabelecimento->addTab(dados, QStringLiteral("Dados do Estabelecimento"));

    auto* sindicais = new QWidget;
    auto* sindLayout = new QVBoxLayout(sindicais);
    auto* contribuicoes = new QWidget(sindicais);
    // Each contribution is a two-column CNPJ plus a one-column value, so two contributions share a
    // row. The four contributions take two rows, and the Centralizadora CNPJ sits alone on a
    // third.
    BuildFieldGrid(contribuicoes,
                   {{"edCNPJAssociativaE", "CNPJ Contribuição Associativa", 2},
                    {"edValorPrimAssociativaE", "Valor", 1},
                    {"edCNPJSindicalE", "CNPJ Contribuição Sindical", 2},
                    {"edValorSindicalE", "Valor", 1},
                    {"edCNPJAssistencialE", "CNPJ Contribuição Assistencial", 2},
                    {"edValorAssistencialE", "Valor", 1},
                    {"edCNPJConfederativaE", "CNPJ Contribuição Confederativa", 2},
                    {"edValorConfederativaE", "Valor", 1},
                    {"edCNPJCentralizadaE", "CNPJ Centralizadora", 2}},
                   6);
    sindLayout->addWidget(contribuicoes);
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(declfile::BuildOptionPair(sindicais, QStringLiteral("Contribuição centralizada"),
                                                "rbCentralizadaSim", "rbCentralizadaNao"));
    opcoes->addWidget(declfile::BuildOptionPair(sindicais, QStringLiteral("Empresa sindicalizada"),
                                                "rbSindicalizadoSim", "rbSindicalizadoNao"));
    sindLayout->addLayout(opcoes);
    sindLayout->addStretch();
    pcEstabelecimento->addTab(sindicais, QStringLiteral("Informações Sindicais"));
    ui::FitTabCaptions(pcEstabelecimento);
    // Stretch factor 1 gives the tab widget all the height left over by the panels and the
    // identification group.
    outer->addWidget(pcEstabelecimento, 1);

    auto* buttons = new QHBoxLayout;
    bbEmpregados = makeButton("bbEmpregados", QStringLiteral("&Empregados"));
    bbAnterior = makeButton("bbAnterior", QStringLiteral("< &Anterior"));
    bbProximo = makeButton("bbProximo", QStringLiteral("&Próximo >"));
    bbVoltar = makeButton("bbVoltar", QStringLiteral("&Voltar"));
    bbFechar = makeButton("bbFechar", QStringLiteral("&Fechar"));
    buttons->addWidget(bbEmpregados);
    buttons->addStretch();
    for (QPushButton* b : {bbAnterior, bbProximo, bbVoltar, bbFechar}) buttons->addWidget(b);
    setBodyAndButtons(body, buttons);

    connect(bbEmpregados, &QPushButton::clicked, this, &TfmConsulta03::bbEmpregadosClick);
    connect(bbAnterior, &QPushButton::clicked, this, &TfmConsulta03::bbAnteriorClick);
    connect(bbProximo, &QPushButton::clicked, this, &TfmConsulta03::bbProximoClick);
    connect(bbVoltar, &QPushButton::clicked, this, &TfmConsulta03::bbVoltarClick);
    connect(bbFechar, &QPushButton::clicked, this, &TfmConsulta03::bbFecharClick);
}

// The first tab is chosen before the fields are filled, so the page opens on Dados do
// Estabelecimento whatever tab was last seen.
void TfmConsulta03::FormShow() {
    pcEstabelecimento->setCurrentIndex(0);
    FillEstablishmentView();
    UpdateEstablishmentNavigation();
}

void TfmConsulta03::ClearEstablishmentView() { declfile::ClearViewEdits(this); }

// Clearing first means an inactive or empty table leaves every field blank rather than showing the
// establishment seen before.
void TfmConsulta03::FillEstablishmentView() {
    ClearEstablishmentView();
    db::Table& t = empresa(owner());
    if (!t.Active() || t.IsEmpty()) return;
    // The content is built from the current row's values, the program's base year and the shared
    // lookup names.
    declfile::ShowViewContent(this, declfile::EstablishmentViewContent(declfile::ValuesOf(t), Program().AnoBase,
                                                                       declfile::LobrixLookupNames()));
}

void TfmConsulta03::UpdateEstablishmentNavigation() {
    // Runs after each fill, so the two buttons are set from the same current row that the fields
    // show.
    declfile::UpdateNavigation(empresa(owner()), bbAnterior, bbProximo);
}

// This page is hidden, not closed: Voltar on page 04 shows it again, and page 04 takes its
// contracts from the establishment row left current here.
void TfmConsulta03::bbEmpregadosClick() {
    hide();
    owner().Page04()->show();
}

void TfmConsulta03::bbAnteriorClick() {
    empresa(owner()).Prior();
    FillEstablishmentView();
    UpdateEstablishmentNavigation();
}

void TfmConsulta03::bbProximoClick() {
    empresa(owner()).Next();
    FillEstablishmentView();
    UpdateEstablishmentNavigation();
    pcEstabelecimento->setCurrentIndex(0);
}

// Page 02 is shown before this page is closed, so one consultation page stays on screen
// throughout.
void TfmConsulta03::bbVoltarClick() {
    owner().Page02()->show();
    ClosePage();
}

// Fechar ends the whole consultation, not just this page: the owner hides every page and ends
// their modal runs.
void TfmConsulta03::bbFecharClick() { owner().CloseConsultation(); }
