#pragma once
// The contract row as the contract checks read it: the whole row's bytes in
// one call per contract, through field positions taken once per run.

#include "rules/ugCriticaRegistros.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace critica {

#define LOBRIX_CONTRACT_FIELDS(X)                                                                                \
    X(CoPisPasepEmpregado) X(DaAdmissaoEmpregado) X(NoEmpregado) X(NuSequencialRegistro) X(DaDesligamentoEmpregado) \
    X(CoCbo) X(DaNascimentoEmpregado) X(CoNacionalidade) X(AnChegadaEmpregado) X(CoInstrucao)                      \
    X(NuCartTrabEmpregado) X(SeCartTrabEmpregado) X(CoCpfEmpregado) X(CoTipoAdmissao) X(VaSalContratualEmpregado)  \
    X(CoTipoSalarioContratual) X(HoSemanaisEmpregado) X(CoVinculo) X(CoCausaDesligamento)                          \
    X(VaJaneiroEmpregado) X(VaFevereiroEmpregado) X(VaMarcoEmpregado) X(VaAbrilEmpregado) X(VaMaioEmpregado)       \
    X(VaJunhoEmpregado) X(VaJulhoEmpregado) X(VaAgostoEmpregado) X(VaSetembroEmpregado) X(VaOutubroEmpregado)      \
    X(VaNovembroEmpregado) X(VaDezembroEmpregado) X(Me13AdiantamentoEmpregado) X(Va13AdiantamentoEmpregado)        \
    X(Me13ParcelaFinalEmpregado) X(Va13ParcelaFinalEmpregado) X(TxUsoEmpregado) X(CoTipoRaca)                      \
    X(InDeficienteFisico) X(CoDeficienteFisico) X(VaAvisoPrevioEmpregado) X(InAlvaraEmpregado) X(InSexo)           \
    X(CoMotivoPrimAfas) X(DaInicioprimeiroAfas) X(DaFinalPrimeiroAfas) X(CoMotivoSeguAfas) X(DaInicioSegundoAfas)  \
    X(DaFinalSegundoAfas) X(CoMotivoTercAfas) X(DaInicioTerceiroAfas) X(DaFinalTerceiroAfas) X(QtDiasAfas)         \
    X(CoCNPJSindical) X(VaGlobalSindical) X(CoCNPJPrimAssociativa) X(VaGlobalPrimAssociativa)                      \
    X(CoCNPJSegAssociativa) X(VaGlobalSegAssociativa) X(CoCNPJAssistencial) X(VaGlobalAssistencial)                \
    X(CoCNPJConfederativa) X(VaGlobalConfederativa) X(VaGlobalFerias) X(VaGlobalMultas) X(VaGlobalBcoHoras)        \
    X(QtCompBcoHoras) X(VaGlobalDissidio) X(QtCompDissidio) X(VaGlobalGratificacoes) X(QtCompGratificacoes)       \
    X(CoMunicipioTrabalho) X(HoTrabalhadasJaneiro) X(HoTrabalhadasFevereiro) X(HoTrabalhadasMarco)                 \
    X(HoTrabalhadasAbril) X(HoTrabalhadasMaio) X(HoTrabalhadasJunho) X(HoTrabalhadasJulho) X(HoTrabalhadasAgosto)  \
    X(HoTrabalhadasSetembro) X(HoTrabalhadasOutubro) X(HoTrabalhadasNovembro) X(HoTrabalhadasDezembro)             \
    X(InSindicalizadoVinculo)

enum class C : int {
#define LOBRIX_ENUM(name) name,
    LOBRIX_CONTRACT_FIELDS(LOBRIX_ENUM)
#undef LOBRIX_ENUM
        Count
};

// The contract row as the contract checks read it: each field's bytes as the
// store holds them, and its text.
//
// The row's bytes are widened to UTF-16 into a room of the row's own when
// it is read, and a field's text is a view of its stretch of that room: no
// text is allocated, and a copy of one touches no count of its sharers. Such a text is valid until the next
// contract is read: a rule that keeps one from contract to contract keeps a
// copy of its characters (CopyInto). The room of the contract before is
// overwritten with U+FFFF (no character) as the next is read, so a text kept
// by mistake never passes for one of the next contract.
class ContractRow {
public:
    static constexpr std::size_t kCount = std::size_t(C::Count);

    // Takes the current row of the run's contract table; its bytes stay valid
    // until the table moves on.
    void Read(ValidationRun& run);

    const QString& operator[](C field) const { return Text(std::size_t(field)); }
    // The field's bytes as stored, for a step that can tell from them alone
    // that none of its rules has anything to find.
    QByteArrayView Bytes(C field) const { return bytes_[std::size_t(field)]; }
    QByteArrayView HoursBytes(int m) const { return bytes_[std::size_t(C::HoTrabalhadasJaneiro) + m - 1]; }
    QByteArrayView PayBytes(int m) const { return bytes_[std::size_t(C::VaJaneiroEmpregado) + m - 1]; }
    // Whether the field's bytes are the ASCII text given, and whether two
    // fields' bytes are the same: in line, as every contract asks them of
    // several fields.
    bool BytesAre(C field, std::string_view text) const { return Same(Bytes(field), text); }
    bool SameBytes(C a, C b) const { return Same(Bytes(a), Bytes(b)); }
    static C PayField(int m) { return C(int(C::VaJaneiroEmpregado) + m - 1); }
    // The month's pay and hours, m from 1 to 12.
    const QString& Pay(int m) const { return Text(std::size_t(C::VaJaneiroEmpregado) + m - 1); }
    const QString& Hours(int m) const { return Text(std::size_t(C::HoTrabalhadasJaneiro) + m - 1); }

private:
    const QString& Text(std::size_t i) const { return texts_[i]; }
    static bool Same(QByteArrayView a, QByteArrayView b) {
        return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), std::size_t(a.size())) == 0);
    }
    void Widen();
    // Rows longer than this (never one the store cut to its widths) make
    // each text on its own.
    static constexpr std::size_t kRoom = 4096;
    std::vector<int> indexes_;  // of the fields in the contract table
    std::array<QByteArrayView, kCount> bytes_;
    // Two rooms taken in turns, each allocated once: reading a contract
    // overwrites the room of the one before and widens into the other.
    std::array<std::unique_ptr<char16_t[]>, 2> rooms_;
    std::array<std::size_t, 2> used_{};
    std::unique_ptr<char[]> byteRoom_;  // the values' bytes side by side before they are widened
    std::array<quint16, kCount> starts_{};  // each value's place there
    int room_ = 0;
    std::array<QString, kCount> texts_;
};

// The contract fields the run reads: those above, the key and what the
// findings copy.
QList<db::FieldDef> ContractFieldsRead();

}  // namespace critica
