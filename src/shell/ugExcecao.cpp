/*
 * Turns exceptions that nothing else handled into message boxes and decides whether the program
 * ends. ReportFatalError, installed by InstallFatalErrorHandler, sends a table-store error with a
 * code to ReportEngineError, one without a code to ReportDatabaseError, and anything else to
 * ReportOtherError. ExpectedEngineErrorText is the hinge between the two outcomes. When it returns
 * text, the error is shown as a warning and the program goes on. When it returns nothing, the
 * fatal box is shown and appguard is asked to terminate. The same texts serve ShowEngineErrorBox
 * for forms that survive a failed save, and DataFolderProblemText for trouble writing to the data
 * folder.
 */
#include "shell/ugExcecao.h"

#include "platform/ui/LobrixApplication.h"
#include "platform/ui/MessageService.h"
#include "shell/ugFuncoes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <unistd.h>

namespace {

// A database error without an engine code is reported as a plain database error.
bool isEngineError(const db::DbError& e) { return e.code() != 0; }

// A widget counts as a lookup combo either by its class name or by a "lookupCombo" property that
// is set to true.
bool isLookupCombo(const QWidget* w) {
    return w && (w->inherits("TDBLookupComboBox") || w->property("lookupCombo").toBool());
}

QString whatText(const std::exception& e) {
    // For a store error the error's own text is shown instead of what().
    if (auto* dbe = dynamic_cast<const db::DbError*>(&e)) return dbe->text();
    return QString::fromUtf8(e.what());
}

}  // namespace

QString FatalErrorClosingText() {
    return QStringLiteral(
        "\n\r\n\rErro não previsto.\n\rContatar a VELORIS comunicando todos os itens da mensagem.");
}

QString EngineErrorText(int code) {
    // Only the listed codes get a fixed English text; any other code shows as "Error <code>.".
    switch (code) {
    case db::kGeneralError: return QStringLiteral("General read/write failure.");
    case db::kWriteError: return QStringLiteral("Write failure.");
    case db::kTableNotFound: return QStringLiteral("Table does not exist.");
    case db::kTableBusy: return QStringLiteral("Table is busy.");
    case db::kKeyViolation: return QStringLiteral("Key violation.");
    case db::kValidityCheck: return QStringLiteral("Validity check failed.");
    case db::kFieldRequired: return QStringLiteral("Field value required.");
    case db::kMasterMissing: return QStringLiteral("Master record missing.");
    case db::kTableCorrupt: return QStringLiteral("Corrupt table/index header.");
    case db::kNotEditing: return QStringLiteral("Dataset not in edit or insert mode.");
    case db::kRecordChanged: return QStringLiteral("Couldn't perform the edit because another user changed the record.");
    case db::kFieldNotFound: return QStringLiteral("Field not found.");
    case db::kSqlError: return QStringLiteral("Invalid query.");
    }
    return QStringLiteral("Error %1.").arg(code);
}

QString EngineErrorCategoryText(int code) {
    // The category is the code's high byte. A code of 0x2C05, for example, gives 0x2C, which is
    // "Network error"; a high byte outside 0x21..0x31 gives "Unknown category".
    switch (code / 256) {
    case 0x21: return QStringLiteral("System error");
    case 0x22: return QStringLiteral("Object not found");
    case 0x23: return QStringLiteral("Physical data corruption");
    case 0x24: return QStringLiteral("I/O related error");
    case 0x25: return QStringLiteral("Resource or limit error");
    case 0x26: return QStringLiteral("Data integrity violation");
    case 0x27: return QStringLiteral("Invalid request");
    case 0x28: return QStringLiteral("Locking/contention related error");
    case 0x29: return QStringLiteral("Access/security violation");
    case 0x2A: return QStringLiteral("Invalid context");
    case 0x2B: return QStringLiteral("Operating system error");
    case 0x2C: return QStringLiteral("Network error");
    case 0x2D: return QStringLiteral("Optional parameter error");
    case 0x2E: return QStringLiteral("Query processor error");
    case 0x2F: return QStringLiteral("Version mismatch");
    case 0x30: return QStringLiteral("Capability not supported");
    case 0x31: return QStringLiteral("System configuration error");
    }
    return QStringLiteral("Unknown category");
}

QString EngineErrorBoxText(const db::DbError& e) {
    const int code = e.code();
    // Code 255 is shown as "   255" in decimal, right-aligned to six places, and as "$00FF" in
    // four uppercase hex digits.
    const QString hex = QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    // The error's own text wins; the code's fixed text is used only when the error has none.
    const QString own = e.text().isEmpty() ? EngineErrorText(code) : e.text();
    return QStringLiteral("Erro BDE ") + QStringLiteral("%1").arg(code, 6) + QStringLiteral(" : $") + hex +
           QStringLiteral("\r\n") + EngineErrorCategoryText(code) + QStringLiteral("\r\n") + own +
           FatalErrorClosingText();
}

namespace {
// The table file an engine text names ("...\nTable: <path>").
QString tablePathNamed(const QString& text) {
    // Takes the last "Table: " in the text, skips its seven characters, keeps the rest of that
    // line and turns separators into '/'.
    const qsizetype at = text.lastIndexOf(QLatin1String("Table: "));
    if (at < 0) return QString();
    return QDir::fromNativeSeparators(text.mid(at + 7).section(QLatin1Char('\n'), 0, 0).trimmed());
}

// As a file name.
QString tableNamed(const QString& text) { return QFileInfo(tablePathNamed(text)).fileName(); }

// Asks the system whether this process's user may write to the path; any failure, including a
// missing path, counts as not writable.
bool writable(const QString& path) { return ::access(QFile::encodeName(path).constData(), W_OK) == 0; }

// The one table file that refused the write in a folder that takes writes;
// empty when the folder is at fault, or when the text names no file.
QString readOnlyTableIn(const QString& text) {
    const QString path = tablePathNamed(text);
    if (path.isEmpty() || !QFileInfo::exists(path) || writable(path)) return QString();
    // The file is named only when its own folder accepts writes; otherwise the folder is reported
    // as the cause instead.
    return writable(QFileInfo(path).absolutePath()) ? path : QString();
}
}  // namespace

QString ExpectedEngineErrorText(const db::DbError& e) {
    // The order of the tests decides which message wins. Text the program already attached comes
    // first, then a full disk, an uncreatable work folder, missing write access, a changed row,
    // and last a busy table.
    if (!e.toldText().isEmpty()) return e.toldText();
    const QString undone = QStringLiteral("A operação não foi concluída.\n");
    if (e.diskFull())
        return QStringLiteral("O disco da pasta de dados do LOBRIX está cheio.\n") + undone +
               QStringLiteral("Libere espaço no disco e tente novamente.");
    if (const QString folder = e.folderNotMade(); !folder.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(folder);
        // Without missing write access, the work folder could not be made because a file already
        // holds its name.
        if (!e.noWriteAccess())
            return QStringLiteral("A pasta de trabalho \"%1\" da pasta de dados do LOBRIX não pode ser criada: há um "
                                  "arquivo com esse nome.\n")
                       .arg(shown) +
                   undone + QStringLiteral("Renomeie ou apague esse arquivo e tente novamente.");
        return QStringLiteral("A pasta de trabalho \"%1\" da pasta de dados do LOBRIX não pode ser criada ou gravada "
                              "por este usuário (somente leitura ou sem permissão).\n")
                   .arg(shown) +
               undone +
               QStringLiteral("Peça ao administrador do computador permissão de gravação na pasta Dados e tente "
                              "novamente.");
    }
    if (e.noWriteAccess()) {
        if (const QString table = readOnlyTableIn(e.text()); !table.isEmpty())
            return QStringLiteral("O arquivo \"%1\" da pasta de dados do LOBRIX não pode ser gravado por este usuário "
                                  "(somente leitura ou sem permissão).\n")
                       .arg(QDir::toNativeSeparators(table)) +
                   undone +
                   QStringLiteral("Peça ao administrador do computador permissão de gravação nesse arquivo e tente "
                                  "novamente.");
        return QStringLiteral("A pasta de dados do LOBRIX, ou um arquivo dela, não pode ser gravado por este usuário "
                              "(somente leitura ou sem permissão).\n") +
               undone +
               QStringLiteral("Peça ao administrador do computador permissão de gravação na pasta Dados e tente "
                              "novamente.");
    }
    // The catalogue wording is preferred; the engine's text is used when the catalogue lacks the
    // message or is not loaded.
    if (e.kind() == db::ErrorKind::RowChanged) {
        const QString text = CatalogueText(RowChangedMessageCode());
        return text.isEmpty() ? e.text() : text;
    }
    if (e.kind() == db::ErrorKind::Busy) {
        const QString table = tableNamed(e.text());
        // The table is named by file name only; when the text names none, a generic table is
        // spoken of.
        return (table.isEmpty() ? QStringLiteral("Uma tabela do LOBRIX está em uso")
                                : QStringLiteral("A tabela \"%1\" está em uso").arg(table)) +
               QStringLiteral(" por outro usuário ou por outra cópia do LOBRIX.\n") + undone +
               QStringLiteral("Aguarde que o outro usuário termine e tente novamente.");
    }
    return QString();
}

QString EngineErrorDetail(const db::DbError& e) {
    const QString expected = ExpectedEngineErrorText(e);
    return expected.isEmpty() ? e.text() : expected;
}

QString DatabaseErrorBoxText(const std::exception& e) {
    return QStringLiteral("Erro DataBase.\n\r\n\r") + whatText(e) + FatalErrorClosingText();
}

QString OtherErrorBoxText(const std::exception& e) {
    return QStringLiteral("Erro fatal.\n\r\n\r") + whatText(e) + FatalErrorClosingText();
}

bool LookupComboHasFocus() {
    const QWidget* w = QApplication::focusWidget();
    return isLookupCombo(w) || (w && isLookupCombo(w->parentWidget()));
}

bool ReportEngineError(const db::DbError& e) {
    // A stale lookup combo raises this while it is focused; it is harmless.
    if (e.code() == db::kNotEditing && LookupComboHasFocus()) return false;
    // An expected cause (another copy holds the table or changed the row, a
    // full disk, no permission) comes with normal use: what was running
    // stopped before writing anything, and the user goes on from there.
    if (!ExpectedEngineErrorText(e).isEmpty()) {
        // An expected cause is shown as a warning and does not end the program.
        ShowEngineErrorBox(e);
        return true;
    }
    msg::Beep();
    msg::ShowBox(msg::BoxKind::Error, EngineErrorBoxText(e));
    // Termination is requested only after the modal box has been shown and closed.
    appguard::RequestTerminate();
    return true;
}

void ShowEngineErrorBox(const db::DbError& e) {
    msg::Beep();
    // A changed row goes through the message catalogue; if that code is missing, ShowMessageByCode
    // shows its own error box instead.
    if (e.kind() == db::ErrorKind::RowChanged)
        ShowMessageByCode(RowChangedMessageCode());
    else if (const QString expected = ExpectedEngineErrorText(e); !expected.isEmpty())
        msg::ShowBox(msg::BoxKind::Warning, expected);
    else
        msg::ShowBox(msg::BoxKind::Error, EngineErrorBoxText(e));
}

QString RowChangedMessageCode() { return QStringLiteral("1062"); }

void ReportDatabaseError(const std::exception& e) {
    msg::Beep();
    msg::ShowBox(msg::BoxKind::Error, DatabaseErrorBoxText(e));
    appguard::RequestTerminate();
}

void ReportOtherError(const std::exception& e) {
    // Unlike the other two reports, this one does not beep before its box.
    msg::ShowBox(msg::BoxKind::Error, OtherErrorBoxText(e));
    appguard::RequestTerminate();
}

void ReportFatalError(const std::exception& e) {
    if (auto* dbe = dynamic_cast<const db::DbError*>(&e)) {
        // The harmless lookup-combo error neither shows a box nor ends the
        // program: ending without a word would lose the user's bearings.
        if (isEngineError(*dbe)) ReportEngineError(*dbe);
        else ReportDatabaseError(e);
        return;
    }
    ReportOtherError(e);
}

void InstallFatalErrorHandler() { appguard::SetExceptionHandler(&ReportFatalError); }

bool FolderRefusesThisUser(const QString& folder) {
    // Creating files in a folder needs both write and search rights, so either one missing counts
    // as refused. A path that is missing or is not a folder is never refused.
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0;
}

QString FolderRefusedText(const QString& folder) {
    const QString path = QDir(folder).absolutePath();
    // The text ends without a full stop, so the caller finishes the sentence; %2 is only the
    // folder's last name.
    return QStringLiteral("a pasta \"%1\" não pode ser gravada por este usuário (somente leitura ou sem permissão).\n"
                          "Peça a quem administra o computador permissão de gravação na pasta %2")
        .arg(QDir::toNativeSeparators(path), QFileInfo(path).fileName());
}

QString DataFolderProblemText(const QString& dataFolder, const db::DbError& e) {
    const QString shown = QDir::toNativeSeparators(QDir(dataFolder).absolutePath());
    // Another user's table is no fault of the disk or the folder.
    if (e.kind() == db::ErrorKind::Busy) return ExpectedEngineErrorText(e);
    if (e.diskFull())
        return QStringLiteral("A pasta de dados \"%1\" está cheia: libere espaço no disco e tente novamente.").arg(shown);
    // Either the engine's own flag or a failed check of the folder's rights gives the permission
    // wording.
    if (e.noWriteAccess() || FolderRefusesThisUser(dataFolder))
        return QStringLiteral("Não foi possível gravar na pasta de dados do LOBRIX: ") + FolderRefusedText(dataFolder) +
               QStringLiteral(" e tente novamente.");
    // The fallback when no specific cause is known.
    return QStringLiteral("Não foi possível gravar na pasta de dados \"%1\": confira se o disco está disponível "
                          "e se a pasta permite gravação.").arg(shown);
}
