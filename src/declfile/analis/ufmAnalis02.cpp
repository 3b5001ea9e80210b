/*
 * Shows the final page after a declaration was written, choosing the normal text or the split-run
 * text by the flag passed in. In a normal run it offers the summary, the labels, saving the
 * summary and transmission. In a split run all of these are hidden. The first time the page is
 * shown, it warns when more than one file was generated. When the dialog finishes, the split mode
 * is reset and the analysis tables are removed.
 */
#include "declfile/analis/ufmAnalis02.h"

#include "declfile/analis/AnalisWidgets.h"
#include "declfile/ProgramWriterState.h"
#include "declfile/analis/ufmAnalis00.h"
#include "declfile/gravadecl/ufmGravaDecl04.h"
#include "declfile/transmite/ufmTransmite.h"

#include "platform/AppPaths.h"
#include "platform/ui/MessageService.h"
#include "shell/udmDadosResp.h"
#include "shell/LobrixCommand.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

forms::WizardFrame frame() {
    forms::WizardFrame f;
    f.objectName = QStringLiteral("fmAnalis02");
    // The caption carries the base year, and the cancel button is relabelled Fechar.
    f.caption = QStringLiteral("Assistente para Analisar um arquivo ZUVO") + analis::Year();
    f.picture = fmAnalis00 ? fmAnalis00->Picture()->pixmap().toImage() : WizardPicture();
    f.pictureName = QStringLiteral("imAnalis02");
    f.backName.clear();
    f.nextName.clear();
    f.cancelName = QStringLiteral("bbFechar");
    f.cancelText = QStringLiteral("&Fechar");
    return f;
}

}  // namespace

// splitRun_ is fixed at construction and decides what PageShown shows.
TfmAnalis02::TfmAnalis02(bool splitRun, QWidget* parent) : forms::WizardPage(frame(), parent), splitRun_(splitRun) {
    const QString y = analis::Year();
    meAnaliseOK = analis::Memo(Panel(), "meAnaliseOK",
                       {QStringLiteral("Arquivo gerado com SUCESSO !"), QString(),
                        QStringLiteral("Para entregá-lo, utilize a função \"Transmitir Declaração\" do menu principal. "
                                       "A transmissão é feita pelo programa ZuvoNet") +
                            y + QStringLiteral(", que deve ser obtido nos sítios oficiais da declaração."),
                        QString(),
                        QStringLiteral("Guarde uma cópia de segurança do disquete ou das tabelas do sistema, junto "
                                       "com o relatório e o recibo de entrega, para eventual fiscalização."),
                        QString(),
                        QStringLiteral("As informações declaradas são de responsabilidade do empregador.")});
    meAnaliseOkPartic = analis::Memo(Panel(), "meAnaliseOkPartic",
                             {QStringLiteral("Arquivo particionado com SUCESSO !"), QString(),
                              QStringLiteral("As partes foram gravadas na pasta Transmite. Submeta cada uma delas à "
                                             "função \"Analisador\" e, não havendo erros, transmita-as com a função "
                                             "\"Transmitir Declaração\".")});
    meAnaliseOkPartic->hide();
    lblEtiq = new QLabel(QStringLiteral("Para visualizar e imprimir a Relação dos Estabelecimentos declarados, clicar no "),
                         Panel());
    lblEtiq->setObjectName(QStringLiteral("lblEtiq"));
    lblEtiq->setWordWrap(true);  // the line is wider than the page
    Label1 = new QLabel(QStringLiteral("botão <Visualizar Resumo>."), Panel());
    Label1->setObjectName(QStringLiteral("Label1"));
    bbRelat = analis::Button(Panel(), "bbRelat", "Visualizar &Resumo");
    bbEtiq = analis::Button(Panel(), "bbEtiq", "&Etiqueta");
    btSalvarRelat = analis::Button(Panel(), "btSalvarRelat", "&Salvar Resumo");
    btnTransmite = analis::Button(Panel(), "btnTransmite", "&Transmitir");
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {bbRelat, bbEtiq, btSalvarRelat, btnTransmite}) row->addWidget(b);
    row->addStretch();
    PanelLayout()->addWidget(meAnaliseOK, 1);
    PanelLayout()->addWidget(meAnaliseOkPartic, 1);
    PanelLayout()->addWidget(lblEtiq);
    PanelLayout()->addWidget(Label1);
    PanelLayout()->addLayout(row);

    connect(bbRelat, &QPushButton::clicked, this, [this] { ViewSummaryReport(bbRelat); });
    connect(bbEtiq, &QPushButton::clicked, this, [this] { ViewLabelsReport(bbEtiq); });
    connect(btSalvarRelat, &QPushButton::clicked, this, [this] { SaveSummaryReport(SaveFile, this, btSalvarRelat); });
    connect(btnTransmite, &QPushButton::clicked, this, [this] { btnTransmiteClick(); });
    // Runs however the dialog ends, so the reset and the table removal happen after Fechar and
    // Transmitir alike.
    connect(this, &QDialog::finished, this, [] {
        ModoParticionamento = 0;
        RemoveAnalysisTables(true);
    });
}

// Sets the visible widgets on every show, but gives the file-count warning only on the first show.
void TfmAnalis02::PageShown() {
    const QString y = analis::Year();
    if (splitRun_) {
        setWindowTitle(QStringLiteral("Assistente para Particionar um Arquivo ZUVO") + y);
        meAnaliseOkPartic->show();
        meAnaliseOK->hide();
        // A split run hides even Transmitir, because its text asks for each part to go through the
        // Analisador first.
        for (QWidget* w : std::initializer_list<QWidget*>{bbEtiq, bbRelat, btSalvarRelat, lblEtiq, Label1, btnTransmite})
            w->hide();
    } else {
        meAnaliseOK->show();
        for (QWidget* w : std::initializer_list<QWidget*>{bbEtiq, bbRelat, btSalvarRelat, lblEtiq, Label1}) w->show();
        meAnaliseOkPartic->hide();
    }
    // shownOnce_ keeps the warning from repeating when the page is shown again.
    if (shownOnce_) return;
    shownOnce_ = true;
    const declfile::WriterState state = declfile::WriterStateFromProgram();
    // A count of one or less needs no warning. For example, a count of 3 in a normal run gives
    // "Foram gerados 3 arquivos".
    if (state.QtArquivosGerados <= 1) return;
    const QString n = QString::number(state.QtArquivosGerados);
    // A split run names the Transmite folder under the program folder, written with native
    // separators.
    if (splitRun_)
        msg::ShowWarning(QStringLiteral("A declaração foi particionada em ") + n +
                         QStringLiteral(" arquivos, que se encontram em ") +
                         QDir::toNativeSeparators(AppPaths::programFolder() + QStringLiteral("Transmite/")) +
                         QStringLiteral("\nUtilize a função \"Analisador\" do menu principal para verificar se os "
                                        "registros atendem as especificações constantes na Cartela da ZUVO"));
    else
        msg::ShowWarning(QStringLiteral("Foram gerados ") + n +
                         QStringLiteral(" arquivos. Utilize a função \"Transmitir Declaração\" do menu principal."));
}

// Resets the split mode and finishes the page before handing over the written file. Transmission
// is then started unless AnaliseViaTransmissao is 1.
void TfmAnalis02::btnTransmiteClick() {
    ModoParticionamento = 0;
    Finish(forms::mrCancel);
    HandOverWrittenFile();
    // The main window starts the transmission once it has the focus again.
    if (AnaliseViaTransmissao != 1) RunTransmissionWhenBack();
}

// Does the same reset as the finished handler, before closing.
void TfmAnalis02::bbFecharClick() {
    ModoParticionamento = 0;
    Finish(forms::mrCancel);
}
