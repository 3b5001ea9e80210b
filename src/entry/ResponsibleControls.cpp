/*
 * Describes the controls for the person responsible for the declaration on two screens, the form
 * and the page, as control rows. Each row carries a field of dmDadosResp->ta8Resp, help context,
 * hint and flags, plus checks to run on entering and leaving the control. The controls are reached
 * through the ResponsibleControls copy held by each lambda and are dereferenced only when a check
 * runs. SaveResponsible runs every field check in the order of its screen and then posts the row.
 * On a database refusal it shows the engine's error and reports failure.
 */
#include "entry/ResponsibleControls.h"

#include "platform/db/DbError.h"
#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/SilentAbort.h"
#include "rules/UgDadosResp.h"
#include "shell/udmDadosResp.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"

#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <functional>

namespace {

using namespace ui;

// Digit-only masks that the inscription and the CPF edits take while they are being typed.
const QString kMaskInscricaoDigits = QStringLiteral("99999999999999;0;_");
const QString kMaskCpfDigits = QStringLiteral("99999999999;0;_");

// A check of the person responsible on leaving its field: never towards Cancel.
std::function<void()> unlessToCancel(std::function<void()> check) {
    // The check is skipped entirely when the focus is going to Cancel.
    return [check = std::move(check)] {
        if (FocusNotOnCancel()) check();
    };
}

void leaveInscription(const ResponsibleControls& c) {
    QLineEdit* inscription = *c.inscription;
    QLineEdit* typeWord = *c.typeWord;
    // An empty inscription clears the type word and is not checked.
    if (EditValue(inscription).trimmed().isEmpty()) {
        typeWord->clear();
        return;
    }
    if (FocusNotOnCancel()) CheckResponsibleInscription(inscription, typeWord);
    // The copy into the CPF edit runs even towards Cancel, using whatever word the type box holds
    // at that moment.
    if (typeWord->text() == QLatin1String("CPF")) {
        SetDesignMask(*c.cpf, kMaskCpf);
        SetEditValue(*c.cpf, EditValue(inscription));
    }
}

void leaveMunicipality(ResponsibleScreen screen, const ResponsibleControls& c) {
    // An empty municipality code clears the stored municipality name and state, and no check runs.
    if (EditValue(*c.municipality).trimmed().isEmpty()) {
        db::Table& t = dmDadosResp->ta8Resp;
        t.FieldByName(QStringLiteral("NoMunicipioRespArquivo")).SetAsString(QString());
        t.FieldByName(QStringLiteral("SgUfRespArquivo")).SetAsString(QString());
        return;
    }
    // Towards the screen's municipality picker: the picker checks.
    if (screen == ResponsibleScreen::Form ? FocusOnMunicipalityCode() : FocusOnMunicipalities()) return;
    // The CEP, the area code and the municipality are checked together.
    if (FocusNotOnCancel()) CheckResponsibleMunicipalityCep(*c.cep, *c.ddd, *c.municipality);
}

}  // namespace

std::vector<ControlRow> ResponsibleRows(ResponsibleScreen screen, const ResponsibleControls& c) {
    const bool form = screen == ResponsibleScreen::Form;
    // Only the form gets hints; on the page every hint is empty text.
    auto hint = [form](const char* text) { return form ? QString::fromUtf8(text) : QString(); };
    // The form also upper-cases the telephone and the municipality's name and state.
    const unsigned formUpper = form ? kUpper : 0u;
    // The municipality's name and state: a click gives them the focus on the form, nothing on the page.
    const unsigned shownOnly = kReadOnly | (form ? kNoTabStop : kNoFocus);

    std::vector<ControlRow> rows = {
        {.name = "dbrTipoInscr", .help = 133, .field = "InInscrResponsavel",
         .enter = [screen, c] { EnterResponsibleType(screen, *c.type); },
         .hint = hint("Selecione o tipo de Inscrição do Responsável pela declaração."), .title = "Tipo",
         .items = {"CNPJ", "CEI", "CPF"}, .values = {"1", "3", "4"}, .columns = 3, .group = c.type},
        {.name = "mdInscricao", .width = 14, .help = 46, .exit = [c] { leaveInscription(c); },
         .enter = [form, c] {
             // The inscription shows its digit-only mask while it is being typed.
             SetDesignMask(*c.inscription, kMaskInscricaoDigits);
             // On the form the number cannot be typed before the type is chosen.
             if (form) RequireResponsibleType(*c.type);
         },
         .hint = hint("Informe a inscrição CNPJ/CEI/CPF do responsável."), .edit = c.inscription},
        {.name = "deNome", .help = 117, .field = "NoResponsavelArquivo",
         .exit = unlessToCancel([c] { CheckResponsibleName(*c.name); }), .flags = kUpper | kIfFilled,
         .hint = hint("Informe o Nome/Razão Social do responsável."), .edit = c.name},
        {.name = "deLogradouro", .help = 35, .field = "EdLogradouroRespArquivo",
         .exit = unlessToCancel([c] { CheckResponsibleStreet(*c.street); }), .flags = kUpper | kIfFilled,
         .hint = hint("Informe o logradouro(rua,avenida,praça,...) do responsável."), .edit = c.street},
        {.name = "deNumero", .help = form ? 36 : 0, .field = "NuLogradouroRespArquivo",
         .exit = unlessToCancel([c] { CheckResponsibleStreetNumber(*c.number); }), .flags = kUpper,
         .hint = hint("Informe o número do logradouro do responsável."), .edit = c.number},
        {.name = "deComplemento", .help = 37, .field = "TxComplementoRespArquivo",
         .exit = unlessToCancel([c] { CheckResponsibleComplement(*c.complement); }), .flags = kUpper | kIfFilled,
         .hint = hint("Informe o complemento do endereço do responsável."), .edit = c.complement},
        {.name = "deBairro", .help = 38, .field = "NoBairroRespArquivo",
         .exit = unlessToCancel([c] { CheckResponsibleDistrict(*c.district); }), .flags = kUpper,
         .hint = hint("Informe o bairro/distrito do responsável."), .edit = c.district},
        {.name = "deCep", .help = 39, .field = "CoCepRespArquivo",
         .exit = unlessToCancel([c] { CheckResponsibleCep(*c.cep); }), .flags = kIfFilled,
         .hint = hint("Informe o Código de Endereçamento Postal (CEP)."), .edit = c.cep},
        {.name = "deCodMunicipio", .help = 42, .field = "CoMunicipioRespArquivo",
         .exit = [screen, c] { leaveMunicipality(screen, c); },
         .hint = hint("Informe o código do município do responsável ou selecione-o clicando no ícone ao lado."),
         .edit = c.municipality},
        {.name = "deNomeMunicipio", .help = form ? 43 : 0, .field = "NoMunicipioRespArquivo",
         .flags = shownOnly | formUpper, .edit = c.municipalityName},
        {.name = "deUF", .help = form ? 44 : 0, .field = "SgUfRespArquivo",
         .flags = shownOnly | formUpper, .edit = c.state},
        {.name = "deDDD", .help = 45, .field = "NuFoneDDD",
         .exit = unlessToCancel([c] { CheckResponsibleAreaCode(*c.ddd); }), .flags = formUpper,
         .hint = hint("Informe o código DDD."), .edit = c.ddd},
        {.name = "deTelefone", .help = 45, .field = "NuFoneAssinante",
         .exit = unlessToCancel([c] { CheckResponsiblePhone(*c.phone, *c.ddd); }), .flags = formUpper,
         .hint = hint("Informe o número do telefone para contato."), .edit = c.phone},
        {.name = "deCpfResponsavel", .width = 11, .help = 204,
         .exit = unlessToCancel([c] { CheckResponsibleCpf(*c.cpf); }),
         .enter = [c] { SetDesignMask(*c.cpf, kMaskCpfDigits); }, .flags = kIfFilled,
         .hint = hint("Informe o CPF do responsável"), .edit = c.cpf},
        // Both screens open the declarant name's own topic: context 70 is the
        // employee's arrival year.
        {.name = "deNomeResp", .help = 170, .field = "NoResponsavelDeclaracao",
         .exit = unlessToCancel([c] { CheckResponsibleDeclarantName(*c.declarantName); }),
         .flags = kUpper | kIfFilled, .hint = hint("Informe o Nome do responsável."), .edit = c.declarantName},
        {.name = form ? "deDataNascResp" : "deDataNasc", .help = 209, .field = "DaNascimentoRespArquivo",
         .exit = unlessToCancel([c] { CheckResponsibleBirthDate(*c.birthDate); }), .flags = kIfFilled,
         .edit = c.birthDate},
    };
    // The e-mail row is built apart from the others so that each screen can place it in its own
    // position.
    ControlRow email{.name = "deEmail", .help = 205, .field = "TxEMailRespArquivo",
                     .exit = unlessToCancel([c] { CheckResponsibleEmail(*c.email); }),
                     .hint = hint("Informe o e-mail para contato com o responsável."), .edit = c.email};
    // The form asks for the e-mail last, the page with the telephone.
    auto place = form ? rows.end()
                      : std::find_if(rows.begin(), rows.end(), [](const ControlRow& r) { return r.name == "deTelefone"; }) + 1;
    rows.insert(place, std::move(email));
    return rows;
}

// A hidden, read-only box that holds the inscription's type word. leaveInscription compares it
// with "CPF" after CheckResponsibleInscription has been given it.
QLineEdit* ResponsibleTypeWord(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edTipodeInscricao"));
    edit->setReadOnly(true);
    edit->hide();
    return edit;
}

void EnterResponsibleType(ResponsibleScreen screen, RadioGroup* type) {
    // On the form every radio button takes help context 46, the inscription's own topic.
    if (screen == ResponsibleScreen::Form)
        for (int i = 0; i < type->Count(); ++i) SetHelpContext(type->Button(i), 46);
    type->FocusChosenOrFirst();
}

void RequireResponsibleType(RadioGroup* type) {
    // Once a type is chosen nothing happens.
    if (type->ItemIndex() >= 0) return;
    ShowMessageByCode(QStringLiteral("0049"), type);
    FocusBack(type->Button(0));
    // After message 0049 and the focus back on the first button, SilentAbort stops the caller.
    // That means the inscription's enter handler, or SaveResponsible before any later check.
    throw SilentAbort();
}

bool SaveResponsible(ResponsibleScreen screen, const ResponsibleControls& c, const std::function<void()>& reload) {
    // The screens check in orders of their own, and the order decides which
    // finding a user with several wrong fields meets first: the form asks for
    // the inscription's type first (0049) and goes down its fields, the area
    // code and the telephone after the municipality; the page, which does not
    // ask for the type, checks the area code and the telephone right after
    // the name.
    const bool form = screen == ResponsibleScreen::Form;
    // Captures the controls by reference: it runs only within this call.
    const auto checkTelephone = [&c] {
        CheckResponsibleAreaCode(*c.ddd);
        CheckResponsiblePhone(*c.phone, *c.ddd);
    };
    // Only the form asks for the type: the page has none to require.
    if (form) RequireResponsibleType(*c.type);
    CheckResponsibleInscription(*c.inscription, *c.typeWord);
    CheckResponsibleName(*c.name);
    if (!form) checkTelephone();
    CheckResponsibleStreet(*c.street);
    CheckResponsibleStreetNumber(*c.number);
    CheckResponsibleComplement(*c.complement);
    CheckResponsibleDistrict(*c.district);
    CheckResponsibleCep(*c.cep);
    // Runs after the CEP's own check, using the same CEP together with the area code.
    CheckResponsibleMunicipalityCep(*c.cep, *c.ddd, *c.municipality);
    if (form) checkTelephone();
    CheckResponsibleEmail(*c.email);
    CheckResponsibleDeclarantName(*c.declarantName);
    CheckResponsibleCpf(*c.cpf);
    // Compares the inscription with the CPF after each has passed its own check.
    CheckInscriptionAgainstCpf(*c.inscription, *c.cpf);
    CheckResponsibleBirthDate(*c.birthDate);

    // Runs only once the last check has returned.
    StoreResponsibleNumbers();
    db::Table& resp = dmDadosResp->ta8Resp;
    try {
        PostResponsibleRow(resp);
    } catch (const db::DbError& e) {
        // Refused (another user holds the table, the disk is full): the
        // screen keeps what was typed for another try.
        ShowEngineErrorBox(e);
        // A row changed by someone else cannot be posted over. The edit is cancelled and the
        // caller's reload shows the stored row, so here, unlike other refusals, the typed values
        // are lost.
        if (e.kind() == db::ErrorKind::RowChanged) {
            resp.Cancel();
            reload();
        }
        // On any refusal the caller learns that nothing was saved.
        return false;
    }
    return true;
}
