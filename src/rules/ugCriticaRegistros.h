#pragma once
// What the record checks of the three record types share: writing a finding
// of their record type, the current row's fields and the small text steps
// they repeat.

#include "rules/Latin1.h"
#include "rules/ugCriticaDeclaracao.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace critica {

// Equal to the Latin-1 text; inline, as every rule's result is compared.
inline bool Equals(QStringView value, std::string_view text) { return rules::SameAsLatin1(value, text); }

// "0000", the result of a rule that found nothing: one comparison of the
// four characters.
inline bool Ok(QStringView result) {
    if (result.size() != 4) return false;
    std::uint64_t a;
    std::memcpy(&a, result.utf16(), sizeof a);
    return a == 0x0030003000300030u;
}

inline bool IsOneOf(QStringView value, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (Equals(value, c)) return true;
    return false;
}

// An empty contribution CNPJ: nothing, or the zeros a file carries.
inline bool IsEmptyCnpj(const QString& cnpj) {
    return cnpj.isEmpty() || cnpj == QLatin1String("00000000000000");
}

// Writes the findings of one record type; a finding of several rows passes
// them as (label, content) pairs, all with the same result.
class Findings {
public:
    Findings(ValidationRun& run, int recordType) : run_(run), type_(recordType) {}

    void Err(const QString& result, std::initializer_list<std::pair<const char*, QString>> rows) {
        write("err", result, rows);
    }
    void War(const QString& result, std::initializer_list<std::pair<const char*, QString>> rows) {
        write("war", result, rows);
    }
    // An error of one or more rows, counted once.
    void ErrCounted(const QString& result, std::initializer_list<std::pair<const char*, QString>> rows) {
        write("err", result, rows);
        run_.CountValidationError();
    }
    void Count() { run_.CountValidationError(); }
    bool AboveLimit() const { return run_.AboveLimit(); }
    ValidationRun& Run() { return run_; }

private:
    void write(const char* kind, const QString& result,
               std::initializer_list<std::pair<const char*, QString>> rows) {
        for (const auto& [label, content] : rows)
            run_.AddValidationFinding(QLatin1String(kind), type_, result, QLatin1String(label), content);
    }

    ValidationRun& run_;
    int type_;
};

// The state's two-digit code by its abbreviation, through the run's TbUf;
// empty when the abbreviation is not there.
QString StateCode(ValidationRun& run, const QString& abbreviation);

// Where an address lies: the same steps in the responsible's and the
// establishments' records, with the findings 1609 (CEP), 1610 (municipality),
// 1612 (state) and 1613 (area code).
//
// The municipality's code and, once it is found and when `compareCep`, the
// CEP against it. Gives the municipality rule's result and the name found.
QString CheckMunicipalityOfAddress(Findings& f, const QString& municipality, const QString& cep, bool compareCep,
                                   QString* foundName);
// The state's abbreviation and, once it is accepted, the municipality and the
// CEP against the state; `cep` as the finding names it.
void CheckStateOfAddress(Findings& f, const QString& state, const QString& municipality, const QString& cep);
// The telephone's area code (1613) and, once it is accepted, the state's
// (a warning, 1612 and 1613).
void CheckAreaCodeOfAddress(Findings& f, const QString& ddd, const QString& state);

}  // namespace critica
