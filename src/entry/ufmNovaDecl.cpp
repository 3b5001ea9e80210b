/*
 * Creates a new establishment row for the current base year. FormShow appends a row to the
 * establishment table, and the controls bound to its fields through rows_ check each value as it
 * is left. A check that fails goes through refuse. refuse records the message code in
 * NewDeclarationResult, puts the focus back and throws SilentAbort, so nothing after it runs. The
 * row is posted in one of two ways: from Ok (ValidateAll, the key check, then the defaults), or
 * from the prefix check when the same inscription already exists in the year and its data is
 * copied. After the post the form hides and passes the key to the establishment data form.
 */
#include "entry/ufmNovaDecl.h"

#include "entry/EntryShared.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/SilentAbort.h"
#include "rules/UgDadosResp.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/ProgramState.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugFuncoes.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmDadosEstab.h"
#include "entry/ufmSemEmpregados.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

// Holds the last message code set by this form's checks, or the answer returned for message 1001.
QString NewDeclarationResult;
TfmNovaDecl* fmNovaDecl = nullptr;

namespace {

using namespace ui;

// The two digit-only masks are used while typing. kMaskCeiShown is put on once a CEI has been
// accepted.
const QString kMaskDigits14 = QStringLiteral("99999999999999;0;_");
const QString kMaskDigits12 = QStringLiteral("999999999999;0;_");
const QString kMaskCeiShown = QStringLiteral("99\\.999\\.999\\.999\\-9;0;_");


// The columns the copy of an establishment of the same inscription takes over.
const char* const kCopied[] = {
    "InZuvoNegEstabelecimento", "CoCgcVinculado", "NoRazaoEstabelecimento", "TxUsoEstabelecimento",
    "EdEstabelecimento", "NuEnderecoEstabelecimento", "TxComplemEstabelecimento", "NoBairroEstabelecimento",
    "CoCepEstabelecimento", "CoMunicipio", "NoMunicEstabelecimento", "SgUf", "TxEmailEstabelecimento", "CoCnae2",
    "CoNaturezaJuridica", "NuProprietEstabelecimento", "MeDataBase", "NuDDD", "NuTelefone", "InOptanteSimples",
    "InEncerramentoAtividade", "DaEncerramentoAtividade", "InPorte", "InParticipaPAT", "NuVinculoPatMaior5",
    "NuVinculoPatMenor5", "PoServicoProprio", "PoAdmCozinha", "PoRefeicaoConvenio", "PoRefeicaoTransportadora",
    "PoCestaAlimento", "PoAlimentacaoConvenio"};
// The union columns are copied on the same answer as kCopied, after the counts and the open marker
// have been reset.
const char* const kCopiedUnion[] = {"InCentralizada",     "InSindicalizada",    "CoCNPJSindical",
                                    "CoCNPJAssociativa", "CoCNPJAssistencial", "CoCNPJConfederativa"};

}  // namespace

TfmNovaDecl::TfmNovaDecl(QWidget* parent) : QDialog(parent), kit_(new EntryFormController(this)), rows_(kit_, nullptr) {
    setObjectName(QStringLiteral("fmNovaDecl"));
    setWindowTitle(QStringLiteral("Lobrix - Nova Declaração"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // rows_ is bound to the establishment table here, so every row below reads and writes that
    // table's current record.
    rows_ = ControlTable(kit_, &EstablishmentTable());

    // Wraps a check method as a handler that takes no arguments, for the rows' exit callbacks.
    auto exit = [this](void (TfmNovaDecl::*check)()) { return [this, check] { (this->*check)(); }; };
    // Entering a radio group gives its buttons the group's help and focuses its choice.
    auto enterGroup = [](RadioGroup** group) {
        return [group] {
            RadioGroup* g = *group;
            for (int i = 0; i < g->Count(); ++i) SetHelpContext(g->Button(i), HelpContextOf(g));
            g->FocusChosenOrFirst();
        };
    };
    // Each row binds one control to a field of the establishment row, with its help context, its
    // hint and the handlers run on entering and leaving it.
    rows_.Add({
        {.name = "dbrTipoInscr", .help = 115, .field = "InInscrEstabelecimento", .enter = enterGroup(&dbrTipoInscr),
         .hint = "Selecione o tipo de Inscrição do Estabelecimento.", .title = "Tipo", .items = {"CNPJ", "CEI"},
         .values = {"1", "3"}, .columns = 2, .group = &dbrTipoInscr},
        {.name = "deInscricao", .help = 28, .field = "CoCgcCeiEstabelecimento",
         .exit = [this] {
             // Leaving the inscription empty is allowed. Ok still checks it through ValidateAll.
             if (EditValue(deInscricao).trimmed().isEmpty()) return;
             CheckTypeChosen();
             CheckInscriptionField();
         },
         .enter = [this] {
             const QString v = EditValue(deInscricao);
             // The value is read before the plain 14-digit mask goes on and written back after, so
             // changing the mask keeps what was typed.
             SetDesignMask(deInscricao, kMaskDigits14);
             SetEditValue(deInscricao, v);
             // Entering the number before a type is chosen is refused with 0050, and the focus
             // goes to the first type button.
             CheckTypeChosen();
         },
         .hint = "Informe a inscrição CNPJ/CEI do estabelecimento.", .edit = &deInscricao},
        {.name = "dePrefixo", .help = 29, .field = "NuPrefixoEstabelecimento",
         .exit = [this] { CheckPrefixField(true); }, .flags = kUpper,
         .hint = "Informe prefixos diferentes para agrupar informações.", .edit = &dePrefixo},
        {.name = "deCeiVinc", .help = 30, .field = "CoCgcVinculado",
         .exit = [this] {
             // An empty CEI skips its checks. Either way the focus moves on to the company name.
             if (!EditValue(deCeiVinc).trimmed().isEmpty()) CheckLinkedCei();
             else SetDesignMask(deCeiVinc, QString());  // an empty CEI shows nothing, no mask blanks
             deRazao->setFocus(Qt::OtherFocusReason);
         },
         .enter = [this] {
             QString v = EditValue(deCeiVinc);
             // An all-zero value means there is no linked CEI. A 14-character value loses its two
             // leading characters to fit the 12-digit mask, e.g. "00123456789012" becomes
             // "123456789012".
             if (v == QLatin1String("00000000000000")) v.clear();
             if (v.size() == 14) v = v.mid(2);
             SetDesignMask(deCeiVinc, kMaskDigits12);
             SetEditValue(deCeiVinc, v);
             // Only entering the field makes it writable; FormShow leaves it read-only.
             deCeiVinc->setReadOnly(false);
         },
         .flags = kDisabled | kReadOnly, .hint = "Informe a inscrição CEI Vinculado.", .edit = &deCeiVinc},
        {.name = "deRazao", .help = 117, .field = "NoRazaoEstabelecimento",
         .exit = [this] {
             if (!EditValue(deRazao).trimmed().isEmpty()) CheckNameField();
             // Message 3625 is shown on every exit from the name, whether the name was checked or
             // left empty, and its code is kept in NewDeclarationResult.
             ShowMessageByCode(NewDeclarationResult = QStringLiteral("3625"));
             deUsoEmpresa->setFocus(Qt::OtherFocusReason);
         },
         .flags = kUpper, .hint = "Informe a Razão Social do estabelecimento.", .edit = &deRazao},
        {.name = "deUsoEmpresa", .help = 32, .field = "TxUsoEstabelecimento",
         .exit = exit(&TfmNovaDecl::CheckCompanyUseField), .flags = kUpper,
         .hint = "Informação de uso exclusivo da empresa.", .edit = &deUsoEmpresa},
        {.name = "dgTipoZuvo", .help = 27, .field = "InZuvoNegEstabelecimento", .enter = enterGroup(&dgTipoZuvo),
         .hint = "Informe o tipo de ZUVO da declaração.", .title = "Tipo de Declaração",
         .items = {"Com Empregados", "Sem Empregados"}, .values = {"0", "1"}, .columns = 2, .group = &dgTipoZuvo},
        {.name = "dgEmAtividade", .help = 171, .field = "InAtividadeAnoBase", .enter = enterGroup(&dgEmAtividade),
         .flags = kDisabled,
         .hint = "Informe se o estabelecimento/entidade exerceu atividade no ano-base.",
         .title = "Estabelecimento/entidade exerceu atividade no ano-base?", .items = {"Sim", "Não"},
         .values = {"1", "2"}, .columns = 2, .group = &dgEmAtividade},
    });
    deInscricao->setMaxLength(14);

    lblAno = new QLabel(this);
    lblAno->setObjectName(QStringLiteral("lblAno"));
    QFont bold = lblAno->font();
    bold.setBold(true);
    lblAno->setFont(bold);
    lbCeiVinc = new QLabel(QStringLiteral("CEI Vinculado"), this);
    lbCeiVinc->setBuddy(deCeiVinc);
    lbCeiVinc->setEnabled(false);
    btOk = MakeFormButton(this, "btOk", "&Ok", QStyle::SP_DialogOkButton);
    BtCancelar = MakeFormButton(this, "BtCancelar", "&Cancelar", QStyle::SP_DialogCancelButton);

    // Layout.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblAno, 0, Qt::AlignHCenter);
    auto* group = new QGroupBox(QStringLiteral("Informações Iniciais do Estabelecimento"), this);
    auto* g = new QGridLayout(group);
    auto label = [](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    g->addWidget(dbrTipoInscr, 0, 0, 2, 1);
    g->addWidget(label(QStringLiteral("Número"), deInscricao), 0, 1);
    g->addWidget(label(QStringLiteral("Prefixo"), dePrefixo), 0, 2);
    g->addWidget(lbCeiVinc, 0, 3);
    g->addWidget(deInscricao, 1, 1);
    g->addWidget(dePrefixo, 1, 2);
    g->addWidget(deCeiVinc, 1, 3);
    dePrefixo->setMaximumWidth(50);
    g->addWidget(label(QStringLiteral("Razão Social "), deRazao), 2, 0, 1, 4);
    g->addWidget(deRazao, 3, 0, 1, 4);
    auto* uso = new QGroupBox(QStringLiteral("Para uso da empresa "), group);
    auto* u = new QVBoxLayout(uso);
    u->addWidget(label(QStringLiteral("Identificação para uso exclusivo da empresa"), deUsoEmpresa));
    u->addWidget(deUsoEmpresa);
    g->addWidget(uso, 4, 0, 1, 2);
    g->addWidget(dgTipoZuvo, 4, 2, 1, 2);
    g->addWidget(dgEmAtividade, 5, 0, 1, 4);
    outer->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(BtCancelar);
    outer->addLayout(buttons);

    // Behaviour.
    kit_->SkipChecksFor(BtCancelar);
    kit_->SkipChecksFor(dgTipoZuvo);
    kit_->SetCancelButton(BtCancelar);
    rows_.ApplyTabOrder({btOk, BtCancelar});
    // A ZUVO click first runs the checks still pending on the field being left. If one of them
    // refuses, the click does nothing more.
    for (int i = 0; i < dgTipoZuvo->Count(); ++i)
        connect(dgTipoZuvo->Button(i), &QRadioButton::clicked, this, [this] {
            if (!kit_->RunPendingChecks()) return;
            kit_->RunAction([this] { dgTipoZuvoClick(); });
        });
    connect(btOk, &QPushButton::clicked, this, &TfmNovaDecl::btOkClick);
    connect(BtCancelar, &QPushButton::clicked, this, &TfmNovaDecl::BtCancelarClick);

    forms::ScaleForm(this, QSize(620, 330), QSize(880, 400));
    forms::CenterOnActivate(this);
    // The table is opened already here so that FormShow can append to it.
    if (!EstablishmentTable().Active()) EstablishmentTable().Open();
}

TfmNovaDecl::~TfmNovaDecl() {
    // The global is cleared only while it points at this form.
    if (fmNovaDecl == this) fmNovaDecl = nullptr;
}

void TfmNovaDecl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first showing; later showings leave the row and the controls as
    // they are.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfmNovaDecl::FormShow() {
    ClearEdits(this);
    if (!EstablishmentTable().Active()) EstablishmentTable().Open();
    // Any pending edit or insert is dropped, so Append starts from browse state.
    if (EstablishmentTable().State() != db::DataSetState::Browse) EstablishmentTable().Cancel();
    EstablishmentTable().Append();
    deCeiVinc->setReadOnly(true);
    sAnoBase = QString::number(Program().AnoBase);
    SetEstablishmentValue(QStringLiteral("AnBase"), sAnoBase);
    lblAno->setText(QStringLiteral("Declaração Ano-Base ") + sAnoBase);
    SetEstablishmentValue(QStringLiteral("InZuvoNegEstabelecimento"), QStringLiteral("0"));
    SetEstablishmentValue(QStringLiteral("CoCgcVinculado"), QString());
    SetDesignMask(deInscricao, QString());
    SetEstablishmentValue(QStringLiteral("InAtividadeAnoBase"), QStringLiteral("1"));
    // The controls load after the defaults are set, so they show those defaults.
    kit_->LoadAll();
    // No type is chosen, so an inscription is refused with 0050 until a type is picked.
    dbrTipoInscr->SetItemIndex(-1);
    QPointer<QRadioButton> first = dbrTipoInscr->Button(0);
    // The focus is set through a queued call, so it lands after the showing has finished. The
    // QPointer skips the call if the button no longer exists.
    QMetaObject::invokeMethod(this, [first] { if (first) first->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void TfmNovaDecl::refuse(const QString& code, QWidget* focus) {
    NewDeclarationResult = code;
    ShowMessageByCode(code, focus);
    kit_->FocusBack(focus);
    // refuse never returns, and every caller relies on this. In CheckInscriptionField, for
    // example, enableLinkedCei(true) after refuse(1003) is reached only when the length is right.
    throw SilentAbort();
}

void TfmNovaDecl::enableLinkedCei(bool enabled) {
    deCeiVinc->setEnabled(enabled);
    SetLocked(deCeiVinc, !enabled);
    lbCeiVinc->setEnabled(enabled);
    if (enabled) return;
    // Disabling also empties the edit and the row's value, so a disabled linked CEI leaves nothing
    // stored.
    deCeiVinc->clear();
    SetEstablishmentValue(QStringLiteral("CoCgcVinculado"), QString());
}

void TfmNovaDecl::CheckTypeChosen() {
    if (dbrTipoInscr->ItemIndex() >= 0) return;
    refuse(QStringLiteral("0050"), dbrTipoInscr->Button(0));
}

void TfmNovaDecl::CheckInscriptionField() {
    sInscricao = EditValue(deInscricao).trimmed();
    const int length = int(sInscricao.size());
    // A 12-character number gets "00" in front for the checks, e.g. "123456789012" becomes
    // "00123456789012". The row and the edit keep the number as typed.
    sInscricao14 = length == 12 ? QStringLiteral("00") + sInscricao : sInscricao;
    const QString type = EstablishmentValue(QStringLiteral("InInscrEstabelecimento"));
    QString code = CheckInscriptionByType(sInscricao14, type);
    // A refusal focuses the chosen type button, or the first one when none is chosen.
    if (!IsAccepted(code)) refuse(code, dbrTipoInscr->Button(qMax(0, dbrTipoInscr->ItemIndex())));
    code = NewDeclarationResult = CheckInscription(sInscricao14);
    auto store = [this](const QString& mask) {
        SetEstablishmentValue(QStringLiteral("CoCgcCeiEstabelecimento"), sInscricao);
        SetDesignMask(deInscricao, mask);
        SetEditValue(deInscricao, sInscricao);
    };
    const QString typeMask = type == QLatin1String("1") ? kMaskCnpj : kMaskCeiShown;
    // With 0051 the number must be 14 long, else 1003; with 0052 it must be 12 long, else 1004.
    // With 0050, a number valid as both, the length and the chosen type's mask decide. For a 0050
    // number of any other length, nothing is stored and nothing is refused.
    if (code == QLatin1String("0051")) {
        if (length != 14) {
            enableLinkedCei(false);
            refuse(QStringLiteral("1003"), deInscricao);
        }
        enableLinkedCei(true);
        store(kMaskCnpj);
    } else if (code == QLatin1String("0052")) {
        if (length != 12) {
            enableLinkedCei(false);
            refuse(QStringLiteral("1004"), deInscricao);
        }
        enableLinkedCei(false);
        store(kMaskCeiShown);
    } else if (code == QLatin1String("0050")) {
        if (length == 14) {
            enableLinkedCei(true);
            store(typeMask);
        } else if (length == 12) {
            enableLinkedCei(false);
            store(typeMask);
        }
    } else {
        // Any other code is a refusal with that same code.
        enableLinkedCei(false);
        refuse(code, deInscricao);
    }
}

void TfmNovaDecl::CheckInscriptionAgainstType() {
    const QString type = EstablishmentValue(QStringLiteral("InInscrEstabelecimento"));
    QString code = CheckInscriptionByType(sInscricao14, type);
    if (!IsAccepted(code)) refuse(code, deInscricao);
    // The linked CEI gets two leading zeros for this check. A refusal focuses the chosen ZUVO
    // button, or the first one when none is chosen.
    code = CheckNegativeDeclarationType(EstablishmentValue(QStringLiteral("InZuvoNegEstabelecimento")), type,
                                        QStringLiteral("00") + EstablishmentValue(QStringLiteral("CoCgcVinculado")));
    if (!IsAccepted(code)) refuse(code, dgTipoZuvo->Button(qMax(0, dgTipoZuvo->ItemIndex())));
}

void TfmNovaDecl::CheckPrefixField(bool withDuplicateSearch) {
    // An empty prefix becomes "00" and skips the prefix check.
    if (EstablishmentValue(QStringLiteral("NuPrefixoEstabelecimento")).trimmed().isEmpty()) {
        SetEstablishmentValue(QStringLiteral("NuPrefixoEstabelecimento"), QStringLiteral("00"));
    } else {
        const QString code = CheckPrefix(EstablishmentValue(QStringLiteral("NuPrefixoEstabelecimento")));
        if (!IsAccepted(code)) refuse(code, dePrefixo);
    }
    sPrefixo = EstablishmentValue(QStringLiteral("NuPrefixoEstabelecimento"));
    // The duplicate search runs only once sInscricao holds a number, which CheckInscriptionField
    // or CheckDuplicateAndCopy sets.
    if (withDuplicateSearch && !sInscricao.isEmpty() && !sPrefixo.isEmpty())
        CheckDuplicateAndCopy(sInscricao, sPrefixo);
}

// An existing key is refused: 1000, or 1009 when it is stored under the other
// type of a number valid as both.
void TfmNovaDecl::CheckKeyIsFree() {
    // Stored keys are 14 characters long, so a 12-character inscription is searched with "00" in
    // front.
    const QString widened = sInscricao.size() == 12 ? QStringLiteral("00") + sInscricao : sInscricao;
    // The query is shared through dmEntradaDados, so it is closed and its SQL rewritten here,
    // ending any earlier use of it.
    db::Query& q = dmEntradaDados->quValidaEstab;
    q.Close();
    q.SQL().clear();
    q.SQL() << QStringLiteral("select AnBase,CoCgcCeiEstabelecimento,NuPrefixoEstabelecimento,InInscrEstabelecimento,CoCgcVinculado")
            << QStringLiteral("from BD8Emp") << QStringLiteral("where AnBase = :sAnoBase and")
            << QStringLiteral("      CoCgcCeiEstabelecimento = :sInscricao and")
            << QStringLiteral("      NuPrefixoEstabelecimento = :sPrefixo");
    q.ParamByName(QStringLiteral("sAnoBase")).AsString = sAnoBase;
    q.ParamByName(QStringLiteral("sInscricao")).AsString = widened;
    q.ParamByName(QStringLiteral("sPrefixo")).AsString = sPrefixo;
    q.Open();
    const bool exists = !q.Eof();
    const QString storedType = exists ? q.FieldByName(QStringLiteral("InInscrEstabelecimento")).AsString() : QString();
    q.Close();
    if (!exists) return;
    // A row stored under the other type of a number valid as both gets 1009, and a row of the same
    // type gets 1000. Any existing row ends in the abort below.
    if (storedType != EstablishmentValue(QStringLiteral("InInscrEstabelecimento"))) {
        if (CheckInscription(widened) == QLatin1String("0050"))
            ShowMessageByCode(NewDeclarationResult = QStringLiteral("1009"), dePrefixo);
    } else {
        ShowMessageByCode(NewDeclarationResult = QStringLiteral("1000"), dePrefixo);
    }
    kit_->FocusBack(dePrefixo);
    throw SilentAbort();
}

// Returns false when the inscription is new in the year, or when it is stored only under the other
// type of a number valid as both. It returns true only after the copy has been posted and handed
// over. An existing exact key is refused first, inside CheckKeyIsFree.
bool TfmNovaDecl::CheckDuplicateAndCopy(const QString& inscricao, const QString& prefixo) {
    sInscricao = inscricao;
    sPrefixo = prefixo;
    CheckKeyIsFree();
    const QString widened = inscricao.size() == 12 ? QStringLiteral("00") + inscricao : inscricao;
    db::Query& q = dmEntradaDados->quValidaEstab;
    q.Close();
    q.SQL().clear();
    // Every prefix of the inscription in the year is read. Only the first row in prefix order is
    // compared and copied.
    q.SQL() << QStringLiteral("select *") << QStringLiteral("from BD8Emp") << QStringLiteral("where AnBase = :sAnoBase and")
            << QStringLiteral("      CoCgcCeiEstabelecimento = :sInscricao")
            << QStringLiteral("order by AnBase, CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
    q.ParamByName(QStringLiteral("sAnoBase")).AsString = sAnoBase;
    q.ParamByName(QStringLiteral("sInscricao")).AsString = widened;
    q.Open();
    if (q.Eof()) {
        q.Close();
        return false;
    }
    const auto stored = [&q](const char* name) { return q.FieldByName(QString::fromLatin1(name)).AsString(); };
    if (stored("InInscrEstabelecimento") != EstablishmentValue(QStringLiteral("InInscrEstabelecimento"))) {
        const bool both = CheckInscription(widened) == QLatin1String("0050");
        if (both) {
            q.Close();
            return false;   // the same number may be declared once as a CNPJ and once as a CEI
        }
        q.Close();
        refuse(QStringLiteral("1003"), dePrefixo);
    }
    // ShowMessageByCode returns the answer to 1001. Any answer but "mrNo" copies the full data and
    // resets the counts and the open marker. "mrNo" takes only the name, the CNAE and the legal
    // nature.
    NewDeclarationResult = ShowMessageByCode(QStringLiteral("1001"));
    if (NewDeclarationResult != QLatin1String("mrNo")) {
        SetEstablishmentValue(QStringLiteral("CoCgcCeiEstabelecimento"), inscricao);
        for (const char* name : kCopied) SetEstablishmentValue(QString::fromLatin1(name), stored(name));
        SetEstablishmentValue(QStringLiteral("NuVinculosEstabelecimento"), QStringLiteral("000000"));
        SetEstablishmentValue(QStringLiteral("NuEstrangeirosEstabelec"), QStringLiteral("00000"));
        SetEstablishmentValue(QStringLiteral("InOpcaoAberta"), QStringLiteral("0"));
        for (const char* name : kCopiedUnion) SetEstablishmentValue(QString::fromLatin1(name), stored(name));
    } else {
        for (const char* name : {"NoRazaoEstabelecimento", "CoCnae2", "CoNaturezaJuridica"})
            SetEstablishmentValue(QString::fromLatin1(name), stored(name));
    }
    q.Close();
    // ValidateAll reads the inscription from its edit, so the controls are refreshed with the
    // copied values first.
    kit_->RefreshAll();
    // A copied value that fails a check is refused here, before anything is posted.
    ValidateAll();
    PostNewEstablishment();
    handOver();
    return true;
}

void TfmNovaDecl::CheckLinkedCei() {
    const QString cei = EstablishmentValue(QStringLiteral("CoCgcVinculado")).trimmed();
    if (cei.isEmpty() || IsAllZeros(cei)) {
        SetDesignMask(deCeiVinc, QString());
        deCeiVinc->clear();
        SetEstablishmentValue(QStringLiteral("CoCgcVinculado"), QString());
        return;
    }
    // A 12-digit CEI gets "00" in front for the number check. The rule for the inscription type
    // gets the value as typed.
    const QString widened = cei.size() == 14 ? cei : QStringLiteral("00") + cei;
    const QString type = EstablishmentValue(QStringLiteral("InInscrEstabelecimento"));
    QString code = CheckCeiNumber(widened);
    if (!IsAccepted(code)) refuse(code, deCeiVinc);
    code = CheckLinkedCeiForInscriptionType(type, cei);
    if (!IsAccepted(code)) refuse(code, deCeiVinc);
    SetDesignMask(deCeiVinc, kMaskCeiShown);
    // The accepted CEI is shown with the formatted mask, without its two leading characters.
    SetEditValue(deCeiVinc, widened.mid(2));
    code = CheckNegativeDeclarationType(EstablishmentValue(QStringLiteral("InZuvoNegEstabelecimento")), type, widened);
    if (!IsAccepted(code)) refuse(code, dgTipoZuvo->Button(qMax(0, dgTipoZuvo->ItemIndex())));
}

void TfmNovaDecl::CheckNameField() {
    QString name = EstablishmentValue(QStringLiteral("NoRazaoEstabelecimento"));
    const QString code = CheckCompanyName(name, EditValue(deInscricao), EstablishmentValue(QStringLiteral("InInscrEstabelecimento")));
    if (!IsAccepted(code)) refuse(code, deRazao);
    SetEstablishmentValue(QStringLiteral("NoRazaoEstabelecimento"), name);
}

void TfmNovaDecl::CheckCompanyUseField() {
    const QString code = CheckFreeText(EstablishmentValue(QStringLiteral("TxUsoEstabelecimento")));
    if (!IsAccepted(code)) refuse(code, deUsoEmpresa);
}

void TfmNovaDecl::ValidateAll() {
    // The order matters: CheckInscriptionField sets sInscricao14, which
    // CheckInscriptionAgainstType reads. The prefix check runs without the duplicate search
    // because CheckDuplicateAndCopy calls ValidateAll itself.
    CheckTypeChosen();
    CheckInscriptionField();
    CheckInscriptionAgainstType();
    CheckPrefixField(false);
    CheckLinkedCei();
    CheckNameField();
    CheckCompanyUseField();
}

void TfmNovaDecl::FillDefaults() {
    // The inscription and the linked CEI are stored padded to 14 by PadLeftZeros. The listed text
    // columns are blanked, and the fixed ones get their zero-filled or default codes.
    sInscricao = PadLeftZeros(EstablishmentValue(QStringLiteral("CoCgcCeiEstabelecimento")).trimmed(), 14);
    SetEstablishmentValue(QStringLiteral("CoCgcCeiEstabelecimento"), sInscricao);
    SetEstablishmentValue(QStringLiteral("CoCgcVinculado"), PadLeftZeros(EstablishmentValue(QStringLiteral("CoCgcVinculado")).trimmed(), 14));
    for (const char* name :
         {"EdEstabelecimento", "TxComplemEstabelecimento", "NoBairroEstabelecimento", "NoMunicEstabelecimento", "SgUf",
          "CoCnae2", "NuDDD", "NuTelefone", "DaEncerramentoAtividade", "InPorte", "InParticipaPAT",
          "NuVinculoPatMaior5", "NuVinculoPatMenor5", "PoServicoProprio", "PoAdmCozinha", "PoRefeicaoConvenio",
          "PoRefeicaoTransportadora", "PoCestaAlimento", "PoAlimentacaoConvenio", "CoCNPJSindical",
          "CoCNPJAssociativa", "CoCNPJAssistencial", "CoCNPJConfederativa"})
        SetEstablishmentValue(QString::fromLatin1(name), QString());
    const std::pair<const char*, const char*> fixed[] = {
        {"NuEnderecoEstabelecimento", "000000"}, {"NuVinculosEstabelecimento", "000000"},
        {"CoCepEstabelecimento", "00000000"},   {"CoMunicipio", "0000000"},
        {"CoNaturezaJuridica", "0000"},         {"NuProprietEstabelecimento", "00"},
        {"MeDataBase", "00"},                   {"NuEstrangeirosEstabelec", "00000"},
        {"InEncerramentoAtividade", "2"},       {"InOpcaoAberta", "0"},
        {"VaGlobalSindical", "000000000"},      {"VaGlobalAssociativa", "000000000"},
        {"VaGlobalAssistencial", "000000000"},  {"VaGlobalConfederativa", "000000000"}};
    for (const auto& [name, value] : fixed) SetEstablishmentValue(QString::fromLatin1(name), QString::fromLatin1(value));
}

void TfmNovaDecl::PostNewEstablishment() {
    // sInscricao is set to the padded key here, and handOver passes that key on.
    sInscricao = PadLeftZeros(EstablishmentValue(QStringLiteral("CoCgcCeiEstabelecimento")).trimmed(), 14);
    SetEstablishmentValue(QStringLiteral("CoCgcCeiEstabelecimento"), sInscricao);
    EstablishmentTable().Post();
    EstablishmentTable().Close();
    // The shared validation query is closed too, once the table is closed.
    dmEntradaDados->quValidaEstab.Close();
}

void TfmNovaDecl::handOver() {
    hide();
    // Passes on the key of the row just posted: the year, the padded inscription and the prefix.
    ShowDadosEstab({sAnoBase, sInscricao, sPrefixo}, true);
    // This form waits hidden while the establishment list, made visible by the
    // forms after it, is in use; it ends when the list closes it. With no list
    // to come back to there is nothing to wait for.
    if (!fmConEstab || !fmConEstab->isVisible()) {
        forms::SetModalResult(this, forms::mrOk);
        accept();
    }
}

void TfmNovaDecl::btOkClick() {
    kit_->RunAction([this] {
        // Each failed check throws through refuse, so no later step runs and nothing is posted.
        ValidateAll();
        // A key already stored would be refused by the table: say so before posting.
        CheckKeyIsFree();
        FillDefaults();
        PostNewEstablishment();
        handOver();
    });
}

void TfmNovaDecl::BtCancelarClick() {
    // Cancel drops the appended row and then closes the table.
    if (EstablishmentTable().Active()) {
        EstablishmentTable().Cancel();
        EstablishmentTable().Close();
    }
    forms::SetModalResult(this, forms::mrCancel);
    reject();
}

void TfmNovaDecl::dgTipoZuvoClick() {
    // "1" is the value of "Sem Empregados": the notice is shown and the activity question is
    // enabled. Any other value disables that question again without changing its stored answer.
    if (EstablishmentValue(QStringLiteral("InZuvoNegEstabelecimento")) == QLatin1String("1")) {
        ShowNoEmployeesNotice(this);
        dgEmAtividade->setEnabled(true);
    } else {
        dgEmAtividade->setEnabled(false);
    }
}
