/*
 * Builds the municipality picker, states above municipalities, from taMunicipio. It has no Target:
 * SelectMunicipality writes the chosen code into whichever field it is given, using the start-up
 * instance when one exists and a temporary one otherwise.
 */
#include "entry/pickers/ufmTb8Munic.h"

#include "platform/db/DataSet.h"
#include "platform/ui/Forms.h"
#include "shell/UdmLobrix.h"

#include <memory>

TfrmT8Munic* frmT8Munic = nullptr;

namespace {
THierarchyPicker::Setup municipalitySetup() {
    THierarchyPicker::Setup s;
    s.caption = QStringLiteral("Relação de Unidades da Federação");
    // A 2-character code is a state (level 0); every other length is a municipality (level 1), the
    // only level that can be chosen.
    s.levelOf = [](const QString& code) { return code.size() == 2 ? 0 : 1; };
    s.chosenLevel = 1;
    s.charsCopied = 7;
    s.enterExpands = THierarchyPicker::EnterExpands::TopLevelFully;
    return s;
}
}  // namespace

TfrmT8Munic::TfrmT8Munic(QWidget* parent) : THierarchyPicker(municipalitySetup(), parent) {
    setObjectName(QStringLiteral("frmT8Munic"));
    FillFromTable(dmLobrix->taMunicipio);
}

bool TfrmT8Munic::SelectMunicipality(db::Field& field) {
    // The instance of the start-up, or one for this showing when there is none.
    std::unique_ptr<TfrmT8Munic> own;
    TfrmT8Munic* picker = frmT8Munic;
    if (!picker) {
        // The temporary picker lives until the function returns, after its chosen code has been
        // read.
        own = std::make_unique<TfrmT8Munic>();
        picker = own.get();
    }
    // Cleared before the showing, so ChosenCode reports only a choice made during this one and not
    // a code left from an earlier showing.
    picker->ResetChoice();
    picker->OpenOver(field.AsString());
    forms::ShowModal(picker);
    // An empty code means the window closed without a choice; the field keeps its value.
    if (picker->ChosenCode().isEmpty()) return false;
    field.SetAsString(picker->ChosenCode());
    return true;
}
