/*
 * Holds what the maintenance wizards share: the page frame built from a name and a set of buttons,
 * lookups in the chosen establishment's ta8Empresa row, the establishment combo and the read-only
 * group that echoes the choice, and the SQL pieces that change one establishment's contracts. A
 * page refills its combo when shown, takes the validated entry on Avançar, and reads the name and
 * shown inscription for the next page. Contract changes bind the establishment once and send the
 * lines' keys through :Chaves as JSON batches. The start functions hide the establishment list,
 * run a wizard's first page modally, then reject the list.
 */
#include "entry/maintenance/MaintenanceWizards.h"

#include "entry/QueryGrid.h"
#include "platform/db/Query.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "rules/ugRegrasIdentificacao.h"
#include "shell/ProgramState.h"
#include "shell/ugFuncoes.h"
#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"
#include "shell/udmDadosResp.h"
#include "shell/udmEntradaDados.h"
#include "entry/maintenance/ufmAltVinculo00.h"
#include "entry/ufmConEstab.h"
#include "entry/maintenance/ufmCopEstab00.h"
#include "entry/maintenance/ufmCopEstabRegras.h"
#include "entry/maintenance/ufmExclMult00.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

// The picture, bevel and panel names take the object name without its first two characters, so
// "fmAltVinculo00" gives "imAltVinculo00", "beAltVinculo00" and "paAltVinculo00Corpo". Without a
// memo name, the memo name stays empty.
forms::WizardFrame MaintenanceFrame(const char* objectName, const QString& caption, std::uint8_t* endFlag,
                                    const MaintenanceButtons& b, const char* memoName) {
    forms::WizardFrame f;
    f.objectName = QString::fromLatin1(objectName);
    f.caption = caption;
    // Every page loads the same picture: the first page's own copy is what the others would take.
    static const QImage picture = WizardPicture();
    f.picture = picture;
    const QString stem = f.objectName.mid(2);
    f.pictureName = QStringLiteral("im") + stem;
    f.bevelName = QStringLiteral("be") + stem;
    f.panelName = QStringLiteral("pa") + stem + QStringLiteral("Corpo");
    f.memoName = memoName ? QString::fromLatin1(memoName) : QString();
    f.backName = QString::fromLatin1(b.back);
    f.nextName = QString::fromLatin1(b.next);
    f.cancelName = QString::fromLatin1(b.cancel);
    f.backText = QString::fromUtf8(b.backText);
    f.nextText = QString::fromUtf8(b.nextText);
    f.cancelText = QString::fromUtf8(b.cancelText);
    // 650 x 380 on wide screens, where the contents grow by 4/3.
    f.design = QSize(488, 285);
    f.wide = QSize(650, 380);
    f.endFlag = endFlag;
    f.closeBox = false;
    return f;
}

namespace {

// A column of the establishment's row; empty when the row is not there.
QString rowColumn(const EstablishmentKey& establishment, const char* column) {
    db::Table& t = dmEntradaDados->ta8Empresa;
    // A closed table is opened only for this lookup and closed again afterwards, so a caller that
    // had it open still finds it open. A key that is not found gives an empty string rather than a
    // column of whatever row the table is on.
    const bool wasOpen = t.Active();
    if (!wasOpen) t.Open();
    const QString value =
        t.FindKey(establishment.Fields()) ? t.FieldByName(QString::fromLatin1(column)).AsString() : QString();
    if (!wasOpen) t.Close();
    return value;
}

}  // namespace

QString EstablishmentName(const EstablishmentKey& establishment) {
    return rowColumn(establishment, "NoRazaoEstabelecimento");
}

QString ShownInscription(const EstablishmentKey& establishment) {
    return FormatInscricao(establishment.inscription, rowColumn(establishment, "InInscrEstabelecimento")).trimmed();
}

bool ChosenEntry(QComboBox* combo, EstablishmentKey& chosen) {
    const int index = combo->currentIndex();
    // Nothing counts as chosen at index -1, which RefillEstablishmentChoice sets, or when the text
    // is empty. A line whose key is empty also returns false, and in each of these cases `chosen`
    // is left as it was.
    if (index < 0 || combo->currentText().isEmpty()) return false;
    const EstablishmentKey key = LineEstablishment(combo, index);
    if (key.IsEmpty()) return false;
    chosen = key;
    return true;
}

QComboBox* AddEstablishmentChoice(forms::WizardPage* page, const char* comboName, QLabel*& paInfo,
                                  const QString& text) {
    // The label and the stretch are added only with a text; without one, the combo sits right
    // above paInfo.
    if (!text.isEmpty()) {
        auto* label = new QLabel(text, page->Panel());
        label->setWordWrap(true);
        page->PanelLayout()->addWidget(label);
    }
    auto* combo = new QComboBox(page->Panel());
    combo->setObjectName(QString::fromLatin1(comboName));
    paInfo = new QLabel(page->Panel());
    paInfo->setObjectName(QStringLiteral("paInfo"));
    paInfo->setAlignment(Qt::AlignCenter);
    page->PanelLayout()->addWidget(combo);
    if (!text.isEmpty()) page->PanelLayout()->addStretch();
    page->PanelLayout()->addWidget(paInfo);
    QObject::connect(combo, &QComboBox::currentTextChanged, combo, &QWidget::setToolTip);
    return combo;
}

// Each showing makes the user choose again for the program's current base year, and the returned
// year is what the caller stores.
QString RefillEstablishmentChoice(QComboBox* combo, QLabel* paInfo) {
    const QString anoBase = QString::number(Program().AnoBase);
    paInfo->setText(QStringLiteral("Informações do Ano-Base ") + anoBase);
    // Only the declarations with employees.
    FillEstablishmentCombo(combo, anoBase, QLatin1Char('N'));
    combo->setCurrentIndex(-1);
    combo->setFocus();
    return anoBase;
}

// Nothing chosen gives message 1301. Otherwise the shown inscription, with its mask removed and
// padded on the left with zeros to 14 characters, goes through CheckInscription. Only 0050, 0051
// and 0052 let the wizard go on; any other code is shown as a message and false is returned.
// `code` is set in both of these cases.
bool TakeValidEstablishment(QComboBox* combo, EstablishmentKey& chosen, QString& code) {
    if (!ChosenEntry(combo, chosen)) {
        ShowMessageByCode(QStringLiteral("1301"));
        return false;
    }
    // The inscription the wizards work with: the shown one without its mask.
    code = CheckInscription(PadLeftZeros(StripMaskChars(ShownInscription(chosen)), 14));
    if (code == QLatin1String("0050") || code == QLatin1String("0051") || code == QLatin1String("0052")) return true;
    ShowMessageByCode(code);
    return false;
}

// The three boxes are read-only and take no focus. They come back empty through the reference
// parameters, for the caller to fill.
QGroupBox* SelectedEstablishmentGroup(QWidget* parent, QLineEdit*& inscricao, const char* inscricaoName,
                                      const char* inscricaoLabel, QLineEdit*& prefixo, const char* prefixoName,
                                      QLineEdit*& nome, const char* nomeName, const char* nomeLabel) {
    auto* group = new QGroupBox(QStringLiteral("Estabelecimento selecionado "), parent);
    auto* form = new QFormLayout(group);
    // Each caption above its box: the long ones would leave the boxes a few characters wide.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(2);
    auto box = [&](const char* name, const char* label) {
        auto* e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        ui::ShowFromStart(e);
        e->setFocusPolicy(Qt::NoFocus);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    inscricao = box(inscricaoName, inscricaoLabel);
    prefixo = box(prefixoName, "Prefixo");
    nome = box(nomeName, nomeLabel);
    return group;
}

int CountEstablishmentContracts(const EstablishmentKey& establishment) {
    return dmEntradaDados->CountContracts(establishment);
}

void SetOperationMarker(const EstablishmentKey& establishment, const QString& marker) {
    db::Query q(TdmLobrix::OpenAlias());
    q.SetSQL(QStringLiteral("update BD8Emp set InOpcaoAberta = :InOpcaoAberta where AnBase = :AnBase and "
                            "CoCgcCeiEstabelecimento = :CoCgcCeiEstabelecimento and "
                            "NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento"));
    q.ParamByName(QStringLiteral("InOpcaoAberta")).AsString = marker;
    q.ParamByName(QStringLiteral("AnBase")).AsString = establishment.year;
    q.ParamByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString = establishment.inscription;
    q.ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = establishment.prefix;
    q.ExecSQL();
}

// The three establishment columns are bound by name. The key's columns from the fourth on are
// compared, as one row value, with the same positions picked from each JSON array in :Chaves. With
// an eleven-column key, that is key[3] to key[10] against '$[0]' to '$[7]', so each line's array
// holds eight values in key order.
QString ContractKeysCondition() {
    const QStringList key = DeclarationTables::ContractKey();
    QStringList rest, picks;
    for (int i = 3; i < key.size(); ++i) {
        rest << key[i];
        picks << QStringLiteral("json_extract(value, '$[%1]')").arg(i - 3);
    }
    return QStringLiteral("AnBase = :AnBase and CoCgcCeiEstabelecimento = :CoCgcCeiEstabelecimento and "
                          "NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento and (%1) in (select %2 from "
                          "json_each(:Chaves))")
        .arg(rest.join(QStringLiteral(", ")), picks.join(QStringLiteral(", ")));
}

namespace {

// Lines per statement: a batch's text stays near 150 KB.
constexpr int kKeysPerStatement = 1000;

void appendJsonString(QByteArray& out, QByteArrayView utf8) {
    out += '"';
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[(c >> 4) & 0xF];
            out += "0123456789abcdef"[c & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

// Returns 0 without running anything when there are no lines, or when the shared key and each
// line's own columns do not add up to the whole contract key. Otherwise :Chaves is rebound for
// each batch of up to 1000 lines and the changed rows are summed: 2500 lines run three statements,
// of 1000, 1000 and 500 lines.
int ExecForContractKeys(db::Query& query, const EstablishmentKey& establishment, const CheckedLines& lines) {
    const int own = lines.OwnKeyColumns();
    if (lines.isEmpty() || lines.SharedKey().size() + own != DeclarationTables::ContractKey().size()) return 0;
    query.ParamByName(QStringLiteral("AnBase")).AsString = establishment.year;
    query.ParamByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString = establishment.inscription;
    query.ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = establishment.prefix;
    db::Param& keys = query.ParamByName(QStringLiteral("Chaves"));
    int changed = 0;
    QByteArray batch;
    for (int first = 0; first < lines.size(); first += kKeysPerStatement) {
        const int end = std::min(lines.size(), first + kKeysPerStatement);
        batch.clear();
        batch += '[';
        for (int i = first; i < end; ++i) {
            // Commas go only between lines, so two lines of two columns give
            // [["a","b"],["c","d"]].
            batch += i > first ? ",[" : "[";
            for (int c = 0; c < own; ++c) {
                if (c) batch += ',';
                appendJsonString(batch, lines.OwnKeyColumn(i, c));
            }
            batch += ']';
        }
        batch += ']';
        keys.AsString = QString::fromUtf8(batch);
        query.ExecSQL();
        changed += query.RowsAffected();
    }
    return changed;
}

QString ChangedSinceChosenText() {
    return QStringLiteral("foram alterados, transferidos ou excluídos por outro usuário ou por outra cópia do LOBRIX "
                          "depois de escolhidos aqui");
}

namespace {

// The first page lives in the inner block, so it is destroyed before the list is given mrCancel
// and rejected. With a null list, only the wizard runs.
template <typename First>
void runWizard(TfmConEstab* list) {
    if (list) list->hide();
    {
        First first;
        forms::ShowModal(&first);
    }
    if (list) {
        forms::SetModalResult(list, forms::mrCancel);
        list->reject();
    }
}

}  // namespace

void StartMultiDeleteWizard(TfmConEstab* list) { runWizard<TfmExclMult00>(list); }

// The rules object is declared before the first page, so it outlives the page's destruction. It is
// published through fmCopEstabRegras while the wizard runs, and the global is reset before the
// block ends and destroys the object.
void StartTransferWizard(TfmConEstab* list) {
    if (list) list->hide();
    {
        TfmCopEstabRegras rules;
        fmCopEstabRegras = &rules;
        TfmCopEstab00 first;
        forms::ShowModal(&first);
        fmCopEstabRegras = nullptr;
    }
    if (list) {
        forms::SetModalResult(list, forms::mrCancel);
        list->reject();
    }
}

void StartContractTypeWizard(TfmConEstab* list) { runWizard<TfmAltVinculo00>(list); }

// Each action belongs to the list. The lambda copies the list and the entry's start function,
// since the entries array is gone once this returns.
void InstallMaintenanceWizards(TfmConEstab* list) {
    struct Entry {
        const char* name;
        const char* text;
        QKeySequence keys;
        void (*start)(TfmConEstab*);
    };
    const Entry entries[] = {
        {"acTransferir", "&Transferir empregados para outra inscrição...", QKeySequence(Qt::ALT | Qt::Key_F3),
         StartTransferWizard},
        {"acExcluirVarios", "&Excluir vários empregados...", QKeySequence(Qt::ALT | Qt::Key_F4),
         StartMultiDeleteWizard},
        {"acAlterarVinculo", "&Alterar código de vínculo de todos os empregados...",
         QKeySequence(Qt::ALT | Qt::Key_F5), StartContractTypeWizard},
    };
    QWidget* grid = list->DBGridEstab;
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const Entry& e : entries) {
        auto* action = new QAction(QString::fromUtf8(e.text), list);
        action->setObjectName(QString::fromLatin1(e.name));
        action->setShortcut(e.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        auto start = e.start;
        QObject::connect(action, &QAction::triggered, list, [list, start] { start(list); });
        // On the grid for its menu; its shortcut works anywhere in the list's window.
        grid->addAction(action);
    }
}
