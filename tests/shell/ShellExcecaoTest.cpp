/*
 * These tests check how the shell reports database errors and other escaping exceptions.
 * Unexpected errors get an error box that ends with the shared closing text and asks the
 * application to terminate. Expected causes get a warning box in the program's own words, and the
 * program keeps running. ScriptedMessages records each box that is shown, its kind, its catalogue
 * code and whether it beeped, and it supplies the answers. The last test causes real refusals from
 * the table store, using locks, symlinks and small tmpfs mounts, and checks the box each one
 * produces.
 */
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/ui/LobrixApplication.h"
#include "platform/ui/SilentAbort.h"
#include "shell/ugExcecao.h"
#include "shell/ugFuncoes.h"
#include "support/DataFolder.h"
#include "support/GuiDriver.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <sys/mount.h>

namespace {
// Tail that every unexpected-error box must end with. Tests compare against it with endsWith or by
// appending it to the expected header and message.
const QString closing =
    "\n\r\n\rErro não previsto.\n\rContatar a VELORIS comunicando todos os itens da mensagem.";

// SetUp and TearDown both clear the terminate request, so a test that ends the application does
// not make the next test's TerminateRequested checks pass or fail.
class FatalErrors : public ::testing::Test {
protected:
    void SetUp() override { appguard::ResetTerminateRequest(); }
    void TearDown() override {
        appguard::ResetTerminateRequest();
        gui::InstallFailingExceptionHandler();
        // A fatal error asked the application to exit, which leaves every
        // later event loop returning at once: one round of the application's
        // own loop clears that for the tests that follow.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};
}  // namespace

// For an engine error the box text has three parts split by "\r\n": the code line, the category
// text for 9729, then the engine's own message. 9729 is written in hex as $2601 because 0x2601 =
// 9728 + 1.
TEST_F(FatalErrors, KeyViolationBoxStartsWithTheEngineCode) {
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    ReportFatalError(db::DbError(db::ErrorKind::KeyViolation, db::kKeyViolation, "Key violation.\nBD8Emp.DB"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, msg::BoxKind::Error);
    const QString text = boxes.texts()[0];
    EXPECT_EQ(text.section("\r\n", 0, 0).toStdString(), "Erro BDE   9729 : $2601");
    EXPECT_EQ(text.section("\r\n", 1, 1).toStdString(), EngineErrorCategoryText(9729).toStdString());
    EXPECT_TRUE(text.section("\r\n", 2).startsWith("Key violation.\nBD8Emp.DB"));
    EXPECT_TRUE(text.endsWith(closing));
    EXPECT_EQ(boxes.beeps(), 1);
    EXPECT_TRUE(appguard::TerminateRequested());
}

// An expected cause that escaped its handler (another copy holds the table
// or changed the row, a full disk, no permission) stopped its work before
// anything was written: it is told in the program's words, and the program
// goes on.
TEST_F(FatalErrors, AnEscapedExpectedCauseIsToldAndTheProgramGoesOn) {
    // Provides the message catalogue, so CatalogueText("1062") has a text to compare against.
    TempProgramWithModules program;  // the message catalogue
    const struct {
        const char* what;
        db::DbError error;
        msg::BoxKind kind;
        QString code, text;
    } cases[] = {
        {"in use", db::DbError(db::ErrorKind::Busy, db::kTableBusy, "Table is busy.\nTable: /x/Dados/Bd8vinc.DB"),
         msg::BoxKind::Warning, QString(),
         "A tabela \"Bd8vinc.DB\" está em uso por outro usuário ou por outra cópia do LOBRIX.\n"
         "A operação não foi concluída.\n"
         "Aguarde que o outro usuário termine e tente novamente."},
        {"changed by another copy",
         db::DbError(db::ErrorKind::RowChanged, db::kRecordChanged, "Record changed by another user.\nTable: /x/Dados/bd8resp.DB"),
         msg::BoxKind::Warning, "1062", CatalogueText("1062")},
        {"disk full", db::DbError(db::ErrorKind::Io, db::kWriteError, "I/O error").setDiskFull(), msg::BoxKind::Warning,
         QString(), "O disco da pasta de dados do LOBRIX está cheio.\nA operação não foi concluída.\n"
                    "Libere espaço no disco e tente novamente."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMessages boxes;
        boxes.acceptOkBoxes();
        ReportFatalError(c.error);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, c.kind);
        // Built-in texts carry an empty code; only the row-changed case comes from catalogue entry
        // 1062.
        EXPECT_EQ(boxes.codes()[0], c.code);
        // Guards against an empty catalogue lookup matching an empty box text.
        EXPECT_FALSE(c.text.isEmpty());
        EXPECT_EQ(boxes.texts()[0], c.text);
        // None of these boxes may announce that the program is being closed.
        EXPECT_FALSE(boxes.texts()[0].contains("encerrado"));
        EXPECT_FALSE(appguard::TerminateRequested());
    }
}

// The decimal code is padded so its last digit stays in the same column, and the hex part is
// zero-filled to four digits. For example, 10243 = 0x2800 + 3 gives $2803, and 17 gives $0011.
TEST_F(FatalErrors, EngineCodeIsRightAlignedAndHexHasFourDigits) {
    EXPECT_TRUE(EngineErrorBoxText(db::DbError(db::ErrorKind::Busy, 10243, "Table is busy."))
                    .startsWith("Erro BDE  10243 : $2803\r\n"));
    EXPECT_TRUE(EngineErrorBoxText(db::DbError(db::ErrorKind::Usage, 10756, "x")).startsWith("Erro BDE  10756 : $2A04"));
    EXPECT_TRUE(EngineErrorBoxText(db::DbError(db::ErrorKind::Usage, 17, "x")).startsWith("Erro BDE     17 : $0011"));
}

// A non-database exception gets the "Erro fatal." header. Unlike both database cases, it does not
// beep.
TEST_F(FatalErrors, OtherExceptionIsFatalErrorWithoutBeep) {
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    ReportFatalError(std::runtime_error("Falta memória"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.texts()[0], QString("Erro fatal.\n\r\n\rFalta memória") + closing);
    EXPECT_EQ(boxes.beeps(), 0);
    EXPECT_TRUE(appguard::TerminateRequested());
}

// Code 0 means there is no engine code, so the "Erro BDE" line is replaced by the "Erro DataBase."
// header. The error still beeps once.
TEST_F(FatalErrors, DatabaseErrorWithoutEngineCode) {
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    ReportFatalError(db::DbError(db::ErrorKind::Usage, 0, "Campo inválido"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.texts()[0], QString("Erro DataBase.\n\r\n\rCampo inválido") + closing);
    EXPECT_EQ(boxes.beeps(), 1);
    EXPECT_TRUE(appguard::TerminateRequested());
}

// A not-editing error raised while a control marked with the lookupCombo property has focus is
// swallowed.
TEST_F(FatalErrors, NotEditingWithALookupComboFocusedNeitherShowsNorEnds) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new QComboBox(&window);
    combo->setProperty("lookupCombo", true);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(edit);
    ASSERT_TRUE(gui::showActive(&window));
    // The check depends on real keyboard focus, so the test is skipped where the platform gives
    // none.
    if (!gui::enter(combo)) GTEST_SKIP() << "no keyboard focus on this platform";

    const db::DbError notEditing(db::ErrorKind::Usage, db::kNotEditing, "Dataset not in edit or insert mode.");
    {
        // No answer is scripted here, so any box that appeared would have nothing to reply with.
        // The test expects none at all.
        ScriptedMessages boxes;
        ReportFatalError(notEditing);
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_FALSE(appguard::TerminateRequested());
        // ReportEngineError also gives false for this error while the combo has focus.
        EXPECT_FALSE(ReportEngineError(notEditing));
    }
    // The same error with another control focused is fatal as usual.
    ASSERT_TRUE(gui::enter(edit));
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    ReportFatalError(notEditing);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(appguard::TerminateRequested());
}

// RunGuarded returns true only when the body finishes. The handler is called twice: once for the
// runtime_error and once for the thrown int, which therefore reaches it in some std::exception
// form. SilentAbort is not passed to the handler.
TEST_F(FatalErrors, GuardRoutesEscapingExceptionsButNotTheSilentAbort) {
    QStringList seen;
    appguard::SetExceptionHandler([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    EXPECT_TRUE(appguard::RunGuarded([] {}));
    EXPECT_FALSE(appguard::RunGuarded([] { throw std::runtime_error("boom"); }));
    EXPECT_FALSE(appguard::RunGuarded([] { throw SilentAbort(); }));
    EXPECT_FALSE(appguard::RunGuarded([] { throw 42; }));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].toStdString(), "boom");
}

// With the real handler installed, an exception that escapes RunGuarded ends in the fatal box and
// a terminate request.
TEST_F(FatalErrors, InstalledHandlerShowsTheFatalBox) {
    InstallFatalErrorHandler();
    ScriptedMessages boxes;
    boxes.answer("mrOk");
    appguard::RunGuarded([] { throw std::logic_error("quebrou"); });
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("Erro fatal.\n\r\n\rquebrou"));
    EXPECT_TRUE(appguard::TerminateRequested());
}

namespace {

// Each row holds a four-character key and a 200-character name, so a small tmpfs fills after a few
// hundred rows.
db::TableDef smallTable() {
    db::TableDef t;
    t.fileName = "Pessoas.DB";
    t.fields = {db::textField("Codigo", 4), db::textField("Nome", 200)};
    t.indexes = {db::primaryIndex("Codigo")};
    return t;
}

// Appends rows until the store refuses; the refusal.
std::optional<db::DbError> appendUntilRefused(const QString& folder, int rows = 1) {
    try {
        db::Table t(db::Database::forFolder(folder), "Pessoas.DB");
        t.Open();
        for (int i = 0; i < rows; ++i) {
            t.Append();
            t.FieldByName("Codigo").SetAsString(QString::number(i));
            // The name letter cycles through the alphabet; for example, row 27 is filled with 'B'.
            t.FieldByName("Nome").SetAsString(QString(200, QChar('A' + i % 26)));
            t.Post();
        }
    } catch (const db::DbError& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace

// What another user, a read-only folder or a full disk cause is told in the
// program's words, with what to do; only the truly unexpected keeps the
// "Erro BDE" box that asks to call the maker.
TEST(ExpectedEngineErrors, AreToldInTheProgramsOwnWords) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        std::function<std::optional<db::DbError>(const QString& folder)> cause;
        QString expectedStart;  // empty: the engine box
    };
    const QList<Case> cases = {
        {"another copy holds the table",
         [](const QString& folder) {
             db::Database::forFolder(folder)->createTable(smallTable());
             // The lock stays held until the lambda returns, so the append runs while another
             // holder has the table.
             db::TableLock other(folder + "/Pessoas.DB", true);
             return appendUntilRefused(folder);
         },
         "A tabela \"Pessoas.DB\" está em uso por outro usuário ou por outra cópia do LOBRIX."},
        {"the table's lock file cannot be made",
         [](const QString& folder) {
             db::Database::forFolder(folder)->createTable(smallTable());
             // A lock that leads nowhere, as one this user may not open.
             QFile::link("/proc/nenhum/lugar", folder + "/.pessoas.db.lock");
             auto e = appendUntilRefused(folder);
             QFile::remove(folder + "/.pessoas.db.lock");
             return e;
         },
         "A pasta de dados do LOBRIX, ou um arquivo dela, não pode ser gravado por este usuário"},
        {"a read-only data folder",
         [](const QString& folder) -> std::optional<db::DbError> {
             // Mounting needs privileges. Without them the case returns nullopt and is reported as
             // a failure below.
             if (::mount("tmpfs", folder.toUtf8().constData(), "tmpfs", 0, "size=1m") != 0) return std::nullopt;
             db::Database::forFolder(folder)->createTable(smallTable());
             ::mount(nullptr, folder.toUtf8().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
             auto e = appendUntilRefused(folder);
             ::umount2(folder.toUtf8().constData(), MNT_DETACH);
             return e;
         },
         "A pasta de dados do LOBRIX, ou um arquivo dela, não pode ser gravado por este usuário"},
        {"a full disk",
         [](const QString& folder) -> std::optional<db::DbError> {
             // 2000 rows of about 200 characters need far more than 64k, so the append must hit a
             // full disk.
             if (::mount("tmpfs", folder.toUtf8().constData(), "tmpfs", 0, "size=64k") != 0) return std::nullopt;
             db::Database::forFolder(folder)->createTable(smallTable());
             auto e = appendUntilRefused(folder, 2000);
             ::umount2(folder.toUtf8().constData(), MNT_DETACH);
             return e;
         },
         "O disco da pasta de dados do LOBRIX está cheio."},
        {"a key violation", [](const QString& folder) {
             db::Database::forFolder(folder)->createTable(smallTable());
             appendUntilRefused(folder);
             // Both calls append key "0", so the second call fails on the primary index.
             return appendUntilRefused(folder);
         }, QString()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own numbered folder, so tables, locks and mounts from one case do not
        // affect the next.
        const QString folder = dir.filePath(QString::number(++n));
        QDir().mkpath(folder);
        const std::optional<db::DbError> e = c.cause(folder);
        if (!e) {
            ADD_FAILURE() << "the store did not refuse (or no right to mount here)";
            continue;
        }
        // The writer's box about its data folder blames no disk for another user's table.
        if (e->kind() == db::ErrorKind::Busy)
            EXPECT_TRUE(DataFolderProblemText(folder, *e).startsWith(c.expectedStart))
                << DataFolderProblemText(folder, *e).toStdString();
        ScriptedMessages boxes;
        boxes.answer("mrOk");
        ShowEngineErrorBox(*e);
        ASSERT_EQ(boxes.shown().size(), 1);
        const QString shown = boxes.texts().at(0);
        // An empty expected start selects the engine error box, an Error that ends with the
        // closing text.
        if (c.expectedStart.isEmpty()) {
            EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Error);
            EXPECT_TRUE(shown.endsWith(closing)) << shown.toStdString();
            continue;
        }
        EXPECT_EQ(boxes.shown().at(0).kind, msg::BoxKind::Warning);
        EXPECT_TRUE(shown.startsWith(c.expectedStart)) << shown.toStdString();
        EXPECT_TRUE(shown.contains("tente novamente")) << shown.toStdString();
        EXPECT_FALSE(shown.contains("Erro não previsto")) << shown.toStdString();
        // The engine's raw English message, which contains "Table", must not leak into the
        // program's own wording.
        EXPECT_FALSE(shown.contains("Table")) << shown.toStdString();
    }
}
