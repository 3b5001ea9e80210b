/*
 * Runs the manual index rebuild. Each entry of kSteps names an index file, the index inside it and
 * the open table that holds it, and bbIniciarClick walks those entries in order. For each entry it
 * closes the table, rebuilds the index through RebuildIndexIn on the main database and reopens
 * lookup tables. The first failure stops the run with a warning. While a run is in progress,
 * running_ makes reject refuse, so Escape and the window's close cannot leave with tables closed.
 */
#include "shell/startup/ufmGeraIndice.h"

#include "platform/ui/Forms.h"
#include "platform/ui/MessageService.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/startup/Ugvertab.h"
#include "shell/udmEntradaDados.h"
#include "shell/ProgramState.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One rebuild. The file and index name select a StartupIndexes definition. The function gives the
// open table to close, and it is called at run time because the data module it reads may not exist
// yet. Progress is the bar value shown after the step.
struct Step {
    const char* indexFile;
    const char* indexName;
    db::Table* (*closed)();   // the table closed before and reopened after; null for none
    bool reopen;              // lookup tables are reopened; the declaration tables stay closed
    int progress;             // 0: the bar stays where it is
};

// Table function for an index that no data module holds open, such as TB8BASE.PX.
db::Table* none() { return nullptr; }

// The file is matched without case and the index name exactly. With no match, the result is a
// definition that carries only the name and no fields.
db::IndexDef indexOf(const QString& indexFile, const QString& indexName) {
    for (const StartupIndex& si : StartupIndexes())
        if (si.indexFile.compare(indexFile, Qt::CaseInsensitive) == 0 && si.index.name == indexName) return si.index;
    return db::IndexDef{indexName, {}, true, false};
}

// A capture-free lambda converts to the Step's function pointer. It yields null while dmLobrix
// does not exist, so nothing is closed then.
#define LOOKUP(member) [] { return dmLobrix ? &dmLobrix->member : nullptr; }

// There are 24 steps. Both TBUF steps close and reopen taUF. The two dmEntradaDados tables are
// closed and left closed. Progress values pass the bar's top of 17: 18 and 19 are clamped to 17,
// so the bar is full from BD8EMP.PX on.
const Step kSteps[] = {
    {"TB8MSG.PX", "Main", LOOKUP(taMensagem), true, 1},
    {"TB8VINC.PX", "Main", LOOKUP(taTpVinc), true, 2},
    {"TB8BASE.PX", "Main", none, false, 3},
    {"TB8CNAE.PX", "Main", LOOKUP(taCNAE), true, 4},
    {"TB8DESL.PX", "Main", LOOKUP(taDesl), true, 5},
    {"TB8INSTR.PX", "Main", LOOKUP(taInstrucao), true, 6},
    {"TB8MUNIC.PX", "Main", LOOKUP(taMunicipio), true, 7},
    {"TB8NACIO.PX", "Main", LOOKUP(taNacionalidade), true, 8},
    {"TB8Raca.PX", "Main", LOOKUP(taRaca), true, 9},
    {"TB8NATJU.PX", "Main", LOOKUP(taNatJu), true, 10},
    {"TB8TPADM.PX", "Main", LOOKUP(taAdmissao), true, 11},
    {"TB8TPSAL.PX", "Main", LOOKUP(taSalario), true, 12},
    {"TBUF.PX", "Main", LOOKUP(taUF), true, 13},
    {"TBUF.XG0", "ISgUf", LOOKUP(taUF), true, 14},
    {"TB8CBO.PX", "Main", LOOKUP(taCBO), true, 15},
    {"BD8VINC.PX", "Main", [] { return dmEntradaDados ? &dmEntradaDados->ta8Empreg : nullptr; }, false, 16},
    {"BD8EMP.PX", "Main", [] { return dmEntradaDados ? &dmEntradaDados->ta8Empresa : nullptr; }, false, 17},
    {"TB8FXCEP.PX", "Main", LOOKUP(taFaixaCEP), true, 18},
    {"TB8Afast.PX", "Main", LOOKUP(TaAfastamento), true, 0},
    {"tbDefi.PX", "Main", LOOKUP(taDeficiente), true, 0},
    {"tbEmpreg.PX", "Main", LOOKUP(tbEmpreg), true, 0},
    {"tbTrab.PX", "Main", LOOKUP(tbTrab), true, 0},
    {"tbSindic.PX", "Main", LOOKUP(tbSindic), true, 0},
    {"PISINDEV.PX", "Main", LOOKUP(tbPisInval), true, 19},
};

#undef LOOKUP

}  // namespace

// Works on the database from TdmLobrix::OpenAlias; the name argument is never read.
bool RebuildTableIndex(const QString& /*databaseName*/, const QString& indexFile, const db::IndexDef& index,
                       QString* inUse) {
    return RebuildIndexIn(*TdmLobrix::OpenAlias(), indexFile, index, inUse);
}

namespace {
// Every other copy of the program on the folder holds the tables open for as
// long as it runs: no damage, and nothing a new installation would mend.
QString tableInUseText(const QString& path) {
    return QStringLiteral("Os índices não podem ser recriados agora: o arquivo \"%1\" está em uso por outra cópia do "
                          "LOBRIX aberta nesta pasta de dados (neste ou em outro computador).\nIsso não indica "
                          "problema nos arquivos.\nFeche todas as outras cópias do LOBRIX que usam esta pasta de dados "
                          "e escolha Indexar Arquivos novamente.")
        .arg(QFileInfo(path).fileName());
}
}  // namespace

// CustomizeWindowHint turns off the default title-bar hints, so only the title hint asked for here
// remains.
TfmGeraIndice::TfmGeraIndice(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fmGeraIndice"));
    setWindowTitle(QStringLiteral("Indexar Arquivos"));

    meDicas = new QPlainTextEdit(this);
    meDicas->setObjectName(QStringLiteral("meDicas"));
    meDicas->setReadOnly(true);
    meDicas->setFrameShape(QFrame::NoFrame);
    meDicas->setPlainText(QStringLiteral(
        "Esta opção deve ser utilizada quando ocorrer interrupções não previstas (queda de \n"
        "força...) que possam comprometer o acesso dos dados pela opção do sistema. \n"
        "Essa opção poderá não ser bem sucedida caso existam arquivos corrompidos, neste \n"
        "caso proceda a restauração de cópia de segurança.\n"
        "\n"
        "Clique no botão <Iniciar> para recriar os índices através dos arquivos de dados da \n"
        "base do sistema."));

    laIndexar = new QLabel(QStringLiteral("Indexando arquivos ..."), this);
    laIndexar->setObjectName(QStringLiteral("laIndexar"));
    laIndexar->setVisible(false);
    prIndexar = new QProgressBar(this);
    prIndexar->setObjectName(QStringLiteral("prIndexar"));
    prIndexar->setRange(0, 17);
    prIndexar->setValue(0);
    prIndexar->setVisible(false);

    bbIniciar = new QPushButton(QStringLiteral("&Iniciar"), this);
    bbIniciar->setObjectName(QStringLiteral("bbIniciar"));
    bbCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    connect(bbIniciar, &QPushButton::clicked, this, &TfmGeraIndice::bbIniciarClick);
    connect(bbCancel, &QPushButton::clicked, this, &TfmGeraIndice::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(meDicas, 1);
    layout->addWidget(laIndexar);
    layout->addWidget(prIndexar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbIniciar);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);

    forms::ScaleForm(this, QSize(472, 262), QSize(630, 350));
    forms::CenterOnActivate(this);
}

// Escape, Cancel and closing the window all end here.
void TfmGeraIndice::reject() {
    if (running_) return;  // no way out while the tables are closed
    QDialog::reject();
}

void TfmGeraIndice::bbIniciarClick() {
    running_ = true;
    completed_ = 0;
    bbCancel->setEnabled(false);
    bbIniciar->setEnabled(false);
    laIndexar->setVisible(true);
    prIndexar->setVisible(true);
    prIndexar->setValue(0);

    const int year = Program().AnoBase;
    bool allDone = true;
    for (const Step& step : kSteps) {
        const QString indexFile = QString::fromLatin1(step.indexFile);
        // Resolved per step. It is null when the step has no table or the data module is absent.
        db::Table* table = step.closed();
        if (table) table->Close();
        // The postcode query of the states reads the table being rebuilt.
        if (dmLobrix && indexFile.startsWith(QLatin1String("TBUF."), Qt::CaseInsensitive)) dmLobrix->qryUfCep.Close();
        QString inUse;
        const bool ok = RebuildTableIndex(QStringLiteral("LOBRIX"), indexFile,
                                          indexOf(indexFile, QString::fromLatin1(step.indexName)), &inUse);
        // The table is reopened before the result is checked, so a lookup table is back open even
        // when this step failed and the loop stops.
        if (table && step.reopen) table->Open();
        if (!ok) {
            // A non-empty inUse means another copy holds the table, and that warning says nothing
            // is damaged. Any other failure asks for a reinstallation naming the base year.
            if (!inUse.isEmpty())
                msg::ShowWarning(tableInUseText(inUse));
            else
                msg::ShowWarning(QStringLiteral("Arquivos com problemas. Reinstale novamente o sistema LOBRIX") +
                                 QString::number(year) + QStringLiteral("."));
            allDone = false;
            // Stops at the first failure, and completed_ keeps the count of steps that succeeded.
            // For example, it is 13 when TBUF.XG0, the fourteenth step, fails.
            break;
        }
        ++completed_;
        if (step.progress > 0) {
            prIndexar->setValue(qMin(step.progress, prIndexar->maximum()));
            // Lets the bar repaint. The disabled buttons and the refusing reject keep these events
            // from starting a second run or closing the dialog.
            QApplication::processEvents();
        }
    }
    if (allDone) {
        prIndexar->setVisible(false);
        laIndexar->setVisible(false);
        msg::ShowWarning(QStringLiteral("Arquivos indexados com sucesso."));
    }
    // Cleared before close; otherwise reject would refuse and the dialog would stay open.
    running_ = false;
    close();
}
