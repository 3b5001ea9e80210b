// The address steps the responsible's and the establishments' record checks
// share.

#include "rules/ugCriticaRegistros.h"
#include "rules/ugCriticaRegras.h"

#include "shell/ugFuncoes.h"

namespace critica {

// Returns the municipality rule's own result, so a caller can tell whether *foundName was filled.
// The CEP is compared only when that result is "0000" and compareCep is set, and its finding names
// both the CEP and the municipality.
QString CheckMunicipalityOfAddress(Findings& f, const QString& municipality, const QString& cep, bool compareCep,
                                   QString* foundName) {
    const QString result = CheckMunicipality(municipality, foundName);
    if (!Ok(result)) {
        f.ErrCounted(result, {{"1610", municipality}});
    } else if (compareCep) {
        const QString r = CheckCepForMunicipality(cep, municipality, 1);
        if (!Ok(r)) f.ErrCounted(r, {{"1609", cep}, {"1610", municipality}});
    }
    return result;
}

// A refused abbreviation ends the step with one counted finding. Otherwise the trimmed
// municipality is tested against the state, and the CEP follows whenever the abbreviation has a
// code.
void CheckStateOfAddress(Findings& f, const QString& state, const QString& municipality, const QString& cep) {
    QString r = CheckStateAbbreviation(state);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"1612", state}});
        return;
    }
    const QString trimmedMunicipality = TrimBoth(municipality);
    r = CheckStateForMunicipality(trimmedMunicipality, state);
    if (!Ok(r)) f.ErrCounted(r, {{"1610", trimmedMunicipality}, {"1612", state}});
    // Also after a finding above: a CEP of another state is a finding of its own.
    const QString stateCode = StateCode(f.Run(), state);
    if (stateCode.isEmpty()) return;
    r = CheckCepForState(cep, stateCode);
    if (!Ok(r)) f.ErrCounted(r, {{"1609", cep}, {"1612", state}});
}

// Only a malformed area code is counted. One that fits another state is an uncounted warning, and
// a state with no code gives no comparison.
void CheckAreaCodeOfAddress(Findings& f, const QString& ddd, const QString& state) {
    const QString r = CheckAreaCode(ddd);
    if (!Ok(r)) {
        f.ErrCounted(r, {{"1613", ddd}});
        return;
    }
    const QString stateCode = StateCode(f.Run(), state);
    if (stateCode.isEmpty()) return;
    if (const QString w = CheckAreaCodeForState(ddd, stateCode); !Ok(w)) f.War(w, {{"1612", state}, {"1613", ddd}});
}

}  // namespace critica
