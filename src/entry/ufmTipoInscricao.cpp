/*
 * Asks which inscription type a declaration uses and writes the answer into the shared
 * NewDeclarationResult string, which callers read once the dialog closes. A radio click sets the
 * string at once: CGC and CNPJ both give "CNPJ", and CEI gives "CEI". Each time the dialog is
 * shown, all three buttons are cleared, but the string keeps its earlier value. OK turns any value
 * other than those two into "CNPJ" and then accepts.
 */
#include "entry/ufmTipoInscricao.h"

#include "platform/ui/Forms.h"
#include "entry/ufmNovaDecl.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfmTipoInscricao* fmTipoInscricao = nullptr;

TfmTipoInscricao::TfmTipoInscricao(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmTipoInscricao"));
    setWindowTitle(QStringLiteral("Tipo de Inscrição"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Identifique o tipo de Inscrição declarado na quadrícula abaixo.")));
    auto* group = new QGroupBox(QStringLiteral("Inscrição"), this);
    auto* g = new QVBoxLayout(group);
    rbCGC = new QRadioButton(QStringLiteral("Inscrição no CGC"), group);
    rbCEI = new QRadioButton(QStringLiteral("Matrícula CEI"), group);
    rbCNPJ = new QRadioButton(QStringLiteral("Inscrição no CNPJ"), group);
    // The object names let each button be found by name.
    const std::pair<QRadioButton*, const char*> buttons[] = {{rbCGC, "rbCGC"}, {rbCEI, "rbCEI"}, {rbCNPJ, "rbCNPJ"}};
    for (const auto& [b, name] : buttons) {
        b->setObjectName(QString::fromLatin1(name));
        g->addWidget(b);
    }
    layout->addWidget(group);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    layout->addWidget(btOK, 0, Qt::AlignHCenter);
    // CGC is stored under the same value as CNPJ.
    connect(rbCGC, &QRadioButton::clicked, this, [] { NewDeclarationResult = QStringLiteral("CNPJ"); });
    connect(rbCNPJ, &QRadioButton::clicked, this, [] { NewDeclarationResult = QStringLiteral("CNPJ"); });
    connect(rbCEI, &QRadioButton::clicked, this, [] { NewDeclarationResult = QStringLiteral("CEI"); });
    connect(btOK, &QPushButton::clicked, this, &TfmTipoInscricao::btOKClick);
    forms::CenterOnActivate(this);
}

void TfmTipoInscricao::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    for (QRadioButton* b : {rbCGC, rbCEI, rbCNPJ}) {
        // An auto-exclusive button cannot be unchecked while it is exclusive, so exclusivity is
        // lifted around setChecked(false).
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    rbCGC->setFocus();
}

void TfmTipoInscricao::btOKClick() {
    // For example, an empty string, or a value left over from elsewhere, becomes "CNPJ".
    if (NewDeclarationResult != QLatin1String("CEI") && NewDeclarationResult != QLatin1String("CNPJ"))
        NewDeclarationResult = QStringLiteral("CNPJ");
    forms::SetModalResult(this, forms::mrOk);
    accept();
}
