#include "platform/AppPaths.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Drives.h"
#include "platform/ui/FileDialogs.h"
#include "platform/os/FaultSeam.h"
#include "platform/os/SharedFolder.h"
#include "platform/ui/MessageService.h"
#include "shell/DeclarationTables.h"
#include "shell/backup/ufmBackup00.h"
#include "shell/backup/RestoreSwap.h"
#include "shell/backup/ufmRestore00.h"
#include "shell/startup/TableFileCheck.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"
#include "support/NextStart.h"
#include "support/OtherCopy.h"
#include "support/ReadOnlyMount.h"
#include "support/SmallDisk.h"
#include "support/VictimFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QSet>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cstdio>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

const QString kConfirmRestore =
    "Ao restaurar a Base de Dados do LOBRIX, os dados existentes nela serão perdidos.\nVocê confirma a operação?";
const QString kBackupDone = "Gravação da cópia bem sucedida.";
const QString kRestoreDone = "Restauração da cópia bem sucedida.";
const QString kRestoreError = "Ocorreu um erro durante o processo de restauração.";

// Answers the boxes by a rule and records every box; volume requests are
// answered Ok unless the rule says otherwise.
class BoxHost : public msg::MessageHost {
public:
    std::function<QString(const msg::BoxRequest&)> rule;
    QStringList texts;
    BoxHost() { previous_ = msg::SetMessageHost(this); }
    ~BoxHost() override { msg::SetMessageHost(previous_); }
    QString restoreDoneText;  // the last success box of a restore, whole
    QString show(const msg::BoxRequest& r) override {
        // The success box of a restore goes on to say where the replaced
        // tables are kept; its first line stands for it here.
        if (r.text.startsWith(kRestoreDone + "\n")) restoreDoneText = r.text;
        texts << (r.text.startsWith(kRestoreDone + "\n") ? kRestoreDone : r.text);
        if (rule) {
            const QString a = rule(r);
            if (!a.isEmpty()) return a;
        }
        if (r.text == kConfirmRestore) return "mrYes";
        return "mrOk";
    }
    void beep() override {}
    int count(const QString& text) const { return int(texts.count(text)); }
    int countStarting(const QString& prefix) const {
        return int(std::count_if(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(prefix); }));
    }

private:
    msg::MessageHost* previous_ = nullptr;
};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString tablePath(const QString& name) { return AppPaths::findNoCase(AppPaths::dataFolder(), name); }

QMap<QString, QByteArray> tableBytes() {
    QMap<QString, QByteArray> m;
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) m[t] = bytesOf(tablePath(t));
    return m;
}

// A declaration: one responsible row, two establishments and their contracts.
void fillDeclaration(int contracts) {
    auto database = db::Database::forFolder(AppPaths::dataFolder());
    db::Table resp(database, "bd8resp");
    resp.Open();
    AppendRow(resp, {{"CoCgcCeiResponsavel", "12345678000190"}, {"NoResponsavelArquivo", "EMPRESA EXEMPLO"}});
    resp.Close();
    db::Table emp(database, "Bd8emp");
    emp.Open();
    for (const QString& cnpj : {"12345678000190", "98765432000155"})
        AppendRow(emp, {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", cnpj}, {"NuPrefixoEstabelecimento", "00"},
                        {"NoRazaoEstabelecimento", "ESTABELECIMENTO " + cnpj}, {"TxtCnae", "COMERCIO VAREJISTA"}});
    emp.Close();
    db::Table vinc(database, "Bd8vinc");
    vinc.Open();
    db::Transaction t(*database);
    for (int i = 0; i < contracts; ++i)
        AppendRow(vinc, {{"AnBase", "2009"},
                         {"CoCgcCeiEstabelecimento", i % 2 ? "12345678000190" : "98765432000155"},
                         {"NuPrefixoEstabelecimento", "00"},
                         {"CoPisPasepEmpregado", QString::number(10000000000LL + i * 7919LL)},
                         {"DaAdmissaoEmpregado", QString("%1%2").arg(1 + i % 28, 2, 10, QChar('0')).arg("032005")},
                         {"NoEmpregado", QString("EMPREGADO %1 DA SILVA %2").arg(i).arg(i * 31 % 97)},
                         {"VaJaneiroEmpregado", QString::number(100000 + i * 37)},
                         {"TxtCBO", QString("OCUPACAO %1").arg(i % 13)}});
    t.commit();
    vinc.Close();
}

void changeDeclaration() {
    auto database = db::Database::forFolder(AppPaths::dataFolder());
    db::Table emp(database, "Bd8emp");
    emp.Open();
    emp.First();
    emp.Delete();
    AppendRow(emp, {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", "11111111000191"}, {"NuPrefixoEstabelecimento", "00"}});
    emp.Close();
    db::Table vinc(database, "Bd8vinc");
    vinc.Open();
    vinc.EmptyTable();
    vinc.Close();
}

class BackupForms : public ::testing::Test {
protected:
    TempProgramFolder program;
    QTemporaryDir drive;  // the folder the archive is saved to
    QString chosen;       // what the file dialogs answer; empty = cancelled
    qint64 freeSpace = 50'000'000;

    void SetUp() override {
        forms::SetFileDialogRunner([this](QFileDialog&) { return chosen; });
        SetFreeSpaceProvider([this](const QString&) { return freeSpace; });
    }
    void TearDown() override {
        forms::SetFileDialogRunner({});
        SetFreeSpaceProvider({});
    }
    QString archiveOnDrive(const QString& name = "Zuvo2009_backup.bkp") const { return drive.filePath(name); }

    // The form shown, "Iniciar" clicked; returns once the run has ended.
    static void start(QDialog& form, QPushButton* iniciar) {
        ASSERT_TRUE(gui::showActive(&form));
        gui::click(iniciar);
    }

    bool backup(BoxHost& host, const QString& archive = QString()) {
        chosen = archive.isEmpty() ? archiveOnDrive() : archive;
        TfmBackup00 form(2009);
        start(form, form.bbAction);
        return host.count(kBackupDone) == 1 && QFileInfo::exists(chosen);
    }
    bool restore(const QString& archive) {
        chosen = archive;
        TfmRestore00 form(2009);
        start(form, form.bbAction);
        return form.Restored();
    }
};

TEST_F(BackupForms, BackupThenRestoreGivesByteIdenticalTables) {
    fillDeclaration(40);
    const auto saved = tableBytes();
    BoxHost host;
    ASSERT_TRUE(backup(host));
    EXPECT_EQ(host.texts, QStringList{kBackupDone});

    changeDeclaration();
    ASSERT_NE(tableBytes(), saved);
    ASSERT_TRUE(restore(archiveOnDrive()));
    EXPECT_EQ(host.texts, QStringList({kBackupDone, kConfirmRestore, kRestoreDone}));
    EXPECT_EQ(tableBytes(), saved);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::dataFolder() + "/Work"));

    // The program's own connection sees the restored rows.
    db::Table emp(db::Database::forFolder(AppPaths::dataFolder()), "Bd8emp");
    emp.Open();
    EXPECT_EQ(emp.RecordCount(), 2);
    EXPECT_EQ(emp.FieldByName("CoCgcCeiEstabelecimento").AsString(), "12345678000190");
}

// A shared Dados: its declaration tables writable by a group of users. One
// user's restore leaves them theirs (rights, group, and owner where root
// restores), so the others go on saving.
TEST_F(BackupForms, ARestoreKeepsTheRightsAndGroupOfTheTablesItReplaces) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the tables another owner and group";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to own the tables";
    fillDeclaration(4);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    struct Rights {
        mode_t mode;
        uid_t owner;
        gid_t group;
        bool operator==(const Rights&) const = default;
    };
    auto rightsOf = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return Rights{mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
    };
    QMap<QString, Rights> before;
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        const QByteArray path = QFile::encodeName(tablePath(t));
        ASSERT_EQ(::chown(path.constData(), other->pw_uid, other->pw_gid), 0);
        ASSERT_EQ(::chmod(path.constData(), 0664), 0);
        before[t] = rightsOf(tablePath(t));
    }
    const mode_t mask = ::umask(022);
    const bool restored = restore(archiveOnDrive());
    ::umask(mask);
    ASSERT_TRUE(restored) << host.texts.join(" | ").toStdString();
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) {
        SCOPED_TRACE(t);
        const Rights now = rightsOf(tablePath(t));
        EXPECT_TRUE(now == before[t]) << std::oct << now.mode << std::dec << " " << now.owner << ":" << now.group;
    }
}

// A restore takes rights only from a table file it replaces, and only a
// table's: a link another user put at a table's name gives none (its rights,
// 0777, would make the table 0666 and his), and set-id bits never pass on.
TEST_F(BackupForms, ARestoreTakesNoRightsFromALinkNorSetIdBits) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the files another owner";
    const passwd* other = ::getpwnam("nobody");
    if (!other) GTEST_SKIP() << "no user \"nobody\" to own them";
    fillDeclaration(4);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    VictimFolder victim;
    const struct Case {
        const char* what;
        std::function<bool(const QByteArray& table)> plant;
        mode_t rights;
        uid_t owner;
    } cases[] = {
        {"another user's link at the table's name",
         [&](const QByteArray& table) {
             return ::unlink(table.constData()) == 0 &&
                    ::symlink(QFile::encodeName(victim.secret()).constData(), table.constData()) == 0 &&
                    ::lchown(table.constData(), other->pw_uid, other->pw_gid) == 0;
         },
         0644, 0},
        {"a table with set-id bits",
         [&](const QByteArray& table) {
             return ::chown(table.constData(), other->pw_uid, other->pw_gid) == 0 &&
                    ::chmod(table.constData(), 06664) == 0;
         },
         0664, other->pw_uid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray table = QFile::encodeName(tablePath("Bd8emp.DB"));
        ASSERT_TRUE(c.plant(table));
        const auto before = victim.State();
        const mode_t mask = ::umask(022);
        const bool restored = restore(archiveOnDrive());
        ::umask(mask);
        ASSERT_TRUE(restored) << host.texts.join(" | ").toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(tablePath("Bd8emp.DB")).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.rights) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(victim.State(), before);
    }
}

// A link planted at the archive's temporary name in the folder chosen for
// it is never written through: a root-only file stays as it was, and the
// archive is written and read back all the same.
TEST_F(BackupForms, ABackupNeverWritesThroughALinkAtItsTemporaryName) {
    fillDeclaration(4);
    VictimFolder victim;
    ASSERT_EQ(::symlink(QFile::encodeName(victim.secret()).constData(),
                        QFile::encodeName(archiveOnDrive() + ".tmp").constData()),
              0);
    const auto before = victim.State();
    BoxHost host;
    EXPECT_TRUE(backup(host));
    EXPECT_EQ(host.texts, QStringList{kBackupDone});
    EXPECT_EQ(victim.State(), before);
}

TEST_F(BackupForms, SmallVolumesSplitTheArchiveAndRestoreWhole) {
    fillDeclaration(1500);
    const auto saved = tableBytes();
    BoxHost host;
    // Each volume takes little more than one chunk.
    freeSpace = 20'000 + TBackupFile::kMinVolumeSize + 2000;
    ASSERT_TRUE(backup(host));
    const int volumes = host.countStarting("Insira o volume n° ");
    ASSERT_GE(volumes, 2);
    EXPECT_EQ(host.count("Unidade nao esta preparada."), 0);
    EXPECT_TRUE(host.texts.contains("Insira o volume n° 2"));
    EXPECT_TRUE(QFileInfo::exists(drive.filePath("Zuvo2009_backup.002")));

    changeDeclaration();
    host.texts.clear();
    freeSpace = 50'000'000;
    ASSERT_TRUE(restore(archiveOnDrive()));
    EXPECT_EQ(host.countStarting("Insira o volume n° "), volumes);
    EXPECT_TRUE(host.texts.contains("Insira o volume n° 2: o arquivo \"Zuvo2009_backup.002\" na pasta \"" +
                                    QDir::toNativeSeparators(drive.path()) + "\"."));
    EXPECT_EQ(tableBytes(), saved);

    // A volume that is missing is asked for by its name until the user gives up.
    ASSERT_TRUE(QFile::rename(drive.filePath("Zuvo2009_backup.002"), drive.filePath("guardado.002")));
    host.texts.clear();
    int asked = 0;
    host.rule = [&](const msg::BoxRequest& r) -> QString {
        if (!r.text.startsWith("Insira o volume n° 2")) return {};
        EXPECT_TRUE(r.text.contains("\"Zuvo2009_backup.002\"")) << r.text.toStdString();
        return ++asked < 3 ? "mrOk" : "mrCancel";
    };
    EXPECT_FALSE(restore(archiveOnDrive()));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(tableBytes(), saved);
}

TEST_F(BackupForms, DriveWithoutRoomForOneChunkWarnsInsteadOfAskingForVolumes) {
    fillDeclaration(800);
    BoxHost host;
    int warnings = 0;
    host.rule = [&](const msg::BoxRequest& r) -> QString {
        if (!r.text.startsWith("A unidade nao oferece o espaço mínimo exigido para o Backup.")) return {};
        EXPECT_EQ(r.kind, msg::BoxKind::Warning);
        EXPECT_EQ(r.buttons, msg::BoxButtons::OkCancel);
        // Ok once: the user frees nothing, so the check repeats; then Cancel.
        return ++warnings == 1 ? "mrOk" : "mrCancel";
    };
    freeSpace = 20'000 + TBackupFile::kMinVolumeSize - 1;
    chosen = archiveOnDrive();
    TfmBackup00 form(2009);
    start(form, form.bbAction);
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(host.countStarting("Insira o volume"), 0);
    EXPECT_FALSE(QFileInfo::exists(chosen));

    // The drive fills up between volumes: the next volume is refused the same way.
    warnings = 0;
    host.texts.clear();
    int asked = 0;
    host.rule = [&](const msg::BoxRequest& r) -> QString {
        if (r.text.startsWith("Insira o volume")) {
            ++asked;
            freeSpace = 25'000;
            return "mrOk";
        }
        if (r.text.startsWith("A unidade nao oferece")) return "mrCancel";
        return {};
    };
    freeSpace = 20'000 + TBackupFile::kMinVolumeSize + 2000;
    TfmBackup00 again(2009);
    start(again, again.bbAction);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(host.count(kBackupDone), 0);
}

TEST_F(BackupForms, IniciarIsDisabledWhileRunningAndCancelAsks) {
    fillDeclaration(600);
    struct Case {
        const char* answer;
        bool completes;
    };
    for (const Case& c : {Case{"mrNo", true}, Case{"mrYes", false}}) {
        SCOPED_TRACE(c.answer);
        BoxHost host;
        host.rule = [&](const msg::BoxRequest& r) -> QString {
            if (r.text == "Cancelar o processo de Backup ?") return c.answer;
            return {};
        };
        chosen = archiveOnDrive(QString("c_%1.bkp").arg(c.answer));
        TfmBackup00 form(2009);
        QList<bool> enabled;
        bool asked = false;
        const auto original = form.bkBackup.OnProgress;
        form.bkBackup.OnProgress = [&](TBackupFile* s, const QString& f, int p, bool& cont) {
            enabled << form.bbAction->isEnabled();
            if (!asked && p > 0 && p < 100) {
                asked = true;
                // Pressed while the run works: no settle, the run goes on from here.
                QTest::mouseClick(form.bbCancel, Qt::LeftButton);
            }
            original(s, f, p, cont);
        };
        start(form, form.bbAction);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(enabled.contains(true));
        EXPECT_EQ(host.count("Cancelar o processo de Backup ?"), 1);
        EXPECT_EQ(host.count(kBackupDone), c.completes ? 1 : 0);
        EXPECT_TRUE(form.bbAction->isEnabled());
    }
}

// Cancelar, Esc and the close box ask before they stop a running job, on
// both forms. A job stopped leaves what was there (the earlier archive under
// its name, the tables as they were); a job let run completes; the form
// closes either way. Before a job starts they close the form unasked.
TEST_F(BackupForms, StoppingARunningJobAsksAndKeepsWhatWasThere) {
    fillDeclaration(600);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    const QByteArray earlierArchive = bytesOf(archiveOnDrive());
    const auto backedUp = tableBytes();
    auto changeResponsible = [] {
        db::Query q(db::Database::forFolder(AppPaths::dataFolder()));
        q.SetSQL("UPDATE bd8resp SET NoResponsavelArquivo = 'OUTRO RESPONSAVEL'");
        q.ExecSQL();
    };
    auto putEarlierArchive = [&] {
        QFile f(archiveOnDrive());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(earlierArchive);
    };

    struct Form {
        const char* name;
        QString question;
        std::function<TBackupFile&(QWidget*)> job;
        std::function<bool()> show;  // true when the job completed
        QStringList boxesBefore;     // shown before the job runs
        QString done;
    };
    const QList<Form> kinds = {
        {"fmBackup00", "Cancelar o processo de Backup ?",
         [](QWidget* w) -> TBackupFile& { return static_cast<TfmBackup00*>(w)->bkBackup; },
         [&] {
             ShowBackupForm(2009);
             return host.count(kBackupDone) == 1;
         },
         {}, kBackupDone},
        {"fmRestore00", "Cancelar o processo de Restore ?",
         [](QWidget* w) -> TBackupFile& { return static_cast<TfmRestore00*>(w)->bkRestore; },
         [] { return ShowRestoreForm(2009); }, {kConfirmRestore}, kRestoreDone},
    };
    struct Way {
        const char* what;
        std::function<void(QWidget*)> act;
    };
    const QList<Way> ways = {
        {"Cancelar", [](QWidget* f) { gui::click(gui::child(f, "bbCancel")); }},
        {"Esc",
         [](QWidget* f) {
             EXPECT_TRUE(gui::activate(f));
             EXPECT_TRUE(f->isAncestorOf(gui::focused()));
             gui::key(Qt::Key_Escape);
         }},
        {"the close box", [](QWidget* f) { f->close(); }},
    };
    for (const Form& kind : kinds)
        for (const Way& way : ways)
            for (const QString answer : {"mrNo", "mrYes", "before Iniciar"}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + way.what + ", " + answer.toStdString());
                const bool running = answer != "before Iniciar";
                chosen = archiveOnDrive();
                putEarlierArchive();
                changeResponsible();
                const auto before = tableBytes();
                ASSERT_NE(before, backedUp);
                host.texts.clear();
                host.rule = [&](const msg::BoxRequest& r) { return r.text == kind.question ? answer : QString(); };

                bool acted = false;
                FormsScript script;
                script.expect(kind.name, [&](QWidget* w) {
                    if (!running) {
                        way.act(w);
                        return int(forms::mrNone);
                    }
                    TBackupFile& job = kind.job(w);
                    const auto original = job.OnProgress;
                    job.OnProgress = [&, original, w](TBackupFile* s, const QString& f, int p, bool& cont) {
                        original(s, f, p, cont);
                        if (acted || p <= 0 || p >= 100) return;
                        acted = true;
                        way.act(w);
                    };
                    gui::click(gui::child(w, "bbAction"));
                    return int(forms::mrNone);
                });
                const bool completed = kind.show();
                EXPECT_EQ(script.pending(), 0);
                EXPECT_TRUE(script.unexpected().isEmpty());
                EXPECT_EQ(acted, running);

                const bool letRun = answer == "mrNo";
                QStringList boxes;
                if (running) boxes << kind.boxesBefore << kind.question;
                if (letRun) boxes << kind.done;
                EXPECT_EQ(host.texts.join(" | ").toStdString(), boxes.join(" | ").toStdString());
                EXPECT_EQ(completed, letRun);
                const bool backupForm = QString(kind.name) == "fmBackup00";
                EXPECT_EQ(bytesOf(archiveOnDrive()) == earlierArchive, !(backupForm && letRun));
                EXPECT_TRUE(tableBytes() == (!backupForm && letRun ? backedUp : before));
                EXPECT_EQ(QDir(drive.path()).entryList({"*.tmp", "*.TMP"}, QDir::Files | QDir::Hidden), QStringList());
                EXPECT_FALSE(QFileInfo::exists(AppPaths::dataFolder() + "/Work"));
            }
}

TEST_F(BackupForms, DriveNotReadyIsWaitedForAndErrorsAreReported) {
    fillDeclaration(800);
    BoxHost host;
    // The drive reads as not ready twice after the second volume is asked for.
    int notReady = 0;
    SetFreeSpaceProvider([&](const QString&) -> qint64 {
        if (notReady > 0) {
            --notReady;
            return -1;
        }
        return 20'000 + TBackupFile::kMinVolumeSize + 2000;
    });
    host.rule = [&](const msg::BoxRequest& r) -> QString {
        if (r.text == "Insira o volume n° 2") notReady = 2;
        return {};
    };
    ASSERT_TRUE(backup(host));
    EXPECT_EQ(host.count("Unidade nao esta preparada."), 2);
    const int at = int(host.texts.indexOf("Insira o volume n° 2"));
    EXPECT_EQ(host.texts.mid(at + 1, 2), QStringList({"Unidade nao esta preparada.", "Unidade nao esta preparada."}));

    // An archive that cannot be created: the component's error in the form's words.
    host.texts.clear();
    host.rule = {};
    chosen = drive.filePath("sem-pasta/Zuvo2009_backup.bkp");
    TfmBackup00 form(2009);
    start(form, form.bbAction);
    EXPECT_EQ(host.texts,
              QStringList{"Ocorreu um erro durante o processo de backup: [Cannot write to archive]."});
}

// The archive's disk fills during the backup (more room was reported than
// there is): the box says so in the program's words, never as a success.
TEST_F(BackupForms, DiskThatFillsDuringTheBackupIsToldInTheProgramsWords) {
    fillDeclaration(3000);
    SmallDisk disk(drive.filePath("pendrive"), 512 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk here";
    disk.leaveFree(40 * 1024);
    BoxHost host;
    chosen = drive.filePath("pendrive/Zuvo2009_backup.bkp");
    {
        TfmBackup00 form(2009);
        start(form, form.bbAction);
    }
    EXPECT_EQ(host.texts, QStringList{"Não há espaço suficiente no disco para gravar a cópia de segurança \"" +
                                      QDir::toNativeSeparators(chosen) +
                                      "\": a cópia não foi concluída.\nLibere espaço no disco, ou escolha outro disco, "
                                      "e grave a cópia novamente."});
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

// A folder this user may not write into (its rights, a disk protected
// against writing: here a read-only mount, which refuses root too): the
// backup says so naming the folder and what to ask of whoever administers
// the computer, and writes nothing.
TEST_F(BackupForms, AFolderThisUserMayNotWriteIsNamedWithWhatToAskFor) {
    fillDeclaration(30);
    const QString folder = drive.filePath("compartilhada");
    ASSERT_TRUE(QDir().mkpath(folder));
    ReadOnlyMount readOnly(folder);
    if (!readOnly.mounted()) GTEST_SKIP() << "no right to mount here";
    BoxHost host;
    chosen = folder + "/Zuvo2009_backup.bkp";
    {
        TfmBackup00 form(2009);
        start(form, form.bbAction);
    }
    EXPECT_EQ(host.texts, QStringList{"Não é possível gravar a cópia de segurança \"" + QDir::toNativeSeparators(chosen) +
                                      "\": a pasta \"" + QDir::toNativeSeparators(folder) +
                                      "\" não pode ser gravada por este usuário (somente leitura ou sem permissão).\n"
                                      "Peça a quem administra o computador permissão de gravação na pasta "
                                      "compartilhada, ou escolha outra pasta, e grave a cópia novamente."});
    EXPECT_FALSE(QFileInfo::exists(chosen));
}

TEST_F(BackupForms, MainWindowCommandsRunTheFormsModally) {
    fillDeclaration(10);
    BoxHost host;
    FormsScript script;
    auto clickIniciar = [](QWidget* form) {
        gui::clickChild(form, "bbAction");
        return int(forms::mrNone);  // the form closes itself when done
    };
    script.expect("fmBackup00", clickIniciar).expect("fmRestore00", clickIniciar).expect("fmRestore00", clickIniciar);
    chosen = archiveOnDrive();
    ShowBackupForm(2009);
    EXPECT_EQ(host.texts, QStringList{kBackupDone});
    EXPECT_TRUE(ShowRestoreForm(2009));
    EXPECT_EQ(host.texts.last(), kRestoreDone);
    chosen.clear();  // the open dialog cancelled
    EXPECT_FALSE(ShowRestoreForm(2009));
    EXPECT_EQ(script.pending(), 0);
    EXPECT_TRUE(script.unexpected().isEmpty());
}

TEST_F(BackupForms, CancelledSaveDialogWritesNothing) {
    BoxHost host;
    chosen.clear();
    TfmBackup00 form(2009);
    start(form, form.bbAction);
    EXPECT_TRUE(host.texts.isEmpty());
    EXPECT_TRUE(QDir(drive.path()).isEmpty());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

// The save dialog proposes the archive on the diskette when the program has a
// drive A:, else in the user's documents: never in the program's folder,
// whose Dados the copy would go with.
TEST_F(BackupForms, TheArchiveIsProposedOnTheDisketteOrInTheDocumentsNeverBesideTheTables) {
    QTemporaryDir diskette;
    const QString programFolder = QDir(program.path()).absolutePath() + QLatin1Char('/');
    for (const bool disketteDrive : {true, false}) {
        SCOPED_TRACE(disketteDrive ? "with a diskette drive" : "without one");
        if (disketteDrive)
            drives::SetDrive(QLatin1Char('A'), {diskette.path(), drives::DriveType::Removable, drives::kDisketteSize});
        else
            drives::RemoveDrive(QLatin1Char('A'));
        QString folder, file;
        forms::SetFileDialogRunner([&](QFileDialog& d) {
            folder = d.directory().absolutePath();
            file = d.selectedFiles().value(0);
            return QString();
        });
        TfmBackup00 form(2009);
        start(form, form.bbAction);
        EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Zuvo2009_backup.bkp"));
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_FALSE((folder + QLatin1Char('/')).startsWith(programFolder)) << folder.toStdString();
        if (disketteDrive) EXPECT_EQ(folder, QDir(diskette.path()).absolutePath());
    }
    drives::ResetDrives();
}

TEST_F(BackupForms, RefusedArchivesLeaveTheTablesAsTheyWere) {
    fillDeclaration(30);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    const QByteArray good = bytesOf(archiveOnDrive());
    changeDeclaration();
    const auto before = tableBytes();

    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(drive.filePath(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(data);
        return f.fileName();
    };
    // The archive of another year: same layout, title Zuvo2008.
    QByteArray otherYear = good;
    otherYear.replace(4, 8, "Zuvo2008");
    QByteArray damaged = good;
    damaged[good.size() / 2] = char(damaged[good.size() / 2] ^ 0x77);
    damaged[good.size() / 2 + 1] = char(damaged[good.size() / 2 + 1] ^ 0x77);

    struct Case {
        const char* what;
        QString archive;
        QStringList messages;  // after the confirmation
    };
    const QList<Case> cases = {
        {"wrong extension", write("copia.zip", good), {"Extensao inválida de arquivo de backup."}},
        {"missing file", drive.filePath("nada.bkp"), {"Arquivo inexistente."}},
        {"another year", write("outro.bkp", otherYear), {"Esse não é um arquivo de backup ZUVO válido"}},
        {"unreadable header", write("curto.bkp", good.left(6)), {"Esse não é um arquivo de backup ZUVO válido"}},
        {"damaged data", write("danificado.bkp", damaged), {kRestoreError}},
        {"truncated", write("cortado.bkp", good.left(good.size() - 100)), {kRestoreError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.texts.clear();
        EXPECT_FALSE(restore(c.archive));
        EXPECT_EQ(host.texts, QStringList{kConfirmRestore} + c.messages) << host.texts.join(" | ").toStdString();
        EXPECT_EQ(tableBytes(), before);
        EXPECT_FALSE(QFileInfo::exists(AppPaths::dataFolder() + "/Work"));
    }

    // Upper-case BKP restores like lower-case bkp.
    host.texts.clear();
    EXPECT_TRUE(restore(write("MAIUSCULA.BKP", good)));
    EXPECT_EQ(host.texts.last(), kRestoreDone);
}

TEST_F(BackupForms, RestoreIsAllTablesOrNone) {
    fillDeclaration(30);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    changeDeclaration();
    const auto before = tableBytes();

    struct Case {
        const char* what;
        std::function<std::function<void()>()> arrange;  // returns the undo
        QString message;
    };
    const QList<Case> cases = {
        {"a table open in the program",
         [] {
             auto t = std::make_shared<db::Table>(db::Database::forFolder(AppPaths::dataFolder()), "Bd8vinc");
             t->Open();
             return std::function<void()>([t] { t->Close(); });
         },
         "As tabelas da declaração estão em uso."},
        {"a copy that cannot be written",
         [] {
             // The place of the last table's copy is taken by a folder.
             const QString blocker = tablePath("bd8resp.DB") + ".restore-new";
             QDir().mkpath(blocker + "/x");
             return std::function<void()>([blocker] { QDir(blocker).removeRecursively(); });
         },
         "Não foi possível gravar as tabelas restauradas na pasta Dados."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.texts.clear();
        const auto undo = c.arrange();
        EXPECT_FALSE(restore(archiveOnDrive()));
        undo();
        ASSERT_EQ(host.texts.size(), 2);
        EXPECT_TRUE(host.texts[1].startsWith(c.message)) << host.texts[1].toStdString();
        EXPECT_FALSE(host.texts.contains(kRestoreDone));
        EXPECT_EQ(tableBytes(), before);
        for (const QString& f : QDir(AppPaths::dataFolder()).entryList(QDir::Files))
            EXPECT_FALSE(f.contains(".restore-")) << f.toStdString();
    }
}

// Dados as a user may have it: a table file gone, or a folder in a table's
// place. The restore brings every table back and leaves nothing beside them.
TEST_F(BackupForms, RestoreIntoADataFolderWithoutATableFile) {
    fillDeclaration(30);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    const auto backedUp = tableBytes();
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const QList<Case> cases = {
        {"bd8resp.DB missing", [] { ASSERT_TRUE(QFile::remove(tablePath("bd8resp.DB"))); }},
        {"Bd8vinc.DB missing", [] { ASSERT_TRUE(QFile::remove(tablePath("Bd8vinc.DB"))); }},
        {"a folder named Bd8emp.DB",
         [] {
             const QString path = tablePath("Bd8emp.DB");
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QDir().mkpath(path + "/dentro"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        changeDeclaration();
        c.arrange();
        host.texts.clear();
        EXPECT_TRUE(restore(archiveOnDrive()));
        EXPECT_EQ(host.count(kRestoreDone), 1) << host.texts.join(" | ").toStdString();
        EXPECT_EQ(tableBytes(), backedUp);
        for (const QString& f : QDir(AppPaths::dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                       QDir::Hidden))
            EXPECT_FALSE(f.contains(".restore-")) << f.toStdString();
    }
}

TEST_F(BackupForms, CancelledVolumeRequestCopiesNothing) {
    fillDeclaration(1500);
    BoxHost host;
    freeSpace = 20'000 + TBackupFile::kMinVolumeSize + 2000;
    ASSERT_TRUE(backup(host));
    changeDeclaration();
    const auto before = tableBytes();
    host.texts.clear();
    host.rule = [](const msg::BoxRequest& r) -> QString {
        return r.text.startsWith("Insira o volume") ? "mrCancel" : QString();
    };
    EXPECT_FALSE(restore(archiveOnDrive()));
    ASSERT_EQ(host.texts.size(), 2);
    EXPECT_EQ(host.texts[0], kConfirmRestore);
    EXPECT_TRUE(host.texts[1].startsWith("Insira o volume n° 2: o arquivo \"Zuvo2009_backup.002\""));
    EXPECT_EQ(tableBytes(), before);
}

// Tables of the layout before the description columns.
db::TableDef withoutDescriptions(db::TableDef def) {
    def.fields.erase(std::remove_if(def.fields.begin(), def.fields.end(),
                                    [](const db::FieldDef& f) { return f.name.startsWith("Txt"); }),
                     def.fields.end());
    return def;
}

TEST_F(BackupForms, OlderTableLayoutIsUpgradedUnlessNoUpdate) {
    // An archive of older tables, made from a folder of its own.
    QTemporaryDir old;
    const QString oldDados = old.filePath("Dados");
    QDir().mkpath(oldDados);
    {
        db::Database database(oldDados);
        database.createTable(withoutDescriptions(DeclarationTables::BD8Emp()));
        database.createTable(withoutDescriptions(DeclarationTables::BD8Vinc()));
        database.createTable(DeclarationTables::BD8Resp());
        db::Table emp(db::Database::forFolder(oldDados), "Bd8emp");
        emp.Open();
        AppendRow(emp, {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", "12345678000190"},
                        {"NuPrefixoEstabelecimento", "00"}, {"NoRazaoEstabelecimento", "ANTIGA"}});
        emp.Close();
    }
    TBackupFile bk;
    bk.BackupTitle = "Zuvo2009";
    bk.OnError = [](TBackupFile*, int, const QString& e) { ADD_FAILURE() << e.toStdString(); };
    const QString upgraded = drive.filePath("antiga.bkp");
    const QString kept = drive.filePath("Zuvo2009_noupdate.bkp");
    ASSERT_TRUE(bk.Backup(DeclarationTableFiles(oldDados), upgraded));
    ASSERT_TRUE(QFile::copy(upgraded, kept));

    BoxHost host;
    ASSERT_TRUE(restore(upgraded));
    {
        auto database = db::Database::forFolder(AppPaths::dataFolder());
        const db::TableDef emp = database->tableDef("Bd8emp.DB");
        const db::TableDef vinc = database->tableDef("Bd8vinc.DB");
        EXPECT_EQ(emp.fields.size(), 56);
        EXPECT_EQ(vinc.fields.size(), 100);
        EXPECT_EQ(emp.fields[54].name, "TxtCnae");
        EXPECT_EQ(emp.fields[54].width, 200);
        EXPECT_EQ(emp.fields[55].name, "TxtNatJur");
        EXPECT_EQ(vinc.fields[98].name, "TxtSalario");
        EXPECT_EQ(vinc.fields[98].width, 10);
        EXPECT_EQ(vinc.fields[99].name, "TxtNacionalidade");
        EXPECT_EQ(vinc.fields[99].width, 30);
        db::Table t(database, "Bd8emp");
        t.Open();
        EXPECT_EQ(t.FieldByName("NoRazaoEstabelecimento").AsString(), "ANTIGA");
        EXPECT_EQ(t.FieldByName("TxtCnae").AsString(), "");
        t.Edit();
        t.FieldByName("TxtCnae").SetAsString("COMERCIO");
        t.Post();
    }

    ASSERT_TRUE(restore(kept));
    EXPECT_EQ(db::Database::forFolder(AppPaths::dataFolder())->tableDef("Bd8emp.DB").fields.size(), 54);
    EXPECT_EQ(db::Database::forFolder(AppPaths::dataFolder())->tableDef("Bd8vinc.DB").fields.size(), 92);
}

}  // namespace

TEST_F(BackupForms, ArchiveWithADamagedTableOrAForeignFile) {
    fillDeclaration(300);
    const auto backedUp = tableBytes();
    QTemporaryDir original;
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) QFile::copy(tablePath(t), original.filePath(t));
    BoxHost host;
    changeDeclaration();
    const auto before = tableBytes();
    const QString shippedBase = tablePath("TB8BASE.DB");
    const QByteArray shippedBaseBytes = bytesOf(shippedBase);

    // Archives made from a folder of table files put together by each case.
    auto archiveOf = [&](const QString& name, const std::function<void(const QString&)>& arrange) {
        QTemporaryDir source;
        for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"})
            QFile::copy(original.filePath(t), source.filePath(t));
        arrange(source.path());
        TBackupFile bk;
        bk.BackupTitle = "Zuvo2009";
        bk.OnError = [](TBackupFile*, int, const QString& e) { ADD_FAILURE() << e.toStdString(); };
        QStringList files;
        for (const QString& f : QDir(source.path()).entryList(QDir::Files)) files << source.filePath(f);
        EXPECT_TRUE(bk.Backup(files, drive.filePath(name)));
        return drive.filePath(name);
    };
    auto overwritePages = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.seek(4096 * 2);
        f.write(QByteArray(4096 * 2, '\x33'));
    };
    auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    };
    auto foreignTable = [](const QString& path) {
        QFile::remove(path);
        db::Database other(QFileInfo(path).absolutePath());
        db::TableDef def;
        def.fileName = QFileInfo(path).fileName();
        def.fields = {db::textField("Nome", 40)};
        other.createTable(def);
    };

    struct Case {
        const char* what;
        QString archive;
        QString message;  // empty: restored
    };
    const QList<Case> cases = {
        {"damaged contract table",
         archiveOf("paginas.bkp", [&](const QString& d) { overwritePages(d + "/Bd8vinc.DB"); }),
         "A tabela \"Bd8vinc.DB\" da cópia de segurança está danificada"},
        {"establishment table of another layout",
         archiveOf("estranha.bkp", [&](const QString& d) { foreignTable(d + "/Bd8emp.DB"); }),
         "A tabela \"Bd8emp.DB\" da cópia de segurança está danificada"},
        {"responsible table missing",
         archiveOf("sem-resp.bkp", [](const QString& d) { QFile::remove(d + "/bd8resp.DB"); }),
         "A cópia de segurança não traz a tabela \"bd8resp.DB\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.texts.clear();
        EXPECT_FALSE(restore(c.archive));
        ASSERT_EQ(host.texts.size(), 2) << host.texts.join(" | ").toStdString();
        EXPECT_TRUE(host.texts[1].startsWith(c.message)) << host.texts[1].toStdString();
        EXPECT_TRUE(host.texts[1].endsWith("Os dados existentes não foram alterados."));
        EXPECT_EQ(tableBytes(), before);
        EXPECT_FALSE(QFileInfo::exists(AppPaths::dataFolder() + "/Work"));
    }

    // A damaged lookup table carried along is left in the archive.
    host.texts.clear();
    const QString extra = archiveOf("com-extra.bkp", [&](const QString& d) {
        writeFile(d + "/TB8BASE.DB", QByteArray(5000, 'x'));
        writeFile(d + "/leiame.txt", "nada");
    });
    EXPECT_TRUE(restore(extra));
    EXPECT_EQ(host.texts.last(), kRestoreDone);
    EXPECT_EQ(bytesOf(shippedBase), shippedBaseBytes);
    EXPECT_FALSE(QFileInfo::exists(AppPaths::dataFolder() + "/leiame.txt"));
    EXPECT_EQ(tableBytes(), backedUp);
}

// The archive keeps other bytes than it was given: one letter of an
// establishment's name, so that the table in it still opens as the table.
// The read-back finds it; the archive is deleted and the run is not called good.
TEST_F(BackupForms, AnArchiveThatDoesNotReadBackAsWrittenIsDeletedAndNeverCalledGood) {
    fillDeclaration(40);
    const QByteArray name = "ESTABELECIMENTO 98765432000155";
    const auto flipInName = [&](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf(name);
        if (at >= 0) bytes[at + 3] = char(bytes[at + 3] ^ 0x20);
        return at >= 0;
    };
    {
        // Only the byte-for-byte compare can tell: the table itself still matches.
        QTemporaryDir aside;
        const QString copy = aside.filePath("Bd8emp.DB");
        QByteArray bytes = bytesOf(tablePath("Bd8emp.DB"));
        ASSERT_TRUE(flipInName(bytes));
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(CheckTableFile(copy, DeclarationTables::BD8Emp(), true, OlderLayoutMissingColumns(copy)),
                  TableFileState::Matches);
    }
    const auto before = tableBytes();
    int altered = 0;
    fault::SetAlteration([&](const char* what, const QString& path, QByteArray& bytes) {
        if (qstrcmp(what, "archive.write") == 0 && QFileInfo(path).fileName().compare("Bd8emp.DB", Qt::CaseInsensitive) == 0)
            altered += flipInName(bytes);
    });
    BoxHost host;
    const bool good = backup(host);
    fault::SetAlteration({});
    EXPECT_FALSE(good);
    EXPECT_EQ(altered, 1);
    EXPECT_EQ(host.texts.join(" | ").toStdString(),
              ("A cópia de segurança gravada em \"" + QDir::toNativeSeparators(archiveOnDrive()) +
               "\" não pôde ser lida de volta e foi excluída.\nGrave a cópia novamente, se possível em outro disco.")
                  .toStdString());
    EXPECT_EQ(QDir(drive.path()).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString(), "");
    EXPECT_EQ(tableBytes(), before);
}

// A Dados whose establishment table is a sound SQLite file that is not that
// table: the backup names it as damaged in Dados and leaves no archive, on
// one volume and on many.
TEST_F(BackupForms, ATableOfAnotherLayoutInDadosIsToldAsDamagedAndNeverArchived) {
    const QString damaged = "O arquivo \"" + QDir::toNativeSeparators(tablePath("Bd8emp.DB")) +
                            "\" está danificado ou não é a tabela que o LOBRIX espera nesse lugar.\n"
                            "A cópia de segurança não foi gravada: ela não poderia ser restaurada.";
    fillDeclaration(1500);
    const auto sqlOn = [](const QString& path, const char* sql) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
    };
    struct Layout {
        const char* what;
        const char* sql;
    };
    const QList<Layout> layouts = {
        {"another table", "DROP TABLE Bd8emp; CREATE TABLE Clientes (Nome TEXT, Saldo REAL); "
                          "INSERT INTO Clientes VALUES ('A', 1.5)"},
        {"a column less", "ALTER TABLE Bd8emp DROP COLUMN NoRazaoEstabelecimento"},
    };
    struct Volumes {
        const char* what;
        qint64 freeSpace;
    };
    const QList<Volumes> volumes = {{"one volume", 50'000'000},
                                    {"small volumes", 20'000 + TBackupFile::kMinVolumeSize + 2000}};
    const QString emp = tablePath("Bd8emp.DB");
    const QByteArray sound = bytesOf(emp);
    for (const Layout& layout : layouts)
        for (const Volumes& v : volumes) {
            SCOPED_TRACE(std::string(layout.what) + ", " + v.what);
            {
                QFile f(emp);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(sound);
            }
            sqlOn(emp, layout.sql);
            const auto before = tableBytes();
            freeSpace = v.freeSpace;
            BoxHost host;
            EXPECT_FALSE(backup(host));
            EXPECT_EQ(host.texts.join(" | ").toStdString(), damaged.toStdString());
            EXPECT_EQ(QDir(drive.path()).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString(), "");
            EXPECT_EQ(tableBytes(), before);
        }
}

TEST_F(BackupForms, BackupLeavesSideFilesAndJournalsOut) {
    const QString dados = AppPaths::dataFolder();
    for (const char* side : {"Bd8emp.DB-journal", "Bd8vinc.DB.restore-old", "bd8resp.DB.restore-new", "Bd8emp.DB.new"}) {
        QFile f(dados + "/" + side);
        f.open(QIODevice::WriteOnly);
    }
    QStringList names;
    for (const QString& f : DeclarationTableFiles(dados)) names << QFileInfo(f).fileName();
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, (QStringList{"Bd8emp.DB", "bd8resp.DB", "Bd8vinc.DB"}));
}

// Others may write Dados, and the archive goes where others may read it: a
// link (a hard one too) named like a file of the declaration is never
// archived, nor what it leads to; the success box names it. One at a
// table's own name refuses the backup, named.
TEST_F(BackupForms, ALinkAmongTheDeclarationsFilesIsNamedAndNeverArchived) {
    fillDeclaration(4);
    const QString dados = AppPaths::dataFolder();
    VictimFolder victim;
    QTemporaryDir elsewhere;
    const QString table = tablePath("Bd8emp.DB");
    const QString tableElsewhere = elsewhere.filePath("Bd8emp.DB");
    ASSERT_TRUE(QFile::copy(table, tableElsewhere));
    const QString another = elsewhere.filePath("outro");
    {
        QFile f(another);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de outro arquivo");
    }
    const auto leftOut = [](const QString& path) {
        return kBackupDone + "\n" + os::NotOwnEntryPhrase(path) + " Esse item não foi incluído na cópia de segurança.";
    };
    const struct {
        const char* what;
        QString at;
        QString leadsTo;
        bool hard;
        QString box;
    } cases[] = {
        {"a link to a file only its owner may read", dados + "/bd8emp.zz", victim.secret(), false,
         leftOut(dados + "/bd8emp.zz")},
        {"a hard link to a file elsewhere", dados + "/bd8resp.old", another, true, leftOut(dados + "/bd8resp.old")},
        {"a link at a table's name", table, tableElsewhere, false,
         os::NotOwnEntryPhrase(table) + "\nA cópia de segurança não foi gravada."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString kept = c.at + ".kept";
        if (QFileInfo::exists(c.at)) ASSERT_TRUE(QFile::rename(c.at, kept));
        const QByteArray at = QFile::encodeName(c.at), to = QFile::encodeName(c.leadsTo);
        ASSERT_EQ(c.hard ? ::link(to.constData(), at.constData()) : ::symlink(to.constData(), at.constData()), 0);
        QFile::remove(archiveOnDrive());
        BoxHost host;
        backup(host);
        EXPECT_EQ(host.texts.join(" | ").toStdString(), c.box.toStdString());
        ASSERT_EQ(::unlink(at.constData()), 0);
        if (QFileInfo::exists(kept)) ASSERT_TRUE(QFile::rename(kept, c.at));
        const bool archived = c.box.startsWith(kBackupDone);
        ASSERT_EQ(QFileInfo::exists(archiveOnDrive()), archived);
        if (!archived) continue;
        QTemporaryDir back;
        TBackupFile reader;
        ASSERT_TRUE(reader.Restore(archiveOnDrive(), back.path()));
        QStringList names = QDir(back.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names.join(',').toStdString(), "bd8emp.db,bd8resp.db,bd8vinc.db");
    }
    EXPECT_EQ(bytesOf(tableElsewhere), bytesOf(table));
}

// Another copy on the same Dados, as a process of its own, running in a loop
// the jobs that change the two tables together: the contract-type change of
// a whole establishment (all or nothing) and the deletion of a batch of its
// contracts with the recount, the deleted contracts coming back in a job of
// their own. Each job is one transaction over Bd8emp and Bd8vinc, under the
// establishment's marker.
namespace {

const char* const kOtherCopyFolderVar = "LOBRIX_OTHER_COPY_FOLDER";
constexpr int kLoopContracts = 6000;
constexpr int kLoopBatch = 500;
const QString kLoopEstablishment = "12345678000190";

QMap<QString, QString> loopContract(int i, const QString& type) {
    return {{"AnBase", "2009"},
            {"CoCgcCeiEstabelecimento", kLoopEstablishment},
            {"NuPrefixoEstabelecimento", "00"},
            {"CoPisPasepEmpregado", QString::number(10000000000LL + i)},
            {"DaAdmissaoEmpregado", "01032005"},
            {"NoEmpregado", QString("EMPREGADO %1 DA SILVA SAURO %2").arg(i).arg(i * 31 % 97)},
            {"CoVinculo", type},
            {"TxtVinculo", "VINCULO " + type},
            {"VaJaneiroEmpregado", QString::number(100000 + i * 37)},
            {"TxtCBO", QString("OCUPACAO %1").arg(i % 13)}};
}

void fillLoopDeclaration() {
    auto database = db::Database::forFolder(AppPaths::dataFolder());
    db::Table emp(database, "Bd8emp");
    emp.Open();
    AppendRow(emp, {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", kLoopEstablishment},
                    {"NuPrefixoEstabelecimento", "00"}, {"NoRazaoEstabelecimento", "ESTABELECIMENTO"},
                    {"NuVinculosEstabelecimento", QString("%1").arg(kLoopContracts, 6, 10, QChar('0'))}});
    emp.Close();
    db::Table vinc(database, "Bd8vinc");
    vinc.Open();
    db::Transaction t(*database);
    for (int i = 0; i < kLoopContracts; ++i) AppendRow(vinc, loopContract(i, "10"));
    t.commit();
    vinc.Close();
}

void execIn(const std::shared_ptr<db::Database>& database, const QString& sql) {
    db::Query q(database);
    q.SetSQL(sql);
    q.ExecSQL();
}

void setMarkerAndCount(const std::shared_ptr<db::Database>& database, const QString& marker) {
    execIn(database, QString("update Bd8emp set InOpcaoAberta = '%1', NuVinculosEstabelecimento = "
                             "substr('000000' || (select count(*) from Bd8vinc), -6)")
                         .arg(marker));
}

// What the tables hold about the establishment, as one text: its count and
// marker, and the contracts by type.
struct LoopState {
    QString count, marker;
    QMap<QString, int> types;
    int contracts() const {
        int n = 0;
        for (int v : types) n += v;
        return n;
    }
    // Some job's end: the count stored is the contracts there, no job's marker
    // is left, every contract has one type, and a batch is gone or none.
    bool consistent() const {
        return count.toInt() == contracts() && marker.isEmpty() && types.size() == 1 &&
               (contracts() == kLoopContracts || contracts() == kLoopContracts - kLoopBatch);
    }
    std::string describe() const {
        QStringList t;
        for (auto it = types.begin(); it != types.end(); ++it) t << QString("%1 of type %2").arg(it.value()).arg(it.key());
        return QString("count %1, marker '%2', %3").arg(count, marker, t.join(", ")).toStdString();
    }
};

LoopState loopState(const QString& folder) {
    auto database = std::make_shared<db::Database>(folder);
    LoopState s;
    const auto rows = [&](const QString& sql) {
        db::Query q(database);
        q.SetSQL(sql);
        q.Open();
        QList<QStringList> out;
        for (q.First(); !q.Eof(); q.Next()) out << QStringList{q.Fields(0).AsString(), q.Fields(1).AsString()};
        q.Close();
        return out;
    };
    const auto emp = rows("select NuVinculosEstabelecimento, InOpcaoAberta from Bd8emp");
    if (!emp.isEmpty()) {
        s.count = emp.first().value(0);
        s.marker = emp.first().value(1);
    }
    for (const QStringList& r : rows("select CoVinculo, count(*) from Bd8vinc group by CoVinculo"))
        s.types[r.value(0)] = r.value(1).toInt();
    return s;
}

}  // namespace

// The other copy: its jobs, over and over, until it is ended. A job that
// meets a table in use is tried again, as its user would.
TEST(OtherCopyChild, DISABLED_ChangesContractsInALoop) {
    const QByteArray folder = qgetenv(kOtherCopyFolderVar);
    if (folder.isEmpty()) GTEST_SKIP();
    auto database = std::make_shared<db::Database>(QString::fromLocal8Bit(folder));
    QString type = "10";
    for (int round = 0;; ++round) {
        const int first = (round % (kLoopContracts / kLoopBatch)) * kLoopBatch;
        const auto job = [&](const std::function<void()>& work) {
            for (;;) {
                try {
                    db::Transaction t(*database);
                    work();
                    t.commit();
                    return;
                } catch (const db::DbError& e) {
                    if (e.kind() != db::ErrorKind::Busy) throw;
                }
            }
        };
        job([&] {
            const QString next = type == "10" ? "20" : "10";
            setMarkerAndCount(database, "5");
            execIn(database, QString("update Bd8vinc set CoVinculo = '%1', TxtVinculo = 'VINCULO %1'").arg(next));
            setMarkerAndCount(database, "");
            type = next;
        });
        job([&] {
            setMarkerAndCount(database, "4");
            execIn(database, QString("delete from Bd8vinc where CoPisPasepEmpregado >= '%1' and CoPisPasepEmpregado < '%2'")
                                 .arg(10000000000LL + first)
                                 .arg(10000000000LL + first + kLoopBatch));
            setMarkerAndCount(database, "");
        });
        job([&] {
            db::Table vinc(database, "Bd8vinc");
            vinc.Open();
            for (int i = first; i < first + kLoopBatch; ++i) AppendRow(vinc, loopContract(i, type));
            vinc.Close();
            setMarkerAndCount(database, "");
        });
        std::fputs("job\n", stdout);
        std::fflush(stdout);
    }
}

// A backup taken while another copy runs its jobs is one state of the tables
// after some job, never inside one; every backup said to be good restores,
// and to such a state. Many rounds, as the jobs and the copy meet anywhere.
TEST_F(BackupForms, BackupWhileAnotherCopyChangesContractsIsOneJobsStateAndRestores) {
    fillLoopDeclaration();
    ASSERT_TRUE(loopState(AppPaths::dataFolder()).consistent()) << loopState(AppPaths::dataFolder()).describe();
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOtherCopyFolderVar, AppPaths::dataFolder());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    other.setProcessEnvironment(env);
    // The current folder may be a temporary one gone by now.
    other.setWorkingDirectory(program.path());
    other.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OtherCopyChild.DISABLED_ChangesContractsInALoop", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(other.waitForReadyRead(60000)) << "the other copy never finished a job: "
                                               << other.readAllStandardError().toStdString();

    constexpr int kRounds = 20;
    int good = 0;
    QStringList archives, refusals;
    for (int round = 0; round < kRounds; ++round) {
        BoxHost host;
        chosen = archiveOnDrive(QString("Zuvo2009_%1.bkp").arg(round));
        {
            TfmBackup00 form(2009);
            start(form, form.bbAction);
        }
        if (host.count(kBackupDone) != 1) {
            refusals << host.texts.join(" | ");
            // Refused: said so, and no archive is left as if it were one.
            EXPECT_FALSE(QFileInfo::exists(chosen)) << host.texts.join("\n").toStdString();
            continue;
        }
        ++good;
        archives << chosen;
    }
    other.kill();
    other.waitForFinished();
    const int jobs = int(QString::fromLatin1(other.readAllStandardOutput()).count("job\n"));
    EXPECT_GE(jobs, kRounds / 4) << "the other copy hardly worked meanwhile";
    EXPECT_GT(good, kRounds / 2) << "backups refused too often:\n" << refusals.join("\n").toStdString();

    // Every archive said to be good, restored through the form.
    QSet<QString> states;
    for (const QString& archive : std::as_const(archives)) {
        SCOPED_TRACE(archive.toStdString());
        BoxHost host;
        ASSERT_TRUE(restore(archive)) << host.texts.join("\n").toStdString();
        const LoopState s = loopState(AppPaths::dataFolder());
        EXPECT_TRUE(s.consistent()) << s.describe();
        states.insert(QString::fromStdString(s.describe()));
    }
    // The backups met the other copy's jobs at different points.
    EXPECT_GT(states.size(), 1) << jobs << " jobs";
}

namespace {

// The archive the other copy's user restores, in the program folder.
const QString kOtherCopysArchive = "outra-copia.bkp";

// The tables a restore kept, by the set's suffix.
QMap<QString, QByteArray> keptBytes(const QString& suffix) {
    QMap<QString, QByteArray> m;
    for (const char* t : {"Bd8emp.DB", "Bd8vinc.DB", "bd8resp.DB"}) m[t] = bytesOf(tablePath(t) + suffix);
    return m;
}

QString keptNamesText(const QString& suffix) {
    return QStringLiteral("\"Bd8emp.DB%1\", \"Bd8vinc.DB%1\", \"bd8resp.DB%1\"").arg(suffix);
}

}  // namespace

// The other copy: its user restores the archive through the window's run;
// the box that ends it is printed.
TEST(OtherCopyChild, DISABLED_RestoresTheArchive) {
    if (!InOtherCopy()) GTEST_SKIP();
    BoxHost host;
    TfmRestore00 form(2009);
    ASSERT_TRUE(form.RunRestore(AppPaths::programFolder() + kOtherCopysArchive)) << host.texts.join(" | ").toStdString();
    std::printf("\x1e%s\x1e", host.restoreDoneText.toUtf8().constData());
    std::fflush(stdout);
}

// Two restores before any start, one by this copy and one by another: each
// keeps what it replaced under names of its own, which its box gives, so that
// either user can undo his; a start alone then releases both.
TEST_F(BackupForms, TwoRestoresBeforeAnyStartKeepEachWhatItReplaced) {
    fillDeclaration(30);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    const auto first = tableBytes();
    changeDeclaration();
    host.texts.clear();
    ASSERT_TRUE(backup(host, program.path() + kOtherCopysArchive));
    const auto second = tableBytes();

    host.texts.clear();
    ASSERT_TRUE(restore(archiveOnDrive()));
    EXPECT_EQ(tableBytes(), first);
    const OtherCopyRun other = RunOtherCopy("OtherCopyChild.DISABLED_RestoresTheArchive", program.path());
    ASSERT_TRUE(other.passed) << other.output.toStdString();
    EXPECT_EQ(tableBytes(), second);

    EXPECT_EQ(keptBytes(".anterior"), second);
    EXPECT_EQ(keptBytes(".2.anterior"), first);
    EXPECT_TRUE(host.restoreDoneText.contains(", como " + keptNamesText(".anterior") + ", até o próximo início"))
        << host.restoreDoneText.toStdString();
    EXPECT_TRUE(other.output.contains(", como " + keptNamesText(".2.anterior") + ", até o próximo início"))
        << other.output.toStdString();

    {
        NextStart start;
        EXPECT_EQ(start.outcome(), StartOutcome::Started);
    }
    EXPECT_EQ(QDir(AppPaths::dataFolder()).entryList({"*.anterior"}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(tableBytes(), second);
}

namespace {

constexpr int kRestoreRounds = 12;

// The number of the kept set a restore's box names (0 when it names none).
int keptSetNamed(const QString& box) {
    static const QRegularExpression set(R"(Bd8emp\.DB\.(?:(\d+)\.)?anterior)");
    const QRegularExpressionMatch m = set.match(box);
    if (!m.hasMatch()) return 0;
    return m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
}

QString oneLine(QString text) { return text.replace('\n', ' '); }

}  // namespace

// The other copy: in each round, once this copy lets it go, its user
// restores the other archive; what it was told comes back on one line.
TEST(OtherCopyChild, DISABLED_RestoresItsArchiveInRounds) {
    if (!InOtherCopy()) GTEST_SKIP();
    for (int round = 1; round <= kRestoreRounds; ++round) {
        OtherProgramCopy::Say(QString("ready %1").arg(round));
        const QString go = AppPaths::programFolder() + QString("go-%1").arg(round);
        while (!QFileInfo::exists(go)) QThread::usleep(200);
        BoxHost host;
        TfmRestore00 form(2009);
        const bool restored = form.RunRestore(AppPaths::programFolder() + kOtherCopysArchive);
        OtherProgramCopy::Say(QString("round %1 %2 %3")
                                  .arg(round)
                                  .arg(restored ? "restored" : "refused")
                                  .arg(oneLine(restored ? host.restoreDoneText : host.texts.join(" | "))));
    }
}

// Two restores at the same moment, this copy's through its window and
// another copy's of another archive, round after round: each ends with its
// own archive's tables, or is told the tables are in use and changes
// nothing. No start comes between, so the sets of kept tables, numbered in
// the order of the restores, give each state the tables went through: the
// one after each restore must be its archive's.
TEST_F(BackupForms, TwoRestoresAtOnceEachEndWithItsOwnArchiveOrAreToldAndChangeNothing) {
    fillDeclaration(3000);
    BoxHost host;
    ASSERT_TRUE(backup(host));
    const auto mine = tableBytes();
    changeDeclaration();
    {
        // Another declaration of about the same size.
        auto database = db::Database::forFolder(AppPaths::dataFolder());
        db::Table vinc(database, "Bd8vinc");
        vinc.Open();
        db::Transaction t(*database);
        for (int i = 0; i < 2500; ++i)
            AppendRow(vinc, {{"AnBase", "2009"}, {"CoCgcCeiEstabelecimento", "11111111000191"},
                             {"NuPrefixoEstabelecimento", "00"},
                             {"CoPisPasepEmpregado", QString::number(20000000000LL + i * 7919LL)},
                             {"DaAdmissaoEmpregado", "01022006"}, {"NoEmpregado", QString("OUTRO %1").arg(i)}});
        t.commit();
    }
    host.texts.clear();
    ASSERT_TRUE(backup(host, program.path() + kOtherCopysArchive));
    const auto others = tableBytes();
    changeDeclaration();
    const auto before = tableBytes();
    ASSERT_NE(mine, others);

    OtherProgramCopy other("OtherCopyChild.DISABLED_RestoresItsArchiveInRounds", program.path());
    QMap<int, QMap<QString, QByteArray>> archiveOfSet;  // the set each restore kept -> its archive
    int restored = 0, told = 0;
    const QString inUse = "As tabelas da declaração estão em uso.";
    for (int round = 1; round <= kRestoreRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(other.WaitFor(QString("ready %1").arg(round))) << other.Output().toStdString();
        QFile(program.path() + QString("go-%1").arg(round)).open(QIODevice::WriteOnly);
        host.texts.clear();
        host.restoreDoneText.clear();
        if (restore(archiveOnDrive())) {
            ++restored;
            archiveOfSet[keptSetNamed(host.restoreDoneText)] = mine;
        } else {
            ++told;
            // Told the tables are in use, or, when the other's swap was under
            // way at the click, that its restore is not finished (before any
            // question).
            const bool inUseTold = host.texts.size() == 2 && host.texts[1].startsWith(inUse);
            EXPECT_TRUE(inUseTold || host.texts == QStringList{UnfinishedRestoreText()})
                << host.texts.join(" | ").toStdString();
        }
        const QString prefix = QString("round %1 ").arg(round);
        const QString said = other.WaitForLineStarting(prefix);
        ASSERT_FALSE(said.isEmpty()) << other.Output().toStdString();
        if (said.startsWith(prefix + "restored")) {
            ++restored;
            archiveOfSet[keptSetNamed(said)] = others;
        } else {
            ++told;
            EXPECT_TRUE(said.startsWith(prefix + "refused " + inUse)) << said.toStdString();
        }
    }
    ASSERT_TRUE(other.Finished()) << other.Output().toStdString();

    // One set per restore, each named by its own box.
    ASSERT_EQ(archiveOfSet.size(), restored);
    for (int set = 1; set <= restored; ++set) {
        SCOPED_TRACE(set);
        ASSERT_TRUE(archiveOfSet.contains(set));
        // The state each restore replaced, and the one it left: the next
        // restore's kept set, or the tables now after the last one.
        EXPECT_EQ(keptBytes(set == 1 ? ".anterior" : QString(".%1.anterior").arg(set)),
                  set == 1 ? before : archiveOfSet[set - 1]);
        EXPECT_EQ(set == restored ? tableBytes() : keptBytes(QString(".%1.anterior").arg(set + 1)),
                  archiveOfSet[set]);
    }
    EXPECT_EQ(restored + told, 2 * kRestoreRounds);
    EXPECT_GT(restored, 0);
    // No shared extraction folder, and none left by either run.
    EXPECT_FALSE(QFileInfo::exists(AppPaths::dataFolder() + "/Work"));
    QDirIterator runs(AppPaths::dataFolder(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (runs.hasNext()) EXPECT_FALSE(runs.next().contains("restauracao")) << runs.filePath().toStdString();
}
