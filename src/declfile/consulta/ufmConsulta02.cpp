/*
 * Lists the establishments of the declaration file in a grid and keeps a read-only table
 * positioned on the chosen one, so the detail page can read it. The grid is fed by a query whose
 * first three columns (base year, registration, prefix) form the key. When a row is chosen, the
 * table moves to that key. When the page is shown again, selectCurrentEstablishment does the
 * reverse and puts the grid on the table's current record. FormShow opens the table and query only
 * when they are closed, and FormClose closes both, so a return from page 01 reloads everything.
 */
#include "declfile/consulta/ufmConsulta02.h"

#include "declfile/consulta/ufmConsulta01.h"
#include "declfile/consulta/ufmConsulta03.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Forms.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TfmConsulta02* fmConsulta02 = nullptr;

TfmConsulta02::TfmConsulta02(declfile::ConsultaOwner& owner, QWidget* parent)
    : ConsultaPage(owner, parent, "fmConsulta02", QStringLiteral("Consulta Arquivo Zuvo - Seleção de Estabelecimento"),
                   QSize(780, 500), QSize(850, 550)) {
    // The table is read-only and is first opened in FormShow.
    taEmpresa = std::make_unique<db::Table>(dmLobrix->dbZuvo, QStringLiteral("Te8emp.db"));
    taEmpresa->SetReadOnly(true);
    rows_ = std::make_unique<db::Query>(dmLobrix->dbZuvo);
    // Columns 0 to 2 of this query are used as the table's key through ValueAt, so their order
    // must stay as written. The query is sorted by the same three values.
    rows_->SetSQL(QStringLiteral("select AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, "
                                 "NoRazaoEstabelecimento, CoCgcVinculado, NuVinculosEstabelecimento\n"
                                 "from Te8emp\n"
                                 "order by AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento"));
    // The base year is selected but not shown as a column.
    model_ = new declfile::QueryGridModel(*rows_,
                                          {{QStringLiteral("CNPJ/CEI"), QStringLiteral("CoCgcCeiEstabelecimento"), 14},
                                           {QStringLiteral("Prefixo"), QStringLiteral("NuPrefixoEstabelecimento"), 2},
                                           {QStringLiteral("Razão Social"), QStringLiteral("NoRazaoEstabelecimento"), 26},
                                           {QStringLiteral("CEI Vinculado"), QStringLiteral("CoCgcVinculado"), 14},
                                           {QStringLiteral("Núm. Vínculos"), QStringLiteral("NuVinculosEstabelecimento"), 6}},
                                          this);

    auto* outer = new QVBoxLayout(this);
    paInfo = makePanel("paInfo");
    outer->addWidget(paInfo);
    // The first callback runs on a row change, and the second runs on a double-click.
    grEmp = declfile::MakeGrid(
        this, "grEmp", model_,
        [this](int row) {
            // The grid's row becomes the current establishment.
            if (taEmpresa->Active())
                taEmpresa->FindKey({rows_->ValueAt(row, 0), rows_->ValueAt(row, 1), rows_->ValueAt(row, 2)});
        },
        [this] { grEmpDblClick(); });
    outer->addWidget(grEmp, 1);

    auto* buttons = new QHBoxLayout;
    bbConsultar = makeButton("bbConsultar", QStringLiteral("&Consultar"));
    bbConsultar->setDefault(true);
    bbVoltar = makeButton("bbVoltar", QStringLiteral("&Voltar"));
    bbFechar = makeButton("bbFechar", QStringLiteral("&Fechar"));
    buttons->addStretch();
    for (QPushButton* b : {bbConsultar, bbVoltar, bbFechar}) buttons->addWidget(b);
    outer->addLayout(buttons);

    connect(bbConsultar, &QPushButton::clicked, this, &TfmConsulta02::bbConsultarClick);
    connect(bbVoltar, &QPushButton::clicked, this, &TfmConsulta02::bbVoltarClick);
    connect(bbFechar, &QPushButton::clicked, this, &TfmConsulta02::bbFecharClick);
}

TfmConsulta02::~TfmConsulta02() = default;

void TfmConsulta02::FormShow() {
    // The table and query reopen, and the model reloads, only on the first show or after
    // FormClose. Coming back from page 03, the table stays open and keeps its position.
    if (!taEmpresa->Active()) {
        taEmpresa->Open();
        taEmpresa->First();
        rows_->Close();
        rows_->Open();
        model_->Reload();
    }
    paInfo->setText(QStringLiteral("Declaração do Ano-Base ") + QString::number(Program().AnoBase));
    // This puts the grid back on the establishment the table points at, for example after the
    // detail page moved through records.
    selectCurrentEstablishment();
    grEmp->setFocus();
}

// The grid follows the establishment the detail page moved to.
void TfmConsulta02::selectCurrentEstablishment() {
    // An empty table leaves the grid's selection as it is.
    if (taEmpresa->IsEmpty()) return;
    const QString anBase = taEmpresa->FieldByName(QStringLiteral("AnBase")).AsString();
    const QString inscricao = taEmpresa->FieldByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString();
    const QString prefixo = taEmpresa->FieldByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString();
    // Scans every row and compares all three key values. If no row matches, the grid is not moved.
    for (int row = 0; row < rows_->RecordCount(); ++row) {
        if (rows_->ValueAt(row, 1) == inscricao && rows_->ValueAt(row, 2) == prefixo &&
            rows_->ValueAt(row, 0) == anBase) {
            grEmp->setCurrentIndex(model_->index(row, 0));
            return;
        }
    }
}

// Closes both the table and the query, and reloads the model, so the next FormShow starts fresh.
void TfmConsulta02::FormClose() {
    taEmpresa->Close();
    rows_->Close();
    model_->Reload();
}

void TfmConsulta02::bbConsultarClick() {
    // With the table closed or empty, there is no establishment to show, and the click does
    // nothing.
    if (!taEmpresa->Active() || taEmpresa->IsEmpty()) return;
    hide();
    forms::ShowModal(owner().Page03());
    // Once page 03 is closed, its tabs are reset to the first one for its next showing. The null
    // test covers a page that no longer exists.
    if (TfmConsulta03* page = owner().Page03()) page->pcEstabelecimento->setCurrentIndex(0);
}

void TfmConsulta02::bbVoltarClick() {
    // Page 01 is shown before this page closes, and FormClose then releases the table and query.
    owner().Page01()->show();
    ClosePage();
    FormClose();
}

void TfmConsulta02::bbFecharClick() { owner().CloseConsultation(); }

// Enter clicks the focused button, or Consultar when the focus is elsewhere, for example on the
// grid. Escape acts as Fechar. Every other key goes to the dialog's default handling.
void TfmConsulta02::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) button->click();
        else bbConsultar->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        bbFechar->click();
        return;
    default: QDialog::keyPressEvent(event);
    }
}
