// The checks of a contract record (type 2).

#include "rules/ugCriticaVinculo.h"
#include "rules/ugCriticaRegras.h"
#include "rules/RuleText.h"

#include "shell/ugFuncoes.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace critica {

namespace {
// Field names from LOBRIX_CONTRACT_FIELDS, each stringified in the macro's order.
// run.contractFields, indexes_, bytes_ and texts_ follow this same order, so index i means the
// same field in all four.
const char* const kNames[] = {
#define LOBRIX_NAME(name) #name,
    LOBRIX_CONTRACT_FIELDS(LOBRIX_NAME)
#undef LOBRIX_NAME
};
}  // namespace

// Four leading fields, then every name of kNames, each declared as a text field. The contract
// fields keep the kNames order.
QList<db::FieldDef> ContractFieldsRead() {
    QList<db::FieldDef> defs;
    for (const char* name : {"AnBase", "CoCgcCeiEstabelecimento", "NuPrefixoEstabelecimento", "CoCgcVinculado"})
        defs << db::textField(QLatin1String(name), 0);
    for (const char* name : kNames) defs << db::textField(QLatin1String(name), 0);
    return defs;
}

// Fields are looked up by name only while run.contractFields is empty, once per run. Their indexes
// are kept in indexes_ for the bulk read that follows.
void ContractRow::Read(ValidationRun& run) {
    if (run.contractFields.empty()) {
        for (const char* name : kNames) run.contractFields.push_back(&run.vinc->FieldByName(QLatin1String(name)));
        indexes_.clear();
        for (const db::Field* f : run.contractFields) indexes_.push_back(f->Index());
    }
    // The whole row in one call, as nearly always; field by field otherwise.
    if (!run.vinc->ReadBytes(indexes_, bytes_.data()))
        for (std::size_t i = 0; i < kCount; ++i) bytes_[i] = run.contractFields[i]->AsUtf8();
    // A field whose bytes carry no data becomes a null QString here, as the field would give it.
    Widen();
}

// Turns bytes_ into texts_ in three steps. The values are packed into one byte buffer, then
// widened to UTF-16 in a single pass into one of two rooms, and each text points into that room
// without owning it. Fields with non-ASCII bytes are then decoded again on their own.
void ContractRow::Widen() {
    // The room of the contract before is overwritten: a text still held from
    // it reads as nothing a field holds.
    if (used_[std::size_t(room_)])
        std::memset(rooms_[std::size_t(room_)].get(), 0xff, used_[std::size_t(room_)] * sizeof(char16_t));
    used_[std::size_t(room_)] = 0;
    // On entry room_ still names the room the contract before was widened into. After its wipe,
    // the toggle sends this contract into the other room.
    room_ ^= 1;
    // The values side by side first, each a few bytes copied in place, then
    // widened in one pass: field by field, the pass would start over for
    // every few bytes.
    if (!byteRoom_) byteRoom_ = std::make_unique_for_overwrite<char[]>(kRoom + 16);
    char* raw = byteRoom_.get();
    // at is the running end of the packed values, and starts_[i] records where field i begins. For
    // example, fields of 4, 0 and 8 bytes start at 0, 4 and 4.
    std::size_t at = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        const QByteArrayView b = bytes_[i];
        const std::size_t n = std::size_t(b.size());
        if (at + n > kRoom) {
            // Rows longer than the room (never one the store cut to its
            // widths): each field on its own, a null value a null text, as
            // the field would give it.
            for (std::size_t k = 0; k < kCount; ++k)
                texts_[k] = bytes_[k].data() ? QString::fromUtf8(bytes_[k]) : QString();
            // Returning here leaves used_ of the new room at 0, so the next call wipes nothing;
            // these texts own their characters.
            return;
        }
        const char* p = b.data();
        char* to = raw + at;
        starts_[i] = quint16(at);
        // Lengths from 2 to 16 are copied as a head piece and a tail piece of fixed size that
        // overlap in the middle. For n = 10, bytes 0 to 7 and then 2 to 9 are copied. Both reads
        // stay inside the value and both writes inside its slot.
        if (n >= 8 && n <= 16) {
            std::uint64_t head, tail;
            std::memcpy(&head, p, 8);
            std::memcpy(&tail, p + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4 && n < 8) {
            std::uint32_t head, tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n >= 2 && n < 4) {
            std::uint16_t head, tail;
            std::memcpy(&head, p, 2);
            std::memcpy(&tail, p + n - 2, 2);
            std::memcpy(to, &head, 2);
            std::memcpy(to + n - 2, &tail, 2);
        } else if (n == 1) {
            to[0] = p[0];
        } else if (n > 16) {
            std::memcpy(to, p, n);
        }
        // A zero-length value adds nothing, so the next field starts at the same place.
        at += n;
    }
    auto& room = rooms_[std::size_t(room_)];
    // Sized kRoom + 16 units because the last SSE store writes a full 16 units from an offset
    // below at.
    if (!room) room = std::make_unique_for_overwrite<char16_t[]>(kRoom + 16);
    char16_t* d = room.get();
    // Sixteen bytes at a time (the room has space for the last sixteen); a
    // top bit anywhere (UTF-8 beyond ASCII) sends the fields that hold one
    // to be decoded on their own.
    std::size_t k = 0;
    bool multibyte = false;
#if defined(__SSE2__)
    // Collects the OR of every byte widened; only its top bits are read at the end.
    __m128i high = _mm_setzero_si128();
    for (; k < at; k += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + k));
        // True only on the last block, where fewer than 16 of the loaded bytes belong to values.
        if (at - k < 16) {
            // Past the values: bytes of no field, kept from the top-bit test.
            alignas(16) static const char kKeep[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
            // kKeep holds 16 bytes of -1 followed by 16 zeros, so a load at kKeep + 16 - (at - k)
            // keeps exactly at - k bytes. With 5 left, the load starts at kKeep + 11: five -1
            // bytes, then eleven zeros.
            bytes = _mm_and_si128(bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - (at - k))));
        }
        high = _mm_or_si128(high, bytes);
        // Each byte is zero-extended to one UTF-16 unit: the low eight go to d + k, the high eight
        // to d + k + 8. Masked bytes land past at as zeros.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    }
    // Nonzero when any byte of any value had its top bit set.
    multibyte = _mm_movemask_epi8(high) != 0;
#else
    for (; k < at; ++k) {
        multibyte = multibyte || (raw[k] & 0x80);
        // The cast through unsigned char keeps bytes 0x80 to 0xFF as units 0x80 to 0xFF rather
        // than sign-extending them.
        d[k] = static_cast<unsigned char>(raw[k]);
    }
#endif
    // Records how many units this room holds, which the next call wipes before switching rooms.
    used_[std::size_t(room_)] = at;
    for (std::size_t i = 0; i < kCount; ++i) {
        const QByteArrayView b = bytes_[i];
        // A field with no data becomes a null QString. Any other, an empty one included, becomes a
        // text over its slot in the room, readable until the next Widen wipes that room.
        if (!b.data()) texts_[i] = QString();
        else texts_[i] = QString(QString::DataPointer::fromRawData(d + starts_[i], b.size()));
    }
    // Only fields holding a top-bit byte are decoded again. The widened text gave each UTF-8 byte
    // a unit of its own, so the two bytes of one accented letter would read as two characters.
    if (multibyte)
        for (std::size_t i = 0; i < kCount; ++i)
            for (const char b : bytes_[i])
                if (b & 0x80) {
                    texts_[i] = QString::fromUtf8(bytes_[i]);
                    break;
                }
}

}  // namespace critica

using namespace critica;

namespace {

// The establishment's fields the contract checks read, found by name once
// per run rather than on every contract.
enum class E { DaEncerramentoAtividade, CoNaturezaJuridica, InEncerramentoAtividade, InInscrEstabelecimento,
               CoCnae2, CoCgcCeiEstabelecimento };

// A year as text, for every contract of a run: made once, not per contract.
const QString& YearText(int year) {
    // Two slots hold the two most recent years; a miss swaps them and overwrites slot 0, dropping
    // the older one. With slot 0 holding A and slot 1 holding B, asking for C leaves C and A. The
    // reference names a slot, and a later miss moves texts between slots, which is why callers
    // copy the text.
    static std::array<std::pair<int, QString>, 2> made{{{-1, QString()}, {-1, QString()}}};
    for (auto& [y, text] : made)
        if (y == year) return text;
    std::swap(made[0], made[1]);
    made[0] = {year, QString::number(year)};
    return made[0].second;
}

// Looks the fields up once per run. It reads the values once and keeps them while
// establishmentValuesRead stays set, together with the closing year and reference year derived
// from them.
const QString& Get(ValidationRun& run, E field) {
    if (run.establishmentFields.empty()) {
        // This name order must match E, since establishmentValues is indexed by E's values.
        for (const char* name : {"DaEncerramentoAtividade", "CoNaturezaJuridica", "InEncerramentoAtividade",
                                 "InInscrEstabelecimento", "CoCnae2", "CoCgcCeiEstabelecimento"})
            run.establishmentFields.push_back(&run.emp->FieldByName(QLatin1String(name)));
    }
    if (!run.establishmentValuesRead) {
        run.establishmentValues.clear();
        for (const db::Field* f : run.establishmentFields) run.establishmentValues.push_back(f->AsString());
        run.establishmentValuesRead = true;
        const QString& closingDate = run.establishmentValues[std::size_t(E::DaEncerramentoAtividade)];
        // Characters 5 to 8 of the closing date, trimmed; a short or empty date gives a shorter or
        // empty text.
        run.establishmentClosingYear = TrimBoth(closingDate.mid(4, 4));
        // A contract of an establishment that closes after the base year is
        // declared in advance: its dates belong to the following year.
        const bool closedLater = Equals(run.establishmentValues[std::size_t(E::InEncerramentoAtividade)], "1") &&
                                 closingDate.mid(4, 4) != YearText(run.baseYear);
        // Take base year Y with a closing flag of "1" and closing-date characters 5 to 8 other
        // than Y's text: contracts are checked against Y + 1. Any other flag keeps Y. The
        // comparison uses the untrimmed characters.
        run.establishmentReferenceYear = closedLater ? run.baseYear + 1 : run.baseYear;
    }
    // The reference stays valid until the values are read again, which clears the vector.
    return run.establishmentValues[std::size_t(field)];
}

// The run's copy of a contract's value, in its own room: sharing the row's
// text would make the row read the next contract's into new room.
void CopyInto(QString& to, const QString& from) {
    // A null source stays null. With equal size, a non-null target and no other holder, the
    // characters are copied over the target's own buffer, with no allocation and no other holder
    // seeing the change. Otherwise a new copy is made that no longer depends on the row's room.
    if (from.isNull()) {
        to = QString();
    } else if (to.size() == from.size() && !to.isNull() && to.isDetached()) {
        std::memcpy(to.data(), from.constData(), std::size_t(from.size()) * sizeof(QChar));
    } else {
        to = QString(from.constData(), from.size());
    }
}

// m runs from 0 to 12, and the month labels follow in order. Index 0 is the label month 1 gives
// its month before.
const char* MonthLabel(int m) {
    static const char* const kLabels[] = {"1640", "1641", "1642", "1643", "1644", "1645", "1646",
                                          "1647", "1648", "1649", "1650", "1651", "1652"};
    return kLabels[m];
}

// The value of a digit text, 0 for anything else.
long long DigitsValue(QStringView text) {
    // A text longer than 18 characters also gives 0. Eighteen digits, at most 999999999999999999,
    // still fit in a long long.
    if (text.isEmpty() || text.size() > 18) return 0;
    // Plain digits, nearly always, are added up in one pass; toLongLong reads
    // the rest (blanks below code 32 around them).
    const long long n = rules::DigitsOf(text);
    // A negative answer from DigitsOf means the text is not plain digits; such a text is parsed
    // only when AllDigits accepts it.
    if (n >= 0) return n;
    return rules::AllDigits(text) ? text.toLongLong() : 0;
}

// The same of a field by its bytes, which nearly always are plain digits;
// its text is read otherwise.
long long DigitsValue(QByteArrayView bytes, const QString& text) {
    // Bytes that DigitsOf does not take as plain digits, shown by a negative answer, are valued
    // through the text, which also applies the 18-character limit.
    const long long n = rules::DigitsOf(std::string_view(bytes.data(), std::size_t(bytes.size())));
    return n >= 0 ? n : DigitsValue(text);
}

// TrimBoth as a view: blanks off both ends.
QStringView TrimBlanks(QStringView s) {
    // Only the space character is removed, not tabs or other whitespace: "  12 " gives "12", and
    // all blanks give an empty view.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.sliced(b, e - b);
}

// The month as the pay rules take it: "01".."12" and "1".."12".
const QString& MonthTwoDigits(int m) {
    // Indexed by the month, 1 to 12; index 0 gives "00".
    static const QString kTexts[] = {u"00"_s, u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s,
                                     u"07"_s, u"08"_s, u"09"_s, u"10"_s, u"11"_s, u"12"_s};
    return kTexts[m];
}
// The same months without a leading zero, for the rules that take the month's number.
const QString& MonthNumberText(int m) {
    static const QString kTexts[] = {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s,  u"5"_s, u"6"_s,
                                     u"7"_s, u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s};
    return kTexts[m];
}

// What one contract's check carries from step to step.
struct Context {
    ValidationRun& run;
    db::Table& emp;
    const ContractRow& c;
    Findings f;
    // The run's file analysis mode, passed to the rules that take it.
    int fileMode;
    QString baseYear;       // the main window's base year
    QString referenceYear;  // the base year, or the next one for an establishment closed later
    QString closingDate;    // the establishment's
    QString closingYear;    // characters 5 to 8 of its closing date, trimmed
    // The cause's first three characters, set at step 22 and shown again in step 24's finding.
    QString keptCause;
    QString legalNature;    // the establishment's
    // Filled by PayValues on first use and shared by steps 41 and 42.
    std::array<long long, 12> payValues{};
    bool payValuesRead = false;
};

// An admission date that fails its own test ends the step. Each later test runs on its own, and an
// age answer of 0171 is written as an uncounted warning.
void CheckAdmission(Context& x) {  // 2
    const ContractRow& c = x.c;
    const QString& admission = c[C::DaAdmissaoEmpregado];
    QString r = CheckAdmissionDate(admission);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1632", admission}});
        return;
    }
    // The reference year bounds the admission, so a contract of an establishment closed later is
    // measured against the following year.
    r = CheckAdmissionNotAfterBaseYear(admission, x.referenceYear);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1632", admission}, {"1658", x.referenceYear}});
    r = CheckAdmissionBeforeClosing(x.closingDate, admission);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1632", admission}, {"1669", x.closingDate}});
    r = CheckAgeAtAdmission(c[C::DaNascimentoEmpregado], admission);
    if (Equals(r, "0171"))
        x.f.War(r, {{"1632", admission}, {"1626", c[C::DaNascimentoEmpregado]}});
    else if (!Ok(r))
        x.f.ErrCounted(r, {{"1632", admission}, {"1626", c[C::DaNascimentoEmpregado]}});
    r = CheckAdmissionAfterArrival(c[C::AnChegadaEmpregado], admission, c[C::CoNacionalidade]);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1632", admission}, {"1628", c[C::AnChegadaEmpregado]}});
}

// Only a combination met more than once gives a finding, counted once per contract checked. In
// working-table mode an extra uncounted row names the record's sequence number.
void CheckDuplicateContracts(Context& x) {  // 3
    const ContractRow& c = x.c;
    const int occurrences = x.run.DuplicateOccurrences(c[C::CoPisPasepEmpregado], c[C::DaAdmissaoEmpregado],
                                                       c[C::DaDesligamentoEmpregado], c[C::CoCbo]);
    if (occurrences <= 1) return;
    const QString result = QStringLiteral("1671");
    if (x.run.useWorkingTables) x.f.Err(result, {{"1662", c[C::NuSequencialRegistro]}});
    x.f.ErrCounted(result, {{"1624", c[C::CoPisPasepEmpregado]},
                            {"1625", c[C::NoEmpregado]},
                            {"1632", c[C::DaAdmissaoEmpregado]},
                            {"1640", c[C::DaDesligamentoEmpregado]},
                            {"1637", c[C::CoCbo]}});
}

// Only the first three characters of the nationality reach the rules. An invalid year, or one that
// does not fit the nationality, ends the step; the base-year and birth tests are then independent
// of each other.
void CheckArrival(Context& x) {  // 11
    const ContractRow& c = x.c;
    const QString& arrival = c[C::AnChegadaEmpregado];
    const QString nationality = c[C::CoNacionalidade].left(3);
    QString r = CheckArrivalYear(arrival);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1628", arrival}});
        return;
    }
    r = CheckArrivalYearVsNationality(arrival, nationality);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1628", arrival}, {"1627", nationality}});
        return;
    }
    r = CheckArrivalNotAfterBaseYear(arrival, x.referenceYear, nationality);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1628", arrival}, {"1658", x.referenceYear}});
    r = CheckArrivalAfterBirth(arrival, c[C::DaNascimentoEmpregado], nationality);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1628", arrival}, {"1626", c[C::DaNascimentoEmpregado]}});
}

// Digits and series are tested separately first. The combined tests then stop at the first
// finding, and the series-format finding is written without being counted.
void CheckWorkCard(Context& x) {  // 13
    const ContractRow& c = x.c;
    const QString& number = c[C::NuCartTrabEmpregado];
    const QString& series = c[C::SeCartTrabEmpregado];
    QString r = CheckWorkCardDigits(number);
    if (!Ok(r)) x.f.ErrCounted(r, {{"0212", number}});
    r = CheckWorkCardSeries(series);
    if (!Ok(r)) x.f.ErrCounted(r, {{"3700", series}});
    r = CheckWorkCardNumber(number, c[C::CoVinculo]);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1630", number}, {"1638", c[C::CoVinculo]}});
        return;
    }
    r = CheckWorkCardNumberAndSeries(number, series);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1630", number}, {"3700", series}});
        return;
    }
    r = CheckWorkCardSeriesFormat(series, c[C::CoNacionalidade], number);
    if (!Ok(r)) {
        x.f.Err(r, {{"1630", number}, {"3700", series}, {"1627", c[C::CoNacionalidade]}});  // not counted
        return;
    }
    r = CheckWorkCardOrCpf(number, c[C::CoCpfEmpregado], c[C::CoVinculo], c[C::DaDesligamentoEmpregado]);
    // 3759 is a warning naming only the CPF; any other refusal names both card and CPF and is
    // counted.
    if (Equals(r, "3759"))
        x.f.War(r, {{"1631", c[C::CoCpfEmpregado]}});
    else if (!Ok(r))
        x.f.ErrCounted(r, {{"1630", number}, {"1631", c[C::CoCpfEmpregado]}});
}

// The schooling test runs only for a code the occupation accepts. An answer of 3645 for the code
// is a warning; other refusals are counted errors.
void CheckOccupation(Context& x) {  // 19
    const ContractRow& c = x.c;
    const QString& cbo = c[C::CoCbo];
    const Occupation occupation(cbo, c[C::CoInstrucao]);
    QString r = occupation.Code();
    if (Ok(r)) {
        r = occupation.ForSchooling();
        if (!Ok(r)) x.f.ErrCounted(r, {{"1637", cbo}, {"1629", c[C::CoInstrucao]}});
    } else if (Equals(r, "3645")) {
        x.f.War(r, {{"1637", cbo}});
    } else {
        x.f.ErrCounted(r, {{"1637", cbo}});
    }
}

// The establishment's inscription type as the contract-type findings show it.
QString ContractInscriptionTypeText(const QString& type) {
    // Type "1" reads "(CGC)" here, while the responsible's record shows "(CNPJ)" for the same
    // digit.
    if (Equals(type, "1")) return QStringLiteral("1 (CGC)");
    if (Equals(type, "3")) return QStringLiteral("3 (CEI)");
    return type;
}

// Two refusals end the step: a refused type, and a type that does not fit the establishment's
// inscription type. The PIS test between them runs regardless. Of the later tests, 3510 from the
// apprentice test counts as no finding, and the CNAE and legal-nature tests only warn.
void CheckContractTypeStep(Context& x) {  // 20
    const ContractRow& c = x.c;
    const QString& type = c[C::CoVinculo];
    QString r = CheckContractType(type);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1638", type}});
        return;
    }
    r = CheckContractTypeForPis(type, c[C::CoPisPasepEmpregado]);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1638", type}, {"1624", c[C::CoPisPasepEmpregado]}});
    // Read through the establishment cache, so every contract of the establishment sees the same
    // value while it stays read.
    const QString inscriptionType = Get(x.run, E::InInscrEstabelecimento);
    r = CheckContractTypeForInscriptionType(type, inscriptionType);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1638", type}, {"1601", ContractInscriptionTypeText(inscriptionType)}});
        return;
    }
    r = CheckApprenticeAge(type, c[C::DaNascimentoEmpregado], c[C::DaAdmissaoEmpregado], c[C::InDeficienteFisico]);
    if (!IsOneOf(r, {"0000", "3510"})) x.f.ErrCounted(r, {{"1638", type}, {"1626", c[C::DaNascimentoEmpregado]}});
    const QString cnae = Get(x.run, E::CoCnae2);
    r = CheckContractTypeForCnae(type, cnae);
    if (!Ok(r)) x.f.War(r, {{"1638", type}, {"1618", cnae}});
    const QString nature = Get(x.run, E::CoNaturezaJuridica);
    r = CheckContractTypeForLegalNature(type, nature);
    if (!Ok(r)) x.f.War(r, {{"1638", type}, {"1619", nature}});
}

// An invalid dismissal date ends the step. Otherwise the date is weighed against the cause, then
// against admission and closing, with the rescission-value warning or 0294 decided between them.
void CheckDismissal(Context& x) {  // 23
    const ContractRow& c = x.c;
    const QString& dismissal = c[C::DaDesligamentoEmpregado];
    const QString& cause = c[C::CoCausaDesligamento];
    QString r = CheckDismissalDate(dismissal, x.baseYear);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"1640", dismissal}});
        return;
    }
    r = CheckDismissalDateVsCause(dismissal, cause);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1640", dismissal}, {"1639", cause}});
    // referenceYear differs from baseYear only when Get chose the following year. There, a
    // dismissal of "0000" is counted as 0294 and the rescission-value check is skipped.
    if (x.referenceYear != x.baseYear && Equals(dismissal, "0000")) {
        x.f.ErrCounted(QStringLiteral("0294"), {{"1640", dismissal}, {"1658", x.referenceYear}});
    } else if (!cause.isEmpty() && !IsOneOf(cause, {"00", "71", "78", "80"}) &&
               (x.closingYear == x.baseYear || x.closingYear.isEmpty())) {
        // Rescission values are looked for only with a cause other than 00, 71, 78 or 80 and a
        // closing year that is the base year or empty. Their absence is a warning naming all five
        // values.
        r = CheckRescissionValuesPresent(c[C::VaGlobalFerias], c[C::VaGlobalMultas], c[C::VaGlobalBcoHoras],
                                         c[C::VaGlobalDissidio], c[C::VaGlobalGratificacoes]);
        if (!Ok(r))
            x.f.War(r, {{"3658", c[C::VaGlobalFerias]},
                        {"3659", c[C::VaGlobalMultas]},
                        {"3660", c[C::VaGlobalBcoHoras]},
                        {"3662", c[C::VaGlobalDissidio]},
                        {"3664", c[C::VaGlobalGratificacoes]}});
    }
    r = CheckDismissalAfterAdmission(dismissal, c[C::DaAdmissaoEmpregado], x.referenceYear);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1640", dismissal}, {"1632", c[C::DaAdmissaoEmpregado]}});
    const QString closing = TrimBoth(x.closingDate);
    r = CheckDismissalBeforeClosing(dismissal, closing, x.referenceYear);
    // The dismissal is shown with the reference year appended. The closing date is trimmed for
    // this test only; x.closingDate keeps its blanks.
    if (!Ok(r)) x.f.ErrCounted(r, {{"1640", dismissal + x.referenceYear}, {"3619", closing}});
}

// Digits "0" only, at least one.
bool ZerosOnly(QByteArrayView bytes) {
    // An empty value is not zeros, so an empty pay counts as paid and empty hours are tested.
    if (bytes.isEmpty()) return false;
    for (char b : bytes)
        if (b != '0') return false;
    return true;
}

struct MonthState {
    // The month before's pay: the contract row's own text, held there until
    // the next contract (no count of its sharers touched each month).
    const QString* previousPay = &kNoPreviousPay;
    // January's month before: compared with "0" and named with MonthLabel(0).
    static inline const QString kNoPreviousPay = QStringLiteral("0");
    // Limits the 1634 row of a 3728 warning to the first month that gives it.
    bool salaryRowWritten = false;
    // The answers of the month before, for a month like it.
    bool answered = false;
    QString salaryAnswer, wageAnswer, schoolingAnswer;
    // The month before found nothing by its answers: a month like it finds
    // nothing either, as every other test of such a month passes.
    bool quiet = false;
};

// The contract's values every month's checks read, taken once per contract.
struct MonthInputs {
    // Every reference member binds to a text of the row, so a MonthInputs is only usable until the
    // row's next read. admittedThisYear compares admission characters 5 to 8 with the reference
    // year. dismissed is false only when dismissal characters 3 and 4 are "00", as in "0000".
    explicit MonthInputs(const Context& x)
        : salaryType(x.c[C::CoTipoSalarioContratual]), admission(x.c[C::DaAdmissaoEmpregado]),
          dismissal(x.c[C::DaDesligamentoEmpregado]), contractType(x.c[C::CoVinculo]),
          leave1Start(x.c[C::DaInicioprimeiroAfas]), leave1End(x.c[C::DaFinalPrimeiroAfas]),
          leave2Start(x.c[C::DaInicioSegundoAfas]), leave2End(x.c[C::DaFinalSegundoAfas]),
          leave3Start(x.c[C::DaInicioTerceiroAfas]), leave3End(x.c[C::DaFinalTerceiroAfas]),
          salary(x.c[C::VaSalContratualEmpregado]), schooling(x.c[C::CoInstrucao]),
          birth(x.c[C::DaNascimentoEmpregado]), disability(x.c[C::CoDeficienteFisico]),
          admittedThisYear(QStringView(admission).mid(4, 4) == x.referenceYear),
          dismissed(!Equals(QStringView(dismissal).mid(2, 2), "00")), monthsAlike(MonthsAlike(x)),
          wageRule(salaryType, x.referenceYear, admission, dismissal, x.legalNature, contractType),
          salaryRule(salaryType, admission, dismissal, contractType,
                     {&leave1Start, &leave1End, &leave2Start, &leave2End, &leave3Start, &leave3End}, salary),
          schoolingRule(schooling, x.legalNature) {}
    // Members are initialised in declaration order. The references and flags come before the three
    // rules, which read them in the initialiser list, so this order must be kept.
    const QString &salaryType, &admission, &dismissal, &contractType;
    const QString &leave1Start, &leave1End, &leave2Start, &leave2End, &leave3Start, &leave3End;
    const QString &salary, &schooling, &birth, &disability;
    const bool admittedThisYear, dismissed;
    // From March on, a month paid as the month before is answered as it was by
    // the salary, minimum-wage and schooling tests, when only the pay and the
    // month's number reach them: no dismissal, no leave, not admitted in the
    // year, not an apprentice. February and later share one minimum wage.
    const bool monthsAlike;

    // Every dismissal and leave date must be exactly "0000" in its bytes. The admission must be
    // eight ASCII digits in a year other than the reference year, and the trimmed contract type
    // must not be "55". Anything else turns the shortcut off.
    static bool MonthsAlike(const Context& x) {
        const ContractRow& c = x.c;
        for (C date : {C::DaDesligamentoEmpregado, C::DaInicioprimeiroAfas, C::DaFinalPrimeiroAfas,
                       C::DaInicioSegundoAfas, C::DaFinalSegundoAfas, C::DaInicioTerceiroAfas, C::DaFinalTerceiroAfas})
            if (!c.BytesAre(date, "0000")) return false;
        const QByteArrayView admission = c.Bytes(C::DaAdmissaoEmpregado);
        if (admission.size() != 8) return false;
        for (char d : admission)
            if (d < '0' || d > '9') return false;
        if (QLatin1String(admission.data() + 4, 4) == x.referenceYear) return false;
        return !Equals(rules::TrimView(c[C::CoVinculo]), "55");
    }
    // The monthly rules, the contract's values read once for all twelve months.
    const MinimumWageRule wageRule;
    const ContractSalaryRule salaryRule;
    const SchoolingPayRule schoolingRule;
};

// Runs month m's pay tests, m from 1 to 12, with s carrying the month before. A month is asBefore
// when the contract qualifies, m is at least 3, a month was already answered and its pay bytes
// equal the previous month's. Then the three rule answers are reused and the tests that read more
// than the pay are skipped.
void CheckMonth(Context& x, const MonthInputs& in, MonthState& s, int m) {  // 25 to 36
    const ContractRow& c = x.c;
    const QString& pay = c.Pay(m);
    const char* label = MonthLabel(m);
    const QString& mm = MonthTwoDigits(m);
    const QString& monthNumber = MonthNumberText(m);
    const QString& admission = in.admission;
    const QString& dismissal = in.dismissal;
    const bool asBefore = in.monthsAlike && m >= 3 && s.answered && c.SameBytes(ContractRow::PayField(m), ContractRow::PayField(m - 1));
    // Set before the shortcut so the following month may reuse the answers held now.
    s.answered = true;
    // Like the month before, which found nothing: neither does this one (the
    // same pay, so paid or not alike; no admission or dismissal in the year).
    if (asBefore && s.quiet) {
        // The shortcut still advances previousPay, so the next month compares with this month's
        // pay.
        s.previousPay = &pay;
        return;
    }
    // Cleared here and set again only at the end, so an early return after a wage error leaves the
    // next month without the shortcut.
    s.quiet = false;

    // A month like the one before keeps its answers where they are.
    if (!asBefore) s.salaryAnswer = in.salaryRule.Month(pay, mm);
    // Tested on a reused answer too, so a repeated 3728 writes this month's row again.
    if (Equals(s.salaryAnswer, "3728")) {
        // The salary itself is named once per contract, each short month every time.
        if (!s.salaryRowWritten) {
            x.f.War(s.salaryAnswer, {{"1634", in.salary}});
            s.salaryRowWritten = true;
        }
        x.f.War(s.salaryAnswer, {{label, pay}});
    }
    if (!asBefore) s.wageAnswer = in.wageRule.Month(pay, mm);
    // 0312 and 0313 are warnings. Any other refusal is a counted error that skips the month's
    // remaining tests, with previousPay still advanced.
    if (IsOneOf(s.wageAnswer, {"0312", "0313"})) {
        x.f.War(s.wageAnswer, {{label, pay}});
    } else if (!Ok(s.wageAnswer)) {
        x.f.ErrCounted(s.wageAnswer, {{label, pay}});
        s.previousPay = &pay;
        return;
    }
    // All zeros in its bytes is all zeros in its text.
    const bool paid = !ZerosOnly(c.PayBytes(m));
    QString r;
    // Both tests need a paid month. The admission test runs only for a contract admitted in the
    // reference year, the dismissal test only for a dismissed contract.
    if (in.admittedThisYear && paid) {
        r = CheckPayBeforeAdmissionMonth(monthNumber, admission, x.referenceYear);
        if (!Ok(r)) x.f.ErrCounted(r, {{label, pay}, {"1632", admission}});
    }
    if (in.dismissed && paid) {
        r = CheckPayAfterDismissalMonth(monthNumber, dismissal);
        if (!Ok(r)) x.f.War(r, {{label, pay}, {"1640", dismissal}});
    }
    // A pay equal to the month before's is never ten times it.
    r = asBefore ? u"0000"_s : CheckMonthlyPayTenfold(pay, monthNumber, *s.previousPay);
    // For month 1 the finding names label MonthLabel(0), with "0" as the month before's pay.
    if (!Ok(r)) x.f.War(r, {{MonthLabel(m - 1), *s.previousPay}, {label, pay}});
    if (paid) {
        // Schooling is answered again only when not asBefore. The apprentice test is skipped
        // outright then, since the shortcut already rules out contract type 55.
        if (!asBefore) s.schoolingAnswer = in.schoolingRule.Month(pay, mm);
        if (!Ok(s.schoolingAnswer)) x.f.War(s.schoolingAnswer, {{label, pay}, {"1629", in.schooling}});
        r = asBefore ? u"0000"_s : CheckApprenticeAgeInMonth(mm, in.contractType, in.birth, x.baseYear, in.disability);
        if (!Ok(r)) x.f.ErrCounted(r, {{label, pay}, {"1638", in.contractType}, {"1626", in.birth}});
    }
    s.previousPay = &pay;
    // quiet needs no 3728, a "0000" wage answer and, for a paid month, a "0000" schooling answer.
    // Example: February is paid with every answer "0000", and March carries the same bytes. March
    // then returns at the shortcut, and so does April if its bytes match March's.
    s.quiet = !Equals(s.salaryAnswer, "3728") && Ok(s.wageAnswer) && (!paid || Ok(s.schoolingAnswer));
}

// step picks one of four groups, 37 to 40, and any other value writes nothing. t already holds the
// two months and values with admission, dismissal and reference year, so each group only asks it.
void CheckThirteenth(Context& x, const ThirteenthSalary& t, int step) {  // 37 to 40
    const ContractRow& c = x.c;
    const QString& advanceMonth = c[C::Me13AdiantamentoEmpregado];
    const QString& advance = c[C::Va13AdiantamentoEmpregado];
    const QString& finalMonth = c[C::Me13ParcelaFinalEmpregado];
    const QString& final_ = c[C::Va13ParcelaFinalEmpregado];
    const QString& admission = c[C::DaAdmissaoEmpregado];
    const QString& dismissal = c[C::DaDesligamentoEmpregado];
    QString r;
    switch (step) {
    case 37:
        // The admission test follows only a valid advance month; the dismissal warning runs either
        // way.
        r = t.AdvanceMonth();
        if (!Ok(r))
            x.f.ErrCounted(r, {{"1653", advanceMonth}});
        else if (r = t.AdvanceAfterAdmission(); !Ok(r))
            x.f.ErrCounted(r, {{"1653", advanceMonth}, {"1632", admission}});
        r = t.AdvanceBeforeDismissal();
        if (!Ok(r)) x.f.War(r, {{"1653", advanceMonth}, {"1640", dismissal}});
        break;
    case 38:
        r = t.AdvanceValue();
        if (!Ok(r)) {
            x.f.ErrCounted(r, {{"1654", advance}});
        } else if (r = t.Advance(); !Ok(r)) {
            // 0332 from the combined test is a warning; other refusals are counted.
            if (Equals(r, "0332"))
                x.f.War(r, {{"1653", advanceMonth}, {"1654", advance}});
            else
                x.f.ErrCounted(r, {{"1653", advanceMonth}, {"1654", advance}});
        }
        break;
    case 39:
        // An invalid final month ends the step. The order, admission and dismissal tests below are
        // independent of one another.
        r = t.FinalMonth();
        if (!Ok(r)) {
            x.f.ErrCounted(r, {{"1655", finalMonth}});
            return;
        }
        r = t.MonthsOrder();
        if (!Ok(r)) x.f.ErrCounted(r, {{"1653", advanceMonth}, {"1655", finalMonth}});
        // The advance month's rule of admission, for the final month too.
        r = t.FinalMonthAfterAdmission();
        if (!Ok(r)) x.f.ErrCounted(r, {{"1655", finalMonth}, {"1632", admission}});
        r = t.FinalBeforeDismissal();
        if (!Ok(r)) x.f.War(r, {{"1655", finalMonth}, {"1640", dismissal}});
        break;
    case 40:
        r = t.FinalValue();
        if (!Ok(r)) {
            x.f.ErrCounted(r, {{"1656", final_}});
        } else if (r = t.Final(); !Ok(r)) {
            if (Equals(r, "0332"))
                x.f.War(r, {{"1655", finalMonth}, {"1656", final_}});
            else
                x.f.ErrCounted(r, {{"1655", finalMonth}, {"1656", final_}});
        }
        break;
    }
}

// The month's pay as a number (0 for one that is not all digits), for the
// year's checks, read once per contract.
const std::array<long long, 12>& PayValues(Context& x) {
    // Filled on the first call for this contract. Each month's value comes from its bytes, or is 0
    // when they are not all digits.
    if (!x.payValuesRead) {
        for (int m = 1; m <= 12; ++m) x.payValues[m - 1] = DigitsValue(x.c.PayBytes(m), x.c.Pay(m));
        x.payValuesRead = true;
    }
    return x.payValues;
}

// A year with no monthly pay but some thirteenth pay gets one warning, 1675, and skips the
// presence rule. Otherwise the presence rule may add a counted error, and pay with no thirteenth
// adds warning 1676.
void CheckYearPay(Context& x) {  // 41
    const ContractRow& c = x.c;
    const std::array<long long, 12>& pays = PayValues(x);
    long long yearTotal = 0;
    for (long long pay : pays) yearTotal += pay;
    const long long thirteenthTotal =
        DigitsValue(c.Bytes(C::Va13AdiantamentoEmpregado), c[C::Va13AdiantamentoEmpregado]) +
        DigitsValue(c.Bytes(C::Va13ParcelaFinalEmpregado), c[C::Va13ParcelaFinalEmpregado]);
    // Shown in place of a value, as these findings concern the whole year.
    const QString none = QStringLiteral("Não há remuneração informada.");
    if (yearTotal == 0 && thirteenthTotal != 0) {
        x.f.War(QStringLiteral("1675"), {{"1664", none}});
        return;
    }
    const QString r = CheckRemunerationPresence(c[C::CoMotivoPrimAfas], c[C::DaInicioprimeiroAfas],
                                                c[C::DaFinalPrimeiroAfas], yearTotal, c[C::DaDesligamentoEmpregado],
                                                c[C::CoCausaDesligamento], c[C::DaAdmissaoEmpregado], pays,
                                                c[C::QtDiasAfas]);
    if (!Ok(r)) x.f.ErrCounted(r, {{"1664", none}});
    if (yearTotal != 0 && thirteenthTotal == 0) x.f.War(QStringLiteral("1676"), {{"1665", none}});
}

// Averages only the months whose pay is not 0 and warns with 3508 when both thirteenth parts
// together exceed one and a half times that average. Example: pays of 1000 in four months and 0 in
// the rest give sum 4000, average 1000 and limit 1500, so a thirteenth of 1600 warns, showing
// "4000" and "1600".
void CheckThirteenthVsAverage(Context& x) {  // 42
    const ContractRow& c = x.c;
    double sum = 0;
    int months = 0;
    for (const long long v : PayValues(x)) {
        if (v == 0) continue;
        sum += double(v);
        ++months;
    }
    const double thirteenth =
        double(DigitsValue(c.Bytes(C::Va13AdiantamentoEmpregado), c[C::Va13AdiantamentoEmpregado]) +
        DigitsValue(c.Bytes(C::Va13ParcelaFinalEmpregado), c[C::Va13ParcelaFinalEmpregado]));
    // No month with pay leaves nothing to compare and no finding.
    if (months == 0) return;
    const double average = sum / months;
    if (average + average / 2 < thirteenth)
        x.f.War(QStringLiteral("3508"),
                {{"1664", QString::number(sum, 'f', 0)}, {"1665", QString::number(thirteenth, 'f', 0)}});
}

// Checks one date of one leave: dateField is startField or endField, and start tells the reason
// rule which of the two it is, as 1 or 0.
void CheckLeaveDateStep(Context& x, C dateField, C reasonField, bool start, C startField, C endField) {  // 46 to 51
    const ContractRow& c = x.c;
    // No leave, as for most contracts: dates "0000" and reason "00" pass
    // every test below.
    if (c.BytesAre(dateField, "0000") && c.BytesAre(reasonField, "00") && c.BytesAre(startField, "0000") &&
        c.BytesAre(endField, "0000"))
        return;
    const QString& date = c[dateField];
    // An invalid date ends the step. The admission, dismissal, reason and order tests then run
    // independently.
    QString r = CheckLeaveDate(date, x.baseYear);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"3637", date}});
        return;
    }
    r = CheckLeaveNotBeforeAdmission(date, c[C::DaAdmissaoEmpregado], x.referenceYear);
    if (!Ok(r)) x.f.ErrCounted(r, {{"3637", date}, {"1632", c[C::DaAdmissaoEmpregado]}});
    r = CheckLeaveNotAfterDismissal(date, c[C::DaDesligamentoEmpregado], x.referenceYear);
    if (!Ok(r)) x.f.ErrCounted(r, {{"3637", date}, {"1640", c[C::DaDesligamentoEmpregado] + x.referenceYear}});
    r = CheckLeaveDateVsReason(date, c[reasonField], start ? 1 : 0);
    if (!Ok(r)) x.f.ErrCounted(r, {{"3642", c[reasonField]}, {"3637", date}});
    // The start step and the end step of a leave both run this order test on the same pair.
    r = CheckLeaveDateOrder(c[startField], c[endField]);
    if (!Ok(r)) x.f.ErrCounted(r, {{"3637", c[startField]}, {"3637", c[endField]}});
}

// 3753 names the days and the first leave's reason; other refusals name only the days. The
// requirement test then runs regardless.
void CheckLeaveDaysStep(Context& x) {  // 52
    const ContractRow& c = x.c;
    const QString& days = c[C::QtDiasAfas];
    QString r = CheckLeaveDays(days, c[C::CoMotivoPrimAfas]);
    if (Equals(r, "3753"))
        x.f.ErrCounted(r, {{"3641", days}, {"3642", c[C::CoMotivoPrimAfas]}});
    else if (!Ok(r))
        x.f.ErrCounted(r, {{"3641", days}});
    r = CheckLeaveDaysRequired(c[C::CoMotivoPrimAfas], c[C::CoMotivoSeguAfas], c[C::CoMotivoTercAfas], days);
    if (!Ok(r)) x.f.ErrCounted(r, {{"3641", days}});
}

// The CNPJ of one of the contract's contributions (steps 56 to 60).
void CheckContractContributionCnpj(Context& x, int step) {
    // step maps to kDefs[step - 56], for steps 56 to 60: 56 is the union, 57 and 58 the
    // associations, 59 and 60 the rest. The association steps first test the unionised indicator
    // and stop on a finding.
    const ContractRow& c = x.c;
    struct Def {
        C field;
        const char* label;
        const char* kind;
    };
    static const Def kDefs[] = {{C::CoCNPJSindical, "3652", "sindical"},
                                {C::CoCNPJPrimAssociativa, "3754", "associativa"},
                                {C::CoCNPJSegAssociativa, "3755", "associativa"},
                                {C::CoCNPJAssistencial, "3654", "assistencial"},
                                {C::CoCNPJConfederativa, "3656", "confederativa"}};
    const Def& d = kDefs[step - 56];
    const QString& cnpj = c[d.field];
    const QString& unionised = c[C::InSindicalizadoVinculo];
    QString r;
    if (step == 57) {
        r = CheckAssociationVsUnionised(cnpj, unionised, 1);
        if (!Ok(r)) {
            x.f.ErrCounted(r, {{"3703", unionised}, {d.label, cnpj}});
            return;
        }
    } else if (step == 58) {
        r = CheckSecondAssociationVsUnionised(cnpj, unionised);
        if (!Ok(r)) {
            x.f.ErrCounted(r, {{"3703", unionised}, {d.label, cnpj}});
            return;
        }
    }
    // The zeros of no entity, as most contracts have for all but the union,
    // are given and empty: nothing below tests them.
    if (c.BytesAre(d.field, "00000000000000")) return;
    // A refusal here is counted and ends the step; an empty CNPJ that passes it goes untested.
    r = CheckRequiredIfFlag(cnpj, x.fileMode);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{d.label, cnpj}});
        return;
    }
    if (IsEmptyCnpj(cnpj)) return;
    // The establishment's inscription goes in beside the number, and a refusal ends the step.
    r = CheckContributionCnpjNotOwnOrBank(cnpj, Get(x.run, E::CoCgcCeiEstabelecimento), 1);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{d.label, cnpj}});
        return;
    }
    // The rule reads nothing but the number and the step's kind: a number met
    // again in the same step (as one union's is, contract after contract) is
    // answered as before.
    auto& [lastCnpj, lastAnswer] = x.run.contributionCnpjAnswers[std::size_t(step - 56)];
    if (lastAnswer.isNull() || lastCnpj != cnpj) {
        // Copied so the slot does not hold the row's text, whose room the next read wipes.
        CopyInto(lastCnpj, cnpj);
        lastAnswer = CheckContributionCnpj(cnpj, QLatin1String(d.kind), 1, 1);
    }
    r = lastAnswer;
    // 0050 and 0051 pass as well as "0000".
    if (!IsOneOf(r, {"0000", "0051", "0050"})) {
        x.f.ErrCounted(r, {{d.label, cnpj}});
        return;
    }
    // A union CNPJ that IsExemptUnionTaxCnpj accepts skips the tests below.
    if (step == 56 && IsExemptUnionTaxCnpj(cnpj)) return;
    // A refusal here is only a warning. Passing it at step 58 leads to one more check: the two
    // association CNPJs must differ, and a counted error names both.
    r = CheckWorkerUnionCnpj(cnpj);
    if (!Ok(r)) {
        x.f.War(r, {{d.label, cnpj}});
    } else if (step == 58) {
        r = CheckAssociationCnpjsDiffer(c[C::CoCNPJPrimAssociativa], cnpj);
        if (!Ok(r)) x.f.ErrCounted(r, {{"3754", c[C::CoCNPJPrimAssociativa]}, {d.label, cnpj}});
    }
}

// The value of one of the contract's contributions (steps 61 to 65).
void CheckContractContributionValue(Context& x, int step) {
    // step maps to kDefs[step - 61], for steps 61 to 65. The union's value always reaches the
    // amount test; the others only when their bytes are not eight zeros.
    const ContractRow& c = x.c;
    struct Def {
        C value;
        C cnpj;
        const char* valueLabel;
        const char* cnpjLabel;
        const char* kind;
    };
    static const Def kDefs[] = {{C::VaGlobalSindical, C::CoCNPJSindical, "3653", "3652", "sindical"},
                                {C::VaGlobalPrimAssociativa, C::CoCNPJPrimAssociativa, "3651", "3754", ""},
                                {C::VaGlobalSegAssociativa, C::CoCNPJSegAssociativa, "3651", "3755", ""},
                                {C::VaGlobalAssistencial, C::CoCNPJAssistencial, "3655", "3654", ""},
                                {C::VaGlobalConfederativa, C::CoCNPJConfederativa, "3657", "3656", ""}};
    const Def& d = kDefs[step - 61];
    // Nothing paid to an entity other than the union, as most contracts
    // declare: both tests below pass eight zeros whatever the CNPJ.
    if (step != 61 && c.BytesAre(d.value, "00000000")) return;
    const QString& value = c[d.value];
    const QString& cnpj = c[d.cnpj];
    // A malformed amount ends the step before the CNPJ is considered.
    QString r = CheckContractContributionAmount(value);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{d.valueLabel, value}});
        return;
    }
    const bool union_ = step == 61;
    // The kind as text once, not for every contract.
    static const QString kKinds[] = {QLatin1String(kDefs[0].kind), QLatin1String(kDefs[1].kind),
                                     QLatin1String(kDefs[2].kind), QLatin1String(kDefs[3].kind),
                                     QLatin1String(kDefs[4].kind)};
    // Only the union passes a kind and the contract type; the other kinds are empty texts and get
    // a null contract type.
    r = CheckContributionValueVsCnpj(cnpj, value, kKinds[step - 61], union_ ? c[C::CoVinculo] : QString(), x.fileMode,
                                     1);
    if (Ok(r)) return;
    // 3687 is a warning for the union only; from any other entity it is a counted error.
    if (union_ && Equals(r, "3687"))
        x.f.War(r, {{d.cnpjLabel, cnpj}, {d.valueLabel, value}});
    else
        x.f.ErrCounted(r, {{d.cnpjLabel, cnpj}, {d.valueLabel, value}});
}

// Termination payments and their month counts (steps 66 to 73).
void CheckTermination(Context& x, int step) {
    // step picks one payment or months count, 66 to 73; any other value writes nothing.
    const ContractRow& c = x.c;
    const QString& cause = c[C::CoCausaDesligamento];
    // A payment of eight zeros, and its months count of "00", as most
    // contracts declare them, pass every test below whatever the cause.
    auto amount = [&](C field, const char* label, bool warnOnly) {
        // warnOnly turns the cause test's refusal into a warning; a malformed amount is counted
        // either way.
        if (c.BytesAre(field, "00000000")) return;
        const QString& value = c[field];
        QString r = CheckAmountDigits(value);
        if (!Ok(r)) {
            x.f.ErrCounted(r, {{label, value}});
            return;
        }
        r = CheckRescissionValueNeedsCause(cause, value);
        if (Ok(r)) return;
        if (warnOnly)
            x.f.War(r, {{label, value}});
        else
            x.f.ErrCounted(r, {{label, value}});
    };
    // A count of "00" is skipped only when its value is eight zeros, so a value with "00" months
    // is still tested. The rule receives the value first, then the count.
    auto months = [&](C field, const char* label, QString (*rule)(const QString&, const QString&), C valueField) {
        if (c.BytesAre(field, "00") && c.BytesAre(valueField, "00000000")) return;
        const QString& count = c[field];
        QString r = CheckMonthsCount(count);
        if (!Ok(r)) {
            x.f.ErrCounted(r, {{label, count}});
            return;
        }
        r = rule(c[valueField], count);
        if (!Ok(r)) x.f.ErrCounted(r, {{label, count}});
    };
    switch (step) {
    case 66: amount(C::VaGlobalFerias, "3658", false); break;
    case 67: amount(C::VaGlobalMultas, "3659", false); break;
    case 68: amount(C::VaGlobalBcoHoras, "3660", false); break;
    case 69: months(C::QtCompBcoHoras, "3661", &CheckHourBankValueMonths, C::VaGlobalBcoHoras); break;
    case 70: amount(C::VaGlobalDissidio, "3662", false); break;
    case 71: months(C::QtCompDissidio, "3663", &CheckWageAgreementValueMonths, C::VaGlobalDissidio); break;
    // Bonus payments only warn when they lack a cause.
    case 72: amount(C::VaGlobalGratificacoes, "3664", true); break;
    case 73: months(C::QtCompGratificacoes, "3665", &CheckBonusValueMonths, C::VaGlobalGratificacoes); break;
    }
}

// Tests month m's hours, m from 1 to 12, whenever they are not all zeros. A malformed figure, a
// refused period or a refused pay comparison ends the step.
void CheckWorkedHours(Context& x, int m) {  // 74 to 85
    const ContractRow& c = x.c;
    // No hours worked, as in most months of most contracts: a number, and
    // none of the tests below compares anything with it.
    if (ZerosOnly(c.HoursBytes(m))) return;
    const QString& hours = c.Hours(m);
    const QString& pay = c.Pay(m);
    const char* label = MonthLabel(m);
    QString r = CheckWorkedHoursFormat(hours);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"3670", hours}});
        return;
    }
    // Figures that are not all digits count as 0.
    const long long payValue = DigitsValue(TrimBlanks(pay));
    const long long hoursValue = DigitsValue(TrimBlanks(hours));
    // Characters 3 and 4 of the dismissal, trimmed. A dismissal of "0000" gives month 0, and a
    // pair that is not digits gives 0 as well.
    const int dismissalMonth = int(DigitsValue(TrimBlanks(QStringView(c[C::DaDesligamentoEmpregado]).mid(2, 2))));
    // The admission is passed from its third character on, six characters long.
    r = CheckWorkedHoursPeriod(payValue, hoursValue, m, dismissalMonth,
                               QStringView(c[C::DaAdmissaoEmpregado]).mid(2, 6), x.closingYear);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"3670", hours}, {label, pay}});
        return;
    }
    r = CheckWorkedHoursVsPay(hours, pay);
    if (!Ok(r)) {
        x.f.ErrCounted(r, {{"3670", hours}, {label, pay}});
        return;
    }
    r = CheckWorkedHoursLimit(hours);
    // Only 3698 from the limit test is written, as a warning; any other answer is dropped.
    if (Equals(r, "3698")) x.f.War(r, {{"3670", hours}});
}

// Each identity row for the contract's PIS that differs in birth date, name or CPF gives its own
// counted 3761. Rows equal in all three are passed over.
void CheckPisIdentity(Context& x) {  // 87
    const ContractRow& c = x.c;
    const QVector<PisIdentityRow>& rows = x.run.PisIdentities(c[C::CoPisPasepEmpregado]);
    const QString result = QStringLiteral("3761");
    for (const PisIdentityRow& row : rows) {
        if (row.birthDate == c[C::DaNascimentoEmpregado] && row.name == c[C::NoEmpregado] &&
            row.cpf == c[C::CoCpfEmpregado])
            continue;
        if (x.run.useWorkingTables) x.f.Err(result, {{"1662", c[C::NuSequencialRegistro]}});
        x.f.ErrCounted(result, {{"1624", c[C::CoPisPasepEmpregado]},
                                {"1625", c[C::NoEmpregado]},
                                {"1631", c[C::CoCpfEmpregado]},
                                {"1626", c[C::DaNascimentoEmpregado]}});
    }
}

}  // namespace

// Checks the current row of run.vinc against the run's establishment. The ContractRow is made once
// per run and reused. Steps 1 to 87 run in order, and the contract stops early once the run is
// above its finding limit.
void CheckEmployeeRecord(ValidationRun& run) {
    if (!run.contractRow) run.contractRow = std::make_shared<ContractRow>();
    ContractRow& c = *run.contractRow;
    c.Read(run);
    // Copied into the run's own texts, since the row's texts point into a room the next contract's
    // read wipes.
    CopyInto(run.currentPis, c[C::CoPisPasepEmpregado]);
    CopyInto(run.currentAdmission, c[C::DaAdmissaoEmpregado]);
    db::Table& emp = *run.emp;

    // Braced initialisers run left to right and follow Context's member order. Get therefore fills
    // run.establishmentClosingYear before the next element copies it. referenceYear and keptCause
    // start empty.
    Context x{run, emp, c, Findings(run, 2), run.fileAnalysisMode, YearText(run.baseYear), QString(),
              Get(run, E::DaEncerramentoAtividade), run.establishmentClosingYear, QString(),
              Get(run, E::CoNaturezaJuridica)};
    // Set only after Get has run, because establishmentReferenceYear is derived there.
    x.referenceYear = YearText(run.establishmentReferenceYear);
    Findings& f = x.f;
    QString r;

    // A rule of one field, whose finding names that field's value.
    const auto simple = [&](auto rule, auto field, const char* label) {
        r = rule(c[field]);
        if (!Ok(r)) f.ErrCounted(r, {{label, c[field]}});
    };
    // Each step first stops the contract once its findings reach the limit.
    if (f.AboveLimit()) return;
    simple(CheckPisPasep, C::CoPisPasepEmpregado, "1624");  // 1
    if (f.AboveLimit()) return;
    CheckAdmission(x);  // 2
    if (f.AboveLimit()) return;
    CheckDuplicateContracts(x);  // 3
    if (f.AboveLimit()) return;
    {  // 4
        QString name = c[C::NoEmpregado];
        r = CheckEmployeeName(name, run.currentPis);
        if (!Ok(r)) f.ErrCounted(r, {{"1625", name}});
    }
    if (f.AboveLimit()) return;
    {  // 5
        const QString& birth = c[C::DaNascimentoEmpregado];
        r = CheckBirthDate(birth);
        if (!Ok(r)) {
            f.Err(r, {{"1626", birth}});  // not counted
        } else if (r = CheckEmployeeAge(birth, x.referenceYear); !Ok(r)) {
            // Age is tested only for a valid birth date; 0176 is a warning and other refusals are
            // counted.
            if (Equals(r, "0176"))
                f.War(r, {{"1626", birth}, {"1658", x.referenceYear}});
            else
                f.ErrCounted(r, {{"1626", birth}, {"1658", x.referenceYear}});
        }
    }
    if (f.AboveLimit()) return;
    {  // 6
        // Code and indicator are weighed together before step 7 tests the indicator alone.
        r = CheckDisability(c[C::CoDeficienteFisico], c[C::InDeficienteFisico], x.fileMode);
        if (!Ok(r)) f.ErrCounted(r, {{"3620", c[C::InDeficienteFisico]}, {"3623", c[C::CoDeficienteFisico]}});
    }
    if (f.AboveLimit()) return;
    simple(CheckDisabilityIndicator, C::InDeficienteFisico, "3620");  // 7
    if (f.AboveLimit()) return;
    simple(CheckRace, C::CoTipoRaca, "1667");  // 8
    if (f.AboveLimit()) return;
    simple(CheckNationality, C::CoNacionalidade, "1627");  // 9
    if (f.AboveLimit()) return;
    simple(CheckSex, C::InSexo, "3523");  // 10
    if (f.AboveLimit()) return;
    CheckArrival(x);  // 11
    if (f.AboveLimit()) return;
    simple(CheckSchooling, C::CoInstrucao, "1629");  // 12
    if (f.AboveLimit()) return;
    CheckWorkCard(x);  // 13
    if (f.AboveLimit()) return;
    {  // 14
        const QString& cpf = c[C::CoCpfEmpregado];
        r = CheckCpf(cpf);
        // The requirement test runs only on a CPF whose format passes.
        if (!Ok(r))
            f.Err(r, {{"1631", cpf}});  // not counted
        else if (r = CheckCpfRequired(cpf, c[C::CoVinculo], c[C::DaDesligamentoEmpregado], c[C::InAlvaraEmpregado]);
                 !Ok(r))
            f.ErrCounted(r, {{"1631", cpf}});
    }
    if (f.AboveLimit()) return;
    simple(CheckAdmissionType, C::CoTipoAdmissao, "1633");  // 15
    if (f.AboveLimit()) return;
    simple(CheckContractSalary, C::VaSalContratualEmpregado, "1634");  // 16
    if (f.AboveLimit()) return;
    {  // 17
        const QString& type = c[C::CoTipoSalarioContratual];
        const QString& salary = c[C::VaSalContratualEmpregado];
        r = CheckSalaryType(type);
        if (!Ok(r)) {
            f.ErrCounted(r, {{"1635", type}});
        } else if (r = CheckContractSalaryVsType(salary, type, c[C::CoVinculo]); !Ok(r)) {
            // The contract type goes under its own label, not the salary type's.
            if (Equals(r, "0232"))
                f.ErrCounted(r, {{"1638", c[C::CoVinculo]}, {"1634", salary}});
            else
                f.War(r, {{"1634", salary}, {"1635", type}});
        }
    }
    if (f.AboveLimit()) return;
    simple(CheckWeeklyHours, C::HoSemanaisEmpregado, "1636");  // 18
    if (f.AboveLimit()) return;
    CheckOccupation(x);  // 19
    if (f.AboveLimit()) return;
    CheckContractTypeStep(x);  // 20
    if (f.AboveLimit()) return;
    {  // 21
        const QString& permit = c[C::InAlvaraEmpregado];
        r = CheckPermitIndicator(permit);
        if (!Ok(r))
            f.ErrCounted(r, {{"3621", permit}});
        else if (r = CheckMinorAdmission(permit, c[C::DaNascimentoEmpregado], c[C::CoVinculo],
                                         c[C::DaAdmissaoEmpregado]);
                 !Ok(r))
            f.ErrCounted(r, {{"3621", permit}, {"1638", c[C::CoVinculo]}, {"1626", c[C::DaNascimentoEmpregado]}});
    }
    if (f.AboveLimit()) return;
    {  // 22
        x.keptCause = c[C::CoCausaDesligamento].left(3);
        r = CheckDismissalCause(x.keptCause);
        if (!Ok(r)) {
            f.ErrCounted(r, {{"1639", x.keptCause}});
        } else {
            // The closing rule runs only for a valid cause, with the establishment's closing
            // indicator and both base years.
            const QString closing = Get(run, E::InEncerramentoAtividade);
            r = CheckDismissalCauseForClosing(closing, run.currentBaseYear, x.keptCause, x.baseYear);
            if (!Ok(r)) f.ErrCounted(r, {{"1639", x.keptCause}, {"3618", closing}});
        }
    }
    if (f.AboveLimit()) return;
    CheckDismissal(x);  // 23
    if (f.AboveLimit()) return;
    {  // 24
        const QString& notice = c[C::VaAvisoPrevioEmpregado];
        // A malformed notice is counted alone. A valid one is weighed against the full cause
        // field, and that finding shows the cause's three kept characters.
        r = CheckNoticePayValue(notice);
        if (!Ok(r))
            f.ErrCounted(r, {{"3511", notice}});
        else if (r = CheckNoticePayVsCause(notice, c[C::CoCausaDesligamento]); !Ok(r))
            f.ErrCounted(r, {{"1639", x.keptCause}, {"3511", notice}});
    }
    // Month state and inputs are made once per contract, after step 24, and shared by all twelve
    // months.
    MonthState months;
    const MonthInputs monthInputs(x);
    for (int m = 1; m <= 12; ++m) {  // 25 to 36
        // The limit is tested before each month, so a contract may stop partway through the year.
        if (f.AboveLimit()) return;
        CheckMonth(x, monthInputs, months, m);
    }
    // Built once for steps 37 to 40 from the thirteenth's months and values, admission, dismissal
    // and reference year.
    const ThirteenthSalary thirteenth(c[C::Me13AdiantamentoEmpregado], c[C::Va13AdiantamentoEmpregado],
                                      c[C::Me13ParcelaFinalEmpregado], c[C::Va13ParcelaFinalEmpregado],
                                      c[C::DaAdmissaoEmpregado], c[C::DaDesligamentoEmpregado], x.referenceYear);
    for (int step = 37; step <= 40; ++step) {
        if (f.AboveLimit()) return;
        CheckThirteenth(x, thirteenth, step);
    }
    if (f.AboveLimit()) return;
    CheckYearPay(x);  // 41
    if (f.AboveLimit()) return;
    CheckThirteenthVsAverage(x);  // 42
    if (f.AboveLimit()) return;
    simple(CheckLeaveReason, C::CoMotivoPrimAfas, "3636");  // 43
    if (f.AboveLimit()) return;
    simple(CheckLeaveReason, C::CoMotivoSeguAfas, "3636");  // 44
    if (f.AboveLimit()) return;
    simple(CheckLeaveReason, C::CoMotivoTercAfas, "3636");  // 45
    if (f.AboveLimit()) return;
    // The start and end of each leave are separate steps: the first field is the date tested, the
    // last two the leave's own pair.
    CheckLeaveDateStep(x, C::DaInicioprimeiroAfas, C::CoMotivoPrimAfas, true, C::DaInicioprimeiroAfas,
                       C::DaFinalPrimeiroAfas);  // 46
    if (f.AboveLimit()) return;
    CheckLeaveDateStep(x, C::DaFinalPrimeiroAfas, C::CoMotivoPrimAfas, false, C::DaInicioprimeiroAfas,
                       C::DaFinalPrimeiroAfas);  // 47
    if (f.AboveLimit()) return;
    CheckLeaveDateStep(x, C::DaInicioSegundoAfas, C::CoMotivoSeguAfas, true, C::DaInicioSegundoAfas,
                       C::DaFinalSegundoAfas);  // 48
    if (f.AboveLimit()) return;
    CheckLeaveDateStep(x, C::DaFinalSegundoAfas, C::CoMotivoSeguAfas, false, C::DaInicioSegundoAfas,
                       C::DaFinalSegundoAfas);  // 49
    if (f.AboveLimit()) return;
    CheckLeaveDateStep(x, C::DaInicioTerceiroAfas, C::CoMotivoTercAfas, true, C::DaInicioTerceiroAfas,
                       C::DaFinalTerceiroAfas);  // 50
    if (f.AboveLimit()) return;
    CheckLeaveDateStep(x, C::DaFinalTerceiroAfas, C::CoMotivoTercAfas, false, C::DaInicioTerceiroAfas,
                       C::DaFinalTerceiroAfas);  // 51
    if (f.AboveLimit()) return;
    CheckLeaveDaysStep(x);  // 52
    if (f.AboveLimit()) return;
    {  // 53
        // The three reasons are tested together for their order, and the finding names all three
        // under the same label.
        r = CheckLeaveReasonOrder(c[C::CoMotivoPrimAfas], c[C::CoMotivoSeguAfas], c[C::CoMotivoTercAfas]);
        if (!Ok(r))
            f.ErrCounted(r, {{"3636", c[C::CoMotivoPrimAfas]},
                             {"3636", c[C::CoMotivoSeguAfas]},
                             {"3636", c[C::CoMotivoTercAfas]}});
    }
    if (f.AboveLimit()) return;
    {  // 54
        // Trimmed before the test and shown trimmed.
        const QString text = TrimBoth(c[C::TxUsoEmpregado]);
        r = CheckFreeText(text);
        if (!Ok(r)) f.ErrCounted(r, {{"1623", text}});
    }
    if (f.AboveLimit()) return;
    {  // 55
        const QString& place = c[C::CoMunicipioTrabalho];
        // Whatever the file mode decides, an empty place or seven zeros skips the municipality
        // test.
        r = CheckRequiredIfFlag(place, x.fileMode);
        if (!Ok(r))
            f.ErrCounted(r, {{"3671", place}});
        else if (!place.isEmpty() && !Equals(place, "0000000"))
            if (r = CheckWorkMunicipality(place); !Ok(r)) f.ErrCounted(r, {{"3671", place}});
    }
    // Steps 56 to 60 test the contributions' CNPJs, 61 to 65 their values, 66 to 73 termination
    // payments and 74 to 85 each month's hours.
    for (int step = 56; step <= 60; ++step) {
        if (f.AboveLimit()) return;
        CheckContractContributionCnpj(x, step);
    }
    for (int step = 61; step <= 65; ++step) {
        if (f.AboveLimit()) return;
        CheckContractContributionValue(x, step);
    }
    for (int step = 66; step <= 73; ++step) {
        if (f.AboveLimit()) return;
        CheckTermination(x, step);
    }
    for (int m = 1; m <= 12; ++m) {  // 74 to 85
        if (f.AboveLimit()) return;
        CheckWorkedHours(x, m);
    }
    if (f.AboveLimit()) return;
    simple(CheckUnionisedIndicator, C::InSindicalizadoVinculo, "3703");  // 86
    if (f.AboveLimit()) return;
    // Like every step, it runs only after the limit test above it.
    CheckPisIdentity(x);  // 87
}
