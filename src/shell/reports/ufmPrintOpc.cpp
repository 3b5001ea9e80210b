/*
 * Builds the page-range and copies dialog as three spin boxes in a form layout, each accepting 1
 * to 99999.
 */
#include "shell/reports/ufmPrintOpc.h"

#include <QFormLayout>
#include <QSpinBox>

TfmPrintOpc* fmPrintOpc = nullptr;

TfmPrintOpc::TfmPrintOpc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPrintOpc"));
    auto* form = new QFormLayout(this);
    auto spin = [this](const char* name, int minimum) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(minimum, 99999);
        return s;
    };
    edPaginaInicial = spin("edPaginaInicial", 1);
    edPaginaFinal = spin("edPaginaFinal", 1);
    edCopias = spin("edCopias", 1);
    form->addRow(QStringLiteral("Página inicial"), edPaginaInicial);
    form->addRow(QStringLiteral("Página final"), edPaginaFinal);
    form->addRow(QStringLiteral("Cópias"), edCopias);
}

// Clears the global only when it still points at this dialog, so freeing another instance leaves
// it untouched.
TfmPrintOpc::~TfmPrintOpc() {
    if (fmPrintOpc == this) fmPrintOpc = nullptr;
}
