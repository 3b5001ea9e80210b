/*
 * Checks the table files in Dados at start-up and words the messages about them.
 * CheckTablesAtStartup runs in a fixed order: every required file must exist; then every file with
 * a shipped definition must match it and be free of locks; only then does it recover after a crash
 * and rebuild missing start-up indexes. After that it adds the other shipped indexes where it can.
 * StartupIndexes and TableFileOfIndexFile connect the index file names to their tables and
 * definitions. The message functions choose between restore and reinstall advice with
 * IsDeclarationTableFile.
 */
#include "shell/startup/Ugvertab.h"

#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "shell/DeclarationTables.h"
#include "shell/startup/TableFileCheck.h"
#include "shell/ugExcecao.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// The index definition as the shipped tables declare it.
db::IndexDef shippedIndex(const QString& tableFile, const QString& indexName) {
    // Looks up the table by case-insensitive file name among the shipped definitions and returns a
    // copy of its index of that name.
    for (const db::TableDef& t : DeclarationTables::ShippedTables()) {
        if (t.fileName.compare(tableFile, Qt::CaseInsensitive) != 0) continue;
        if (const db::IndexDef* ix = t.index(indexName)) return *ix;
    }
    // The fallback when no shipped definition has it: no fields, and the third field is true only
    // for an index named "Main".
    return db::IndexDef{indexName, {}, indexName == QLatin1String("Main"), false};
}

void warn(const QString& text) { msg::ShowWarning(text); }

// Advice for the declaration tables, the only ones a backup holds; kReinstallHint is for every
// other table.
const QString kRestoreHint = QStringLiteral("Utilize a opção Utilitários, Cópia de Segurança, Restaurar.");
const QString kReinstallHint = QStringLiteral("Instale novamente o LOBRIX.");

}  // namespace

// Busy gets a message without the head or advice, and Io gets no advice. Corrupt and any other
// kind fall to the damaged text. Example: "Bd8emp.DB" with KeyViolation gives the head, the
// repeated-records line and kRestoreHint.
QString IndexProblemText(const QString& tableFile, const db::DbError& e) {
    const QString head = QStringLiteral("Não foi possível recriar o índice do arquivo %1:\n").arg(tableFile);
    // A backup holds only the declaration tables.
    const QString& advice = IsDeclarationTableFile(tableFile) ? kRestoreHint : kReinstallHint;
    switch (e.kind()) {
    case db::ErrorKind::Busy:
        return QStringLiteral("Nenhum usuário pode estar usando o sistema!");
    case db::ErrorKind::KeyViolation:
        return head + QStringLiteral("há registros repetidos na chave do índice.\n") + advice;
    case db::ErrorKind::NotFound:
        return head + QStringLiteral("o arquivo não foi encontrado na pasta Dados.\n") + advice;
    case db::ErrorKind::Io:
        return head + QStringLiteral("não foi possível gravar na pasta Dados (disco cheio ou sem permissão de gravação).");
    case db::ErrorKind::Corrupt:
    default:
        return head + QStringLiteral("o arquivo está danificado.\n") + advice;
    }
}

// The 25 files whose absence stops the start; their letter case differs, so each is looked up with
// findNoCase.
QStringList RequiredTableFiles() {
    return {
        "BD8EMP.DB",   "BD8VINC.DB",  "BD8RESP.DB", "TB8BASE.DB", "TB8CBO.DB",   "TB8CNAE.DB",  "TB8DESL.DB",
        "TB8FXCEP.DB", "TB8INSTR.DB", "TB8MSG.DB",  "TB8MUNIC.DB", "TB8NACIO.DB", "TB8RACA.DB", "TB8TPADM.DB",
        "TB8TPSAL.DB", "TBUF.DB",     "TBUFCEP.DB", "TB8VINC.DB", "TB8AFAST.DB", "tbEmpreg.db", "tbSindic.db",
        "tbTrab.db",   "PISINDEV.db", "TB8NATJU.DB", "tbDefi.DB",
    };
}

// One row per start-up index: index file and index name. TBUF has two, Main in TBUF.PX and ISgUf
// in TBUF.XG0. BD8RESP and TBUFCEP have none. Each definition comes from the shipped tables
// through the table file derived from the index file.
QList<StartupIndex> StartupIndexes() {
    static const char* const rows[][2] = {
        {"BD8EMP.PX", "Main"},   {"BD8VINC.PX", "Main"},  {"TB8BASE.PX", "Main"},  {"TB8CBO.PX", "Main"},
        {"TB8CNAE.PX", "Main"},  {"TB8DESL.PX", "Main"},  {"TB8FXCEP.PX", "Main"}, {"TB8INSTR.PX", "Main"},
        {"TB8MSG.PX", "Main"},   {"TB8MUNIC.PX", "Main"}, {"TB8NACIO.PX", "Main"}, {"TB8RACA.PX", "Main"},
        {"TB8TPADM.PX", "Main"}, {"TB8TPSAL.PX", "Main"}, {"TBUF.PX", "Main"},     {"TBUF.XG0", "ISgUf"},
        {"TB8VINC.PX", "Main"},  {"TB8NATJU.PX", "Main"}, {"TB8AFAST.PX", "Main"}, {"tbEmpreg.PX", "Main"},
        {"tbSindic.PX", "Main"}, {"tbTrab.PX", "Main"},   {"tbDefi.PX", "Main"},   {"PISINDEV.PX", "Main"},
    };
    QList<StartupIndex> result;
    for (const auto& r : rows) {
        const QString file = QString::fromLatin1(r[0]);
        result.append({file, shippedIndex(TableFileOfIndexFile(file), QString::fromLatin1(r[1]))});
    }
    return result;
}

// Keeps everything up to the first dot and appends "DB": "TBUF.XG0" gives "TBUF.DB". A name
// without a dot gives an empty string, which RebuildIndexIn rejects with a warning.
QString TableFileOfIndexFile(const QString& indexFile) {
    const int dot = indexFile.indexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    return indexFile.left(dot + 1) + QStringLiteral("DB");
}

namespace {
// The pointer points into `shipped`, so it is valid only while that list lives.
const db::TableDef* shippedTable(const QList<db::TableDef>& shipped, const QString& file) {
    for (const db::TableDef& t : shipped)
        if (t.fileName.compare(file, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}
}  // namespace

// Only a damaged table sets `damaged`; missing, in-use, no-access and not-own problems return
// false and leave it as it was.
bool CheckTablesAtStartup(QString* damaged) {
    TableProblem problem;
    const bool ok = CheckTablesAtStartup(&problem);
    if (damaged && problem.kind == TableProblem::Damaged) *damaged = problem.path;
    return ok;
}

bool CheckTablesAtStartup(TableProblem* problem) {
    TableProblem none;
    // A local stands in when the caller passes null, so the code below never has to test the
    // pointer.
    TableProblem& found = problem ? *problem : none;
    found = TableProblem{};
    const QString folder = AppPaths::dataFolder();
    for (const QString& file : RequiredTableFiles()) {
        // The first missing file stops the check with Missing and no path.
        if (!QFileInfo::exists(AppPaths::findNoCase(folder, file))) {
            found.kind = TableProblem::Missing;
            return false;
        }
    }
    // Before any index is rebuilt: a foreign file must never be written into.
    const QList<db::TableDef> shipped = DeclarationTables::ShippedTables();
    for (const QString& file : RequiredTableFiles()) {
        const QString path = AppPaths::findNoCase(folder, file);
        const db::TableDef* def = shippedTable(shipped, file);
        // Required files without a shipped definition are not checked for content.
        if (!def) continue;
        // Bd8emp and Bd8vinc may lack their description columns and still match.
        const TableFileState state = CheckTableFile(path, *def, false, OlderLayoutMissingColumns(file));
        if (state == TableFileState::Matches) {
            // Another copy may hold the table through the program's own lock,
            // which the file's check does not see: the first open would fail.
            try {
                // The probe takes the lock and frees it when it leaves scope; only a successful
                // probe lets the loop go on.
                db::TableLock probe(path, false);
                continue;
            } catch (const db::DbError& e) {
                // A lock this user may not take is no other user's doing.
                if (e.noWriteAccess()) found.text = ExpectedEngineErrorText(e);
            }
        }
        found.kind = state == TableFileState::Damaged    ? TableProblem::Damaged
                     : state == TableFileState::NoAccess ? TableProblem::NoAccess
                     : state == TableFileState::NotOwn   ? TableProblem::NotOwn
                                                         : TableProblem::InUse;
        // For NotOwn the path reported is the entry that NotOwnTableEntry names, which may be the
        // journal and not the table.
        found.path = state == TableFileState::NotOwn ? db::NotOwnTableEntry(path) : path;
        return false;
    }
    // The indexes are read only after a crash's journals have been played back.
    db::Database::RecoverAfterCrash(folder);
    auto database = db::Database::forFolder(folder);
    for (const StartupIndex& si : StartupIndexes()) {
        bool present = false;
        try {
            present = database->indexExists(TableFileOfIndexFile(si.indexFile), si.index.name);
        } catch (const db::DbError&) {
            present = false;  // an unreadable file: the rebuild below reports it
        }
        // The result is not checked: a failed rebuild has already warned, and the start goes on.
        if (!present) RecreateIndexFile(si.indexFile, si.index);
    }
    AddStoreIndexes(*database);
    return true;
}

namespace {
// Builds the start-up list again on every call; the table file is compared without letter case and
// the index name exactly.
bool isDesignIndex(const QString& tableFile, const QString& indexName) {
    const QList<StartupIndex> design = StartupIndexes();
    return std::any_of(design.begin(), design.end(), [&](const StartupIndex& si) {
        return si.index.name == indexName &&
               TableFileOfIndexFile(si.indexFile).compare(tableFile, Qt::CaseInsensitive) == 0;
    });
}
}  // namespace

// For each shipped index not among the start-up ones that is missing, adds it in a transaction
// while the table is held exclusively. Any DbError skips that index silently.
void AddStoreIndexes(db::Database& database) {
    for (const db::TableDef& table : DeclarationTables::ShippedTables())
        for (const db::IndexDef& index : table.indexes) {
            if (isDesignIndex(table.fileName, index.name)) continue;
            try {
                if (database.indexExists(table.fileName, index.name)) continue;
                // `held` is declared before `transaction`, so the transaction ends before the
                // exclusive hold is released.
                db::Table held(db::Database::forFolder(database.folder()), table.fileName);
                held.SetExclusive(true);
                held.Open();
                db::Transaction transaction(database);
                database.addIndex(table.fileName, index);
                transaction.commit();
            } catch (const db::DbError&) {
                // Held by another copy, or not to be written by this user:
                // the counts it serves are the same without it, only slower.
            }
        }
}

// No `inUse` is passed, so a table in use is reported with a warning.
bool RecreateIndexFile(const QString& indexFile, const db::IndexDef& index) {
    return RebuildIndexIn(*db::Database::forFolder(AppPaths::dataFolder()), indexFile, index);
}

// When `inUse` is given and the table is busy for a reason other than write access, the resolved
// path is stored and nothing is shown. Every other failure warns and returns false.
bool RebuildIndexIn(db::Database& database, const QString& indexFile, const db::IndexDef& index, QString* inUse) {
    const QString tableFile = TableFileOfIndexFile(indexFile);
    if (tableFile.isEmpty()) {
        warn(QStringLiteral("Parâmetro TabelaIndice deve conter nome da Tabela.indice"));
        return false;
    }
    // The exclusive open keeps other copies off the table while its index is dropped and added
    // again.
    db::Table table(db::Database::forFolder(database.folder()), tableFile);
    table.SetExclusive(true);
    try {
        table.Open();
    } catch (const db::DbError& e) {
        if (e.kind() == db::ErrorKind::Busy && inUse && !e.noWriteAccess()) {
            *inUse = database.resolve(tableFile);
            return false;
        }
        if (e.kind() == db::ErrorKind::Busy) {
            warn(QStringLiteral("Nenhum usuário pode estar usando o sistema: \"%1\"").arg(e.text()));
            return false;
        }
        // Not in use, yet not readable as a table: say so, in place of
        // blaming another user.
        warn(IndexProblemText(tableFile, e));
        return false;
    }
    // Rows left by an interrupted run can break a unique key. The start must
    // still reach the restore of a backup, and the rebuild must not lose the
    // index it had: report and leave the table as it was.
    try {
        // The drop and the add are committed together. If either fails, the commit is never
        // reached.
        db::Transaction transaction(database);
        database.dropIndex(tableFile, index.name);
        database.addIndex(tableFile, index);
        transaction.commit();
    } catch (const db::DbError& e) {
        // The table is closed on the failure path as well as on success.
        table.Close();
        warn(IndexProblemText(tableFile, e));
        return false;
    }
    table.Close();
    return true;
}

// Only the three BD8 declaration tables count. The folder part of `path` is ignored and the name
// is compared without letter case.
bool IsDeclarationTableFile(const QString& path) {
    return shippedTable({DeclarationTables::BD8Emp(), DeclarationTables::BD8Vinc(), DeclarationTables::BD8Resp()},
                        QFileInfo(path).fileName()) != nullptr;
}

namespace {
// The shared start of the damaged message and of the restore question. It states that the file was
// left as it was.
QString damagedHead(const QString& path) {
    return QStringLiteral("O arquivo \"%1\" está danificado ou não é a tabela que o LOBRIX espera nesse lugar.\n"
                          "O arquivo não foi alterado.\n")
        .arg(QDir::toNativeSeparators(path));
}
}  // namespace

QString DamagedTableMessage(const QString& path) {
    // A backup holds only the declaration tables: a lookup table comes back
    // with the installation alone.
    return damagedHead(path) + (IsDeclarationTableFile(path)
                                    ? QStringLiteral("Restaure a cópia de segurança mais recente da declaração "
                                                     "(Utilitários, Cópia de Segurança, Restaurar).")
                                    : QStringLiteral("Instale novamente o LOBRIX."));
}

// Question form of DamagedTableMessage, for callers that offer the restore at once.
QString DamagedTableRestoreQuestion(const QString& path) {
    return damagedHead(path) + QStringLiteral("Deseja restaurar agora a cópia de segurança mais recente da "
                                              "declaração?");
}

// For TableFileState::NoAccess: the file was never read, so nothing about its content is claimed.
QString NoAccessTableMessage(const QString& path) {
    return QStringLiteral("O arquivo \"%1\" da pasta Dados não pode ser lido por este usuário (sem permissão de "
                          "acesso).\nO arquivo não foi alterado.\nPeça a quem administra o computador acesso a esse "
                          "arquivo e inicie o LOBRIX novamente.")
        .arg(QDir::toNativeSeparators(path));
}

// The program can still show the declaration from this folder, but nothing typed can be saved.
QString ReadOnlyDataFolderMessage(const QString& folder) {
    return QStringLiteral("A pasta de dados do LOBRIX \"%1\" não pode ser gravada por este usuário (somente "
                          "leitura, sem permissão ou disco protegido contra gravação).\nA declaração pode ser "
                          "consultada, mas nada do que for digitado poderá ser gravado.\nPeça a quem administra o "
                          "computador permissão de gravação na pasta Dados e inicie o LOBRIX novamente.")
        .arg(QDir::toNativeSeparators(folder));
}

// Like ReadOnlyDataFolderMessage, for a single table file.
QString ReadOnlyTableFileMessage(const QString& path) {
    return QStringLiteral("O arquivo \"%1\" da pasta de dados do LOBRIX não pode ser gravado por este usuário "
                          "(somente leitura ou sem permissão).\nA declaração pode ser consultada, mas o que for digitado "
                          "não poderá ser gravado nesse arquivo.\nPeça a quem administra o computador permissão de gravação "
                          "nesse arquivo e inicie o LOBRIX novamente.")
        .arg(QDir::toNativeSeparators(path));
}

// Uses the same wording as the Busy warning in RebuildIndexIn, so both cases read alike to the
// user.
QString TableInUseMessage(const QString& path) {
    return QStringLiteral("Nenhum usuário pode estar usando o sistema: \"Table is busy.\nTable: %1\"")
        .arg(QDir::toNativeSeparators(path));
}
