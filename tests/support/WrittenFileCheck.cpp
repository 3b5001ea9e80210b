/*
 * Checks a declaration file the way the analysis wizard does, and writes one for a test to read.
 * CheckWrittenFile first runs the structure analysis, which loads the working tables. Only when
 * that analysis accepts the file does it run the whole-declaration check over those tables. When
 * the check reports errors, it collects them from the findings table. WrittenDeclaration writes a
 * file, returns its bytes and deletes it.
 */
#include "support/WrittenFileCheck.h"

#include "declfile/DeclarationWriter.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "rules/ugCriticaDeclaracao.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A host whose error-limit notice does nothing, so the check runs with nothing shown.
class QuietValidationHost : public ValidationHost {
public:
    void ShowErrorLimit(const QString&) override {}
};

}  // namespace

std::string FileVerdict::Describe() const {
    return QStringLiteral("analysis %1, %2 establishments, %3 contracts, check %4, errors: %5")
        .arg(analysis)
        .arg(establishments)
        .arg(contracts)
        .arg(check)
        .arg(errors.join(QLatin1Char(' ')))
        .toStdString();
}

FileVerdict CheckWrittenFile(const QString& path, const QString& dataFolder, int anoBase) {
    FileVerdict v;
    declfile::TAnaliseEstrutura analyser;
    forms::ProgressHost host;
    v.analysis = analyser.AnalyseFile(path, quint16(anoBase), host, dataFolder, false, v.establishments, v.contracts,
                                      false);
    // On a refused file the function returns with check still -1 and errors empty, so Accepted()
    // is false.
    if (v.analysis != declfile::kAnaliseSemErro && v.analysis != declfile::kAnaliseRetificacao) return v;
    QuietValidationHost checkHost;
    // Every row of the working tables, the person responsible too, in the
    // analysis's mode: as the analysis wizard checks a file.
    v.check = ValidateDeclaration(
        checkHost, {.dataFolder = dataFolder, .workingTables = true, .checkResponsible = true, .fileAnalysis = true});
    // Bit 2 means errors; warnings alone (bit 1) leave errors empty.
    if (v.check & 2) {
        db::Table findings(db::Database::forFolder(dataFolder), QStringLiteral("te8errwa.db"));
        findings.Open();
        // Only rows whose errwar is "err" are kept, each as "retorno/lbl"; warning rows are
        // skipped.
        for (findings.First(); !findings.Eof(); findings.Next())
            if (findings.FieldByName(QStringLiteral("errwar")).AsString() == QLatin1String("err"))
                v.errors << findings.FieldByName(QStringLiteral("retorno")).AsString() + QLatin1Char('/') +
                                findings.FieldByName(QStringLiteral("lbl")).AsString();
    }
    return v;
}

QByteArray WrittenDeclaration(const QString& dataFolder, bool fromWorkingTables, const QString& crea) {
    declfile::WriteRequest request;
    request.drive = QLatin1Char('C');
    request.dataFolder = dataFolder;
    request.fromWorkingTables = fromWorkingTables;
    request.generationDate = QStringLiteral("15012010");
    request.generationTime = QStringLiteral("101500");
    declfile::WriterState state;
    state.CreaDeclaracao = crea;
    declfile::WriterHost host;
    const int rc = declfile::WriteDeclarationFile(request, state, host);
    // Any other return code fails the test, but the function still tries to read whatever file the
    // state names.
    EXPECT_EQ(rc, declfile::kWritten);
    QFile f(state.ArquivoGerado);
    // When no file can be opened, the result is empty and nothing is removed.
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no file written";
        return QByteArray();
    }
    QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(state.ArquivoGerado);
    return bytes;
}
