// "rptProtocolo" and "rptEtiqueta": the summary and the labels of the parts
// the last write produced, from the receipt tables joined part by part.
#include "shell/reports/RelatoriosLobrix.h"

#include "shell/ugFuncoes.h"

using report::Canvas;
using report::Column;
using report::Font;

namespace {
// Body text, bold keys and column titles, the heading of each part, and the label title, all in
// points as report::Font takes them.
const Font kBody{8.5};
const Font kBold{8.5, true};
const Font kGroup{10, true};
const Font kLabelTitle{12, true};

// An eight-character value is read as ddmmyyyy and split with slashes, so "12345678" becomes
// "12/34/5678"; any other length, blank included, comes back trimmed but otherwise unchanged.
QString dateText(const QString& ddmmyyyy) {
    const QString d = ddmmyyyy.trimmed();
    return d.size() == 8 ? d.left(2) + '/' + d.mid(2, 2) + '/' + d.mid(4) : d;
}

// A count is trimmed and passed through StripLeadingZeros; if nothing is left, it prints as "0" so
// the cell is never blank.
QString trimmedCount(const QString& value) {
    const QString v = StripLeadingZeros(value.trimmed());
    return v.isEmpty() ? QStringLiteral("0") : v;
}

// The address of the person responsible, as one line.
QString responsibleAddress(report::ReportDataSet& ds) {
    QStringList parts;
    // Street, number, complement and district are joined with ", ", and blank fields are skipped
    // so no empty items or doubled commas appear.
    for (const char* name : {"EdLogradouroRespArquivo", "NuLogradouroRespArquivo", "TxComplementoRespArquivo",
                             "NoBairroRespArquivo"}) {
        QString v = ds.text(QString::fromLatin1(name)).trimmed();
        // The number is kept with leading zeros; it reads as the form shows it.
        if (qstrcmp(name, "NuLogradouroRespArquivo") == 0) v = StripLeadingZeros(v);
        if (!v.isEmpty()) parts << v;
    }
    QString line = parts.join(QStringLiteral(", "));
    const QString city = ds.text(QStringLiteral("NoMunicipioRespArquivo")).trimmed();
    const QString uf = ds.text(QStringLiteral("SgUfRespArquivo")).trimmed();
    const QString cep = ds.text(QStringLiteral("CoCepRespArquivo")).trimmed();
    // The city is added after " - " only when it is present, with "/UF" only when the state is
    // present too; a state with no city is dropped, and the postcode follows after two spaces when
    // present.
    if (!city.isEmpty()) line += QStringLiteral(" - ") + city + (uf.isEmpty() ? QString() : QStringLiteral("/") + uf);
    if (!cep.isEmpty()) line += QStringLiteral("  CEP ") + cep;
    return line;
}

// The bold key sits in a fixed 150-point column at the current y, and the value wraps in the rest
// of the width; y then moves to at least one body line below the row's top, so an empty value
// still leaves a line for its key.
void keyValue(Canvas& canvas, const QString& key, const QString& value) {
    const double keyWidth = 150;
    const double top = canvas.y;
    canvas.text(canvas.left(), top, keyWidth, key, kBold);
    canvas.paragraph(value, kBody, canvas.left() + keyWidth, canvas.width() - keyWidth);
    canvas.y = std::max(canvas.y, top + canvas.lineHeight(kBody));
}

}  // namespace

// Rows are grouped by the NuDisquete of the row before. Each change of part opens a block with its
// heading, the responsible person, the counts, the generation date and the table titles, and the
// establishment rows follow. A part whose rows are not adjacent gets a second block.
void LayoutRptProtocolo(report::ReportRun& run, Canvas& canvas) {
    report::ReportDataSet& ds = run.dataSet(QStringLiteral("RvQueryConnection1"));
    db::DataSet& data = ds.data();
    const QString anoBase = run.param(QStringLiteral("AnoBase"));
    const QString title = QStringLiteral("Relação dos Estabelecimentos Declarados");
    // A blank AnoBase gives an empty line, which StandardPageHeader skips.
    const QStringList lines{anoBase.trimmed().isEmpty() ? QString() : QStringLiteral("Ano-base: ") + anoBase};
    canvas.setPageHeader([title, lines](Canvas& c) { StandardPageHeader(c, title, lines); });
    canvas.newPage();
    // With no rows, only the notice and the footer are drawn.
    if (data.Eof()) {
        canvas.paragraph(QStringLiteral("Nenhum arquivo gravado."), kBody);
        StandardPageFooter(canvas, QString());
        return;
    }
    // The widths are relative (130:40:220:60:70, sum 520) and are scaled to the canvas width; on a
    // width of 260 each one is halved. fitTitles then adjusts them for the bold titles.
    const QList<Column> columns{{130, report::AlignLeft}, {40, report::AlignLeft}, {220, report::AlignLeft},
                                {60, report::AlignRight}, {70, report::AlignLeft}};
    QList<Column> scaled;
    double sum = 0;
    for (const Column& c : columns) sum += c.width;
    for (const Column& c : columns) scaled << Column{c.width * canvas.width() / sum, c.align};
    const QStringList titles{QStringLiteral("Inscrição"), QStringLiteral("Prefixo"), QStringLiteral("Razão Social"),
                             QStringLiteral("Vínculos"), QStringLiteral("Encerramento")};
    scaled = canvas.fitTitles(scaled, titles, kBold);
    QString part;
    for (; !data.Eof(); data.Next()) {
        const QString thisPart = data.FieldByName(QStringLiteral("NuDisquete")).AsString();
        if (thisPart != part) {
            // When a part ends, the previous part's repeating title row is cleared, so a page
            // break inside the next part's heading lines does not reprint the old titles.
            if (!part.isEmpty()) {
                canvas.setRepeatHeader(nullptr);
                canvas.y += 10;
            }
            part = thisPart;
            // Room for nine body lines is asked for, so the heading, the six key lines and the
            // title row start together.
            canvas.ensureSpace(9 * canvas.lineHeight(kBody));
            canvas.paragraph(QStringLiteral("Arquivo - parte ") + trimmedCount(part), kGroup);
            canvas.y += 2;
            // The responsible fields are read from the first row of each part and are repeated for
            // every part.
            keyValue(canvas, QStringLiteral("Responsável:"), ds.text(QStringLiteral("NoResponsavelArquivo")).trimmed());
            keyValue(canvas, QStringLiteral("Inscrição:"), ds.text(QStringLiteral("CoCgcCeiResponsavel")).trimmed());
            keyValue(canvas, QStringLiteral("Endereço:"), responsibleAddress(ds));
            keyValue(canvas, QStringLiteral("Estabelecimentos:"),
                     trimmedCount(data.FieldByName(QStringLiteral("NuEstabelecimentos")).AsString()));
            keyValue(canvas, QStringLiteral("Vínculos:"),
                     trimmedCount(data.FieldByName(QStringLiteral("NuVinculos")).AsString()));
            keyValue(canvas, QStringLiteral("Data da geração:"),
                     dateText(data.FieldByName(QStringLiteral("DaGeracao")).AsString()));
            canvas.y += 4;
            // The titles are drawn once here and registered as the repeat header, so a page break
            // inside this part reprints them.
            canvas.tableRow(scaled, titles, kBold, true);
            canvas.setRepeatHeader([scaled, titles](Canvas& c) { c.tableRow(scaled, titles, kBold, true); });
        }
        canvas.tableRow(scaled,
                        {ds.text(QStringLiteral("CoCgcCeiEstabelecimento_1")).trimmed(),
                         data.FieldByName(QStringLiteral("NuPrefixoEstabelecimen_1")).AsString(),
                         data.FieldByName(QStringLiteral("NoRazaoEstabelecimento_1")).AsString().trimmed(),
                         trimmedCount(data.FieldByName(QStringLiteral("NuVinculosEstabelecimento")).AsString()),
                         ds.text(QStringLiteral("DaEncerramentoAtividade_1")).trimmed()},
                        kBody);
    }
    // Clearing the repeat header before the footer keeps table titles off any page added after the
    // table.
    canvas.setRepeatHeader(nullptr);
    StandardPageFooter(canvas, QString());
}

// Draws one boxed label for each change of NuDisquete, with no page header or footer; rows after
// the first of a part are read past.
void LayoutRptEtiqueta(report::ReportRun& run, Canvas& canvas) {
    report::ReportDataSet& ds = run.dataSet(QStringLiteral("RvQueryConnection1"));
    db::DataSet& data = ds.data();
    const QString versao = run.param(QStringLiteral("VersaoEditada"));
    canvas.newPage();
    QString part;
    // Nine body lines plus 16 points of padding; a further 12-point gap follows each label.
    const double labelHeight = 9 * canvas.lineHeight(kBody) + 16;
    for (; !data.Eof(); data.Next()) {
        const QString thisPart = data.FieldByName(QStringLiteral("NuDisquete")).AsString();
        if (thisPart == part) continue;  // one label per part
        part = thisPart;
        canvas.ensureSpace(labelHeight + 12);
        const double top = canvas.y;
        // The box is 60% of the usable width, and the text is inset 8 points on each side, which
        // is why w is that width less 16.
        canvas.box(QRectF(canvas.left(), top, canvas.width() * 0.6, labelHeight), false, 0.8);
        const double x = canvas.left() + 8;
        const double w = canvas.width() * 0.6 - 16;
        canvas.y = top + 6;
        canvas.paragraph(QStringLiteral("ZUVO ") + data.FieldByName(QStringLiteral("AnBase")).AsString().trimmed() +
                             QStringLiteral(" - Parte ") + trimmedCount(part),
                         kLabelTitle, x, w);
        canvas.paragraph(QStringLiteral("Versão ") + versao, kBody, x, w);
        canvas.paragraph(ds.text(QStringLiteral("NoResponsavelArquivo")).trimmed(), kBold, x, w);
        canvas.paragraph(QStringLiteral("Inscrição: ") + ds.text(QStringLiteral("CoCgcCeiResponsavel")).trimmed(), kBody, x, w);
        canvas.paragraph(QStringLiteral("Estabelecimentos: ") +
                             trimmedCount(data.FieldByName(QStringLiteral("NuEstabelecimentos")).AsString()) +
                             QStringLiteral("   Vínculos: ") +
                             trimmedCount(data.FieldByName(QStringLiteral("NuVinculos")).AsString()),
                         kBody, x, w);
        canvas.paragraph(QStringLiteral("Data da geração: ") + dateText(data.FieldByName(QStringLiteral("DaGeracao")).AsString()),
                         kBody, x, w);
        // y moves to a fixed step below the label's top, however much the text wrapped, so labels
        // are evenly spaced.
        canvas.y = top + labelHeight + 12;
    }
    // part is still empty only when no row supplied a non-empty NuDisquete.
    if (part.isEmpty()) canvas.paragraph(QStringLiteral("Nenhum arquivo gravado."), kBody);
}
