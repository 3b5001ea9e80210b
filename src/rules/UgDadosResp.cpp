/*
 * Field checks and display helpers for the person responsible, all working on the record
 * dmDadosResp->ta8Resp. Each check reads a value, runs a rule that returns a code (kOk means
 * accepted), and then either stores the accepted text or calls refuse. refuse shows the message,
 * returns the focus and throws SilentAbort, so the calling event stops there. Two unit variables
 * are shared: gLastCode, which every check overwrites, and gStreetNumber, which the street-number
 * check writes and the complement check reads. So the number must be checked before the
 * complement. ShowResponsibleStreetNumberPlain and StoreResponsibleNumbers form a pair: one strips
 * zeros for display, the other pads them back before posting.
 */
#include "UgDadosResp.h"

#include "platform/ui/EntryForm.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/SilentAbort.h"
#include "rules/ugRegrasEmpregado.h"
#include "rules/ugRegrasEndereco.h"
#include "rules/ugRegrasIdentificacao.h"
#include "rules/ugZuvoCrit2001.h"
#include "shell/udmDadosResp.h"
#include "shell/ugFuncoes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>

namespace {

QString gLastCode;
// Holds the street number exactly as CheckResponsibleStreetNumber read it, untrimmed. It stays
// stale or empty until that check runs again.
QString gStreetNumber;

const QString kOk = QStringLiteral("0000");

db::Field& field(const char* name) { return dmDadosResp->ta8Resp.FieldByName(QString::fromLatin1(name)); }
QString value(const char* name) { return field(name).AsString(); }

// Keeps the code; true when the rule accepted.
bool passes(const QString& code) {
    gLastCode = code;
    return code == kOk;
}

// Keeps the code, shows its message on the focus control, returns the focus there and throws
// SilentAbort. Code after a refuse call therefore runs only when the check passed.
[[noreturn]] void refuse(const QString& code, QWidget* focus) {
    gLastCode = code;
    ShowMessageByCode(code, focus);
    ui::FocusBack(focus);
    throw SilentAbort();
}

void showAs(QLineEdit* edit, const QString& mask, const QString& text) {
    ui::SetDesignMask(edit, mask);
    ui::SetEditValue(edit, text);
}

bool focusNamed(const char* name) {
    // Delivers queued events other than user input first, so a focus move already under way is
    // seen. User input stays queued and cannot re-enter the checks here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QWidget* w = QApplication::focusWidget();
    return w && w->objectName() == QLatin1String(name);
}

// Puts the focus back on the inscription type of whichever screen shows it:
// the screen of the edit, else the responsible-person form, else the
// writing wizard's responsible page.
void focusInscriptionType(QLineEdit* inscription) {
    // invokeMethod returns false when the screen has no invokable dbrTipoInscrEnter, so such a
    // screen is skipped and the next candidate is tried.
    auto tryOn = [](QWidget* screen) {
        return screen && QMetaObject::invokeMethod(screen, "dbrTipoInscrEnter", Qt::DirectConnection);
    };
    if (tryOn(inscription->window())) return;
    // Looks among the top-level windows by object name, the form before the wizard page. The first
    // screen that accepts the call ends the search. If none accepts, the focus stays where it is.
    for (const char* name : {"fmDadosResp", "fmGravaDecl01"})
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(name) && tryOn(top)) return;
}

}  // namespace

QString ResponsibleLastCode() { return gLastCode; }
QString ResponsibleStreetNumberRead() { return gStreetNumber; }
void ResetResponsibleChecks() {
    gLastCode.clear();
    gStreetNumber.clear();
}

bool FocusNotOnCancel() { return !focusNamed("bbCancelar"); }
bool FocusOnAdvance() { return focusNamed("bbAvancar"); }
bool FocusOnMunicipalities() { return focusNamed("bbMunicipios"); }
bool FocusOnMunicipalityCode() { return focusNamed("bbCodMunicipio"); }

void ShowResponsibleInscription(QLineEdit* inscription, QLineEdit* typeLabel) {
    const QString number = value("CoCgcCeiResponsavel").trimmed();
    if (number.isEmpty()) return;
    // CoCgcCeiResponsavel holds the 14-wide zero-padded form. Type 1 shows all 14 characters. Type
    // 3 shows the twelve after two zeros, so "00123456789012" shows as "123456789012". Any other
    // type shows the eleven after three zeros.
    const QString type = value("InInscrResponsavel");
    if (type == QLatin1String("1")) {
        showAs(inscription, kMaskCnpj, number);
        typeLabel->setText(QStringLiteral("CNPJ"));
    } else if (type == QLatin1String("3")) {
        showAs(inscription, kMaskCei, number.mid(2, 12));
        typeLabel->setText(QStringLiteral("CEI"));
    } else {
        showAs(inscription, kMaskCpf, number.mid(3, 11));
        typeLabel->setText(QStringLiteral("CPF"));
    }
}

void ShowResponsibleCpf(QLineEdit* cpf) {
    const QString stored = value("CoCpfResponsavel");
    // The mask is cleared before the text is set so that a stored value of any length shows whole.
    // The CPF mask comes back only for exactly 11 characters.
    ui::SetDesignMask(cpf, QString());
    cpf->setText(stored);
    if (cpf->text().size() == 11) ui::SetDesignMask(cpf, kMaskCpf);
}

void CheckResponsibleInscription(QLineEdit* inscription, QLineEdit* typeLabel) {
    // This check works from the edit, not the record. n, the typed length, decides below whether
    // the verdict fits. number is the text zero-padded to 14, so "12345678901" becomes
    // "00012345678901".
    const QString typed = ui::EditValue(inscription).trimmed();
    const int n = int(typed.size());
    const QString type = value("InInscrResponsavel");
    QString number = PadLeftZeros(typed, 14);

    // The code says which kinds of inscription the digits are valid as. Each branch below accepts
    // only when the typed length matches that kind.
    const QString code = CheckInscriptionOrCpf(number, n);
    gLastCode = code;
    auto refuseLength = [&](const QString& lengthCode) {
        typeLabel->clear();
        refuse(lengthCode, inscription);
    };
    if (code == QLatin1String("0049")) {
        // Valid as CNPJ and as CEI: the chosen type decides how it shows.
        if (n == 14) {
            // The value is stored padded. Type 1 shows the typed 14 digits as a CNPJ. Type 3 shows
            // the last twelve under the CEI mask. Any other type is stored but the display is not
            // changed.
            field("CoCgcCeiResponsavel").SetAsString(number);
            if (type == QLatin1String("1")) {
                showAs(inscription, kMaskCnpj, typed);
                typeLabel->setText(QStringLiteral("CNPJ"));
            } else if (type == QLatin1String("3")) {
                showAs(inscription, kMaskCei, typed.mid(2, 12));
                typeLabel->setText(QStringLiteral("CEI"));
            }
        } else if (n == 12) {
            // A 12-digit entry is stored with two leading zeros. The CNPJ mask shows all 14
            // characters, while the CEI mask shows the twelve as typed.
            field("CoCgcCeiResponsavel").SetAsString(number);
            if (type == QLatin1String("1")) {
                showAs(inscription, kMaskCnpj, number);
                typeLabel->setText(QStringLiteral("CNPJ"));
            } else if (type == QLatin1String("3")) {
                showAs(inscription, kMaskCei, typed);
                typeLabel->setText(QStringLiteral("CEI"));
            }
        } else {
            // A length that is no CNPJ and no CEI would pass while nothing is
            // stored, and an older inscription would be posted: refuse it with
            // the length message of the chosen type.
            refuseLength(type == QLatin1String("1")   ? QStringLiteral("1003")
                         : type == QLatin1String("3") ? QStringLiteral("1004")
                                                      : QStringLiteral("3509"));
        }
    } else if (code == QLatin1String("0051")) {
        // refuseLength throws, so the next lines run only when exactly 14 digits were typed.
        if (n != 14) refuseLength(QStringLiteral("1003"));
        typeLabel->setText(QStringLiteral("CNPJ"));
        field("CoCgcCeiResponsavel").SetAsString(number);
        showAs(inscription, kMaskCnpj, typed);
    } else if (code == QLatin1String("0052")) {
        if (n != 12) refuseLength(QStringLiteral("1004"));
        typeLabel->setText(QStringLiteral("CEI"));
        field("CoCgcCeiResponsavel").SetAsString(number);
        showAs(inscription, kMaskCei, typed);
    } else if (code == QLatin1String("0056")) {
        // An 11-digit CPF is stored with three leading zeros, which ShowResponsibleInscription
        // later removes with mid(3, 11).
        if (n != 11) refuseLength(QStringLiteral("3509"));
        typeLabel->setText(QStringLiteral("CPF"));
        field("CoCgcCeiResponsavel").SetAsString(number);
        showAs(inscription, kMaskCpf, typed);
    } else {
        // Any other code is the rule's own refusal, so its message is shown as it is.
        typeLabel->clear();
        refuse(code, inscription);
    }

    // Second stage, reached only after the first stage accepted. A CPF drops its three padding
    // zeros so the type rule sees 11 digits, while CNPJ and CEI stay 14 wide.
    if (n == 11) number = number.mid(3);
    const QString byType = CheckResponsibleInscriptionByType(number, type);
    gLastCode = byType;
    // The message has no anchor, and the focus goes to the inscription-type control instead of the
    // edit. The inscription stored above stays in the record.
    if (byType != kOk) {
        ShowMessageByCode(byType);
        focusInscriptionType(inscription);
        throw SilentAbort();
    }
}

void CheckResponsibleName(QLineEdit* name) {
    QString text = value("NoResponsavelArquivo");
    // The name is judged together with the stored inscription and its type. The local text is
    // written back afterwards, so the record keeps whatever form the rule leaves it in.
    const QString code = CheckCompanyName(text, value("CoCgcCeiResponsavel"), value("InInscrResponsavel"));
    if (!passes(code)) refuse(code, name);
    field("NoResponsavelArquivo").SetAsString(text);
}

void CheckResponsibleStreet(QLineEdit* street) {
    QString text = value("EdLogradouroRespArquivo");
    const QString code = CheckStreet(text);
    if (!passes(code)) refuse(code, street);
    field("EdLogradouroRespArquivo").SetAsString(text);
}

void CheckResponsibleStreetNumber(QLineEdit* number) {
    // The number is saved before any test, so even a refused number is what the complement check
    // later sees.
    gStreetNumber = value("NuLogradouroRespArquivo");
    const QString trimmed = gStreetNumber.trimmed();
    // The rule sees the trimmed number padded to six, so "42" is tested as "000042".
    const QString code = CheckStreetNumber(PadLeftZeros(trimmed, 6));
    if (!passes(code)) refuse(code, number);
    // The number is kept without its leading zeros; Ok pads it again.
    const QString digits = StripLeadingZeros(trimmed);
    // A blank number stays empty, "0042" is stored as "42", and "000" is stored as "0".
    field("NuLogradouroRespArquivo")
        .SetAsString(trimmed.isEmpty() ? QString() : digits.isEmpty() ? QStringLiteral("0") : digits);
}

void CheckResponsibleComplement(QLineEdit* complement) {
    QString text = value("TxComplementoRespArquivo");
    const QString code = CheckComplement(text);
    if (!passes(code)) refuse(code, complement);
    field("TxComplementoRespArquivo").SetAsString(text);
    // The pair is checked using gStreetNumber. After ResetResponsibleChecks, with no number check
    // since, that value is empty and is padded like an empty number.
    const QString both = CheckNumberOrComplement(PadLeftZeros(gStreetNumber.trimmed(), 6), text);
    if (!passes(both)) refuse(both, complement);
}

void CheckResponsibleDistrict(QLineEdit* district) {
    QString text = value("NoBairroRespArquivo");
    const QString code = CheckDistrict(text);
    if (!passes(code)) refuse(code, district);
    field("NoBairroRespArquivo").SetAsString(text);
}

void CheckResponsibleCep(QLineEdit* cep) {
    const QString code = CheckCep(value("CoCepRespArquivo"));
    if (!passes(code)) refuse(code, cep);
}

void CheckResponsibleMunicipalityCep(QLineEdit* cep, QLineEdit*, QLineEdit* municipality) {
    QString name, state, code, kind;
    // The municipality name and state come back through the out arguments together with code and
    // kind.
    CriticaZuvo->CheckMunicipalityCep(value("CoMunicipioRespArquivo"), name, state, value("CoCepRespArquivo"), code,
                                      kind);
    // The name and state are stored whatever the verdict.
    field("NoMunicipioRespArquivo").SetAsString(name);
    field("SgUfRespArquivo").SetAsString(state);
    gLastCode = code;
    // kind decides the outcome. 0 and 4 accept, 1 blames the municipality edit, and any other
    // value blames the CEP edit.
    if (kind == QLatin1String("0") || kind == QLatin1String("4")) return;
    refuse(code, kind == QLatin1String("1") ? municipality : cep);
}

void CheckResponsibleAreaCode(QLineEdit* ddd) {
    const QString code = CheckAreaCode(value("NuFoneDDD"));
    if (!passes(code)) refuse(code, ddd);
    // The state warning is not given while the focus is on bbAvancar.
    if (!FocusOnAdvance()) WarnResponsibleAreaCodeForState();
}

void WarnResponsibleAreaCodeForState() {
    // The state is the first two characters of the municipality code. A mismatch only shows a
    // message and never aborts.
    const QString code = CheckAreaCodeForState(value("NuFoneDDD"), value("CoMunicipioRespArquivo").left(2));
    gLastCode = code;
    if (code != kOk) ShowMessageByCode(code);
}

void CheckResponsiblePhone(QLineEdit* phone, QLineEdit* ddd) {
    const QString code = CheckPhoneNumber(value("NuFoneAssinante"));
    if (!passes(code)) refuse(code, phone);
    const QString both = CheckPhoneAndAreaCode(value("NuFoneDDD"), value("NuFoneAssinante"));
    // Code 3102 from the combined check is shown as 3101. The focus goes to the area code, not to
    // the phone.
    if (!passes(both)) refuse(both == QLatin1String("3102") ? QStringLiteral("3101") : both, ddd);
}

void CheckResponsibleEmail(QLineEdit* email) {
    QString text = value("TxEMailRespArquivo");
    const QString code = CheckEmail(text);
    if (!passes(code)) refuse(code, email);
    field("TxEMailRespArquivo").SetAsString(text);
}

void CheckResponsibleDeclarantName(QLineEdit* declarantName) {
    QString text = value("NoResponsavelDeclaracao");
    const QString code = CheckDeclarantName(text);
    if (!passes(code)) refuse(code, declarantName);
    field("NoResponsavelDeclaracao").SetAsString(text);
}

void CheckResponsibleCpf(QLineEdit* cpf) {
    const QString typed = ui::EditValue(cpf).trimmed();
    const QString code = CheckDeclarantCpf(typed);
    // The value is taken from the edit and stored trimmed only after acceptance. The edit is then
    // re-masked as a CPF.
    if (!passes(code)) refuse(code, cpf);
    field("CoCpfResponsavel").SetAsString(typed);
    showAs(cpf, kMaskCpf, typed);
}

void CheckInscriptionAgainstCpf(QLineEdit* inscription, QLineEdit* cpf) {
    // Both values are read from the edits as they are shown, along with the record's inscription
    // type.
    const QString code = CheckDeclarantCpfMatchesInscription(
        ui::EditValue(inscription).trimmed(), ui::EditValue(cpf).trimmed(), value("InInscrResponsavel"));
    if (!passes(code)) refuse(code, cpf);
}

void CheckResponsibleBirthDate(QLineEdit* birthDate) {
    const QString date = value("DaNascimentoRespArquivo");
    const QString code = CheckBirthDate(date);
    if (!passes(code)) refuse(code, birthDate);
    // The age check runs only once the date itself has passed, because refuse throws.
    const QString age = CheckDeclarantAge(date);
    if (!passes(age)) refuse(age, birthDate);
}

void ShowResponsibleStreetNumberPlain() {
    db::Field& number = dmDadosResp->ta8Resp.FieldByName(QStringLiteral("NuLogradouroRespArquivo"));
    const QString stored = number.AsString().trimmed();
    // Non-digit values such as "12A" are left untouched. "000" becomes "0" instead of empty.
    if (stored.isEmpty() || !IsAllDigits(stored)) return;
    const QString digits = StripLeadingZeros(stored);
    number.SetAsString(digits.isEmpty() ? QStringLiteral("0") : digits);
}

void StoreResponsibleNumbers() {
    db::Table& t = dmDadosResp->ta8Resp;
    db::Field& number = t.FieldByName(QStringLiteral("NuLogradouroRespArquivo"));
    const QString n = number.AsString().trimmed();
    // Only values shorter than six characters are padded, so "42" becomes "000042". This undoes
    // the stripping done for display.
    if (n.size() < 6) number.SetAsString(PadLeftZeros(n, 6));
    for (const char* name : {"NuFoneDDD", "NuFoneAssinante"}) {
        db::Field& f = t.FieldByName(QString::fromLatin1(name));
        f.SetAsString(f.AsString().trimmed());
    }
}
