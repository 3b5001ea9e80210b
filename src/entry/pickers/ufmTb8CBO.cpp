/*
 * Builds the occupation picker as a four-level tree from taCBO, the level of each row set by its
 * code's length, and writes the chosen occupation into CoCbo.
 */
#include "entry/pickers/ufmTb8CBO.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

TfmTb8CBO* fmTb8CBO = nullptr;

namespace {
THierarchyPicker::Setup occupationSetup() {
    THierarchyPicker::Setup s;
    s.caption = QStringLiteral("Relação dos Códigos de Ocupação ( CBO )");
    // For example "01" is level 0, "012" level 1, "0123" level 2; every other length, a
    // 6-character occupation included, is level 3, the level that can be chosen.
    s.levelOf = [](const QString& code) {
        switch (code.size()) {
        case 2: return 0;
        case 3: return 1;
        case 4: return 2;
        default: return 3;
        }
    };
    s.chosenLevel = 3;
    s.charsCopied = 6;
    s.enterExpands = THierarchyPicker::EnterExpands::OccupationLevels;
    return s;
}
}  // namespace

TfmTb8CBO::TfmTb8CBO(QWidget* parent) : THierarchyPicker(occupationSetup(), parent) {
    setObjectName(QStringLiteral("fmTb8CBO"));
    Target = [] { return &dmEntradaDados->ta8Empreg.FieldByName(QStringLiteral("CoCbo")); };
    FillFromTable(dmLobrix->taCBO);
}
