/*
 * Turns one record of the declaration file into a ViewContent: display texts, checked states and
 * enabled states, each keyed by the object name of a form control. A record is read through a
 * RowValues callback that maps a field name to its string, and code tables are read through a
 * LookupName callback. The three builders are ResponsibleViewContent, EstablishmentViewContent and
 * EmployeeViewContent. They reshape fixed-width digit strings into dates, postcodes, amounts and
 * codes, and attach names from the code tables. ClearViewEdits blanks a form's line edits, and
 * then ShowViewContent writes a content into that form by object name. For a value to appear, the
 * control names used here must equal the widgets' object names.
 */
#include "declfile/consulta/ConsultationViews.h"

#include "platform/db/DataSet.h"
#include "platform/db/Table.h"
#include "shell/UdmLobrix.h"
#include "shell/ugFuncoes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace declfile {

namespace {

// Positions are 1-based, as in a fixed-width record layout. For example, chars("31122023", 5, 4)
// gives "2023". A span past the end of the string yields a shorter or empty string instead of
// failing.
QString chars(const QString& s, int from, int count) { return s.mid(from - 1, count); }

// Neither empty nor all zeros once trimmed: a value the file really holds.
bool present(const QString& value) {
    const QString t = value.trimmed();
    return !t.isEmpty() && !IsAllZeros(t);
}

// Turns DDMMYYYY into DD/MM/YYYY, so "31122023" becomes "31/12/2023". Only an empty input is
// blanked, so a caller that may hold an all-zero date tests for it first, as the rectification
// date does.
QString date8(const QString& d) {
    if (d.isEmpty()) return QString();
    return chars(d, 1, 2) + QLatin1Char('/') + chars(d, 3, 2) + QLatin1Char('/') + chars(d, 5, 4);
}

// "99999-999" and "99-99999" of a postcode and a municipality code.
QString postcode(const QString& cep) {
    // For example, "01310100" becomes "01310-100". An empty code stays empty.
    return cep.isEmpty() ? QString() : chars(cep, 1, 5) + QLatin1Char('-') + chars(cep, 6, 3);
}
QString municipalityCode(const QString& code) {
    // For example, "3550308" becomes "35-50308".
    return code.isEmpty() ? QString() : chars(code, 1, 2) + QLatin1Char('-') + chars(code, 3, 5);
}

// Turns DDMM into DD/MM, so "2512" becomes "25/12". Unlike date8, a blank or all-zero value gives
// an empty text.
QString dayMonth(const QString& d) {
    return present(d) ? chars(d, 1, 2) + QLatin1Char('/') + chars(d, 3, 2) : QString();
}

// A blank amount is shown as zero.
QString money9(const QString& cents) {
    // Blankness is tested on the trimmed text, but a non-blank value is passed on untrimmed,
    // padding included.
    const QString t = cents.trimmed();
    return FormatMoney9Cents(t.isEmpty() ? QStringLiteral("000000000") : cents);
}
QString money8(const QString& cents) {
    const QString t = cents.trimmed();
    return FormatMoney8Cents(t.isEmpty() ? QStringLiteral("00000000") : cents);
}

// A blank or all-zero registration shows nothing. Any other value is formatted with kind "1".
QString cnpjOrEmpty(const QString& value) { return present(value) ? FormatInscricao(value, QStringLiteral("1")) : QString(); }

// An area code of "011" becomes "(11)", and the formatted number follows it directly. If either
// part is blank or all zeros, only the other part appears. If both are, the text is empty.
QString phone(const QString& ddd, const QString& number) {
    QString text;
    if (present(ddd)) text = QLatin1Char('(') + StripLeadingZeros(ddd.trimmed()) + QLatin1Char(')');
    if (present(number)) text = text.trimmed() + FormatPhone(number.trimmed());
    return text;
}

// Writes both buttons of a yes/no pair, so exactly one of them is checked whatever the form showed
// before.
void option(ViewContent& c, const char* yes, const char* no, bool selected) {
    c.checked[QLatin1String(yes)] = selected;
    c.checked[QLatin1String(no)] = !selected;
}

}  // namespace

// The callback holds the dataset by reference, so it reads whatever record is current when it is
// called, and it must not outlive the dataset. A field the dataset lacks reads as an empty string.
RowValues ValuesOf(db::DataSet& dataSet) {
    return [&dataSet](const QString& field) {
        db::Field* f = dataSet.FindField(field);
        return f ? f->AsString() : QString();
    };
}

LookupName LobrixLookupNames() {
    // Each call maps the table kind to a table of the shared data module and to the column that
    // holds the name.
    return [](ConsultaLookup which, const QString& code) -> std::optional<QString> {
        // Without the data module there is no name, so the builders show the bare code.
        if (!dmLobrix) return std::nullopt;
        struct Source {
            db::Table* table;
            const char* name;
        };
        TdmLobrix& dm = *dmLobrix;
        Source s{};
        switch (which) {
        case ConsultaLookup::Cnae: s = {&dm.taCNAE, "NoCnae"}; break;
        case ConsultaLookup::NaturezaJuridica: s = {&dm.taNatJu, "NoNaturezaJuridica"}; break;
        case ConsultaLookup::Nacionalidade: s = {&dm.taNacionalidade, "NoNacionalidade"}; break;
        case ConsultaLookup::Instrucao: s = {&dm.taInstrucao, "NoInstrucao"}; break;
        case ConsultaLookup::Raca: s = {&dm.taRaca, "NoRaca"}; break;
        case ConsultaLookup::Deficiente: s = {&dm.taDeficiente, "NoTipoDeficiencia"}; break;
        case ConsultaLookup::Admissao: s = {&dm.taAdmissao, "NoTipoAdmissao"}; break;
        case ConsultaLookup::Salario: s = {&dm.taSalario, "NoTipoSalarioContratual"}; break;
        case ConsultaLookup::Cbo: s = {&dm.taCBO, "NoCbo"}; break;
        case ConsultaLookup::Vinculo: s = {&dm.taTpVinc, "NoVinculo"}; break;
        case ConsultaLookup::Desligamento: s = {&dm.taDesl, "NoCausaDesligamento"}; break;
        case ConsultaLookup::Afastamento: s = {&dm.TaAfastamento, "NoAfastamento"}; break;
        }
        // An empty code returns before any table is touched, so a blank field never opens a table.
        const QString key = code.trimmed();
        if (key.isEmpty()) return std::nullopt;
        // The table is opened on first use and is left open for later lookups.
        if (!s.table->Active()) s.table->Open();
        // FindKey moves the table to the matching record. With no match there is no name, and the
        // caller shows the code alone.
        if (!s.table->FindKey({key})) return std::nullopt;
        // The name is read from the record that FindKey has just made current.
        return s.table->FieldByName(QLatin1String(s.name)).AsString();
    };
}

// Fills the responsible-party view from the file's responsible record.
ViewContent ResponsibleViewContent(const RowValues& row) {
    ViewContent c;
    // v reads a field by name, and set records a text under a control name for ShowViewContent to
    // match.
    auto v = [&](const char* field) { return row(QLatin1String(field)); };
    auto set = [&](const char* control, const QString& text) { c.texts[QLatin1String(control)] = text; };

    const QString tipo = v("InInscrResponsavel");
    const QString inscricao = v("CoCgcCeiResponsavel");
    // Only kinds "1", "3" and "4" go through FormatInscricaoOrCpf. Any other kind shows the digits
    // exactly as stored.
    const bool formatted = tipo == QLatin1String("1") || tipo == QLatin1String("3") || tipo == QLatin1String("4");
    set("edInscricao", formatted ? FormatInscricaoOrCpf(inscricao, tipo) : inscricao);
    set("edNome", v("NoResponsavelArquivo"));
    set("edLogradouro", v("EdLogradouroRespArquivo"));
    set("edNumero", StripLeadingZeros(v("NuLogradouroRespArquivo")));
    set("edComplemento", v("TxComplementoRespArquivo"));
    set("edBairro", v("NoBairroRespArquivo"));
    set("mdCEP", postcode(v("CoCepRespArquivo")));
    set("mdCodMunicipio", municipalityCode(v("CoMunicipioRespArquivo")));
    set("edNomeMunicipio", v("NoMunicipioRespArquivo"));
    set("edUF", v("SgUfRespArquivo"));
    set("edTelefone", phone(v("NuFoneDDD"), v("NuFoneAssinante")));
    set("edEmail", v("TxEmailRespArquivo"));
    set("edNomeResponsavel", v("NoResponsavelDeclaracao"));
    set("edCPFResponsavel", FormatInscricaoOrCpf(v("CoCpfResponsavel"), QStringLiteral("4")));
    set("mdDataNascimento", date8(v("DaNascimentoRespArquivo")));
    // The field must read exactly "True" for the box to be checked. Any other text leaves it
    // unchecked.
    c.checked[QStringLiteral("ckRetificacao")] = v("InRetificacao") == QLatin1String("True");
    // Eight zeros mean there is no date and the field stays blank. Any other value becomes
    // DD/MM/YYYY.
    const QString retificacao = v("DaRetificacao").trimmed();
    set("mdDataRetificacao", retificacao == QLatin1String("00000000") ? QString() : date8(retificacao));
    // Twelve zeros blank the field. Any other value is shown as read, untrimmed.
    const QString crea = v("CoCrea").trimmed();
    set("edCoCrea", crea == QLatin1String("000000000000") ? QString() : v("CoCrea"));
    return c;
}

// Fills the establishment view. anoBase chooses between the declaration caption and the
// early-filing caption, and lookup supplies the names for the activity code and the legal-nature
// code.
ViewContent EstablishmentViewContent(const RowValues& row, int anoBase, const LookupName& lookup) {
    ViewContent c;
    auto v = [&](const char* field) { return row(QLatin1String(field)); };
    auto set = [&](const char* control, const QString& text) { c.texts[QLatin1String(control)] = text; };

    // A flag of "0" marks an establishment with employees. That state also enables the employees
    // button and shows the link total.
    const bool withEmployees = v("InZuvoNegEstabelecimento") == QLatin1String("0");
    set("paZuvo", withEmployees ? QStringLiteral("ZUVO com Empregados") : QStringLiteral("ZUVO sem Empregados"));
    c.enabled[QStringLiteral("bbEmpregados")] = withEmployees;

    // An unknown size code gives a single blank. The Simples suffix is added regardless, so size
    // "2" with option "1" reads "Pequeno Porte e Opta pelo Simples", and an unknown size with
    // option "1" reads " e Opta pelo Simples".
    static const QMap<QString, QString> porte = {{"1", "Microempresa"}, {"2", "Pequeno Porte"}, {"3", "Outros"},
                                                 {"4", "Microempreend. Ind."}};
    QString tipo = porte.value(v("InPorte"), QStringLiteral(" "));
    if (v("InOptanteSimples") == QLatin1String("1")) tipo += QStringLiteral(" e Opta pelo Simples");
    set("paTipoEmpresa", tipo);

    // The closing date feeds two captions. With anoBase 2023, the date "15032024" has year "2024"
    // at positions 5 to 8, so paInfo reads "Antecipação Ano-Base 2024". This year test does not
    // look at the closing flag.
    const QString encerramento = v("DaEncerramentoAtividade");
    set("paEncerrou", v("InEncerramentoAtividade") == QLatin1String("1")
                          ? QStringLiteral("Encerrou as Atividades: ") + date8(encerramento)
                          : QStringLiteral(" "));
    set("paInfo", chars(encerramento, 5, 4) == QString::number(anoBase + 1)
                      ? QStringLiteral("Antecipação Ano-Base ") + QString::number(anoBase + 1)
                      : QStringLiteral("Declaração Ano-Base ") + QString::number(anoBase));
    set("paPAT", v("InParticipaPAT") == QLatin1String("1") ? QStringLiteral("Participa do PAT")
                                                           : QStringLiteral("Não Participa do PAT"));

    set("edVinculoMaior5", v("NuVinculoPatMaior5"));
    set("edVinculoMenor5", v("NuVinculoPatMenor5"));
    set("edServicoProprio", v("PoServicoProprio"));
    set("edAdministracaoCozinha", v("PoAdmCozinha"));
    set("edRefeicaoConvenio", v("PoRefeicaoConvenio"));
    set("edRefeicaoTransportadora", v("PoRefeicaoTransportadora"));
    set("edCestaAlimento", v("PoCestaAlimento"));
    set("edAlimentacaoConvenio", v("PoAlimentacaoConvenio"));

    set("edInscricao", FormatInscricao(v("CoCgcCeiEstabelecimento"), v("InInscrEstabelecimento")));
    set("edPrefixo", v("NuPrefixoEstabelecimento"));
    // A linked registration is formatted as kind "3" only when present. Otherwise the field stays
    // blank.
    const QString vinculado = v("CoCgcVinculado");
    set("edCGCVinculado", present(vinculado) ? FormatInscricao(vinculado, QStringLiteral("3")) : QString());
    set("edUsoEmpresa", v("TxUsoEstabelecimento"));
    set("edTotalVinculos", withEmployees ? StripLeadingZeros(v("NuVinculosEstabelecimento")) : QString());
    set("edRazao", v("NoRazaoEstabelecimento"));
    set("edTelefone", phone(v("NuDDD"), v("NuTelefone")));
    set("edLogradouro", v("EdEstabelecimento"));
    // A blank or all-zero number shows nothing. Otherwise leading zeros go, so "00123" shows
    // "123".
    const QString numero = v("NuEnderecoEstabelecimento");
    set("edNumero", present(numero) ? StripLeadingZeros(numero.trimmed()) : QString());
    set("edComplemento", v("TxComplemEstabelecimento"));
    set("edBairro", v("NoBairroEstabelecimento"));
    set("edCEP", postcode(v("CoCepEstabelecimento")));
    set("edCodMunicipio", municipalityCode(v("CoMunicipio")));
    set("edNomeMunicipio", v("NoMunicEstabelecimento"));
    set("edUF", v("SgUf"));

    // The lookup and the layout use the trimmed code, while an unknown code is shown untrimmed. A
    // known "1412601" becomes "1412-6/01- " followed by its name.
    const QString cnae = v("CoCnae2");
    QString cnaeText = cnae;
    if (const auto name = lookup(ConsultaLookup::Cnae, cnae.trimmed())) {
        const QString t = cnae.trimmed();
        // The shape of the code, as the forms show it (14.12-6/01): class, check digit, subclass.
        cnaeText = chars(t, 1, 4) + QLatin1Char('-') + chars(t, 5, 1) + QLatin1Char('/') + chars(t, 6, 2) +
                   QStringLiteral("- ") + *name;
    }
    set("edCNAE", cnaeText);
    // The untrimmed code goes to the lookup, and LobrixLookupNames trims it anyway. A known "2062"
    // becomes "206-2- " followed by its name, and an unknown code is shown as read.
    const QString natureza = v("CoNaturezaJuridica");
    QString naturezaText = natureza;
    if (const auto name = lookup(ConsultaLookup::NaturezaJuridica, natureza)) {
        const QString t = natureza.trimmed();
        naturezaText = chars(t, 1, 3) + QLatin1Char('-') + chars(t, 4, 1) + QStringLiteral("- ") + *name;
    }
    set("edNatJuridica", naturezaText);
    set("edDataBase", v("MeDataBase"));
    set("edNumeroProp", StripLeadingZeros(v("NuProprietEstabelecimento")));
    set("deEmail", v("TxEmailEstabelecimento"));

    set("edCNPJSindicalE", cnpjOrEmpty(v("CoCNPJSindical")));
    set("edCNPJAssociativaE", cnpjOrEmpty(v("CoCNPJAssociativa")));
    set("edCNPJAssistencialE", cnpjOrEmpty(v("CoCNPJAssistencial")));
    set("edCNPJConfederativaE", cnpjOrEmpty(v("CoCNPJConfederativa")));
    set("edCNPJCentralizadaE", cnpjOrEmpty(v("CoCNPJCentralizada")));
    // The establishment's union totals have nine digits, cents included.
    set("edValorPrimAssociativaE", money9(v("VaGlobalAssociativa")));
    set("edValorAssistencialE", money9(v("VaGlobalAssistencial")));
    set("edValorConfederativaE", money9(v("VaGlobalConfederativa")));
    set("edValorSindicalE", money9(v("VaGlobalSindical")));
    // Only "1" selects the yes button of each pair. Any other value, including blank, selects no.
    option(c, "rbCentralizadaSim", "rbCentralizadaNao", v("InCentralizada") == QLatin1String("1"));
    option(c, "rbSindicalizadoSim", "rbSindicalizadoNao", v("InSindicalizada") == QLatin1String("1"));
    return c;
}

// Fills the employee view from one link record. Coded fields show their code, followed by the name
// from lookup when the table has it.
ViewContent EmployeeViewContent(const RowValues& row, const LookupName& lookup) {
    ViewContent c;
    auto v = [&](const char* field) { return row(QLatin1String(field)); };
    auto set = [&](const char* control, const QString& text) { c.texts[QLatin1String(control)] = text; };
    // The code, and its name when the table holds it.
    auto named = [&](const char* control, ConsultaLookup table, const QString& code) {
        // The name is joined to the code as read, untrimmed, and an unknown code shows alone.
        const auto name = lookup(table, code);
        set(control, name ? code + QStringLiteral(" - ") + *name : code);
    };
    // The comparison is exact and untrimmed, so only the marker itself blanks the field.
    auto blankIf = [&](const char* control, const QString& value, const char* empty) {
        set(control, value == QLatin1String(empty) ? QString() : value);
    };

    set("edPISPASEP", FormatPisPasep(v("CoPisPasepEmpregado")));
    set("edNomeEmpregado", v("NoEmpregado"));
    set("edDataNascimento", date8(v("DaNascimentoEmpregado")));
    named("ednacionalidade", ConsultaLookup::Nacionalidade, v("CoNacionalidade"));
    // The arrival year appears only when it is neither blank nor zeros.
    const QString chegada = v("AnChegadaEmpregado");
    set("edAnoChegada", present(chegada) ? chegada : QString());
    named("edGrauInstrucao", ConsultaLookup::Instrucao, v("CoInstrucao"));
    named("edTipoRaca", ConsultaLookup::Raca, v("CoTipoRaca"));
    // A sex code that does not parse as a number shows a blank. Otherwise 1 shows "M", 2 shows
    // "F", and any other number shows a blank.
    bool isNumber = false;
    const int sexo = v("InSexo").trimmed().toInt(&isNumber);
    set("edSexo", !isNumber ? QStringLiteral(" ") : sexo == 1 ? QStringLiteral("M") : sexo == 2 ? QStringLiteral("F")
                                                                                               : QStringLiteral(" "));
    // Code "0" gets a fixed text without a lookup. Every other code is looked up.
    const QString deficiente = v("CoDeficienteFisico");
    if (deficiente == QLatin1String("0")) set("edDeficienteFisico", deficiente + QStringLiteral(" -  Não é deficiente"));
    else named("edDeficienteFisico", ConsultaLookup::Deficiente, deficiente);
    // A present CPF of 11 digits, such as "12345678909", shows as "123.456.789-09". A blank or
    // all-zero one shows nothing.
    const QString cpf = v("CoCpfEmpregado");
    set("edCPF", present(cpf) ? chars(cpf, 1, 3) + QLatin1Char('.') + chars(cpf, 4, 3) + QLatin1Char('.') +
                                    chars(cpf, 7, 3) + QLatin1Char('-') + chars(cpf, 10, 2)
                              : QString());
    set("edCarteiraTrab", v("NuCartTrabEmpregado"));
    set("edCTPSSerie", v("SeCartTrabEmpregado"));

    set("edDataAdmissao", date8(v("DaAdmissaoEmpregado")));
    named("edTipoAdmissao", ConsultaLookup::Admissao, v("CoTipoAdmissao"));
    set("edSalarioContratual", money9(v("VaSalContratualEmpregado")));
    named("edTipoSalario", ConsultaLookup::Salario, v("CoTipoSalarioContratual"));
    set("edHoras", v("HoSemanaisEmpregado"));
    // A known "212405" shows as "2124-05 - " followed by its name. An unknown code is shown as
    // read.
    const QString cbo = v("CoCbo");
    const auto cboName = lookup(ConsultaLookup::Cbo, cbo);
    set("edCBO", cboName ? chars(cbo, 1, 4) + QLatin1Char('-') + chars(cbo, 5, 2) + QStringLiteral(" - ") + *cboName
                         : cbo);
    named("edVinculo", ConsultaLookup::Vinculo, v("CoVinculo"));
    // Both "1" and "X" read as yes. Anything else, blank included, reads as no.
    const QString alvara = v("InAlvaraEmpregado");
    set("edAlvara", alvara == QLatin1String("1") || alvara == QLatin1String("X") ? QStringLiteral("Sim")
                                                                                : QStringLiteral("Não"));
    // Cause "00" puts three blanks in the field instead of a name. Other causes are looked up.
    const QString causa = v("CoCausaDesligamento");
    if (causa == QLatin1String("00")) set("edDesligamento", QStringLiteral("   "));
    else named("edDesligamento", ConsultaLookup::Desligamento, causa);
    set("edDataDesligamento", dayMonth(v("DaDesligamentoEmpregado")));
    set("edAvisoPrevio", money9(v("VaAvisoPrevioEmpregado")));
    // Seven zeros blank the work-place field. Other codes become the "99-99999" shape.
    const QString local = v("CoMunicipioTrabalho");
    set("edLocalTrabalho", local == QLatin1String("0000000") ? QString() : municipalityCode(local));

    // Pairs each of the three leave slots' control names with its field names, so one loop fills
    // all three.
    struct Leave {
        const char *code, *text, *from, *to;
        const char *codeField, *fromField, *toField;
    };
    static const Leave leaves[] = {
        {"dePrimCod", "edTxPrimAfast", "dePrimInicio", "dePrimFinal", "CoMotivoPrimAfas", "DaInicioprimeiroAfas",
         "DaFinalPrimeiroAfas"},
        {"deSegCod", "edTxSegAfas", "deSegInicio", "deSegFinal", "CoMotivoSeguAfas", "DaInicioSegundoAfas",
         "DaFinalSegundoAfas"},
        {"deTerCod", "EdTxTerAfas", "deTerInicio", "deTerFinal", "CoMotivoTercAfas", "DaInicioTerceiroAfas",
         "DaFinalTerceiroAfas"},
    };
    // A code of "00" is shown as empty. With LobrixLookupNames, an empty code finds no name, so
    // the text box is left blank too.
    for (const Leave& l : leaves) {
        const QString code = v(l.codeField);
        const QString shown = code == QLatin1String("00") ? QString() : code;
        set(l.code, shown);
        set(l.text, lookup(ConsultaLookup::Afastamento, shown).value_or(QString()));
        set(l.from, dayMonth(v(l.fromField)));
        set(l.to, dayMonth(v(l.toField)));
    }
    // A day count of exactly "000" is shown as blank.
    blankIf("deAfastQtDias", v("QtDiasAfas"), "000");

    set("edCNPJSindical", cnpjOrEmpty(v("CoCNPJSindical")));
    set("edCNPJPrimAssociativa", cnpjOrEmpty(v("CoCNPJPrimAssociativa")));
    set("edCNPJSegAssociativa", cnpjOrEmpty(v("CoCNPJSegAssociativa")));
    set("edCNPJAssistencial", cnpjOrEmpty(v("CoCNPJAssistencial")));
    set("edCNPJConfederativa", cnpjOrEmpty(v("CoCNPJConfederativa")));
    set("edValorPrimAssociativa", money8(v("VaGlobalPrimAssociativa")));
    set("edValorSegAssociativa", money8(v("VaGlobalSegAssociativa")));
    set("edValorAssistencial", money8(v("VaGlobalAssistencial")));
    set("edValorConfederativa", money8(v("VaGlobalConfederativa")));
    set("edValorSindical", money8(v("VaGlobalSindical")));
    option(c, "rbSindicalizadoSim", "rbSindicalizadoNao", v("InSindicalizadoVinculo") == QLatin1String("1"));

    // Control and field names are built from these words, so "Marco" fills "edMarco" from
    // "VaMarcoEmpregado" and "edHorasMarco" from "HoTrabalhadasMarco". The spelling here must
    // equal the spelling in those names.
    static const char* const months[] = {"Janeiro", "Fevereiro", "Marco",    "Abril",   "Maio",     "Junho",
                                         "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (const char* m : months) {
        const QString month = QString::fromLatin1(m);
        c.texts[QStringLiteral("ed") + month] = money9(row(QStringLiteral("Va") + month + QStringLiteral("Empregado")));
        const QString hours = row(QStringLiteral("HoTrabalhadas") + month);
        // An hours value of exactly "000" is shown as blank.
        c.texts[QStringLiteral("edHoras") + month] = hours == QLatin1String("000") ? QString() : hours;
    }
    // A present month such as "03" shows as "03 - " followed by MonthName's text for it. A blank
    // or all-zero month shows nothing.
    auto monthOf = [&](const QString& month) {
        return present(month) ? month.trimmed() + QStringLiteral(" - ") + MonthName(month) : QString();
    };
    set("edAdiantamento", monthOf(v("Me13AdiantamentoEmpregado")));
    set("edFinal", monthOf(v("Me13ParcelaFinalEmpregado")));
    set("edValorAdiantamento", money9(v("Va13AdiantamentoEmpregado")));
    set("edValorFinal", money9(v("Va13ParcelaFinalEmpregado")));

    set("edValorGlobalFerias", money8(v("VaGlobalFerias")));
    set("edValorGlobalMultas", money8(v("VaGlobalMultas")));
    set("edValorGlobalBcoHoras", money8(v("VaGlobalBcoHoras")));
    set("edValorGlobalDissidio", money8(v("VaGlobalDissidio")));
    set("edValorGlobalGratificacoes", money8(v("VaGlobalGratificacoes")));
    // A competence count of exactly "00" is shown as blank.
    blankIf("edCompetenciaHoras", v("QtCompBcoHoras"), "00");
    blankIf("edCompetenciaDissidio", v("QtCompDissidio"), "00");
    blankIf("edCompetenciaGratificacoes", v("QtCompGratificacoes"), "00");
    return c;
}

// findChildren searches every descendant, so each line edit in the form is emptied. Any field the
// next content does not name therefore shows nothing instead of the previous record's text. Labels
// and buttons are left as they are.
void ClearViewEdits(QWidget* form) {
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) e->clear();
}

// Each key is looked up among all descendants by object name. A name with no widget is skipped.
// For texts, only line edits and labels are written, and any other widget type is ignored.
void ShowViewContent(QWidget* form, const ViewContent& content) {
    for (auto it = content.texts.cbegin(); it != content.texts.cend(); ++it) {
        QWidget* w = form->findChild<QWidget*>(it.key());
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString& value = it.value();
            e->setText(value);
            // A long text shows its start; an amount's blanks in front only line it up, and a box
            // narrower than them shows the amount, not the blanks.
            const bool lined = value.startsWith(QLatin1Char(' ')) && !value.trimmed().isEmpty();
            // For example, " 1.234,56" in a narrow box keeps the cursor at its end.
            e->setCursorPosition(lined ? int(value.size()) : 0);
        }
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(it.value());
    }
    // Checked states go to buttons only, while enabled states apply to any widget with that name.
    for (auto it = content.checked.cbegin(); it != content.checked.cend(); ++it)
        if (auto* b = form->findChild<QAbstractButton*>(it.key())) b->setChecked(it.value());
    for (auto it = content.enabled.cbegin(); it != content.enabled.cend(); ++it)
        if (auto* b = form->findChild<QWidget*>(it.key())) b->setEnabled(it.value());
}

}  // namespace declfile
