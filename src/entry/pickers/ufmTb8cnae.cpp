/*
 * Builds the activity picker, 2-character sections above 7-character activities, from taCNAE, and
 * writes the chosen activity into CoCnae2 of the establishment.
 */
#include "entry/pickers/ufmTb8cnae.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

TfmTb8Cnae* fmTb8Cnae = nullptr;

namespace {
THierarchyPicker::Setup activitySetup() {
    THierarchyPicker::Setup s;
    s.caption = QStringLiteral("Relação de Atividades Econômicas ( CNAE )");
    // A 2-character code is a section (level 0); every other length is an activity (level 1), the
    // only level that can be chosen.
    s.levelOf = [](const QString& code) { return code.size() == 2 ? 0 : 1; };
    s.chosenLevel = 1;
    s.charsCopied = 7;
    // Set here and in none of the other hierarchy setups.
    s.sortByText = true;
    s.enterExpands = THierarchyPicker::EnterExpands::TopLevelFully;
    return s;
}
}  // namespace

TfmTb8Cnae::TfmTb8Cnae(QWidget* parent) : THierarchyPicker(activitySetup(), parent) {
    setObjectName(QStringLiteral("fmTb8Cnae"));
    Target = [] { return &dmEntradaDados->ta8Empresa.FieldByName(QStringLiteral("CoCnae2")); };
    FillFromTable(dmLobrix->taCNAE);
}
