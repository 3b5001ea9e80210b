/*
 * Checks the address and contact fields: street, number, complement, district, email, municipality
 * and its name, state abbreviation, postcode, phone and area code. Each function returns a message
 * code, "0000" when accepted. Street, complement, district, email and municipality name are taken
 * by non-const reference and trimmed in place, so the caller keeps the trimmed text.
 * CheckMunicipality can hand the table's name through foundName, which CheckMunicipalityName then
 * compares. The cross-field rules return "0000" when an input is blank, zero or not numeric, and
 * leave it to that field's own rule.
 */
#include "ugRegrasEndereco.h"

#include "RuleText.h"

using namespace rules;
using namespace ugConstantes;

// The order fixes the code: empty gives 0120, four equal characters 3100, then CheckName's code.
QString CheckStreet(QString& street) {
    street = Trim(street);
    if (street.isEmpty()) return u"0120"_s;
    if (!HasNoFourEqualChars(street)) return u"3100"_s;
    return CheckName(street);
}

QString CheckStreetNumber(const QString& number) { return DigitsLengthCode(Trim(number), 6); }

// An empty complement is accepted; the plain-text test runs before the repeated-character test.
QString CheckComplement(QString& complement) {
    complement = Trim(complement);
    if (complement.isEmpty()) return u"0000"_s;
    if (!IsPlainText(complement)) return u"0020"_s;
    if (!HasNoFourEqualChars(complement)) return u"3100"_s;
    return u"0000"_s;
}

QString CheckDistrict(QString& district) {
    district = Trim(district);
    if (district.isEmpty()) return u"0000"_s;
    return CheckName(district);
}

QString CheckNumberOrComplement(const QString& number, const QString& complement) {
    const QString n = Trim(number);
    // Returns the same 0120 as an empty street. Number "000000" with a blank complement fails;
    // number "0" with any complement passes.
    if ((n.isEmpty() || IsAllZeros(n)) && Trim(complement).isEmpty()) return u"0120"_s;
    return u"0000"_s;
}

QString CheckEmail(QString& email) {
    email = Trim(email);
    if (email.isEmpty()) return u"0000"_s;
    if (!IsPlainText(email)) return u"0020"_s;
    if (!IsValidEmail(email)) return u"3627"_s;
    return u"0000"_s;
}

// foundName may be null and is written only on success. The zero test follows the length test, so
// "0000000" gives 0092 rather than 0090.
QString CheckMunicipality(const QString& municipality, QString* foundName) {
    const QString v = Trim(municipality);
    if (v.isEmpty()) return u"0092"_s;
    const QString c = DigitsLengthCode(v, 7);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0092"_s;
    if (!Lookup(dmLobrix->taMunicipio, v, 7)) return u"0090"_s;
    if (foundName) *foundName = Field(dmLobrix->taMunicipio, "NoMunicipio");
    return u"0000"_s;
}

QString CheckWorkMunicipality(const QString& municipality) {
    const QString v = Trim(municipality);
    const QString c = DigitsLengthCode(v, 7);
    if (!Is(c, "0000")) return c;
    // Nothing reads the row found: the check's run remembers each answer.
    return IsKnownCode(dmLobrix->taMunicipio, v, 7) ? u"0000"_s : u"0090"_s;
}

QString CheckMunicipalityName(QString& name, const QString& foundName, int fieldWidth) {
    name = Trim(name);
    if (name.isEmpty()) return u"0093"_s;
    const QString c = CheckName(name);
    if (!Is(c, "0000")) return c;
    // The record keeps the name cut to its field; the table's name is wider.
    return name == Trim(foundName.left(fieldWidth)) ? u"0000"_s : u"3666"_s;
}

QString CheckStateAbbreviation(const QString& abbreviation) {
    const QString v = Trim(abbreviation);
    if (v.isEmpty() || IsAllZeros(v)) return u"0101"_s;
    if (v.size() > 2) return u"0100"_s;
    // States are looked up as the table's index finds them, whatever the case.
    db::Table& t = dmLobrix->taUF;
    // The lambda runs the case-insensitive table search, and RememberedLookup takes its 1 or 0
    // under the kStateAbbreviation key.
    const bool known = RememberedLookup(t, kStateAbbreviation, v, [&] { return t.Locate({u"SgUf"_s}, {v}, true) ? 1 : 0; });
    return known ? u"0000"_s : u"0100"_s;
}

QString CheckStateForMunicipality(const QString& municipality, const QString& abbreviation) {
    const QString m = Trim(municipality);
    if (m.isEmpty() || IsAllZeros(m)) return u"0000"_s;
    const QString sg = Trim(abbreviation);
    if (sg.isEmpty()) return u"0000"_s;
    // The first two digits of the municipality code are looked up as a state code. The
    // abbreviation found must equal the given one exactly, case included, or the result is 0091.
    if (!Lookup(dmLobrix->taUF, m.left(2), 2)) return u"0000"_s;
    return Field(dmLobrix->taUF, "SgUf") != sg ? u"0091"_s : u"0000"_s;
}

QString CheckCep(const QString& cep) {
    const QString v = Trim(cep);
    // The order fixes the code: empty gives 0081, then the length code, all zeros 0081, and a
    // leading "00" 0080.
    if (v.isEmpty()) return u"0081"_s;
    const QString c = DigitsLengthCode(v, 8);
    if (!Is(c, "0000")) return c;
    if (IsAllZeros(v)) return u"0081"_s;
    if (v.startsWith(u"00")) return u"0080"_s;
    return u"0000"_s;
}

QString CheckCepForMunicipality(const QString& cep, const QString& municipality, int relaxed) {
    const QString v = Trim(cep);
    const QString m = Trim(municipality);
    if (v.isEmpty() || IsAllZeros(v) || m.isEmpty() || IsAllZeros(m)) return u"0000"_s;
    // The postcode's and the municipality's own rules report values that are
    // not numbers or not known; nothing to compare then.
    if (!IsAllDigits(v) || !Lookup(dmLobrix->taMunicipio, m, 7)) return u"0000"_s;
    db::Table& mun = dmLobrix->taMunicipio;
    // A municipality whose InFaixa is not "0" is checked against its two taFaixaCEP ranges. The
    // stored bounds are widened with "000" and "999", so bounds 01000 and05999 would cover
    // 01000000 to 05999999.
    if (!Is(Field(mun, "InFaixa"), "0")) {
        db::Table& fx = dmLobrix->taFaixaCEP;
        // Without a range row the result is 0082 directly, and the exception list is not tried.
        if (!Lookup(fx, m, 7)) return u"0082"_s;
        const long long n = Num(v);
        const long long lo1 = Num(Field(fx, "CoCep1Inicial") + u"000"_s);
        const long long hi1 = Num(Field(fx, "CoCep1Final") + u"999"_s);
        if (lo1 <= n && n <= hi1) return u"0000"_s;
        const long long lo2 = Num(Field(fx, "CoCep2Inicial") + u"000"_s);
        const long long hi2 = Num(Field(fx, "CoCep2Final") + u"999"_s);
        // Only a postcode outside both ranges goes to the exception list.
        if (n < lo2 || n > hi2) return CheckCepException(v, m);
        return u"0000"_s;
    }
    // Otherwise the municipality's single CoCep must equal the postcode's first five digits. When
    // it does not, the exception list decides. When CoCep is empty, relaxed == 1 accepts any
    // postcode.
    const QString own = Field(mun, "CoCep");
    if (!own.isEmpty() && v.left(5) == own) return u"0000"_s;
    if (!own.isEmpty()) return CheckCepException(v, m);
    return relaxed == 1 ? u"0000"_s : CheckCepException(v, m);
}

QString CheckCepException(const QString& cep, const QString& municipality) {
    const QString v = Trim(cep);
    const QString m = Trim(municipality);
    if (!IsAllDigits(v) || !IsAllDigits(m)) return u"0000"_s;
    // The state is the first two digits of the municipality code. The result is 0082 when no entry
    // for that state accepts the prefix.
    const int uf = int(Num(m.left(2)));
    const QString prefixText = v.left(5);
    const long long prefix = Num(prefixText);
    for (const CepExcecao& e : kCepExcecoes) {
        if (e.uf != uf) continue;
        // A single prefix is five digits as written ("09000"): a shorter
        // postcode "9000" is not it. Ranges compare the prefix as a number.
        const bool accepted = e.inicio == e.fim ? prefixText.size() == 5 && prefix == e.inicio
                                                : e.inicio <= prefix && prefix <= e.fim;
        if (accepted) return u"0000"_s;
    }
    return u"0082"_s;
}

QString CheckCepForState(const QString& cep, const QString& stateCode) {
    const QString v = Trim(cep);
    const QString uf = Trim(stateCode);
    if (v.isEmpty() || IsAllZeros(v) || uf.isEmpty() || IsAllZeros(uf) || !IsAllDigits(v)) return u"0000"_s;
    db::Query& q = dmLobrix->qryUfCep;
    // For example, "01310100" gives prefix 1310. A state with no ranges returns 0083.
    const long long prefix = Num(v.left(5));
    // A run's memory keeps each state's ranges, read the first time it is asked.
    if (LookupMemory* memory = LookupMemory::current()) {
        auto& byState = memory->cepRangesByState();
        auto known = byState.constFind(uf);
        if (known == byState.constEnd()) {
            LookupMemory::CepRanges ranges;
            // Closing before the parameter is set makes Open run the query again for this state.
            q.Close();
            q.ParamByName(u"xCoUf"_s).AsString = uf;
            q.Open();
            for (q.First(); !q.Eof(); q.Next())
                ranges.emplace_back(Num(q.FieldByName(u"CoCepInicial"_s).AsString()),
                                    Num(q.FieldByName(u"CoCepFinal"_s).AsString()));
            q.Close();
            // Kept by a copy of the code's characters: a text of the check's
            // contract row is a view that the next contract overwrites.
            known = byState.insert(QString(uf.constData(), uf.size()), std::move(ranges));
        }
        for (const auto& [lo, hi] : *known)
            if (lo <= prefix && prefix <= hi) return u"0000"_s;
        return u"0083"_s;
    }
    // Without a memory the query runs on every call and stops at the first range that holds the
    // prefix.
    q.Close();
    q.ParamByName(u"xCoUf"_s).AsString = uf;
    q.Open();
    bool inside = false;
    for (q.First(); !q.Eof() && !inside; q.Next()) {
        const long long lo = Num(q.FieldByName(u"CoCepInicial"_s).AsString());
        const long long hi = Num(q.FieldByName(u"CoCepFinal"_s).AsString());
        inside = lo <= prefix && prefix <= hi;
    }
    q.Close();
    return inside ? u"0000"_s : u"0083"_s;
}

QString CheckAreaCode(const QString& ddd) {
    const QString v = Trim(ddd);
    // There is no length check: any non-zero digits pass.
    if (v.isEmpty() || IsAllZeros(v) || !IsAllDigits(v)) return u"3674"_s;
    return u"0000"_s;
}

QString CheckPhoneNumber(const QString& phone) {
    const QString v = Trim(phone);
    if (v.isEmpty()) return u"3674"_s;
    // The size is tested before the digits. "12345" gives 3101, while "1234-567" has eight
    // characters and fails the digit test with 3674.
    if (v.size() != 8) return u"3101"_s;
    if (IsAllZeros(v) || !IsAllDigits(v)) return u"3674"_s;
    return u"0000"_s;
}

QString CheckPhoneAndAreaCode(const QString& ddd, const QString& phone) {
    const QString d = Trim(ddd);
    const QString p = Trim(phone);
    const bool hasDdd = !d.isEmpty() && !IsAllZeros(d);
    const bool hasPhone = !p.isEmpty() && !IsAllZeros(p);
    // A phone without an area code, or an area code without a phone, gives 3101; neither gives
    // 3102.
    if (hasDdd != hasPhone) return u"3101"_s;
    if (!hasDdd) return u"3102"_s;
    return u"0000"_s;
}

QString CheckAreaCodeForState(const QString& ddd, const QString& stateCode) {
    // Only the first two characters are used, behind a "0": "21" becomes "021" and compares as 21.
    const QString d = u"0"_s + Trim(ddd).left(2);
    const QString uf = Trim(stateCode);
    if (IsAllZeros(d) || !IsAllDigits(d)) return u"0000"_s;
    if (uf.isEmpty() || IsAllZeros(uf) || !IsAllDigits(uf)) return u"0000"_s;
    const long long state = Num(uf);
    const long long n = Num(d);
    bool known = false;
    for (const DddEstado& e : kDddsPorEstado) {
        if (e.uf != state) continue;
        known = true;
        if (e.inicio <= n && n <= e.fim) return u"0000"_s;
    }
    // A state with no entry in kDddsPorEstado accepts any area code. A listed state needs one of
    // its ranges to hold the code, otherwise the result is 0402.
    return known ? u"0402"_s : u"0000"_s;
}
