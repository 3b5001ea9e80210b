// Writes the generated declaration (50,000 contracts in one establishment and
// 200 establishments of 50) to the folder "Transmite" and, for comparison,
// dumps the same rows plainly to a file. Prints both times. Target: writing
// within 5 times the dump and under 3 s.
#include "BenchSupport.h"
#include "support/DeclarationGenerator.h"
#include "declfile/DeclarationWriter.h"
#include "platform/AppPaths.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Returns the number of rows written, or -1 when the output file cannot be opened. Each field is
// written as Latin-1 text followed by ';', and each row ends with CRLF: a baseline with no layout
// rules.
qint64 dumpRows(const QString& dataFolder, const QString& path) {
    auto database = db::Database::forFolder(dataFolder);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return -1;
    qint64 rows = 0;
    // The three tables in this order, all read through the same database.
    for (const QString& name : {DeclarationTables::BD8Resp().fileName, DeclarationTables::BD8Emp().fileName,
                               DeclarationTables::BD8Vinc().fileName}) {
        db::Table t(database, name);
        t.Open();
        // Rows are read from First to Eof, the same walk that is timed in the table benchmark.
        for (t.First(); !t.Eof(); t.Next()) {
            QByteArray line;
            for (int i = 0; i < t.FieldCount(); ++i) {
                line += t.Fields(i).AsString().toLatin1();
                line += ';';
            }
            line += "\r\n";
            out.write(line);
            ++rows;
        }
    }
    return rows;
}
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The data folder of the program copied into the temporary folder; the generator and the
    // writer both work on it.
    const QString dados = bench::CopyProgramFolder(dir);
    bench::NoBoxes boxes;
    msg::SetMessageHost(&boxes);

    QElapsedTimer timer;
    timer.start();
    // Generation is timed but kept out of the ratio, which compares only writing with dumping.
    const QList<EstablishmentKey> items = gen::GenerateDeclaration(dados, gen::DeclarationShape{});
    const qint64 generateMs = timer.restart();

    // A dump that fails prints -1 as its row count and still has its time taken.
    const qint64 rows = dumpRows(dados, dir.filePath("dump.txt"));
    const qint64 dumpMs = timer.restart();

    declfile::WriterState state;
    declfile::WriterHost host;
    declfile::WriteRequest request;
    request.establishments = &items;
    request.drive = QLatin1Char('C');
    request.dataFolder = dados;
    request.generationDate = QStringLiteral("15012010");
    request.generationTime = QStringLiteral("101500");
    // The writer's result is kept and printed; its parts are measured only after the clock stops.
    const int result = declfile::WriteDeclarationFile(request, state, host);
    const qint64 writeMs = timer.elapsed();

    qint64 bytes = 0;
    // Only the .dec files of "Transmite" are counted, and their sizes are summed into bytes.
    const QStringList parts = QDir(dir.filePath("Transmite")).entryList({QStringLiteral("*.dec")}, QDir::Files);
    for (const QString& p : parts) bytes += QFileInfo(QDir(dir.filePath("Transmite")).filePath(p)).size();

    std::printf("generate: %lld ms (%lld rows)\n", generateMs, rows);
    std::printf("dump:     %lld ms\n", dumpMs);
    std::printf("write:    %lld ms (result %d, %lld parts, %lld bytes)\n", writeMs, result,
                qint64(parts.size()), bytes);
    // The write time divided by the dump time; 0.0 when the dump took under 1 ms, so there is no
    // division by zero.
    std::printf("ratio:    %.2f (target <= 5, write < 3000 ms)\n", dumpMs > 0 ? double(writeMs) / dumpMs : 0.0);
    msg::SetMessageHost(nullptr);
    // Success needs the writer's result to be 0 and no message box shown.
    return result == 0 && boxes.shown == 0 ? 0 : 1;
}
