/*
 * Builds the legal-nature picker, one-character groups above the natures, from taNatJu, and writes
 * the chosen nature into CoNaturezaJuridica of the establishment.
 */
#include "entry/pickers/ufmTb8NatJu.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

namespace {
THierarchyPicker::Setup legalNatureSetup() {
    THierarchyPicker::Setup s;
    s.caption = QStringLiteral("Relação de Códigos de Natureza Jurídica");
    // A 1-character code is a group (level 0); any longer one is a nature (level 1), the level
    // that can be chosen.
    s.levelOf = [](const QString& code) { return code.size() == 1 ? 0 : 1; };
    s.chosenLevel = 1;
    s.charsCopied = 5;  // the 4-character field keeps the code
    s.enterExpands = THierarchyPicker::EnterExpands::Nothing;
    return s;
}
}  // namespace

TfmTb8NatJu::TfmTb8NatJu(QWidget* parent) : THierarchyPicker(legalNatureSetup(), parent) {
    setObjectName(QStringLiteral("fmTb8NatJu"));
    Target = [] { return &dmEntradaDados->ta8Empresa.FieldByName(QStringLiteral("CoNaturezaJuridica")); };
    FillFromTable(dmLobrix->taNatJu);
}
