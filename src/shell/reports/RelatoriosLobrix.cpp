/*
 * Lays out the error report, the file-structure error report and the import report, and holds the
 * page frame that all the reports share. Each layout reads its rows from the ReportRun's datasets,
 * sets a page-header closure before calling newPage, and draws group headings and tables. A table
 * is opened with beginTable, which registers its title row as the repeat header, and is closed
 * with endTable, which clears it; this pairing must hold before each new heading. Message codes
 * become text through the data module's MessageText. Each layout ends with StandardPageFooter,
 * which hands the footer to canvas.finish.
 */
#include "shell/reports/RelatoriosLobrix.h"

#include "shell/reports/udmRaveRelatorios.h"

#include <QRegularExpression>

using report::Canvas;
using report::Column;
using report::Font;

namespace {
// Body, bold, group heading, report title and small header/footer fonts, in points.
const Font kBody{8.5};
const Font kBold{8.5, true};
const Font kGroup{9.5, true};
const Font kTitle{13, true};
const Font kSmall{7.5};

// A table whose column titles head it and every page it runs on to.
struct TableLayout {
    // The columns are those already adjusted by fitTitles; the repeat-header closure copies the
    // whole layout.
    QList<Column> columns;
    QStringList titles;
};

// A table whose titles fit their columns without a word broken inside.
TableLayout fitted(const Canvas& canvas, const QList<Column>& columns, const QStringList& titles) {
    // fitTitles receives the bold font, the same font tableTitles draws the titles with.
    return {canvas.fitTitles(columns, titles, kBold), titles};
}

void tableTitles(Canvas& canvas, const TableLayout& table) {
    canvas.tableRow(table.columns, table.titles, kBold, true);
}

// Four body lines of room are asked for first, so the title row is not left alone at the foot of a
// page. The layout is captured by value, so the closure does not depend on the caller's variable.
void beginTable(Canvas& canvas, const TableLayout& table) {
    canvas.ensureSpace(4 * canvas.lineHeight(kBody));
    tableTitles(canvas, table);
    canvas.setRepeatHeader([table](Canvas& c) { tableTitles(c, table); });
}

// Clearing the repeat header keeps the titles from reappearing above a later heading after a page
// break; 6 points separate the table from what follows.
void endTable(Canvas& canvas) {
    canvas.setRepeatHeader(nullptr);
    canvas.y += 6;
}

// Each relative width is scaled by total/sum. For example, {42,130,130,208} sums to 510, and on a
// total of 255 it becomes 21, 65, 65 and 104; each pair's second value is the alignment.
QList<Column> columns(std::initializer_list<std::pair<double, int>> widths, double total) {
    double sum = 0;
    for (const auto& s : widths) sum += s.first;
    QList<Column> out;
    for (const auto& s : widths) out << Column{s.first * total / sum, s.second};
    return out;
}

void groupHeading(Canvas& canvas, const QString& text) {
    // Three heading lines of room keep a heading from being stranded; the heading gets 4 points
    // above and 2 below.
    canvas.ensureSpace(3 * canvas.lineHeight(kGroup));
    canvas.y += 4;
    canvas.paragraph(text, kGroup);
    canvas.y += 2;
}

// Blank parts are dropped before joining with three spaces, so an optional item left empty leaves
// no gap; the kept parts are not trimmed.
QString joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p;
    return kept.join(QStringLiteral("   "));
}

// The catalogue is one of the run's datasets, so closing the project closes it.
QString messageText(TdmRaveRelatorios& dm, report::ReportRun& run, const QString& code) {
    run.dataSet(QStringLiteral("rvdsMsg"));
    return dm.MessageText(code);
}

// A blank code gives an empty cell, a code with no catalogue text gives the code alone, and any
// other gives "code - text".
QString codeAndText(TdmRaveRelatorios& dm, report::ReportRun& run, const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) return QString();
    const QString text = messageText(dm, run, c);
    return text.isEmpty() ? c : c + QStringLiteral(" - ") + text;
}

// Blank gives an empty string, which StandardPageHeader skips.
QString yearLine(const QString& anoBase) {
    return anoBase.trimmed().isEmpty() ? QString() : QStringLiteral("Ano-base: ") + anoBase;
}
}  // namespace

// Starts from the page top: a small program line, then the centred title, then each non-blank line
// centred, and a 0.8-point rule. y is left 6 points below the rule, where the page body begins.
void StandardPageHeader(Canvas& canvas, const QString& title, const QStringList& lines) {
    canvas.setTitle(title);
    canvas.y = canvas.top();
    canvas.text(canvas.left(), canvas.y, canvas.width(), QStringLiteral("LOBRIX - Gerador de Declaração Zuvo"), kSmall);
    canvas.y += canvas.lineHeight(kSmall) + 4;
    canvas.paragraph(title, kTitle, canvas.left(), canvas.width(), report::AlignCenter);
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) canvas.paragraph(l, kBody, canvas.left(), canvas.width(), report::AlignCenter);
    canvas.y += 4;
    canvas.line(canvas.left(), canvas.y, canvas.right(), canvas.y, 0.8);
    canvas.y += 6;
}

// The footer is passed to canvas.finish, which supplies each page's number and the page count to
// the closure.
void StandardPageFooter(Canvas& canvas, const QString& versao) { canvas.finish(StandardFooter(versao)); }

Canvas::Footer StandardFooter(const QString& versao) {
    return [versao](Canvas& c, int page, int count) {
        // The footer line sits one small line above the bottom margin, with a rule 3 points above
        // it. The version fills the left half only when it is non-blank, and "Página n de m" is
        // right-aligned in the right half.
        const double y = report::kPageHeight - report::kMargin - c.lineHeight(kSmall);
        c.line(c.left(), y - 3, c.right(), y - 3, 0.5);
        if (!versao.trimmed().isEmpty())
            c.text(c.left(), y, c.width() / 2, QStringLiteral("Versão: ") + versao, kSmall);
        c.text(c.left() + c.width() / 2, y, c.width() / 2,
               QStringLiteral("Página %1 de %2").arg(page).arg(count), kSmall, report::AlignRight);
    };
}

// --- rptErros: the findings of the whole-declaration check -----------------

static QString FindingsListKind(db::Query& query) {
    // The query's SQL is searched first for errwar compared with a quoted 'err' or 'war', in any
    // case, and that word is returned in lower case; "ErrWar = 'WAR'" gives "war". Failing that,
    // errwar = :name gives that parameter's trimmed, lower-cased value; otherwise the result is
    // empty.
    const QString sql = query.Text();
    static const QRegularExpression literal(QStringLiteral("errwar\\s*=\\s*['\"](err|war)['\"]"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (const auto m = literal.match(sql); m.hasMatch()) return m.captured(1).toLower();
    static const QRegularExpression param(QStringLiteral("errwar\\s*=\\s*:(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const auto m = param.match(sql); m.hasMatch())
        return query.ParamByName(m.captured(1)).AsString.trimmed().toLower();
    return QString();
}


// Findings are grouped first by record: every type "0" row goes under the responsible heading, and
// other rows go by inscricao|prefixo of the row before. Type "2" rows are further grouped by
// employee. Every change closes the open table and opens a new one after its heading, and all rows
// are counted for the total.
void LayoutRptErros(TdmRaveRelatorios& dm, report::ReportRun& run, Canvas& canvas) {
    report::ReportDataSet& erros = run.dataSet(QStringLiteral("rvdsErro"));
    db::DataSet& data = erros.data();
    // The caller chose errors or warnings by the query's filter, which holds
    // also for an empty list; an unfiltered list goes by its first row.
    QString kind = FindingsListKind(dm.quErros);
    if (kind.isEmpty() && !data.Eof()) kind = data.FieldByName(QStringLiteral("errwar")).AsString().trimmed();
    // Any kind other than "war", blank included, gives the errors title and wording.
    const bool warnings = kind == QLatin1String("war");
    const QString title = warnings ? QStringLiteral("Relatório de Avisos") : QStringLiteral("Relatório de Erros");
    const QString versao = run.param(QStringLiteral("Versao"));
    const QStringList lines{yearLine(run.param(QStringLiteral("AnoBase1")))};
    canvas.setPageHeader([title, lines](Canvas& c) { StandardPageHeader(c, title, lines); });
    canvas.newPage();

    if (data.Eof()) {
        canvas.paragraph(warnings ? QStringLiteral("Nenhum aviso encontrado.") : QStringLiteral("Nenhuma ocorrência encontrada."), kBody);
        StandardPageFooter(canvas, versao);
        return;
    }

    const TableLayout table = fitted(canvas, columns({{42, report::AlignLeft}, {130, report::AlignLeft}, {130, report::AlignLeft},
                                     {208, report::AlignLeft}}, canvas.width()),
                            {QStringLiteral("Seq."), QStringLiteral("Campo"), QStringLiteral("Conteúdo"),
                             QStringLiteral("Mensagem")});
    // A group key is never empty (at least "0" or "|"), so the first row always opens a heading.
    QString lastGroup, lastPerson;
    bool open = false;
    int count = 0;
    for (; !data.Eof(); data.Next()) {
        ++count;
        const QString tipo = data.FieldByName(QStringLiteral("tiporegistro")).AsString().trimmed();
        const QString inscricao = erros.text(QStringLiteral("inscricao"));
        const QString prefixo = erros.text(QStringLiteral("prefixo"));
        const QString group = tipo == QLatin1String("0") ? QStringLiteral("0")
                                                          : data.FieldByName(QStringLiteral("inscricao")).AsString() + '|' +
                                                                data.FieldByName(QStringLiteral("prefixo")).AsString();
        if (group != lastGroup) {
            if (open) endTable(canvas);
            open = false;
            lastGroup = group;
            // Clearing lastPerson makes a type "2" row under a new group repeat its employee line
            // even if the person is the same; for other types, the empty key already matches.
            lastPerson.clear();
            if (tipo == QLatin1String("0"))
                groupHeading(canvas, QStringLiteral("Responsável pela declaração"));
            else
                groupHeading(canvas, joined({QStringLiteral("Estabelecimento: ") + inscricao,
                                             prefixo.isEmpty() ? QString() : QStringLiteral("Prefixo: ") + prefixo,
                                             erros.text(QStringLiteral("razaosocial"))}));
        }
        // Only type "2" rows have a person key: PIS, admission and name joined with '|'. A non-"2"
        // row after a type "2" row in the same group closes the table and opens a fresh one with
        // no employee line.
        const QString person = tipo == QLatin1String("2")
                                   ? data.FieldByName(QStringLiteral("copispasep")).AsString() + '|' +
                                         data.FieldByName(QStringLiteral("DaAdmissao")).AsString() + '|' +
                                         data.FieldByName(QStringLiteral("noempregado")).AsString()
                                   : QString();
        if (person != lastPerson) {
            if (open) endTable(canvas);
            open = false;
            lastPerson = person;
            if (!person.isEmpty()) {
                canvas.ensureSpace(3 * canvas.lineHeight(kBold));
                canvas.paragraph(joined({QStringLiteral("Empregado: ") + erros.text(QStringLiteral("noempregado")),
                                         QStringLiteral("PIS/PASEP: ") + erros.text(QStringLiteral("copispasep")),
                                         QStringLiteral("Admissão: ") + erros.text(QStringLiteral("DaAdmissao")),
                                         erros.text(QStringLiteral("usoempresa")).trimmed().isEmpty()
                                             ? QString()
                                             : QStringLiteral("Uso da empresa: ") + erros.text(QStringLiteral("usoempresa"))}),
                                 kBold);
                canvas.y += 2;
            }
        }
        // The table is opened lazily, so it always follows the latest heading or employee line.
        if (!open) {
            beginTable(canvas, table);
            open = true;
        }
        const QString lbl = data.FieldByName(QStringLiteral("lbl")).AsString().trimmed();
        // lbl is looked up as a message code, and the raw lbl is shown when the catalogue has no
        // text for it.
        const QString field = messageText(dm, run, lbl);
        canvas.tableRow(table.columns,
                        {erros.text(QStringLiteral("Sequencial")), field.isEmpty() ? lbl : field,
                         erros.text(QStringLiteral("Conteudo")),
                         codeAndText(dm, run, data.FieldByName(QStringLiteral("retorno")).AsString())},
                        kBody);
    }
    if (open) endTable(canvas);
    canvas.ensureSpace(2 * canvas.lineHeight(kBold));
    canvas.paragraph(QStringLiteral("Total de ocorrências: %1").arg(count), kBold);
    StandardPageFooter(canvas, versao);
}

// --- rptErrosEstrutura: the structure finding of a declaration file -------

namespace {
QString tipoCampoText(const QString& tipo) {
    // The code is trimmed and upper-cased, so "a" matches "A"; an unknown code leaves the cell
    // empty.
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("0")) return QStringLiteral("Sequencial do registro");
    if (t == QLatin1String("8")) return QStringLiteral("Inscrição");
    if (t == QLatin1String("1")) return QStringLiteral("Tipo do registro");
    if (t == QLatin1String("2")) return QStringLiteral("Indicador de declaração sem empregados (posição 280)");
    if (t == QLatin1String("5")) return QStringLiteral("Conteúdo na posição");
    if (t == QLatin1String("3")) return QStringLiteral("Total informado no registro tipo 9");
    if (t == QLatin1String("6")) return QStringLiteral("Estabelecimentos no arquivo");
    if (t == QLatin1String("7")) return QStringLiteral("Vínculos no arquivo");
    if (t == QLatin1String("9")) return QStringLiteral("Tamanho esperado do registro");
    if (t == QLatin1String("A")) return QStringLiteral("Bytes restantes no arquivo");
    return QString();
}
}  // namespace

// Rows are grouped by the CoMsg of the row before; each run gets an "Erro code - text" heading and
// a table of its own. The anobase parameter is shown as the "Arquivo:" line.
void LayoutRptErrosEstrutura(TdmRaveRelatorios& dm, report::ReportRun& run, Canvas& canvas) {
    report::ReportDataSet& stru = run.dataSet(QStringLiteral("rvdsEstrutura"));
    db::DataSet& data = stru.data();
    const QString title = QStringLiteral("Relatório de Erros na Estrutura do Arquivo");
    const QString versao = run.param(QStringLiteral("Versao"));
    const QString arquivo = run.param(QStringLiteral("anobase"));
    const QStringList lines{yearLine(run.param(QStringLiteral("AnoBase1"))),
                            arquivo.trimmed().isEmpty() ? QString() : QStringLiteral("Arquivo: ") + arquivo};
    canvas.setPageHeader([title, lines](Canvas& c) { StandardPageHeader(c, title, lines); });
    canvas.newPage();
    if (data.Eof()) {
        canvas.paragraph(QStringLiteral("Nenhum erro de estrutura encontrado."), kBody);
        StandardPageFooter(canvas, versao);
        return;
    }
    const TableLayout table = fitted(canvas, columns({{55, report::AlignLeft}, {115, report::AlignLeft}, {175, report::AlignLeft},
                                     {45, report::AlignRight}, {120, report::AlignLeft}}, canvas.width()),
                            {QStringLiteral("Sequência"), QStringLiteral("Inscrição/Prefixo"), QStringLiteral("Informação"),
                             QStringLiteral("Posição"), QStringLiteral("Conteúdo")});
    QString lastCode;
    bool open = false;
    for (; !data.Eof(); data.Next()) {
        const QString code = data.FieldByName(QStringLiteral("CoMsg")).AsString().trimmed();
        // !open makes the first row open a group even when its code is blank and so matches the
        // empty lastCode.
        if (code != lastCode || !open) {
            if (open) endTable(canvas);
            lastCode = code;
            // A blank code gives the heading "Erro " alone.
            groupHeading(canvas, QStringLiteral("Erro ") + codeAndText(dm, run, code));
            beginTable(canvas, table);
            open = true;
        }
        canvas.tableRow(table.columns,
                        {stru.text(QStringLiteral("Sequencia")), stru.text(QStringLiteral("InscricaoPrefixo")),
                         tipoCampoText(data.FieldByName(QStringLiteral("TipoCampo")).AsString()),
                         stru.text(QStringLiteral("PosicaoInicial")), stru.text(QStringLiteral("Conteudo"))},
                        kBody);
    }
    if (open) endTable(canvas);
// The footer is drawn on this path as on the empty one, after the last table is closed.
StandardPageFooter(canvas, versao);
}

// --- rptImportacao: what the import did with each chosen establishment -----

void LayoutRptImportacao(TdmRaveRelatorios& dm, report::ReportRun& run, Canvas& canvas) {
    // The report has three parts: the chosen establishments as a table, a legend of the
    // observation numbers, and totals. The totals are taken from rvdsTodos, not from the rows
    // listed above.
    const QString title = QStringLiteral("Relatório de Importação");
    const QString versao = run.param(QStringLiteral("Versao"));
    const QString arquivo = run.param(QStringLiteral("anobase"));
    const QStringList lines{yearLine(run.param(QStringLiteral("AnoBase1"))),
                            arquivo.trimmed().isEmpty() ? QString() : QStringLiteral("Arquivo importado do ano ") + arquivo};
    canvas.setPageHeader([title, lines](Canvas& c) { StandardPageHeader(c, title, lines); });
    canvas.newPage();

    report::ReportDataSet& imp = run.dataSet(QStringLiteral("rvdsImportacao"));
    db::DataSet& data = imp.data();
    // The eight relative widths sum to 451 and are scaled to the canvas width.
    const TableLayout table = fitted(canvas, columns({{92, report::AlignLeft}, {40, report::AlignCenter}, {78, report::AlignLeft},
                                     {55, report::AlignRight}, {52, report::AlignRight}, {52, report::AlignRight},
                                     {52, report::AlignRight}, {30, report::AlignCenter}}, canvas.width()),
                            {QStringLiteral("Inscrição"), QStringLiteral("Prefixo"), QStringLiteral("CEI vinculado"),
                             QStringLiteral("Vínculos no arquivo"), QStringLiteral("Desligados"), QStringLiteral("Duplicados"),
                             QStringLiteral("Importados"), QStringLiteral("Obs.")});
    if (data.Eof()) {
        canvas.paragraph(QStringLiteral("Nenhum estabelecimento foi importado."), kBody);
    } else {
        groupHeading(canvas, QStringLiteral("Estabelecimentos selecionados"));
        beginTable(canvas, table);
        for (; !data.Eof(); data.Next()) {
            canvas.tableRow(table.columns,
                            {imp.text(QStringLiteral("Cocgcceiestabelecimento")), imp.text(QStringLiteral("Nuprefixoestabelecimento")),
                             imp.text(QStringLiteral("Cocgcvinculado")), imp.text(QStringLiteral("Nuvinculosestabelecimento")),
                             imp.text(QStringLiteral("Nutotaldesligados")), imp.text(QStringLiteral("Nutotalduplicados")),
                             imp.text(QStringLiteral("Nutotalimportados")), imp.text(QStringLiteral("Seq"))},
                            kBody);
        }
        endTable(canvas);
    }

    // Each observation is listed as "(seq)" with its coimp message. The legend has no title row
    // and no repeat header, and it is left out when rvdsSequencia has no rows.
    report::ReportDataSet& seqs = run.dataSet(QStringLiteral("rvdsSequencia"));
    if (!seqs.data().Eof()) {
        groupHeading(canvas, QStringLiteral("Observações"));
        const QList<Column> legend = columns({{40, report::AlignLeft}, {470, report::AlignLeft}}, canvas.width());
        for (; !seqs.data().Eof(); seqs.data().Next()) {
            const QString seq = seqs.data().FieldByName(QStringLiteral("seq")).AsString().trimmed();
            canvas.tableRow(legend,
                            {QStringLiteral("(%1)").arg(seq), codeAndText(dm, run, seqs.data().FieldByName(QStringLiteral("coimp")).AsString())},
                            kBody);
        }
        canvas.y += 6;
    }

    // Every row of rvdsTodos counts as one establishment. Counts are parsed with toLongLong after
    // trimming, so text that is not a number adds 0, and the sums are 64-bit.
    report::ReportDataSet& todos = run.dataSet(QStringLiteral("rvdsTodos"));
    int estabelecimentos = 0;
    qint64 importados = 0, duplicados = 0, desligados = 0;
    for (; !todos.data().Eof(); todos.data().Next()) {
        ++estabelecimentos;
        importados += todos.data().FieldByName(QStringLiteral("NuTotalImportados")).AsString().trimmed().toLongLong();
        duplicados += todos.data().FieldByName(QStringLiteral("NuTotalDuplicados")).AsString().trimmed().toLongLong();
        desligados += todos.data().FieldByName(QStringLiteral("NuTotalDesligados")).AsString().trimmed().toLongLong();
    }
    groupHeading(canvas, QStringLiteral("Totais"));
    // The third column stays empty and only narrows the label and number columns; for example, on
    // a width of 510 they are 300 and 80 points.
    const QList<Column> totals = columns({{300, report::AlignLeft}, {80, report::AlignRight}, {130, report::AlignLeft}},
                                         canvas.width());
    canvas.tableRow(totals, {QStringLiteral("Estabelecimentos selecionados"), QString::number(estabelecimentos)}, kBody);
    canvas.tableRow(totals, {QStringLiteral("Vínculos importados"), QString::number(importados)}, kBody);
    canvas.tableRow(totals, {QStringLiteral("Vínculos já existentes (não importados)"), QString::number(duplicados)}, kBody);
    canvas.tableRow(totals, {QStringLiteral("Vínculos desligados no ano anterior (não importados)"), QString::number(desligados)},
                    kBody);
    // The footer is drawn last, after the totals, with the Versao parameter.
    StandardPageFooter(canvas, versao);
}
