/*
 * Lists the contracts of the current establishment and base year, filtered by a PIS/PASEP prefix,
 * by a name prefix or, without a name, by one or two initial letters. It hands the chosen
 * contract, or a new one, to the employee form. MontaQuery rebuilds the SQL of quConVinculo from
 * CurrentEstablishment and the filters and reloads the grid. FormShow runs it on every showing,
 * and hideEvent drops the rows again. handOver copies the establishment and the current row into
 * the Context globals, hides the list and shows fmDadosEmpreg modally.
 */
#include "entry/ufmConEmpreg.h"

#include "entry/EntryShared.h"
#include "entry/LetterButtons.h"
#include "entry/QueryGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/FreedMemory.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ProgressHost.h"
#include "rules/UgDadosResp.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugFuncoes.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEmpreg.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Read by FormShow, MontaQuery, handOver and BtExibirClick; this list never writes it.
CurrentEstablishmentValues CurrentEstablishment;
TfmConEmpreg* fmConEmpreg = nullptr;

namespace {


// The fields the grid reads from each row, two more than it shows: handOver reads the dismissal
// date from the current row although no column shows it.
const QStringList kFields = {"coPisPasepEmpregado", "NoEmpregado", "daAdmissaoEmpregado", "DaDesligamentoEmpregado",
                             "daNascimentoEmpregado", "CoCbo"};

QString pisText(const QString& v, const std::function<QString(const QString&)>&) {
    if (v.size() != 11) return v;
    return v.left(3) + '.' + v.mid(3, 5) + '.' + v.mid(8, 2) + '.' + v.mid(10, 1);
}

// Stored dates are day, month, year: "01022020" shows as "01/02/2020"; any other length shows as
// stored.
QString dateText(const QString& v, const std::function<QString(const QString&)>&) {
    if (v.size() != 8) return v;
    return v.left(2) + '/' + v.mid(2, 2) + '/' + v.mid(4, 4);
}

QString cboText(const QString& v, const std::function<QString(const QString&)>&) { return CoCboDisplayText(v); }

}  // namespace

TfmConEmpreg::TfmConEmpreg(QWidget* parent)
    : QDialog(parent), kit_(new ui::EntryFormController(this)), rows_(kit_, nullptr) {
    setObjectName(QStringLiteral("fmConEmpreg"));
    setWindowTitle(QStringLiteral("Lobrix - Informações Referentes aos Empregados / Servidores"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Each column gives field, title, alignment, formatter (null shows the value as stored) and
    // width.
    DBGridVinculo = new QueryGrid({{"coPisPasepEmpregado", "PIS/PASEP", Qt::AlignLeft | Qt::AlignVCenter, pisText, 140},
                                   {"NoEmpregado", "Nome do Empregado/Servidor", Qt::AlignLeft | Qt::AlignVCenter, nullptr, 360},
                                   {"daAdmissaoEmpregado", "Data Admissão", Qt::AlignLeft | Qt::AlignVCenter, dateText, 100},
                                   {"CoCbo", "CBO", Qt::AlignLeft | Qt::AlignVCenter, cboText, 0}},
                                  kFields, this);
    DBGridVinculo->setObjectName(QStringLiteral("DBGridVinculo"));
    // The establishment's identity is shown only; the filters' exits run unless
    // the focus went to a button or the grid.
    rows_.Add({
        {.name = "mdInscricao", .flags = ui::kReadOnly | ui::kNoFocus, .edit = &mdInscricao},
        {.name = "edPrefixo", .flags = ui::kReadOnly | ui::kNoFocus, .edit = &edPrefixo},
        {.name = "edRazao", .flags = ui::kReadOnly | ui::kNoFocus, .edit = &edRazao},
        {.name = "edPisPasep", .mask = "99999999999;0;_", .help = 63,
         .exit = [this] { filterExit(edPisPasep, QStringLiteral("2")); },
         .hint = "Informe o PIS/PASEP do empregado que você deseja localizar", .edit = &edPisPasep},
        {.name = "edNome", .help = 65, .exit = [this] { filterExit(edNome, QStringLiteral("3")); },
         .flags = ui::kUpper, .hint = "Informe o nome do empregado que você deseja localizar", .edit = &edNome},
    });
    paAnoBase = MakeYearPanel(this);
    letters = new LetterButtons(this);
    BtNovo = MakeFormButton(this, "BtNovo", "&Novo", QStyle::SP_FileIcon);
    BtExibir = MakeFormButton(this, "BtExibir", "&Exibir", QStyle::SP_FileDialogContentsView);
    BtCancelar = MakeFormButton(this, "BtCancelar", "&Retornar", QStyle::SP_ArrowBack);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(paAnoBase, 0, Qt::AlignHCenter);
    auto* estab = new QGroupBox(QStringLiteral("Informações do Estabelecimento"), this);
    auto* e = new QGridLayout(estab);
    e->addWidget(new QLabel(QStringLiteral("Inscrição CNPJ/CEI")), 0, 0);
    e->addWidget(new QLabel(QStringLiteral("Prefixo")), 0, 1);
    e->addWidget(new QLabel(QStringLiteral("Razão Social")), 0, 2);
    e->addWidget(mdInscricao, 1, 0);
    e->addWidget(edPrefixo, 1, 1);
    e->addWidget(edRazao, 1, 2);
    e->setColumnStretch(2, 1);
    // Wide enough for a formatted CNPJ in the form's own font, scaled or not.
    ui::FitWidthToText(mdInscricao, QStringLiteral("99.999.999/9999-99"));
    edPrefixo->setMaximumWidth(50);
    outer->addWidget(estab);
    auto* find = new QGroupBox(QStringLiteral("Localizar Empregado / Servidor Por "), this);
    auto* f = new QGridLayout(find);
    f->addWidget(new QLabel(QStringLiteral("PIS/PASEP")), 0, 0);
    f->addWidget(new QLabel(QStringLiteral("Nome")), 0, 1);
    f->addWidget(edPisPasep, 1, 0);
    f->addWidget(edNome, 1, 1);
    f->setColumnStretch(1, 1);
    edPisPasep->setMaximumWidth(140);
    outer->addWidget(find);
    outer->addWidget(letters);
    outer->addWidget(DBGridVinculo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {BtNovo, BtExibir, BtCancelar}) buttons->addWidget(b);
    outer->addLayout(buttons);

    rows_.ApplyTabOrder({DBGridVinculo});
    kit_->SetCancelButton(BtCancelar);
    for (QWidget* w : {static_cast<QWidget*>(BtNovo), static_cast<QWidget*>(BtCancelar),
                       static_cast<QWidget*>(BtExibir), static_cast<QWidget*>(DBGridVinculo)})
        kit_->SkipChecksFor(w);
    // textEdited fires only on the user's own edits, so the setText from EmployeeListSearchPis and
    // the clears in this form do not re-read the list by themselves.
    connect(edPisPasep, &QLineEdit::textEdited, this, [this] { MontaQuery(); });
    connect(edNome, &QLineEdit::textEdited, this, [this] { MontaQuery(); });
    // A letter replaces the typed filters: once both boxes are cleared, MontaQuery filters by the
    // letters alone, and focus code "3" moves by the row count.
    connect(letters, &LetterButtons::letterClicked, this, [this] {
        edPisPasep->clear();
        edNome->clear();
        MontaQuery();
        SetaFoco(QStringLiteral("3"));
    });
    // Clears every filter; since the PIS box is now empty, focus code "2" lands on the name box.
    connect(letters, &LetterButtons::allClicked, this, [this] {
        edPisPasep->clear();
        edNome->clear();
        MontaQuery();
        SetaFoco(QStringLiteral("2"));
    });
    // Activating a row acts as the Exibir button.
    connect(DBGridVinculo, &QueryGrid::activatedRow, this, &TfmConEmpreg::BtExibirClick);
    connect(BtNovo, &QPushButton::clicked, this, &TfmConEmpreg::BtNovoClick);
    connect(BtExibir, &QPushButton::clicked, this, &TfmConEmpreg::BtExibirClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TfmConEmpreg::BtCancelarClick);

    forms::ScaleForm(this, QSize(760, 460), QSize(850, 550));
    forms::CenterOnActivate(this);
    // 1050 answered No: the employee form leaves the PIS/PASEP it was given in
    // the search box, which the list applies when it shows again.
    EmployeeListSearchPis = [self = QPointer<TfmConEmpreg>(this)](const QString& pis) {
        // The QPointer leaves the callback doing nothing once the list has been destroyed.
        if (self) self->edPisPasep->setText(pis);
    };
}

void TfmConEmpreg::filterExit(QLineEdit* box, const QString& focusCode) {
    (void)box;
    // A typed name already takes precedence over the letters in MontaQuery; the letter row is set
    // to all to match.
    if (!edNome->text().trimmed().isEmpty()) letters->PressAll();
    MontaQuery();
    SetaFoco(focusCode);
}

void TfmConEmpreg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every showing, the return from the employee form included, so the list is always
    // read afresh.
    FormShow();
}

// The list reads its rows again each time it shows: hidden, it lets go of
// them, which for a large establishment is most of the program's memory.
void TfmConEmpreg::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (event->spontaneous()) return;  // minimised, still the user's list
    DBGridVinculo->Clear();
    dmEntradaDados->quConVinculo.Close();
    os::ReturnFreedMemory();
}

void TfmConEmpreg::FormShow() {
    const int next = Program().AnoBase + 1;
    const QString closing = dmEntradaDados->ta8Empresa.Active()
                                ? dmEntradaDados->ta8Empresa.FieldByName(QStringLiteral("DaEncerramentoAtividade")).AsString()
                                : QString();
    // The closing date is day, month, year. When its year is the one after the base year, the
    // banner shows the closing: base 2019 and closing "15032020" give "Encerramento de Atividades
    // - 2020". With ta8Empresa closed the date is empty and the base-year text shows.
    paAnoBase->setText(closing.mid(4, 4) == QString::number(next)
                           ? QStringLiteral("Encerramento de Atividades - %1").arg(next)
                           : QStringLiteral("Declaração Ano-Base %1").arg(Program().AnoBase));
    const CurrentEstablishmentValues& e = CurrentEstablishment;
    // Type "1" uses the CNPJ mask and the whole inscription; any other type uses the CEI mask over
    // the twelve characters from the third on.
    if (e.InscriptionType == QLatin1String("1")) {
        ui::SetDesignMask(mdInscricao, kMaskCnpj);
        ui::SetEditValue(mdInscricao, e.Inscription);
    } else {
        ui::SetDesignMask(mdInscricao, kMaskCei);
        ui::SetEditValue(mdInscricao, e.Inscription.mid(2, 12));
    }
    edPrefixo->setText(e.Prefix);
    edRazao->setText(e.Name);
    // Letters reset to all with no patterns, so only a PIS left in its box can filter the first
    // read.
    letters->PressAll();
    letters->ClearPatterns();
    // A PIS/PASEP the employee form left in the box while the list was hidden
    // is the search to show now; anything else starts empty.
    edNome->clear();
    MontaQuery();
    // Returns to the row last opened, bounded by the last row; an empty list passes -1.
    DBGridVinculo->SetCurrentRow(qMin(RememberedRow, DBGridVinculo->RowCount() - 1));
    // Queued so the focus is set once the showing has finished; code "1" is the PIS box.
    QMetaObject::invokeMethod(this, "SetaFoco", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("1")));
}

// The establishment conditions are always present. A PIS prefix adds its condition, and then
// either the name prefix or, without a name, the letters add theirs. The order by is appended
// last.
void TfmConEmpreg::MontaQuery() {
    db::Query& q = dmEntradaDados->quConVinculo;
    // The grid shows no rows while they are read anew: it may paint meanwhile.
    DBGridVinculo->Clear();
    q.Close();
    QStringList& sql = q.SQL();
    sql.clear();
    sql << QStringLiteral("Select coPisPasepEmpregado, NoEmpregado, daAdmissaoEmpregado, DaDesligamentoEmpregado, "
                          "daNascimentoEmpregado, CoCbo   ")
        << QStringLiteral("from bd8Vinc where anbase = :anbase and ")
        << QStringLiteral("coCgcCeiEstabelecimento = :coCgcCeiEstabelecimento and ")
        << QStringLiteral("CoCgcVinculado = :ceivinculado and")
        << QStringLiteral("InInscrEstabelecimento = :tipoinscricao and")
        << QStringLiteral("NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento ");
    q.ParamByName(QStringLiteral("anbase")).AsString = CurrentEstablishment.BaseYear;
    q.ParamByName(QStringLiteral("coCgcCeiEstabelecimento")).AsString = CurrentEstablishment.Inscription;
    q.ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = CurrentEstablishment.Prefix;
    q.ParamByName(QStringLiteral("ceivinculado")).AsString = CurrentEstablishment.LinkedCei;
    q.ParamByName(QStringLiteral("tipoinscricao")).AsString = CurrentEstablishment.InscriptionType;
    // A prefix match: "123" keeps every PIS that starts with 123.
    const QString pis = ui::EditValue(edPisPasep).trimmed();
    if (!pis.isEmpty()) {
        sql << QStringLiteral("and CoPisPasepEmpregado like :PPisPasep");
        q.ParamByName(QStringLiteral("PPisPasep")).AsString = pis + QLatin1Char('%');
    }
    const QString nome = edNome->text().trimmed();
    if (!nome.isEmpty()) {
        sql << QStringLiteral("and NoEmpregado like :PNoEmpregado");
        // The trimmed name as typed, a prefix as well; the box turns input to upper case.
        q.ParamByName(QStringLiteral("PNoEmpregado")).AsString = nome + QLatin1Char('%');
    } else if (!letters->Letra1.isEmpty()) {
        sql << QStringLiteral("and ((NoEmpregado like :PLetra1) or (NoEmpregado like :PLetra2))");
        q.ParamByName(QStringLiteral("PLetra1")).AsString = letters->Letra1 + QLatin1Char('%');
        // Empty when only one letter is set.
        q.ParamByName(QStringLiteral("PLetra2")).AsString =
            letters->Letra2.isEmpty() ? QString() : letters->Letra2 + QLatin1Char('%');
    }
    sql << QStringLiteral("order by AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, CoPisPasepEmpregado, "
                          "DaAdmissaoEmpregado, NoEmpregado, NuSequencialRegistro");
    // A whole large establishment takes some tenths of a second to read: the
    // screen paints meanwhile, the user's keys and clicks waiting for the list.
    forms::ScreenPaints paint;
    dmEntradaDados->OpenConVinculo([&paint] { paint(); });
    // Loaded only after the query has been opened, from its rows.
    DBGridVinculo->Load(q);
}

// Code "1" focuses the PIS box, and code "2" the name box while the PIS box is empty. Every other
// case goes by the row count: one row focuses Exibir, several the grid, none Novo.
void TfmConEmpreg::SetaFoco(const QString& code) {
    if (code == QLatin1String("1")) {
        edPisPasep->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (code == QLatin1String("2") && ui::EditValue(edPisPasep).trimmed().isEmpty()) {
        edNome->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int rows = DBGridVinculo->RowCount();
    if (rows == 1)
        BtExibir->setFocus(Qt::OtherFocusReason);
    else if (rows > 1)
        DBGridVinculo->setFocus(Qt::OtherFocusReason);
    else
        BtNovo->setFocus(Qt::OtherFocusReason);
}

// For an existing contract the employee fields come from the grid's current row; ContextLinkedCei
// is set only on that path. For a new contract the employee fields are cleared.
void TfmConEmpreg::handOver(bool newContract) {
    ContextBaseYear = CurrentEstablishment.BaseYear;
    ContextFollowingYear = CurrentEstablishment.FollowingYear;
    ContextInscription = CurrentEstablishment.Inscription;
    ContextPrefix = CurrentEstablishment.Prefix;
    ContextInscriptionType = CurrentEstablishment.InscriptionType;
    ContextEstablishmentName = edRazao->text();
    if (newContract) {
        ContextPis.clear();
        ContextAdmission.clear();
        ContextDismissal.clear();
        ContextCbo.clear();
        ContextEmployeeName.clear();
    } else {
        ContextPis = DBGridVinculo->CurrentValue(QStringLiteral("coPisPasepEmpregado"));
        ContextAdmission = DBGridVinculo->CurrentValue(QStringLiteral("daAdmissaoEmpregado"));
        ContextEmployeeName = DBGridVinculo->CurrentValue(QStringLiteral("NoEmpregado"));
        ContextDismissal = DBGridVinculo->CurrentValue(QStringLiteral("DaDesligamentoEmpregado"));
        ContextLinkedCei = CurrentEstablishment.LinkedCei;
        ContextCbo = DBGridVinculo->CurrentValue(QStringLiteral("CoCbo"));
    }
    hide();
    // Cleared before the employee form runs, so a PIS found in the box on the next showing can
    // only have come from EmployeeListSearchPis.
    edPisPasep->clear();
    // With no employee form nothing is shown, and the check below brings the list back.
    if (fmDadosEmpreg) forms::ShowModal(fmDadosEmpreg);
    // The employee form brings the list back; should it not have, the list comes back by itself.
    if (forms::GetModalResult(this) == forms::mrNone && !isVisible() && forms::IsShowingModal(this)) show();
}

void TfmConEmpreg::BtExibirClick() {
    // Stored first so FormShow returns to this row; a current row of -1 is stored as 0.
    RememberedRow = qMax(0, DBGridVinculo->CurrentRow());
    // A row with a PIS opens that contract; an empty list or a blank-PIS row falls through to the
    // scan below.
    if (!DBGridVinculo->CurrentValue(QStringLiteral("coPisPasepEmpregado")).trimmed().isEmpty()) {
        handOver(false);
        return;
    }
    db::Table& t = dmEntradaDados->ta8Empreg;
    // On every path below the table is left open or closed as it was found, and its range is
    // cancelled.
    const bool wasOpen = t.Active();
    if (!wasOpen) t.Open();
    bool found = false;
    const EstablishmentKey establishment = CurrentEstablishment.Key();
    // The same key as both ends keeps only this establishment's contracts.
    t.SetRange(establishment.Fields(), establishment.Fields());
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName(QStringLiteral("CoPisPasepEmpregado")).AsString().trimmed().isEmpty()) {
            found = true;
            break;
        }
    if (found) {
        if (msg::AskYesNo(QStringLiteral("Este empregado deve ser excluído. Deseja excluir ?"))) {
            // Deletes the record the loop stopped on, the first one with a blank PIS.
            t.Delete();
            t.CancelRange();
            if (!wasOpen) t.Close();
            // The establishment's counts follow its contracts.
            RecountEstablishment(establishment);
            MontaQuery();
            SetaFoco(QStringLiteral("1"));
            return;
        }
        t.CancelRange();
        if (!wasOpen) t.Close();
        return;
    }
    t.CancelRange();
    if (!wasOpen) t.Close();
    // No blank-PIS contract exists: every filter is cleared and the whole list is read again.
    msg::ShowError(QStringLiteral("Você deve selecionar um empregado."));
    letters->PressAll();
    letters->ClearPatterns();
    edPisPasep->clear();
    edNome->clear();
    MontaQuery();
    SetaFoco(QStringLiteral("2"));
}

void TfmConEmpreg::BtNovoClick() { handOver(true); }

void TfmConEmpreg::BtCancelarClick() {
    // FormShow does not clear the PIS box, so clearing it here keeps the next showing from
    // filtering by this search.
    edPisPasep->clear();
    forms::SetModalResult(this, forms::mrCancel);
    reject();
    // The establishment list is shown again after this one closes.
    if (fmConEstab) fmConEstab->show();
}

// Writes the establishment's contract and foreigner counts into its BD8Emp row, padded with zeros
// to 6 and 5 digits: 42 contracts and 3 foreigners become "000042" and "00003". The row is matched
// by year, inscription and prefix only.
void RecountEstablishment(const EstablishmentKey& establishment) {
    int contracts = 0, foreigners = 0;
    dmEntradaDados->CountContractsAndForeigners(establishment, contracts, foreigners);
    db::Query q(TdmLobrix::OpenAlias());
    q.SetSQL(QStringLiteral("update BD8Emp set NuVinculosEstabelecimento = :n, NuEstrangeirosEstabelec = :e "
                            "where AnBase = :ano and CoCgcCeiEstabelecimento = :inscricao and "
                            "NuPrefixoEstabelecimento = :prefixo"));
    q.ParamByName(QStringLiteral("n")).AsString = PadLeftZeros(QString::number(contracts), 6);
    q.ParamByName(QStringLiteral("e")).AsString = PadLeftZeros(QString::number(foreigners), 5);
    q.ParamByName(QStringLiteral("ano")).AsString = establishment.year;
    q.ParamByName(QStringLiteral("inscricao")).AsString = establishment.inscription;
    q.ParamByName(QStringLiteral("prefixo")).AsString = establishment.prefix;
    q.ExecSQL();
}
