#include "declfile/TransmitListing.h"

#include "declfile/Windows1252.h"
#include "declfile/ugClArquivo.h"
#include "declfile/ugHashCompara.h"
#include "platform/os/SharedFolder.h"
#include "platform/ui/MessageService.h"
#include "shell/ugFuncoes.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace declfile {

namespace {

// Characters from..from+length-1 (counted from 1); blanks past the line's end.
QString cols(const QString& line, int from, int length) {
    QString part = line.mid(from - 1, length);
    if (part.size() < length) part += QString(length - part.size(), QLatin1Char(' '));
    return part;
}

// The columns of a record that the layout of its type gives to an item (to
// the table field `field` among the items that read one).
QString layoutField(const QString& record, char type, Item item, const char* field = nullptr) {
    for (const LayoutItem& i : RecordLayout(type))
        if (i.item == item && (!field || (i.field && std::strcmp(i.field, field) == 0)))
            return cols(record, i.start, i.width);
    return QString();
}

QString chopLineEnd(QByteArray raw) {
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    return cp1252::Decode(raw);
}

void structureError(const QString& name) {
    msg::ShowError(QStringLiteral("O arquivo \"") + name + QStringLiteral("\" possui erro de estrutura.\r") +
                   QStringLiteral("Delete o arquivo e gere novamente."));
}

}  // namespace

QByteArray ReadFirstLine(const QString& path) {
    QFile file;
    if (!os::OpenForReadingAt(path, file)) return QByteArray();
    QByteArray raw = file.readLine(4096);
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    return raw;
}

TransmitListing ListTransmitFiles(const QString& folder, int anoBase) {
    TransmitListing out;
    const DeclarationFolderListing offered = ListDeclarationFiles(folder, anoBase);
    out.anyFound = offered.anyFound;
    out.writeInterrupted = offered.writeInterrupted;
    for (const DeclarationFileEntry& entry : offered.files) {
        const QString& path = entry.path;
        const QString name = QFileInfo(path).fileName();
        // Opened once, through the folder, and read only as the regular file
        // it was when listed: whatever is put at its name meanwhile (a link,
        // a pipe) is neither followed nor waited on.
        QFile file;
        os::EntryKind there = os::EntryKind::Missing;
        if (!os::OpenForReadingAt(path, file, &there)) {
            if (there == os::EntryKind::File)
                msg::ShowError(QStringLiteral("Não foi possível ler o arquivo \"") + name + QStringLiteral("\"."));
            continue;
        }
        const QString header = chopLineEnd(file.readLine(4096));
        const QString first = chopLineEnd(file.readLine(4096));
        QByteArray last;
        if (!ReadLastLine(file, last)) {
            msg::ShowError(QStringLiteral("Não foi possível ler o arquivo \"") + name + QStringLiteral("\"."));
            continue;
        }
        // "A " written after the check, " P" a part of a split file.
        const QString mark = layoutField(header, '0', Item::Mark);
        const bool checked = mark.at(0) == QLatin1Char('A');
        if (checked && !VerifyFileDigest(file)) {
            structureError(name);
            continue;
        }
        file.close();
        const QString trailer = cp1252::Decode(last);
        // The first establishment's record: its key is the inscription (14) and the prefix (2).
        const QString key = layoutField(first, '1', Item::Key);
        TransmitRow row;
        row.path = path;
        row.columns = QStringList(9, QString());
        row.columns[2] =
            FormatInscricao(key.left(14), layoutField(first, '1', Item::TableText, "InInscrEstabelecimento"));
        row.columns[3] = key.mid(14, 2);
        row.columns[8] = layoutField(first, '1', Item::TableText, "NoRazaoEstabelecimento");
        row.columns[4] = name.mid(25, 2);
        row.columns[5] = StripLeadingZeros(layoutField(trailer, '9', Item::Count1));
        row.columns[6] = StripLeadingZeros(layoutField(trailer, '9', Item::Count2));
        if (mark.at(1) == QLatin1Char('P')) row.columns[0] = QStringLiteral("p");
        // Only a receipt made for this very file tells that it was sent: a
        // damaged or cut one, or one of another file, leaves it to be sent.
        row.receipt = ReadReceipt(path, entry.receiptPath);
        const bool sent = row.receipt.check == ReceiptCheck::Valid;
        if (sent) row.columns[1] = PrefixedReceiptNumber(cp1252::Decode(row.receipt.line));
        row.state = !checked ? kImgNaoAnalisada : sent ? kImgTransmitida : kImgGravada;
        row.amendment = layoutField(header, '0', Item::AmendmentFlag) == QLatin1String("1");
        out.rows.append(row);
    }
    return out;
}

}  // namespace declfile
