/*
 * Lists the establishments of the program's base year in a grid and narrows them by an inscription
 * prefix, a name prefix or the letter buttons. Every filter change rebuilds and reopens quConEstab
 * through pMontaQuery, and pSetaFoco then moves the caret according to how many rows are left.
 * ModoExclusao decides which buttons show and what an activated row does. Open mode checks the
 * row's inscription and prefix, repairs a stored inscription type that contradicts the number
 * through RepairInscriptionType, then hides the list and opens the establishment form. Delete mode
 * hands the row's key to fmExcluir. Each showing resets the filters and, when the year has no
 * establishments, cancels the dialog.
 */
#include "entry/ufmConEstab.h"

#include "entry/EntryShared.h"
#include "entry/LetterButtons.h"
#include "entry/maintenance/MaintenanceWizards.h"
#include "entry/QueryGrid.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/ProgramState.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ufmLOBRIX.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "shell/ugListasAssistente.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/ufmDadosEstab.h"
#include "entry/ufmExcluir.h"
#include "entry/ufmNovaDecl.h"
#include "entry/ufmTipoInscricao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The single list instance; the other forms reach it through this pointer.
TfmConEstab* fmConEstab = nullptr;

namespace {


// The columns the grid loads from each row. It also loads anbase and InInscrEstabelecimento, which
// have no column of their own, so that inscriptionText and BtExibirClick can read them from the
// current row.
const QStringList kFields = {"anbase", "coCgcCeiEstabelecimento", "NuPrefixoEstabelecimento", "NoRazaoEstabelecimento",
                             "InInscrEstabelecimento", "nuVinculosEstabelecimento", "CoCGCVinculado"};

// Grid text for the inscription column. Types "1" and "3" go through FormatInscricao with the
// row's own type; any other type, including an empty one, shows the stored digits unchanged.
QString inscriptionText(const QString& value, const std::function<QString(const QString&)>& row) {
    const QString type = row(QStringLiteral("InInscrEstabelecimento"));
    if (type == QLatin1String("1") || type == QLatin1String("3")) return FormatInscricao(value, type);
    return value;
}

// Grid text for the linked CEI. An empty value or fourteen zeros shows blank. Otherwise the first
// two characters are dropped and the rest is formatted as type "3", so "00123456789012" becomes
// FormatInscricao("123456789012", "3").
QString linkedCeiText(const QString& value, const std::function<QString(const QString&)>&) {
    if (value == QLatin1String("00000000000000") || value.isEmpty()) return QString();
    return FormatInscricao(value.mid(2), QStringLiteral("3"));
}

}  // namespace

// rows_ is given no table, so the two filter edits are not bound to any field; pMontaQuery reads
// them directly.
TfmConEstab::TfmConEstab(QWidget* parent)
    : QDialog(parent),
      quConEstab(TdmLobrix::OpenAlias()),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr) {
    setObjectName(QStringLiteral("fmConEstab"));
    setWindowTitle(QStringLiteral("Lobrix - Informações Referentes aos Estabelecimentos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    DBGridEstab = new QueryGrid(
        {{"coCgcCeiEstabelecimento", "CNPJ/CEI", Qt::AlignRight | Qt::AlignVCenter, inscriptionText, 180},
         {"NuPrefixoEstabelecimento", "Prefixo", Qt::AlignCenter, nullptr, 60},
         {"NoRazaoEstabelecimento", "Razão Social", Qt::AlignLeft | Qt::AlignVCenter, nullptr, 330},
         {"CoCGCVinculado", "CEI Vinculado", Qt::AlignLeft | Qt::AlignVCenter, linkedCeiText, 130},
         {"nuVinculosEstabelecimento", "Empregados", Qt::AlignRight | Qt::AlignVCenter, nullptr, 0}},
        kFields, this);
    DBGridEstab->setObjectName(QStringLiteral("DBGridEstab"));

    // The filters' exits run unless the focus went to a Retornar button or the grid.
    rows_.Add({
        {.name = "mdInscricao", .mask = "99999999999999;0;_", .help = 28,
         .exit = [this] {
             // Leaving the inscription box requeries, then asks for focus "2": the name box while
             // no inscription is typed, otherwise the grid or the action button, as for "3".
             pMontaQuery();
             pSetaFoco(QStringLiteral("2"));
         },
         .hint = "Informe o número de inscrição CNPJ/CEI do estabelecimento que você deseja localizar",
         .edit = &mdInscricao},
        {.name = "edRazao", .help = 31,
         .exit = [this] {
             // A typed name presses "all" on the letter buttons before the requery. pMontaQuery
             // uses the name ahead of any letter in either case.
             if (!edRazao->text().trimmed().isEmpty()) letters->PressAll();
             pMontaQuery();
             pSetaFoco(QStringLiteral("3"));
         },
         .flags = ui::kUpper, .hint = "Informe a Razão Social do estabelecimento que você deseja localizar",
         .edit = &edRazao},
    });
    paAnoBase = MakeYearPanel(this, QStringLiteral("Declaração Ano-Base %1").arg(Program().AnoBase));
    letters = new LetterButtons(this);

    BtExibir = MakeFormButton(this, "BtExibir", "&Exibir", QStyle::SP_FileDialogContentsView);
    BtCancelar = MakeFormButton(this, "BtCancelar", "&Retornar", QStyle::SP_ArrowBack);
    btExcluir = MakeFormButton(this, "btExcluir", "&Excluir", QStyle::SP_TrashIcon);
    btCancExcluir = MakeFormButton(this, "btCancExcluir", "&Retornar", QStyle::SP_ArrowBack);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(paAnoBase, 0, Qt::AlignHCenter);
    auto* filters = new QGroupBox(QStringLiteral("Localizar por"), this);
    auto* f = new QGridLayout(filters);
    f->addWidget(new QLabel(QStringLiteral("Inscrição CNPJ/CEI")), 0, 0);
    f->addWidget(new QLabel(QStringLiteral("Razão Social")), 0, 1);
    f->addWidget(mdInscricao, 1, 0);
    f->addWidget(edRazao, 1, 1);
    f->setColumnStretch(1, 1);
    mdInscricao->setMaximumWidth(170);
    outer->addWidget(filters);
    outer->addWidget(letters);
    outer->addWidget(DBGridEstab, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {BtExibir, BtCancelar, btExcluir, btCancExcluir}) buttons->addWidget(b);
    outer->addLayout(buttons);

    // Tab runs through the filter edits and then into the grid.
    rows_.ApplyTabOrder({DBGridEstab});
    kit_->EnterAsTab = true;
    kit_->SetCancelButton(BtCancelar);
    for (QWidget* w : {static_cast<QWidget*>(BtCancelar), static_cast<QWidget*>(btCancExcluir),
                       static_cast<QWidget*>(DBGridEstab)})
        kit_->SkipChecksFor(w);
    // The grid follows each keystroke, not only the exits.
    connect(mdInscricao, &QLineEdit::textEdited, this, [this] { pMontaQuery(); });
    connect(edRazao, &QLineEdit::textEdited, this, [this] { pMontaQuery(); });
    // A letter replaces both text filters, so the letter alone narrows the list. The caret then
    // goes to the grid, or to the action button when a single row is left.
    connect(letters, &LetterButtons::letterClicked, this, [this] {
        mdInscricao->clear();
        edRazao->clear();
        pMontaQuery();
        pSetaFoco(QStringLiteral("3"));
    });
    // "All" clears both text filters and lists every establishment of the year. Code "2" then
    // lands in the name box, because the inscription box has just been emptied.
    connect(letters, &LetterButtons::allClicked, this, [this] {
        mdInscricao->clear();
        edRazao->clear();
        pMontaQuery();
        pSetaFoco(QStringLiteral("2"));
    });
    // Activating a row with a double-click or Enter does what the visible action button would do
    // in the current mode.
    connect(DBGridEstab, &QueryGrid::activatedRow, this, [this] {
        if (ModoExclusao)
            btExcluirClick();
        else
            BtExibirClick();
    });
    connect(BtExibir, &QPushButton::clicked, this, &TfmConEstab::BtExibirClick);
    connect(btExcluir, &QPushButton::clicked, this, &TfmConEstab::btExcluirClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TfmConEstab::BtCancelarClick);
    connect(btCancExcluir, &QPushButton::clicked, this, &TfmConEstab::btCancExcluirClick);

    InstallMaintenanceWizards(this);
    forms::ScaleForm(this, QSize(760, 460), QSize(850, 550));
    forms::CenterOnActivate(this);
}

// The base year as text, bound to :anbase in every query this form runs.
QString TfmConEstab::anoBase() const { return QString::number(Program().AnoBase); }

void TfmConEstab::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs on every showing, including the one afterNestedForm triggers, so the filters
    // are reset each time the list comes back.
    FormShow();
}

// Clears every filter and loads the whole year. The query runs a second time when the first run
// returns no rows. The result is true when the grid holds at least one row.
bool TfmConEstab::firstFilling() {
    letters->PressAll();
    letters->ClearPatterns();
    mdInscricao->clear();
    edRazao->clear();
    pMontaQuery();
    if (DBGridEstab->RowCount() == 0) pMontaQuery();
    return DBGridEstab->RowCount() > 0;
}

void TfmConEstab::FormShow() {
    // Delete mode shows Excluir and its Retornar; open mode shows Exibir and the other Retornar.
    const bool deleting = ModoExclusao != 0;
    btExcluir->setVisible(deleting);
    btCancExcluir->setVisible(deleting);
    BtExibir->setVisible(!deleting);
    BtCancelar->setVisible(!deleting);
    if (!firstFilling()) {
        // A base year without establishments: nothing to choose from.
        QMetaObject::invokeMethod(this, [this] {
            forms::SetModalResult(this, forms::mrCancel);
            reject();
        }, Qt::QueuedConnection);
        return;
    }
    // Queued as well, so the inscription box takes the caret only after the dialog is on screen.
    QMetaObject::invokeMethod(this, "pSetaFoco", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("1")));
}

// Filters are joined with AND. A typed name takes precedence over the letter buttons, and the
// letters apply only while the name box is empty. The grid is reloaded from the reopened query
// each time.
void TfmConEstab::pMontaQuery() {
    quConEstab.Close();
    QStringList& sql = quConEstab.SQL();
    sql.clear();
    sql << QStringLiteral("Select anbase, coCgcCeiEstabelecimento, NuPrefixoEstabelecimento,")
        << QStringLiteral("NoRazaoEstabelecimento, InInscrEstabelecimento, NuVinculosEstabelecimento, coCgcVinculado")
        << QStringLiteral("from bd8emp where anbase = :anbase");
    quConEstab.ParamByName(QStringLiteral("anbase")).AsString = anoBase();
    const QString inscricao = ui::EditValue(mdInscricao).trimmed();
    // Each of the three alternatives is a prefix match: typing "123" binds "123%". Numbers stored
    // with their own digits match when the type is not "2"; types "2" and "3" also match when the
    // stored number is "00" followed by the typed digits; rows with an empty type match on their
    // own digits.
    if (!inscricao.isEmpty()) {
        // A CEI is stored as "00" and its 12 digits, which the grid shows without the zeros.
        sql << QStringLiteral("and((CoCgcCeiEstabelecimento like :PCgcCei and InInscrEstabelecimento <> '2')")
            << QStringLiteral("or (CoCgcCeiEstabelecimento like '00' || :PCgcCei and InInscrEstabelecimento in ('2', '3'))")
            << QStringLiteral("or (CoCgcCeiEstabelecimento like :PCgcCei and InInscrEstabelecimento = '' ))");
        quConEstab.ParamByName(QStringLiteral("PCgcCei")).AsString = inscricao + QLatin1Char('%');
    }
    const QString razao = edRazao->text().trimmed();
    if (!razao.isEmpty()) {
        sql << QStringLiteral("and NoRazaoEstabelecimento like :PRazaoEstab");
        quConEstab.ParamByName(QStringLiteral("PRazaoEstab")).AsString = razao + QLatin1Char('%');
    } else if (!letters->Letra1.isEmpty()) {
        sql << QStringLiteral("and ((NoRazaoEstabelecimento like :PLetra1) or (NoRazaoEstabelecimento like :PLetra2))");
        quConEstab.ParamByName(QStringLiteral("PLetra1")).AsString = letters->Letra1 + QLatin1Char('%');
        quConEstab.ParamByName(QStringLiteral("PLetra2")).AsString =
            letters->Letra2.isEmpty() ? QString() : letters->Letra2 + QLatin1Char('%');
    }
    // Rows come out ordered by key, so the grid's order does not depend on the filter used.
    sql << QStringLiteral("order by AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
    quConEstab.Open();
    DBGridEstab->Load(quConEstab);
}

void TfmConEstab::pSetaFoco(const QString& code) {
    if (code == QLatin1String("1")) {
        mdInscricao->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (code == QLatin1String("2") && ui::EditValue(mdInscricao).trimmed().isEmpty()) {
        edRazao->setFocus(Qt::OtherFocusReason);
        return;
    }
    // For "3", and for "2" once an inscription is typed: several rows put the caret in the grid,
    // and one row puts it on the mode's action button. With no rows, open mode focuses Exibir and
    // delete mode leaves the caret where it is.
    const int rows = DBGridEstab->RowCount();
    if (rows > 1)
        DBGridEstab->setFocus(Qt::OtherFocusReason);
    else if (rows == 1)
        (ModoExclusao ? btExcluir : BtExibir)->setFocus(Qt::OtherFocusReason);
    else if (!ModoExclusao)
        BtExibir->setFocus(Qt::OtherFocusReason);
}

void TfmConEstab::afterNestedForm() {
    // The forms opened from here bring the list back; should none have, it comes back by itself.
    if (forms::GetModalResult(this) == forms::mrNone && !isVisible() && forms::IsShowingModal(this)) show();
}

// The whole key and the stored type are taken from the grid's current row.
void TfmConEstab::BtExibirClick() {
    const int row = DBGridEstab->CurrentRow();
    const QString base = DBGridEstab->Value(row, QStringLiteral("anbase"));
    const QString inscricao = DBGridEstab->Value(row, QStringLiteral("coCgcCeiEstabelecimento"));
    const QString prefixo = DBGridEstab->Value(row, QStringLiteral("NuPrefixoEstabelecimento"));
    const QString type = DBGridEstab->Value(row, QStringLiteral("InInscrEstabelecimento"));
    // A row without an inscription cannot be opened. Message 1301 is shown, every filter is reset,
    // and the caret goes to the name box.
    if (inscricao.trimmed().isEmpty()) {
        ShowMessageByCode(LastMessageCode = QStringLiteral("1301"));
        mdInscricao->clear();
        edRazao->clear();
        letters->ClearPatterns();
        letters->PressAll();
        pMontaQuery();
        pSetaFoco(QStringLiteral("2"));
        return;
    }
    // The check's code is kept in LastMessageCode. Only 0050, 0051 and 0052 continue; any other
    // result shows 1002 and stops.
    const QString code = LastMessageCode = CheckInscription(inscricao);
    if (code != QLatin1String("0050") && code != QLatin1String("0051") && code != QLatin1String("0052")) {
        ShowMessageByCode(QStringLiteral("1002"));
        return;
    }
    if (CheckInscriptionByType(inscricao, type) != QLatin1String("0000")) {
        // The stored type contradicts the number: the row and its contracts are repaired.
        QString repaired;
        // The repair type follows the code from CheckInscription: 0051 gives "1" and 0052 gives
        // "3". For 0050 the user chooses in TfmTipoInscricao, whose answer ("CNPJ" or "CEI") is
        // read from NewDeclarationResult; any other answer shows 1002 and nothing is written.
        if (code == QLatin1String("0051")) {
            repaired = QStringLiteral("1");
        } else if (code == QLatin1String("0052")) {
            repaired = QStringLiteral("3");
        } else {
            {
                // The chooser exists only inside this block and is destroyed before its answer is
                // read from the global.
                TfmTipoInscricao chooser(this);
                forms::ShowModal(&chooser);
            }
            if (NewDeclarationResult == QLatin1String("CNPJ"))
                repaired = QStringLiteral("1");
            else if (NewDeclarationResult == QLatin1String("CEI"))
                repaired = QStringLiteral("3");
            else {
                ShowMessageByCode(QStringLiteral("1002"));
                return;
            }
        }
        // On a table error RepairInscriptionType has already shown its box, and the establishment
        // is not opened.
        if (!RepairInscriptionType(base, inscricao, prefixo, repaired)) return;
    }
    if (CheckPrefix(prefixo) != QLatin1String("0000")) {
        ShowMessageByCode(LastMessageCode = QStringLiteral("1052"));
        return;
    }
    // The list hides before the modal establishment form opens; afterNestedForm shows it again if
    // that form did not.
    hide();
    ShowDadosEstab({base, inscricao, prefixo}, false);
    afterNestedForm();
}

void TfmConEstab::btExcluirClick() {
    const int row = DBGridEstab->CurrentRow();
    QString base = DBGridEstab->Value(row, QStringLiteral("anbase"));
    QString inscricao = DBGridEstab->Value(row, QStringLiteral("coCgcCeiEstabelecimento"));
    QString prefixo = DBGridEstab->Value(row, QStringLiteral("NuPrefixoEstabelecimento"));
    // A blank inscription gives no usable prefix from the grid. The first row of ta8Empresa with
    // the same base year and a blank inscription supplies it instead. The table is opened only if
    // it was closed, and is left in that state afterwards.
    if (inscricao.trimmed().isEmpty()) {
        // A row stored without an inscription can still be deleted.
        db::Table& t = dmEntradaDados->ta8Empresa;
        const bool wasOpen = t.Active();
        if (!wasOpen) t.Open();
        bool found = false;
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName(QStringLiteral("AnBase")).AsString() == base &&
                t.FieldByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString().trimmed().isEmpty()) {
                prefixo = t.FieldByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString();
                found = true;
                break;
            }
        }
        if (!wasOpen) t.Close();
        if (!found) {
            ShowMessageByCode(LastMessageCode = QStringLiteral("1301"));
            return;
        }
    }
    // Without a delete form, the click does nothing.
    if (!fmExcluir) return;
    fmExcluir->Key = {base, inscricao, prefixo};
    // ta8Empresa stays open across the recovery step and the modal delete form, and is closed on
    // both the failure path and the normal path.
    dmEntradaDados->ta8Empresa.Open();
    if (!RecoverInterruptedOperation(fmExcluir->Key)) {
        dmEntradaDados->ta8Empresa.Close();
        return;
    }
    hide();
    forms::ShowModal(fmExcluir);
    dmEntradaDados->ta8Empresa.Close();
    afterNestedForm();
}

// Returning also cancels the new-declaration dialog when it exists, then gives the main window the
// focus.
void TfmConEstab::BtCancelarClick() {
    forms::SetModalResult(this, forms::mrCancel);
    reject();
    if (fmNovaDecl) {
        forms::SetModalResult(fmNovaDecl, forms::mrCancel);
        fmNovaDecl->reject();
    }
    if (fmLOBRIX) fmLOBRIX->activateWindow();
}

void TfmConEstab::btCancExcluirClick() {
    forms::SetModalResult(this, forms::mrCancel);
    reject();
}

// Both tables are updated on the same three key columns, so the establishment's row and every
// contract row stored under that key receive the new type. The commit is reached only after both
// updates; a DbError skips it and is reported through ShowEngineErrorBox.
bool RepairInscriptionType(const QString& anoBase, const QString& inscricao, const QString& prefixo,
                           const QString& type) {
    try {
        db::Transaction transaction(*dmLobrix->dbZuvo);
        db::Query q(dmLobrix->dbZuvo);
        for (const char* table : {"BD8Emp", "BD8Vinc"}) {
            q.Close();
            q.SetSQL(QStringLiteral("update %1 set InInscrEstabelecimento = :tipo where AnBase = :ano and "
                                    "CoCgcCeiEstabelecimento = :inscricao and NuPrefixoEstabelecimento = :prefixo")
                         .arg(QString::fromLatin1(table)));
            q.ParamByName(QStringLiteral("tipo")).AsString = type;
            q.ParamByName(QStringLiteral("ano")).AsString = anoBase;
            q.ParamByName(QStringLiteral("inscricao")).AsString = inscricao;
            q.ParamByName(QStringLiteral("prefixo")).AsString = prefixo;
            q.ExecSQL();
        }
        transaction.commit();
        return true;
    } catch (const db::DbError& e) {
        ShowEngineErrorBox(e);
        return false;
    }
}
