// The checks of the record of the person responsible (type 0).

#include "rules/ugCriticaRegistros.h"
#include "rules/ugCriticaRegras.h"

#include "shell/ugFuncoes.h"

using namespace critica;

namespace {

// Labels the three known types for the findings; any other value, such as "2" or a blank, is shown
// as it stands.
QString ResponsibleTypeText(const QString& type) {
    if (Equals(type, "1")) return QStringLiteral("1 (CNPJ)");
    if (Equals(type, "3")) return QStringLiteral("3 (CEI)");
    if (Equals(type, "4")) return QStringLiteral("4 (CPF)");
    return type;
}

// Reads a field of the responsible's row as text, looked up by its Latin-1 name.
QString Get(db::Table& t, const char* name) { return t.FieldByName(QLatin1String(name)).AsString(); }

// The inscription may be a CNPJ, a CEI or a CPF; a number valid under the
// other reading than its type is reported through the type, not as a bad number.
void CheckResponsibleInscription(Findings& f, db::Table& resp) {
    // Only the first character decides the reading, so a "4" followed by anything else is still
    // read as a CPF.
    const QString type = Get(resp, "InInscrResponsavel").left(1);
    const QString inscription = Get(resp, "CoCgcCeiResponsavel");
    QString first;
    // Stays "0000" when the first reading accepts the number, so the type tests below still run.
    QString second = QStringLiteral("0000");
    // A CPF type reads the number as a CPF first and tries the inscription reading only when that
    // answer is neither "0000" nor "0056". Other types do the reverse, with their own set of
    // accepted answers.
    if (Equals(type, "4")) {
        first = CheckInscriptionOrCpf(inscription, 11);
        if (!IsOneOf(first, {"0000", "0056"})) second = CheckInscription(inscription);
    } else {
        first = CheckInscription(inscription);
        if (!IsOneOf(first, {"0000", "0051", "0052", "0050"})) second = CheckInscriptionOrCpf(inscription, 11);
    }
    // An answer of 0050, 0051, 0052 or 0056 from the second reading means the number fits that
    // reading: no 1599 finding, and the type tests below report the mismatch instead. Otherwise
    // the first reading's answer, if not an accepted code, is counted against the number.
    if (IsOneOf(second, {"0050", "0051", "0052", "0056"})) {
        second = QStringLiteral("0000");
    } else if (!IsOneOf(first, {"0000", "0050", "0051", "0052", "0056"})) {
        f.ErrCounted(first, {{"1599", inscription}});
    }
    // Any other second answer, for instance both readings refusing, ends the check after the 1599
    // finding above.
    if (!Ok(second)) return;
    QString r = CheckResponsibleInscriptionType(type);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"1601", ResponsibleTypeText(type)}});
        return;
    }
    // A number that does not fit its type is counted once, then written under both the type and
    // the number.
    r = CheckInscriptionByType(inscription, type);
    if (!Ok(r)) {
        f.Count();
        f.Err(r, {{"1601", ResponsibleTypeText(type)}, {"1599", inscription}});
    }
}

}  // namespace

// Steps 1 to 20 run one after another with no limit test between them, and a finding in one step
// never stops a later one.
void CheckResponsibleRecord(ValidationRun& run) {
    db::Table& resp = *run.resp;
    Findings f(run, 0);
    QString r;

    CheckResponsibleInscription(f, resp);  // 1

    QString name = TrimBoth(Get(resp, "NoResponsavelArquivo"));  // 2
    // The name is tested alone: both other arguments are empty.
    r = CheckCompanyName(name, QString(), QString());
    if (!Ok(r)) f.ErrCounted(r, {{"1604", name}});

    QString street = TrimBoth(Get(resp, "EdLogradouroRespArquivo"));  // 3
    r = CheckStreet(street);
    if (!Ok(r)) f.ErrCounted(r, {{"1605", street}});

    // Kept untrimmed, unlike its neighbours, and passed that way to the number-and-complement test
    // as well.
    const QString number = Get(resp, "NuLogradouroRespArquivo");  // 4
    r = CheckStreetNumber(number);
    if (!Ok(r)) f.ErrCounted(r, {{"1606", number}});

    QString complement = TrimBoth(Get(resp, "TxComplementoRespArquivo"));  // 5
    r = CheckComplement(complement);
    // The number and complement are weighed together only after the complement passes its own
    // test; that finding names both.
    if (!Ok(r)) {
        f.ErrCounted(r, {{"1607", complement}});
    } else if (r = CheckNumberOrComplement(number, complement); !Ok(r)) {
        f.ErrCounted(r, {{"1606", number}, {"1607", complement}});
    }

    QString district = TrimBoth(Get(resp, "NoBairroRespArquivo"));  // 6
    r = CheckDistrict(district);
    if (!Ok(r)) f.ErrCounted(r, {{"1608", district}});

    const QString cep = Get(resp, "CoCepRespArquivo");  // 7
    r = CheckCep(cep);
    if (!Ok(r)) f.ErrCounted(r, {{"1609", cep}});

    const QString municipality = Get(resp, "CoMunicipioRespArquivo");  // 8
    QString foundName;
    // Its result decides below whether the name found for the code may be compared with the
    // declared name.
    const QString municipalityResult = CheckMunicipalityOfAddress(f, municipality, cep, true, &foundName);

    // 9: the name is compared only with a municipality that was found; after a
    // refused code only the name's own tests apply.
    QString municipalityName = TrimBoth(Get(resp, "NoMunicipioRespArquivo"));
    // With a refused code the declared name is compared with itself, so only its own form is
    // tested.
    r = CheckMunicipalityName(municipalityName, Ok(municipalityResult) ? foundName : municipalityName);
    if (!Ok(r)) f.ErrCounted(r, {{"3667", municipalityName}});

    const QString state = TrimBoth(Get(resp, "SgUfRespArquivo"));  // 10
    // The untrimmed municipality code goes in; CheckStateOfAddress trims it before the state test.
    CheckStateOfAddress(f, state, municipality, cep);

    const QString ddd = TrimBoth(Get(resp, "NuFoneDDD"));  // 11
    // The trimmed state is reused, so the area code is matched against the same abbreviation the
    // state step tested.
    CheckAreaCodeOfAddress(f, ddd, state);

    const QString phone = TrimBoth(Get(resp, "NuFoneAssinante"));  // 12
    r = CheckPhoneNumber(phone);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"1614", phone}});
    } else if (r = CheckPhoneAndAreaCode(ddd, phone); !Ok(r)) {
        f.ErrCounted(r, {{"1613", ddd}, {"1614", phone}});
    }

    const bool amendment = resp.FieldByName(QStringLiteral("InRetificacao")).AsBoolean();  // 13
    const QString amendmentDate = Get(resp, "DaRetificacao");
    r = CheckAmendmentDate(amendment, amendmentDate);
    // An empty answer is also treated as no finding. The flag's row shows the amendment box in
    // words rather than as a value.
    if (!r.isEmpty() && !Ok(r))
        f.ErrCounted(r, {{"1615", amendmentDate},
                         {"1660", amendment ? QStringLiteral("Assinalado para retificação")
                                            : QStringLiteral("Não assinalado")}});

    const QString generated = Get(resp, "DaGeracao");  // 14
    r = CheckGenerationDate(generated);
    if (!Ok(r)) f.ErrCounted(r, {{"1616", generated}});

    QString email = Get(resp, "TxEMailRespArquivo");  // 15
    r = CheckEmail(email);
    if (!Ok(r)) f.ErrCounted(r, {{"1617", email}});

    const QString receipt = Get(resp, "CoCrea");  // 16
    // The flag reaches the rule as "1" for an amendment and "2" otherwise, and the finding shows
    // that same text.
    const QString amendmentText = amendment ? QStringLiteral("1") : QStringLiteral("2");
    r = CheckReceiptNumberForAmendment(receipt, amendmentText);
    // The receipt's own form is tested only when the receipt agrees with the amendment flag.
    if (!Ok(r)) {
        f.ErrCounted(r, {{"3736", receipt}, {"1660", amendmentText}});
    } else if (r = CheckReceiptNumber(receipt); !Ok(r)) {
        f.ErrCounted(r, {{"3736", receipt}});
    }

    const QString cpf = Get(resp, "CoCpfResponsavel");  // 17
    r = CheckDeclarantCpf(cpf);
    if (!Ok(r)) f.ErrCounted(r, {{"3737", cpf}});

    // Reads the inscription and its whole type field afresh, not the single character used at step
    // 1.
    r = CheckDeclarantCpfMatchesInscription(Get(resp, "CoCgcCeiResponsavel"), cpf,  // 18
                                            Get(resp, "InInscrResponsavel"));
    if (!Ok(r)) f.ErrCounted(r, {{"3737", cpf}});

    QString declarant = Get(resp, "NoResponsavelDeclaracao");  // 19
    r = CheckDeclarantName(declarant);
    if (!Ok(r)) f.ErrCounted(r, {{"3738", declarant}});

    const QString birth = Get(resp, "DaNascimentoRespArquivo");  // 20
    r = CheckBirthDate(birth);
    // The declarant's age is tested only for a birth date that passes.
    if (!Ok(r)) {
        f.ErrCounted(r, {{"3760", birth}});
    } else if (r = CheckDeclarantAge(birth); !Ok(r)) {
        f.ErrCounted(r, {{"3760", birth}});
    }
}
