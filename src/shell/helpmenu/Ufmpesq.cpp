/*
 * Shows a two-page survey of 22 questions and stores the answers as one text of codes in the
 * single column of BD8Resp. The constructor builds one masked edit per question through rows_,
 * which ties each edit's exit check to RespostaExit. storeAnswer turns what was typed into a code
 * and writes it into respostas_ at the edit's Tag position. Each show requested by the program
 * clears the edits and loads the first stored row through FormActivate; Ok re-checks every edit,
 * then inserts or updates the row. ShowPesquisa runs the dialog modally and afterwards starts the
 * wizard named in ProximoAssistente.
 */
#include "shell/helpmenu/Ufmpesq.h"

#include "platform/ui/EntryForm.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MaskAdapter.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SilentAbort.h"
#include "shell/UdmLobrix.h"
#include "shell/LobrixCommand.h"
#include "shell/ProgramState.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Points at the dialog only while ShowPesquisa holds it open modally, and is null otherwise.
TfmPesq* fmPesq = nullptr;

namespace {

struct Question {
    const char* label;
    const char* hint;
};

// The order of this table is the order of the codes in the stored text: entry i is answered in
// R[i], and its code sits at character i.
const Question kQuestions[kSurveyQuestions] = {
    {"Presteza", "É esperado que uma resposta não ultrapasse o prazo fornecido pelo DALMOR."},
    {"Cordialidade", "Avaliar o quanto o funcionário do DALMOR foi solícito em atender o seu chamado."},
    {"Conclusividade", "O atendimento prestado levou-o a solução definitiva do seu chamado."},
    {"Conhecimento do serviço", "Avaliar o quanto o funcionário domina os assuntos relativos ao serviço. "},
    {"Confiabilidade nas informações prestadas", "Avaliar o quanto são precisas as informações prestadas."},
    {"Comunicação", "O quanto é clara e objetiva a comunicação do funcionário do DALMOR."},
    {"Assessoramento Técnico", "Esclarecimento de dúvidas técnicas."},
    {"Acesso ao atendimento do DALMOR", "Facilidade de contato."},
    {"Respostas sobre preenchimento da ZUVO",
     "Esclarecimento sobre as informações solicitadas  referentes ao empregador e a cada empregado."},
    {"Respostas sobre instalação do LOBRIX", "Esclarecimentos específicos sobre a instalação do produto."},
    {"Respostas sobre o uso do LOBRIX", "Esclarecimentos específicos sobre a utilização do produto."},
    {"Clareza das mensagens de erro",
     "Ajudam você a identificar o problema ocorrido, de tal forma que possa fazer a correção devida."},
    {"Documentação de orientação no uso do sistema",
     "As explicações de ajuda são claras para oferecer um eficaz entendimento do contexto."},
    {"Facilidade na utilização", "Os comandos são de rápida assimilação."},
    {"Correção dos comandos do sistema", "Grau de confiança de que os comandos são executados corretamente'."},
    {"Providências para correção de erros",
     "Facilidade que você dispõe para resolver sozinho os problemas que surgem durante o uso do sistema."},
    {"Quantidade de opções disponíveis",
     "Avaliação do quanto esta quantidade e casos especiais prejudicam a sua compreensão e uso do sistema."},
    {"Tempo de resposta", "Rapidez na operação do sistema."},
    {"Adequação às necessidades do serviço", "O produto cumpre a finalidade de facilitar a declaração da ZUVO."},
    {"Evolução do sistema corresponde à realidade",
     "As modificações introduzidas no produto estão alinhadas com a tecnologia disponível no mercado."},
    {"Entradas do sistema",
     "Telas para a captação de dados, importação de arquivos e restauração de cópias de segurança."},
    {"Saídas do sistema", "Relatórios, arquivos, mensagens e ajuda do sistema."},
};

// Questions 0 to 10 go on the first tab and 11 to 21 on the second; RespostaExit and BtOkClick
// rely on the same split.
constexpr int kFirstPageQuestions = 11;

// The code for an unanswered question; it also pads short stored texts and fills respostas_ before
// anything is loaded.
const QString kNoAnswer = QStringLiteral("B");

}  // namespace

QString SurveyAnswerCode(const QString& typed) {
    // rightJustified does not truncate, so a three-character input stays three long and falls
    // through to the empty result; "", "0" and "00" all become "00".
    const QString v = typed.trimmed().rightJustified(2, QLatin1Char('0'));
    if (v == QLatin1String("00")) return kNoAnswer;
    if (v == QLatin1String("10")) return QStringLiteral("A");
    if (v == QLatin1String("77")) return QStringLiteral("X");
    // Only "01" to "09" are accepted here, and "05" gives the code "5". Values from "11" to "76"
    // and from "78" to "99" match nothing and give an empty code, which callers treat as a
    // refusal.
    if (v.size() == 2 && v.at(0) == QLatin1Char('0') && v.at(1) >= QLatin1Char('1') && v.at(1) <= QLatin1Char('9'))
        return v.right(1);
    return QString();
}

QString SurveyAnswerText(QChar code) {
    if (code == QLatin1Char('A')) return QStringLiteral("10");
    if (code == QLatin1Char('X')) return QStringLiteral("77");
    // A code of '1' shows as "01"; 'B' matches no branch and shows as an empty edit.
    if (code.isDigit()) return QStringLiteral("0") + code;
    return QString();
}

QString SurveyAnswers(const QString& stored) {
    // The text is cut to 22 characters, then padded with 'B': "5A" becomes "5A" followed by twenty
    // 'B's, and a 30-character text keeps only its first 22.
    return stored.left(kSurveyQuestions).leftJustified(kSurveyQuestions, kNoAnswer.at(0));
}

// rows_ is built from kit_ and pcPesquisa, so both are declared, and therefore created, before it.
TfmPesq::TfmPesq(QWidget* parent)
    : QDialog(parent),
      pcPesquisa(new ui::PageControl(this)),
      tsAtendimento(new QWidget),
      tsLoBrix(new QWidget),
      BtOk(new QPushButton(QStringLiteral("&Ok"), this)),
      BtCancel(new QPushButton(QStringLiteral("&Cancelar"), this)),
      QPesq(TdmLobrix::OpenAlias()),
      kit_(new ui::EntryFormController(this)),
      rows_(kit_, nullptr, pcPesquisa) {
    setObjectName(QStringLiteral("fmPesq"));
    setWindowTitle(QStringLiteral("Pesquisa de Satisfação"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    pcPesquisa->setObjectName(QStringLiteral("pcPesquisa"));
    tsAtendimento->setObjectName(QStringLiteral("tsAtendimento"));
    tsLoBrix->setObjectName(QStringLiteral("tsLoBrix"));
    BtOk->setObjectName(QStringLiteral("BtOk"));
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    pcPesquisa->addTab(tsAtendimento, QStringLiteral("Atendimento"));
    pcPesquisa->addTab(tsLoBrix, QStringLiteral("Lobrix"));

    auto* first = new QGridLayout(tsAtendimento);
    auto* second = new QGridLayout(tsLoBrix);
    // One row per question: its answer on the scale, checked when left.
    for (int i = 0; i < kSurveyQuestions; ++i) {
        const bool onFirst = i < kFirstPageQuestions;
        QWidget* page = onFirst ? tsAtendimento : tsLoBrix;
        QGridLayout* grid = onFirst ? first : second;
        // Second-page questions restart at grid row 0: question index 11 goes in row 0 of that
        // tab.
        const int row = onFirst ? i : i - kFirstPageQuestions;
        auto* label = new QLabel(QString::fromUtf8(kQuestions[i].label), page);
        // R starts as nulls; rows_.Add fills this slot through the pointer passed as .edit, so
        // edit is used only after Add.
        QLineEdit*& edit = R[std::size_t(i)];
        rows_.Add({.name = QStringLiteral("R%1").arg(i + 1), .page = onFirst ? 0 : 1, .mask = "99;0;",
                   .exit = [this, i] {
                       if (!RespostaExit(R[std::size_t(i)])) throw SilentAbort();
                   },
                   .hint = QString::fromUtf8(kQuestions[i].hint), .edit = &edit});
        // Tag is the 1-based position that storeAnswer writes to in respostas_.
        edit->setProperty("Tag", i + 1);
        edit->setFixedWidth(36);
        // The label gets the same tool tip as its edit, so hovering over either one shows it.
        label->setToolTip(edit->toolTip());
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        // The dialog's eventFilter turns arrow and page keys pressed in each edit into focus
        // moves.
        edit->installEventFilter(this);
    }
    // The stretch below the 11 rows keeps them packed at the top of the tab.
    first->setRowStretch(kFirstPageQuestions, 1);
    auto* thanks = new QLabel(QStringLiteral("Obrigado pela Contribuição."), tsLoBrix);
    QFont bold = thanks->font();
    bold.setBold(true);
    thanks->setFont(bold);
    // The thanks line takes row 11 of the second tab, just below its 11 questions, and spans both
    // columns; the stretch goes in row 12.
    second->addWidget(thanks, kSurveyQuestions - kFirstPageQuestions, 0, 1, 2);
    second->setRowStretch(kSurveyQuestions - kFirstPageQuestions + 1, 1);
    for (QGridLayout* grid : {first, second}) {
        grid->setColumnStretch(0, 1);
        grid->setVerticalSpacing(1);
    }

    auto* scale = new QGroupBox(QStringLiteral("Nível de Satisfação"), this);
    scale->setObjectName(QStringLiteral("gbNivel"));
    auto* scaleGrid = new QGridLayout(scale);
    // This is only a legend of the accepted values; SurveyAnswerCode alone decides what is
    // accepted.
    const std::pair<const char*, const char*> levels[] = {
        {"Insatisfatório", "1 - 2"}, {"Fraco", "3 - 4"}, {"Regular", "5 - 6"}, {"Bom", "7 - 8"},
        {"Muito Bom", "9 "},         {"Excelente", "10"}, {"Não se aplica", "77"},
    };
    int column = 0;
    for (const auto& [name, values] : levels) {
        scaleGrid->addWidget(new QLabel(QString::fromUtf8(name), scale), 0, column, Qt::AlignCenter);
        scaleGrid->addWidget(new QLabel(QString::fromUtf8(values), scale), 1, column, Qt::AlignCenter);
        ++column;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    // With auto-default off, Enter inside an answer edit does not click Ok or Cancel.
    for (QPushButton* b : {BtOk, BtCancel}) b->setAutoDefault(false);

    scaleGrid->setVerticalSpacing(0);
    auto* column1 = new QVBoxLayout(this);
    column1->setSpacing(4);
    column1->addWidget(pcPesquisa, 1);
    column1->addWidget(scale);
    column1->addLayout(buttons);
    rows_.ApplyTabOrder();

    kit_->SkipChecksFor(BtCancel);
    kit_->SetCancelButton(BtCancel);
    kit_->AttachPageControl(pcPesquisa);
    // BtOkClick throws SilentAbort when an answer is refused, so it runs inside kit_->RunAction
    // rather than straight from the signal.
    connect(BtOk, &QPushButton::clicked, this, [this] { kit_->RunAction([this] { BtOkClick(); }); });
    connect(BtCancel, &QPushButton::clicked, this, [this] { BtCancelClick(); });

    forms::ScaleForm(this, QSize(640, 470), QSize(850, 520));
    // Every question starts unanswered until FormActivate loads the stored text.
    respostas_ = QString(kSurveyQuestions, kNoAnswer.at(0));
}

void TfmPesq::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored; only a show requested by the program reloads the answers.
    if (!event->spontaneous()) kit_->RunAction([this] { FormActivate(); });
}

void TfmPesq::FormActivate() {
    forms::CenterOnScreen(this);
    pcPesquisa->SetCurrentPage(0);
    // The edits and codes are cleared first, so with no stored row all 22 questions come up
    // unanswered instead of keeping the previous showing's answers.
    Inicializa_Campos();
    QPesq.Close();
    QPesq.SetSQL(QStringLiteral("Select NuRespostaPesquisa from BD8Resp"));
    QPesq.Open();
    // Only the first row is read; when the table has no row, the cleared state stands.
    if (!QPesq.Eof()) LoadSurveyAnswers(QPesq.Fields(0).AsString());
    QPesq.Close();
    R[0]->setFocus(Qt::OtherFocusReason);
}

void TfmPesq::Inicializa_Campos() {
    respostas_ = QString(kSurveyQuestions, kNoAnswer.at(0));
    for (QLineEdit* edit : R) {
        edit->clear();
        edit->setEnabled(true);
    }
}

void TfmPesq::LoadSurveyAnswers(const QString& stored) {
    // A row written before any survey holds an empty text: every question
    // keeps its place, unanswered.
    respostas_ = SurveyAnswers(stored);
    // Each code is shown in its two-digit form: 'A' as "10", 'X' as "77", and 'B' as an empty
    // edit.
    for (int i = 0; i < kSurveyQuestions; ++i) ui::SetEditValue(R[std::size_t(i)], SurveyAnswerText(respostas_.at(i)));
}

bool TfmPesq::storeAnswer(QLineEdit* edit) {
    // Normalizes what the edit shows: "5" becomes "05", and an empty edit becomes "00", which is
    // the answer for no answer.
    const QString typed = ui::EditValue(edit).trimmed().rightJustified(2, QLatin1Char('0'));
    ui::SetEditValue(edit, typed);
    const QString code = SurveyAnswerCode(typed);
    // On a refusal, respostas_ keeps this question's previous code, and focus returns to the edit
    // after the message.
    if (code.isEmpty()) {
        msg::BoxRequest refusal;
        refusal.text = QStringLiteral("Valor Inválido. Consulte régua de valores.");
        refusal.field = ui::FieldCaption(edit);
        msg::ShowBox(refusal);
        ui::FocusBack(edit);
        return false;
    }
    // Tag 1 maps to index 0; the position comes from the edit itself, not from its place in R.
    const int position = edit->property("Tag").toInt();
    respostas_[position - 1] = code.at(0);
    return true;
}

bool TfmPesq::RespostaExit(QLineEdit* edit) {
    if (!storeAnswer(edit)) return false;
    // Leaving the last first-tab question, R[10], with a valid answer turns to the second tab and
    // focuses its first question, unless the focus is headed for Cancel.
    if (edit == R[kFirstPageQuestions - 1] && kit_->ExitTarget() != BtCancel) {
        pcPesquisa->SetCurrentPage(1);
        R[kFirstPageQuestions]->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

bool TfmPesq::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true swallows the key, so the edit never sees it; all other events go on to
        // QDialog.
        if (key == Qt::Key_Down || key == Qt::Key_PageDown) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_PageUp) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmPesq::BtOkClick() {
    // What every edit shows is what is stored, also for an answer typed just
    // before Ok was reached by its shortcut.
    for (QLineEdit* edit : R)
        if (!storeAnswer(edit)) {
            // The first refused edit stops the loop and nothing is written; its tab is shown so
            // that the edit storeAnswer focused is visible.
            pcPesquisa->SetCurrentPage(edit->parentWidget() == tsAtendimento ? 0 : 1);
            throw SilentAbort();
        }
    QPesq.Close();
    QPesq.SetSQL(QStringLiteral("Select * from BD8Resp"));
    QPesq.Open();
    // The code treats BD8Resp as holding at most one row: an empty table gets an insert, and
    // otherwise the update, which has no condition, rewrites the column in every row.
    const bool empty = QPesq.Eof();
    QPesq.Close();
    QPesq.SetSQL(empty ? QStringLiteral("Insert into bd8resp (NuRespostaPesquisa) values (:NuRespostaPesquisa)")
                       : QStringLiteral("update BD8Resp set NuRespostaPesquisa = :NuRespostaPesquisa"));
    QPesq.ParamByName(QStringLiteral("NuRespostaPesquisa")).AsString = respostas_;
    QPesq.ExecSQL();
    // The dialog is closed only after the write; if ExecSQL throws, accept is not reached.
    forms::SetModalResult(this, forms::mrOk);
    accept();
}

void TfmPesq::BtCancelClick() {
    forms::SetModalResult(this, forms::mrCancel);
    reject();
}

void ShowPesquisa() {
    {
        // The form lives on the stack; fmPesq points at it only during the modal run and is
        // cleared before the form is destroyed.
        TfmPesq form(LobrixMainWindow());
        fmPesq = &form;
        forms::ShowModal(&form);
        fmPesq = nullptr;
    }
    // The follow-up wizard runs whether the survey ended with Ok or with Cancel, but only while a
    // main window exists.
    if (!LobrixMainWindow()) return;
    const QString next = Program().ProximoAssistente;
    // The request is cleared before the command runs, so the same request is never taken twice.
    Program().ProximoAssistente.clear();
    // "1" runs Gravar and "2" runs Retif; any other value is dropped.
    if (next == QLatin1String("1")) RunLobrixCommand(LobrixCommand::Gravar);
    else if (next == QLatin1String("2")) RunLobrixCommand(LobrixCommand::Retif);
}
