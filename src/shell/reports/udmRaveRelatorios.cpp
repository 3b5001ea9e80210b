/*
 * Holds the queries and tables behind the program's printed reports, wraps each in a named report
 * data set, groups those data sets into three report projects, and gives many fields a display
 * formatter or mask. The constructor works on dmLobrix's database when that module exists, sets
 * the query texts, attaches the data sets to their projects, then binds the formatters and
 * registers each report layout under a name. Several formatters remember a value in a member
 * (establishment type, responsible type, closing year) that another field's formatter reads, and
 * the bindings re-read the same row's source field first so the printed result does not depend on
 * column order. The free functions at the end set parameters, and most set a destination on
 * RvSystem1, then select a report by name and run it; each returns at once, with false where it
 * returns a value, when dmRaveRelatorios is null.
 */
#include "shell/reports/udmRaveRelatorios.h"

#include "shell/reports/RelatoriosLobrix.h"
#include "shell/UdmLobrix.h"
#include "platform/ui/MessageService.h"
#include "shell/ugFuncoes.h"

TdmRaveRelatorios* dmRaveRelatorios = nullptr;

namespace {
// Compared exactly, so only a fourteen-character value of zeros matches; a blank value is caught
// by the separate trimmed test.
const QString kZeros14 = QStringLiteral("00000000000000");

// "#,###,##0.00" with the separators the main window puts in force: decimal
// comma, thousands dot.
QString formatCents(qint64 cents) {
    // The sign is taken off first and put back at the front, so the grouping works on digits only:
    // for -123456 cents the whole part is 1234, grouped as 1.234, giving -1.234,56.
    const bool negative = cents < 0;
    if (negative) cents = -cents;
    QString whole = QString::number(cents / 100);
    // Dots are inserted from the right every three digits and never at index 0, so none leads:
    // 1234567 becomes 1.234.567.
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') +
           QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Takes the first two characters as day, the next two as month and the next four as year: 12345678
// becomes 12/34/5678. A shorter value gives empty pieces rather than an error.
QString dayMonthYear(const QString& v) {
    return v.mid(0, 2) + QLatin1Char('/') + v.mid(2, 2) + QLatin1Char('/') + v.mid(4, 4);
}
}  // namespace

// Every query and table shares one database: dmLobrix's dbZuvo when that module exists, otherwise
// one opened by TdmLobrix::OpenAlias.
TdmRaveRelatorios::TdmRaveRelatorios()
    : database(dmLobrix ? dmLobrix->dbZuvo : TdmLobrix::OpenAlias()),
      quProtocolo(database),
      quContavinc(database),
      qrConsulta(database),
      quErros(database),
      ta8Msg(database, QStringLiteral("tb8MSG.DB")),
      quErroStru(database),
      ta8importacao(database, QStringLiteral("te8imp.DB")),
      quSequencias(database),
      quTodos(database),
      RvQueryConnection1(QStringLiteral("RvQueryConnection1"), quProtocolo),
      rvdsConsulta(QStringLiteral("rvdsConsulta"), qrConsulta),
      rvdsContavinc(QStringLiteral("rvdsContavinc"), quContavinc),
      rvdsErro(QStringLiteral("rvdsErro"), quErros),
      rvdsMsg(QStringLiteral("rvdsMsg"), ta8Msg),
      rvdsEstrutura(QStringLiteral("rvdsEstrutura"), quErroStru),
      rvdsImportacao(QStringLiteral("rvdsImportacao"), ta8importacao),
      rvdsSequencia(QStringLiteral("rvdsSequencia"), quSequencias),
      rvdsTodos(QStringLiteral("rvdsTodos"), quTodos),
      RvProtocolo(QStringLiteral("RvProtocolo"), RvSystem1),
      RvProject2(QStringLiteral("RvProject2"), RvSystem1),
      rvprjErro(QStringLiteral("rvprjErro"), RvSystem1) {
    // Joins identification and establishment rows on NuDisquete; the bindings below format both
    // the plain and the _1 forms of the column names the two tables share.
    quProtocolo.SetSQL(QStringLiteral(
        "select  *\n from te8ProId Identificacao, te8ProEs Estabelecimentos\n"
        "where Identificacao.NuDisquete = Estabelecimentos.NuDisquete\norder by Identificacao.NuDisquete"));
    quContavinc.SetSQL(QStringLiteral("select *\nfrom  BD8VInc Vinculo\nwhere  Vinculo.cocgcceiestabelecimento =:sCgcCei"));
    qrConsulta.SetSQL(QStringLiteral(
        "select *\nfrom  BD8EMP Empresa,BD8VInc Vinculo, BD8Resp Responsavel\n"
        "where  Empresa.cocgcceiestabelecimento = Vinculo.cocgcceiestabelecimento and\n"
        "Empresa.cocgcceiestabelecimento in (:sCGcCei) and\nEmpresa.nuprefixoestabelecimento = :sPrefixo"));
    // Starts with every finding; ShowFindingsReport later replaces this text with a filtered one
    // that stays in place afterwards.
    quErros.SetSQL(QStringLiteral("select * from te8errwa"));
    quErroStru.SetSQL(QStringLiteral("select *\nfrom te8stru\norder by sequencia"));
    // An empty code was null for the original engine and matched no comparison.
    quSequencias.SetSQL(QStringLiteral(
        "select distinct seq,coimp\nfrom te8imp\nwhere coimp<>'0000' and coimp<>''\nOrder by seq"));
    quTodos.SetSQL(QStringLiteral("select *\nfrom te8imp"));

    // RvProtocolo reads only the protocol query, RvProject2 the consultation and contract queries,
    // and rvprjErro the six error, message, structure and import sets.
    RvProtocolo.addDataSet(RvQueryConnection1);
    RvProject2.addDataSet(rvdsConsulta);
    RvProject2.addDataSet(rvdsContavinc);
    for (report::ReportDataSet* ds :
         {&rvdsErro, &rvdsMsg, &rvdsEstrutura, &rvdsImportacao, &rvdsSequencia, &rvdsTodos})
        rvprjErro.addDataSet(*ds);

    // The formatter lambdas capture this and are held by member data sets, so they share the
    // module's lifetime; the reports are registered after the bindings are in place.
    bindFormatters();
    registerReports();
}

TdmRaveRelatorios::~TdmRaveRelatorios() {
    // Only data sets that are open get closed; one never opened is skipped.
    for (db::DataSet* ds : std::initializer_list<db::DataSet*>{&quProtocolo, &quContavinc, &qrConsulta, &quErros,
                                                                &ta8Msg, &quErroStru, &ta8importacao,
                                                                &quSequencias, &quTodos})
        if (ds->Active()) ds->Close();
    // The remembered texts end with the program.
    TipoEstabelecimento.clear();
    TipoResponsavel.clear();
    AnoEncerramento.clear();
    // Cleared only while it still points at this module, so a newer instance's pointer is left
    // alone.
    if (dmRaveRelatorios == this) dmRaveRelatorios = nullptr;
}

// --- formatters -----------------------------------------------------------

QString TdmRaveRelatorios::GetTipoEstabelecimento(const QString& value) {
    // The type column itself prints empty; the value is kept for DisplayCGCCei to read when the
    // inscription column is formatted.
    TipoEstabelecimento = value;
    return QString();
}

QString TdmRaveRelatorios::DisplayCGCCei(const QString& value) const {
    const QString type = TipoEstabelecimento.trimmed();
    // Types 1 and 3 go to FormatInscricao and type 4 to FormatInscricaoOrCpf, each with the type
    // passed along; any other type, including an empty one, prints the inscription as empty.
    if (type == QLatin1String("1") || type == QLatin1String("3")) return FormatInscricao(value, type);
    if (type == QLatin1String("4")) return FormatInscricaoOrCpf(value, type);
    return QString();
}

QString TdmRaveRelatorios::GetTipoResponsavel(const QString& value) {
    // Same pattern as GetTipoEstabelecimento, but kept in a separate member so the responsible's
    // type never overwrites the establishment's.
    TipoResponsavel = value;
    return QString();
}

QString TdmRaveRelatorios::DisplayInscResponsavel(const QString& value) const {
    // Maps the same three codes as DisplayCGCCei, but from the type that GetTipoResponsavel
    // stored.
    const QString type = TipoResponsavel.trimmed();
    if (type == QLatin1String("1") || type == QLatin1String("3")) return FormatInscricao(value, type);
    if (type == QLatin1String("4")) return FormatInscricaoOrCpf(value, type);
    return QString();
}

QString TdmRaveRelatorios::DisplayCPF(const QString& value) const {
    // Always formats as type 4, whatever type column the row carries.
    return FormatInscricaoOrCpf(value, QStringLiteral("4"));
}

QString TdmRaveRelatorios::DisplayCeiVinculado(const QString& value) const {
    // Nothing informed prints nothing, not the bare separators.
    if (value == kZeros14 || value.trimmed().isEmpty()) return QStringLiteral(" ");
    return FormatInscricao(value, QStringLiteral("3"));
}

QString TdmRaveRelatorios::DisplayCNPJ(const QString& value) const {
    // The same blank rule as DisplayCeiVinculado, but formatted as type 1.
    if (value == kZeros14 || value.trimmed().isEmpty()) return QStringLiteral(" ");
    return FormatInscricao(value, QStringLiteral("1"));
}

QString TdmRaveRelatorios::quProtocoloDaEncerramentoAtividadeGetText(const QString& value) const {
    // No date prints nothing, not the bare separators.
    const QString v = value.trimmed();
    if (v.isEmpty() || v == QLatin1String("00000000")) return QStringLiteral(" ");
    return dayMonthYear(value);
}

QString TdmRaveRelatorios::GetAnoEncerramento(const QString& value) {
    // The year is stored before the value is checked, so even a value that prints as a dash leaves
    // its characters 5 to 8 in AnoEncerramento for DisplayDataDeslig.
    AnoEncerramento = value.mid(4, 4);
    if (!IsAllDigits(value) || IsAllZeros(value)) return QStringLiteral("-");
    return dayMonthYear(value);
}

QString TdmRaveRelatorios::DisplayDataDeslig(const QString& value) const {
    if (!IsAllDigits(value) || IsAllZeros(value)) return QStringLiteral("-");
    // Day and month come from the dismissal date; the year is AnoEncerramento only when it equals
    // AnoBase + 1, and AnoBase otherwise. With AnoBase N, a closing year of N+1 prints N+1, and
    // any other closing year, or none, prints N.
    const QString year = AnoEncerramento == QString::number(AnoBase + 1) ? AnoEncerramento : QString::number(AnoBase);
    return value.mid(0, 2) + QLatin1Char('/') + value.mid(2, 2) + QLatin1Char('/') + year;
}

QString TdmRaveRelatorios::DisplayDatas(const QString& value) const {
    // Non-digit values print empty and all zeros print a dash; otherwise only day and month are
    // shown, so 1234 gives 12/34.
    if (!IsAllDigits(value)) return QString();
    if (IsAllZeros(value)) return QStringLiteral("-");
    return value.mid(0, 2) + QLatin1Char('/') + value.mid(2, 2);
}

QString TdmRaveRelatorios::DisplayTrim(const QString& value) const {
    // The all-zero test comes first, so a zero count prints a dash rather than whatever
    // StripLeadingZeros makes of it.
    if (IsAllZeros(value)) return QStringLiteral("-");
    return StripLeadingZeros(value);
}

QString TdmRaveRelatorios::DisplayTrimPAT(const QString& value) const {
    // Unlike DisplayTrim, a zero here prints as 0% rather than a dash.
    if (IsAllZeros(value)) return QStringLiteral("0%");
    return StripLeadingZeros(value) + QLatin1Char('%');
}

QString TdmRaveRelatorios::DisplayCodMunicipio(const QString& value) const {
    // Only the exact seven-zero value is blanked; any other value is split after two characters,
    // so 1234567 prints 12-34567.
    if (value == QLatin1String("0000000")) return QStringLiteral(" ");
    return value.mid(0, 2) + QLatin1Char('-') + value.mid(2, 5);
}

QString TdmRaveRelatorios::DisplayBranco(const QString& value) const {
    // Either zero pattern prints a single space, and every other value prints empty, so the
    // field's own text never comes through this formatter.
    if (value == QLatin1String("0000") || value == QLatin1String("00000000000")) return QStringLiteral(" ");
    return QString();
}

// Whole part and cents cut from the stored width, as the amount is stored.
static QString formatStoredCents(const QString& value, int width) {
    // The last two positions of the stored width hold the cents: with width 9, 001234567 gives a
    // whole part of 12345 from the first seven characters and cents of 67, printed as 12.345,67.
    const QString v = value.trimmed();
    const qint64 whole = v.left(width - 2).toLongLong();
    QString cents = v.mid(width - 2, 2);
    // A value that stops after a single cents digit counts it as tens, so 5 becomes 50; with no
    // cents characters at all, toLongLong yields 0.
    if (cents.size() == 1) cents += QLatin1Char('0');
    return formatCents(whole * 100 + cents.toLongLong());
}

QString TdmRaveRelatorios::DisplayRemuneracao(const QString& value) const {
    // All zeros are not special-cased here: 000000000 goes through formatStoredCents as 0 cents
    // and prints 0,00.
    if (!IsAllDigits(value)) return QString();
    return formatStoredCents(value, 9);
}

QString TdmRaveRelatorios::DisplayValorTotal(const QString& value, int width) const {
    if (!IsAllDigits(value)) return QString();
    if (IsAllZeros(value)) return QStringLiteral("0,00");
    return formatStoredCents(value, width);
}

QString TdmRaveRelatorios::MessageText(const QString& code) {
    // A blank code prints empty without touching the table; the message table is opened on the
    // first lookup and stays open until the destructor closes it.
    if (code.trimmed().isEmpty()) return QString();
    if (!ta8Msg.Active()) ta8Msg.Open();
    // The trimmed code is the key; when no row matches, the message prints empty.
    if (!ta8Msg.FindKey({code.trimmed()})) return QString();
    return ta8Msg.FieldByName(QStringLiteral("TxMensagem")).AsString().trimmed();
}

// --- bindings -------------------------------------------------------------

void TdmRaveRelatorios::bindInscription(report::ReportDataSet& ds, const QString& inscriptionField,
                                        const QString& typeField) {
    // The data set is captured so the inscription's formatter can re-read the type field of the
    // current row first; this way the result does not depend on whether the type column was
    // formatted earlier.
    db::DataSet* data = &ds.data();
    ds.setFormatter(typeField, [this](db::Field& f) { return GetTipoEstabelecimento(f.AsString()); });
    ds.setFormatter(inscriptionField, [this, data, typeField](db::Field& f) {
        // When the row has no such field, the last TipoEstabelecimento stored by any data set's
        // formatter is used instead.
        if (db::Field* type = data->FindField(typeField)) GetTipoEstabelecimento(type->AsString());
        return DisplayCGCCei(f.AsString());
    });
}

void TdmRaveRelatorios::bindFormatters() {
    using F = report::ReportDataSet::Formatter;
    // Every listed field gets its own copy of the same formatter.
    auto bind = [](report::ReportDataSet& ds, const QStringList& fields, const F& f) {
        for (const QString& name : fields) ds.setFormatter(name, f);
    };
    const F ceiVinculado = [this](db::Field& f) { return DisplayCeiVinculado(f.AsString()); };
    const F trim = [this](db::Field& f) { return DisplayTrim(f.AsString()); };

    // quProtocolo
    bindInscription(RvQueryConnection1, QStringLiteral("CoCgcCeiEstabelecimento"), QStringLiteral("InInscrEstabelecimento"));
    bindInscription(RvQueryConnection1, QStringLiteral("CoCgcCeiEstabelecimento_1"), QStringLiteral("InInscrEstabelecimento_1"));
    bindInscription(RvQueryConnection1, QStringLiteral("CoCgcCeiResponsavel"), QStringLiteral("InInscrResponsavel"));
    bind(RvQueryConnection1, {QStringLiteral("CoCgcVinculado")}, ceiVinculado);
    bind(RvQueryConnection1, {QStringLiteral("DaEncerramentoAtividade"), QStringLiteral("DaEncerramentoAtividade_1")},
         [this](db::Field& f) { return quProtocoloDaEncerramentoAtividadeGetText(f.AsString()); });
    for (const char* name : {"CoCepEstabelecimento", "CoCepRespArquivo"})
        RvQueryConnection1.setDisplayMask(QString::fromLatin1(name), QStringLiteral("99999-999;0;_"));
    for (const char* name : {"NuDDD", "NuFoneDDD"})
        RvQueryConnection1.setDisplayMask(QString::fromLatin1(name), QStringLiteral("(99);0;_"));

    // quContavinc: its "type" is the contract's prefix, so the inscription prints as stored.
    bindInscription(rvdsContavinc, QStringLiteral("CoCgcCeiEstabelecimento"), QStringLiteral("NuPrefixoEstabelecimento"));

    // qrConsulta
    bindInscription(rvdsConsulta, QStringLiteral("cocgcceiestabelecimento"), QStringLiteral("InInscrEstabelecimento"));
    bindInscription(rvdsConsulta, QStringLiteral("cocgcceiestabelecimento_1"), QStringLiteral("NuPrefixoEstabelecimen_1"));
    // Same shape as bindInscription, but through TipoResponsavel and DisplayInscResponsavel, since
    // the responsible's inscription has its own type column.
    rvdsConsulta.setFormatter(QStringLiteral("InInscrResponsavel"),
                              [this](db::Field& f) { return GetTipoResponsavel(f.AsString()); });
    rvdsConsulta.setFormatter(QStringLiteral("CoCgcCeiResponsavel"), [this](db::Field& f) {
        if (db::Field* type = qrConsulta.FindField(QStringLiteral("InInscrResponsavel"))) GetTipoResponsavel(type->AsString());
        return DisplayInscResponsavel(f.AsString());
    });
    rvdsConsulta.setFormatter(QStringLiteral("CoCpfResponsavel"), [this](db::Field& f) { return DisplayCPF(f.AsString()); });
    bind(rvdsConsulta, {QStringLiteral("CoCgcVinculado"), QStringLiteral("CoCgcVinculado_1")}, ceiVinculado);
    bind(rvdsConsulta,
         {QStringLiteral("CoCNPJAssociativa"), QStringLiteral("CoCNPJSindical"), QStringLiteral("CoCNPJAssistencial"),
          QStringLiteral("CoCNPJConfederativa"), QStringLiteral("CoCNPJSindical_1"), QStringLiteral("CoCNPJPrimAssociativa"),
          QStringLiteral("CoCNPJSegAssociativa"), QStringLiteral("CoCNPJAssistencial_1"), QStringLiteral("CoCNPJConfederativa_1"),
          QStringLiteral("CoCNPJCentralizada")},
         [this](db::Field& f) { return DisplayCNPJ(f.AsString()); });
    // The person responsible's dates as dates; one never given stays blank.
    bind(rvdsConsulta,
         {QStringLiteral("DaNascimentoRespArquivo"), QStringLiteral("DaRetificacao"), QStringLiteral("DaGeracao")},
         [](db::Field& f) {
             // Tested after trimming and with no digit check, so any other text is cut into day,
             // month and year pieces as it stands.
             const QString v = f.AsString().trimmed();
             return v.isEmpty() || IsAllZeros(v) ? QStringLiteral(" ") : dayMonthYear(v);
         });
    // Prints the closing date and also stores its year, which DisplayDataDeslig reads.
    rvdsConsulta.setFormatter(QStringLiteral("DaEncerramentoAtividade"),
                              [this](db::Field& f) { return GetAnoEncerramento(f.AsString()); });
    rvdsConsulta.setFormatter(QStringLiteral("DaDesligamentoEmpregado"), [this](db::Field& f) {
        // The closing year of the same row, whatever the reading order.
        if (db::Field* closing = qrConsulta.FindField(QStringLiteral("DaEncerramentoAtividade")))
            GetAnoEncerramento(closing->AsString());
        return DisplayDataDeslig(f.AsString());
    });
    bind(rvdsConsulta,
         {QStringLiteral("DaInicioprimeiroAfas"), QStringLiteral("DaFinalPrimeiroAfas"), QStringLiteral("DaInicioSegundoAfas"),
          QStringLiteral("DaFinalSegundoAfas"), QStringLiteral("DaInicioTerceiroAfas"), QStringLiteral("DaFinalTerceiroAfas")},
         [this](db::Field& f) { return DisplayDatas(f.AsString()); });
    bind(rvdsConsulta,
         {QStringLiteral("NuEnderecoEstabelecimento"), QStringLiteral("NuLogradouroRespArquivo"),
          QStringLiteral("NuProprietEstabelecimento"),
          QStringLiteral("NuVinculosEstabelecimento"), QStringLiteral("AnChegadaEmpregado"),
          QStringLiteral("CoCausaDesligamento"), QStringLiteral("NuVinculoPatMaior5"), QStringLiteral("NuVinculoPatMenor5")},
         trim);
    bind(rvdsConsulta,
         {QStringLiteral("PoAdmCozinha"), QStringLiteral("PoServicoProprio"), QStringLiteral("PoRefeicaoConvenio"),
          QStringLiteral("PoRefeicaoTransportadora"), QStringLiteral("PoCestaAlimento"), QStringLiteral("PoAlimentacaoConvenio")},
         [this](db::Field& f) { return DisplayTrimPAT(f.AsString()); });
    rvdsConsulta.setFormatter(QStringLiteral("CoMunicipioTrabalho"),
                              [this](db::Field& f) { return DisplayCodMunicipio(f.AsString()); });
    rvdsConsulta.setFormatter(QStringLiteral("NoRazaoEstabelecimento"),
                              [this](db::Field& f) { return DisplayBranco(f.AsString()); });
    bind(rvdsConsulta,
         {QStringLiteral("VaSalContratualEmpregado"), QStringLiteral("VaJaneiroEmpregado"), QStringLiteral("VaFevereiroEmpregado"),
          QStringLiteral("VaMarcoEmpregado"), QStringLiteral("VaAbrilEmpregado"), QStringLiteral("VaMaioEmpregado"),
          QStringLiteral("VaJunhoEmpregado"), QStringLiteral("VaJulhoEmpregado"), QStringLiteral("VaAgostoEmpregado"),
          QStringLiteral("VaSetembroEmpregado"), QStringLiteral("VaOutubroEmpregado"), QStringLiteral("VaNovembroEmpregado"),
          QStringLiteral("VaDezembroEmpregado"), QStringLiteral("Va13AdiantamentoEmpregado"),
          QStringLiteral("Va13ParcelaFinalEmpregado"), QStringLiteral("VaAvisoPrevioEmpregado")},
         [this](db::Field& f) { return DisplayRemuneracao(f.AsString()); });
    // The establishment's four totals are 9 digits wide, the contract's amounts 8.
    bind(rvdsConsulta,
         {QStringLiteral("VaGlobalAssociativa"), QStringLiteral("VaGlobalSindical"), QStringLiteral("VaGlobalAssistencial"),
          QStringLiteral("VaGlobalConfederativa")},
         [this](db::Field& f) { return DisplayValorTotal(f.AsString(), 9); });
    bind(rvdsConsulta,
         {QStringLiteral("VaGlobalSindical_1"), QStringLiteral("VaGlobalPrimAssociativa"), QStringLiteral("VaGlobalSegAssociativa"),
          QStringLiteral("VaGlobalAssistencial_1"), QStringLiteral("VaGlobalConfederativa_1"), QStringLiteral("VaGlobalFerias"),
          QStringLiteral("VaGlobalMultas"), QStringLiteral("VaGlobalBcoHoras"), QStringLiteral("VaGlobalDissidio"),
          QStringLiteral("VaGlobalGratificacoes")},
         [this](db::Field& f) { return DisplayValorTotal(f.AsString(), 8); });
    const QList<QPair<const char*, const char*>> consultaMasks = {
        {"CoCepEstabelecimento", "99999-999;0;"}, {"CoCepRespArquivo", "99999-999;0;"}, {"CoMunicipio", "99-99999;0;"},
        {"CoMunicipioRespArquivo", "99-99999;0;"},
        {"NuTelefone", "0000.0000;0;_"}, {"NuFoneAssinante", "0000.0000;0;_"},
        {"CoCnae", "99.99-9;0;_"}, {"CoNaturezaJuridica", "999-9;0;_"},
        {"CoPisPasepEmpregado", "999.99999.99.9;0;_"}, {"DaAdmissaoEmpregado", "99/99/9999;0;_"},
        {"DaNascimentoEmpregado", "99/99/9999;0;_"}, {"CoCpfEmpregado", "999.999.999-99;0;_"},
        // The activity in the shape of its code (class, subclass): 1412-6/01.
        {"CoCnae2", "9999-9/99;0"}};
    // Applied in a single loop, each pair being a field name and its display mask.
    for (const auto& m : consultaMasks) rvdsConsulta.setDisplayMask(QString::fromLatin1(m.first), QString::fromLatin1(m.second));

    // quTodos
    bindInscription(rvdsTodos, QStringLiteral("CoCgcCeiEstabelecimento"), QStringLiteral("InInscrEstabelecimento"));
    // The import rows print the establishment's inscription and the linked CEI with the same rules
    // as the other data sets.
    bind(rvdsTodos, {QStringLiteral("CoCgcVinculado")}, ceiVinculado);

    // quErros: the inscription column comes before its type column.
    bindInscription(rvdsErro, QStringLiteral("inscricao"), QStringLiteral("tipoinscricao"));
    // This data set gets masks only for these fields; the inscription is handled by the binding
    // above.
    rvdsErro.setDisplayMask(QStringLiteral("prefixo"), QStringLiteral("(99);0;_"));
    rvdsErro.setDisplayMask(QStringLiteral("copispasep"), QStringLiteral("999.99999.99.9;0;_"));
    rvdsErro.setDisplayMask(QStringLiteral("DaAdmissao"), QStringLiteral("99/99/9999;0;_"));

    // quErroStru
    rvdsEstrutura.setDisplayMask(QStringLiteral("InscricaoPrefixo"), QStringLiteral("99.999.999/9999-99(99);0;_"));

    // ta8importacao: the inscription comes before its type here too.
    bindInscription(rvdsImportacao, QStringLiteral("Cocgcceiestabelecimento"), QStringLiteral("Ininscrestabelecimento"));
    bind(rvdsImportacao, {QStringLiteral("Cocgcvinculado")}, ceiVinculado);
    // Counts in the import report print a dash when they are zero, as they do in the consultation.
    bind(rvdsImportacao, {QStringLiteral("Nuvinculosestabelecimento"), QStringLiteral("Nutotaldesligados")}, trim);
    rvdsImportacao.setDisplayMask(QStringLiteral("Seq"), QStringLiteral("(99);0;_"));
}

// Each project maps a report name to a layout function, and SelectReport calls in this file pick
// by those names; layouts that receive *this can use the module's data and formatters, while the
// others get only the run and the canvas.
void TdmRaveRelatorios::registerReports() {
    rvprjErro.addReport(QStringLiteral("rptErros"), [this](report::ReportRun& run, report::Canvas& canvas) {
        LayoutRptErros(*this, run, canvas);
    });
    rvprjErro.addReport(QStringLiteral("rptErrosEstrutura"), [this](report::ReportRun& run, report::Canvas& canvas) {
        LayoutRptErrosEstrutura(*this, run, canvas);
    });
    rvprjErro.addReport(QStringLiteral("rptImportacao"), [this](report::ReportRun& run, report::Canvas& canvas) {
        LayoutRptImportacao(*this, run, canvas);
    });
    RvProtocolo.addReport(QStringLiteral("rptProtocolo"), [](report::ReportRun& run, report::Canvas& canvas) {
        LayoutRptProtocolo(run, canvas);
    });
    RvProtocolo.addReport(QStringLiteral("rptEtiqueta"), [](report::ReportRun& run, report::Canvas& canvas) {
        LayoutRptEtiqueta(run, canvas);
    });
    RvProject2.addReport(QStringLiteral("Cartela"), [](report::ReportRun& run, report::Canvas& canvas) {
        LayoutCartela(run, canvas);
    });
    RvProject2.addReport(QStringLiteral("RelatorioCompleto"), [this](report::ReportRun& run, report::Canvas& canvas) {
        LayoutRelatorioCompleto(*this, run, canvas);
    });
    RvProject2.addReport(QStringLiteral("RelatorioResumido"), [this](report::ReportRun& run, report::Canvas& canvas) {
        LayoutRelatorioResumido(*this, run, canvas);
    });
    RvProject2.addReport(QStringLiteral("Transmissao"), [](report::ReportRun& run, report::Canvas& canvas) {
        LayoutTransmissao(run, canvas);
    });
}

// --- the file layout card -------------------------------------------------

namespace {
// Runs Cartela on whatever destination the caller has just set; the year is passed both on its own
// and at the end of the title text.
void runCartela(const QString& versao, int anoBase) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return;
    dm->RvProject2.SetParam(QStringLiteral("Versao"), versao);
    dm->RvProject2.SetParam(QStringLiteral("AnoBase"), QString::number(anoBase));
    dm->RvProject2.SetParam(QStringLiteral("TipoRelatorio"), QStringLiteral("Descrição do arquivo ZUVO") + QString::number(anoBase));
    dm->RvProject2.SelectReport(QStringLiteral("Cartela"));
    dm->RvProject2.Execute();
}
}  // namespace

void VisualizarCartela(const QString& versao, int anoBase) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return;
    // Without a printer, the preview still opens but its print option is turned off; no function
    // here sets it back to true.
    if (!report::IsPrinterInstalled()) {
        dm->RvSystem1.allowPrintFromPreview = false;
        msg::ShowWarning(QStringLiteral("Não há impressoras instaladas."));
    }
    dm->RvSystem1.setDestination(report::Destination::Preview);
    runCartela(versao, anoBase);
}

void EmitirCartela(const QString& versao, int anoBase) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return;
    // Unlike the preview, printing stops with an error message when no printer is installed.
    if (!report::IsPrinterInstalled()) {
        msg::ShowError(QStringLiteral("Não é possível imprimir: não há impressoras instaladas."));
        return;
    }
    dm->RvSystem1.setDestination(report::Destination::Printer);
    runCartela(versao, anoBase);
}

bool RunDeclarationReport(bool completo, const QString& titulo, const QString& classificacao, const QString& versao,
                          int anoBase, const QString& crea) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return false;
    // No destination is set here, so the report goes to whichever one RvSystem1 was last given.
    report::ReportProject& p = dm->RvProject2;
    p.SetParam(QStringLiteral("Versao"), versao);
    p.SetParam(QStringLiteral("AnoBase"), QString::number(anoBase));
    p.SetParam(QStringLiteral("Classificacao"), classificacao);
    p.SetParam(QStringLiteral("TipoRelatorio"), titulo);
    p.SetParam(QStringLiteral("CoCrea"), crea);
    p.SelectReport(completo ? QStringLiteral("RelatorioCompleto") : QStringLiteral("RelatorioResumido"));
    // The project is closed after the run whatever Execute returned, and that result is passed
    // back to the caller.
    const bool ok = p.Execute();
    p.Close();
    return ok;
}

void ShowFindingsReport(const QString& errwar, int anoBase, const QString& versao) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return;
    // Closed before the SQL changes so the new text and errwar parameter take effect on Open; the
    // query keeps this filtered text for later runs.
    dm->quErros.Close();
    dm->quErros.SetSQL(QStringLiteral("Select * \nfrom Te8ErrWA where errwar = :errwar"));
    dm->quErros.ParamByName(QStringLiteral("errwar")).AsString = errwar;
    dm->quErros.Open();
    dm->RvSystem1.setDestination(report::Destination::Preview);
    // This project takes its year under the name AnoBase1, not AnoBase.
    dm->rvprjErro.SetParam(QStringLiteral("AnoBase1"), QString::number(anoBase));
    dm->rvprjErro.SetParam(QStringLiteral("Versao"), versao);
    dm->rvprjErro.SelectReport(QStringLiteral("rptErros"));
    dm->rvprjErro.Execute();
    dm->rvprjErro.Close();
}

bool ShowReceiptSummary(int anoBase, const QString& pdfFile) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return false;
    // An empty file name means a preview; any other name writes the receipt to that PDF file.
    if (pdfFile.isEmpty()) dm->RvSystem1.setDestination(report::Destination::Preview);
    else dm->RvSystem1.setDestination(report::Destination::PdfFile, pdfFile);
    dm->RvProtocolo.SetParam(QStringLiteral("AnoBase"), QString::number(anoBase));
    dm->RvProtocolo.SelectReport(QStringLiteral("rptProtocolo"));
    const bool ok = dm->RvProtocolo.Execute();
    dm->RvProtocolo.Close();
    return ok;
}

void ShowReceiptLabels(const QString& versao) {
    TdmRaveRelatorios* dm = dmRaveRelatorios;
    if (!dm) return;
    dm->RvSystem1.setDestination(report::Destination::Preview);
    // The version is printed as its first four characters, then ",V", then characters 5 to 7:
    // 1234567 becomes 1234,V567.
    dm->RvProtocolo.SetParam(QStringLiteral("VersaoEditada"), versao.left(4) + QStringLiteral(",V") + versao.mid(4, 3));
    dm->RvProtocolo.SelectReport(QStringLiteral("rptEtiqueta"));
    dm->RvProtocolo.Execute();
    dm->RvProtocolo.Close();
}
