#include "declfile/WorkingTables.h"

#include "platform/db/Database.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QHash>

namespace declfile {

namespace {

// The lock is a file of its own beside the tables: a hold on a working
// table's file would keep this copy's own datasets from opening it.
const QString kLockName = QStringLiteral("te8-trabalho");

QHash<QString, std::weak_ptr<WorkingTablesHold>>& heldHere() {
    static QHash<QString, std::weak_ptr<WorkingTablesHold>> held;
    return held;
}

}  // namespace

WorkingTablesHold::WorkingTablesHold(const QString& folder, std::unique_ptr<db::TableLock> lock)
    : folder_(folder), lock_(std::move(lock)) {}

WorkingTablesHold::~WorkingTablesHold() { heldHere().remove(folder_); }

std::shared_ptr<WorkingTablesHold> WorkingTablesHold::Take(const QString& dataFolder) {
    const QString folder = QDir(dataFolder).absolutePath();
    if (auto held = heldHere().value(folder).lock()) return held;
    std::unique_ptr<db::TableLock> lock;
    try {
        lock = std::make_unique<db::TableLock>(QDir(folder).filePath(kLockName), true);
    } catch (const db::DbError& e) {
        // A folder where no lock can be made takes no table either: the run
        // meets that itself, and says so.
        if (!e.noWriteAccess()) {
            msg::ShowWarning(e.toldText().isEmpty() ? WorkingTablesInUseText() : e.toldText());
            return nullptr;
        }
    }
    std::shared_ptr<WorkingTablesHold> hold(new WorkingTablesHold(folder, std::move(lock)));
    heldHere().insert(folder, hold);
    return hold;
}

QString WorkingTablesInUseText() {
    return QStringLiteral("As tabelas de trabalho da pasta Dados estão em uso por outro usuário ou por outra cópia do "
                          "LOBRIX, que está analisando, importando, consultando ou retificando uma declaração.\n"
                          "A operação não foi concluída.\n"
                          "Aguarde que o outro usuário termine e tente novamente.");
}

}  // namespace declfile
