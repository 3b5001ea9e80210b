/*
 * The writing wizard's first page, plus helpers that every page of the writing and amendment
 * wizards shares. The constructor creates dmDadosResp through firstFrame before the WizardPage
 * base is built, and the destructor frees it. All later pages take their caption, picture,
 * geometry, base year and establishments query from that module. Next loads the base year's
 * establishments into quEmpresas and, when there are any, opens the establishments page with an
 * empty selection.
 */
#include "declfile/gravadecl/ufmGravaDecl00.h"

#include "declfile/gravadecl/ufmGravaDecl02.h"

#include "platform/ui/Forms.h"
#include "shell/ProgramState.h"
#include "shell/udmDadosResp.h"
#include "shell/ugFuncoes.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points to that page;
// the later pages reach ChosenEstablishments and Choice through it.
TfmGravaDecl00* fmGravaDecl00 = nullptr;

forms::WizardFrame GravaDeclFrame(const QString& objectName, const QString& memoName) {
    forms::WizardFrame f;
    f.objectName = objectName;
    f.memoName = memoName;
    // Without a data module, the caption, picture and end flag keep the WizardFrame defaults.
    if (dmDadosResp) {
        f.caption = dmDadosResp->TituloAssistente;
        f.picture = dmDadosResp->FiguraAssistente;
        f.endFlag = &dmDadosResp->EncerrarAssistente;
    }
    // mid(2) drops the two-letter prefix: "fmGravaDecl01" gives "imGravaDecl01", "beGravaDecl01"
    // and "paGravaDecl01".
    f.pictureName = QStringLiteral("im") + objectName.mid(2);
    f.bevelName = QStringLiteral("be") + objectName.mid(2);
    f.panelName = QStringLiteral("pa") + objectName.mid(2);
    return f;
}

QPushButton* GravaDeclButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

namespace {

// The first page makes the data module before its frame is built.
forms::WizardFrame firstFrame() {
    // This runs inside the base-class initializer, so the module exists before GravaDeclFrame
    // reads it; an existing module is kept and only its caption is reset.
    if (!dmDadosResp) dmDadosResp = new TdmDadosResp();
    dmDadosResp->TituloAssistente = QStringLiteral("Assistente para Gravação");
    return GravaDeclFrame(QStringLiteral("fmGravaDecl00"), QStringLiteral("meDecl00"));
}

}  // namespace

TfmGravaDecl00::TfmGravaDecl00(QWidget* parent) : forms::WizardPage(firstFrame(), parent) {
    fmGravaDecl00 = this;
    SetMemoLines({QString(), QStringLiteral("Este assistente vai auxiliá-lo na Gravação da Declaração Zuvo.")});
    lblAno = AddYearLabel(this);
    BackButton()->setEnabled(false);
    // The later pages apply the geometry stored here with ApplyGeometry and reuse this window
    // title.
    pGuardaPosicao();
}

TfmGravaDecl00::~TfmGravaDecl00() {
    if (fmGravaDecl00 == this) fmGravaDecl00 = nullptr;
    // After this, dmDadosResp is null for any code that still reads it.
    FreeWizardModule();
}

QLabel* AddYearLabel(forms::WizardPage* page) {
    auto* label = new QLabel(QStringLiteral("Declaração Ano-Base ") + QString::number(Program().AnoBase),
                             page->Panel());
    label->setObjectName(QStringLiteral("lblAno"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    page->PanelLayout()->addWidget(label);
    return label;
}

void FreeWizardModule() {
    // A second call does nothing.
    if (!dmDadosResp) return;
    dmDadosResp->quEmpresas.Close();
    delete dmDadosResp;
    dmDadosResp = nullptr;
}

void TfmGravaDecl00::pGuardaPosicao() {
    StoreGeometry(dmDadosResp->GeometriaAssistente);
    dmDadosResp->TituloAssistente = windowTitle();
}

void TfmGravaDecl00::PageShown() {
    setWindowTitle(dmDadosResp->TituloAssistente);
    NextButton()->setFocus();
}

void ReadWizardEstablishments() {
    db::Query& q = dmDadosResp->quEmpresas;
    q.Close();
    q.SetSQL(QStringLiteral("SELECT *\nFROM BD8Emp\nWHERE Anbase = :AnBase\n"
                            "ORDER BY CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento"));
    // The year is passed as text: OpenWizardEstablishments stores it with QString::number.
    q.ParamByName(QStringLiteral("AnBase")).AsString = dmDadosResp->AnoBaseAssistente;
    q.Open();
}

bool OpenWizardEstablishments(QWidget* cancelButton) {
    dmDadosResp->AnoBaseAssistente = QString::number(Program().AnoBase);
    ReadWizardEstablishments();
    db::Query& q = dmDadosResp->quEmpresas;
    // Eof straight after Open means the base year has no establishments.
    if (!q.Eof()) return true;
    ShowMessageByCode(QStringLiteral("1700"));
    if (cancelButton) cancelButton->setFocus();
    return false;
}

void TfmGravaDecl00::bbAvancarClick() {
    if (!OpenWizardEstablishments(CancelButton())) return;
    // The establishments page fills the selection again before the check reads it.
    ChosenEstablishments.clear();
    GoNext(std::make_unique<TfmGravaDecl02>());
}

void ShowGravaDecl(QWidget* parent) {
    auto* page = new TfmGravaDecl00(parent);
    forms::ShowModal(page);
    // The destructor of the first page frees the wizard's data module.
    delete page;
}
