#include "shell/ugListasAssistente.h"

#include "platform/db/Database.h"
#include "platform/db/RowOrder.h"
#include "platform/os/FreedMemory.h"
#include "platform/ui/ProgressHost.h"
#include "shell/EstablishmentHold.h"

#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"
#include "shell/ugFuncoes.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressDialog>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The keys of a check list's lines: the columns every line shares once, and
// each line's own columns packed one after another as UTF-8, in the order
// they were added or, once sorted, in the order of the lines.
// A contract list's keys also make its lines (`order` is the list's order).
class LineKeyRows {
public:
    LineKeyRows(QStringList shared, int own, QChar order) : shared_(std::move(shared)), own_(own), order_(order) {}

    void Reserve(int rows) { ends_.reserve(std::size_t(rows) * std::size_t(own_)); }
    void Add(QByteArrayView value) {
        bytes_.append(value);
        ends_.push_back(quint32(bytes_.size()));
    }
    // Puts the rows in the order of the own columns given, each compared as
    // the engine orders texts, rows alike staying in the order they came, in
    // steps with `between` called after each.
    void SortBy(const QList<int>& columns, const std::function<void()>& between) {
        std::vector<quint32> order(static_cast<std::size_t>(Count()));
        for (std::size_t r = 0; r < order.size(); ++r) order[r] = quint32(r);
        db::SortInSteps(
            order,
            [&](quint32 a, quint32 b) {
                for (const int c : columns)
                    if (const int k = db::CompareAsStored(Stored(a, c), Stored(b, c))) return k < 0;
                return false;
            },
            between);
        lines_ = std::move(order);
    }
    int Count() const { return own_ ? int(ends_.size() / std::size_t(own_)) : 0; }
    const QStringList& Shared() const { return shared_; }
    int Own() const { return own_; }
    // A line's own column.
    QByteArrayView Bytes(int row, int column) const {
        return Stored(lines_.empty() ? quint32(row) : lines_[std::size_t(row)], column);
    }
    QString Text(int row, int column) const { return QString::fromUtf8(Bytes(row, column)); }
    QStringList Key(int row) const {
        if (row < 0 || row >= Count()) return {};
        QStringList key = shared_;
        for (int c = 0; c < own_; ++c) key << Text(row, c);
        return key;
    }
    bool MakesLines() const { return !order_.isNull(); }
    QString Line(int row) const { return EmployeeLine(Text(row, 0), Text(row, 1), Text(row, 2), order_); }

private:
    // A column of a row as added.
    QByteArrayView Stored(quint32 row, int column) const {
        const std::size_t i = std::size_t(row) * own_ + column;
        const quint32 begin = i ? ends_[i - 1] : 0;
        return QByteArrayView(bytes_.constData() + begin, ends_[i] - begin);
    }

    QStringList shared_;
    int own_;
    QChar order_;
    QByteArray bytes_;
    std::vector<quint32> ends_;
    std::vector<quint32> lines_;  // each line's row as added; none: the same
};

namespace {

constexpr int kCollectedWidth = 65;

// Holds a check list's keys as a child of the list; the list's lines and
// the lines collected from it share them.
class LineKeys : public QObject {
public:
    // The list's keys, made afresh for its new lines.
    static LineKeyRows& Renew(QListWidget* list, QStringList shared, int own, QChar order = QChar()) {
        delete Of(list);
        return *(new LineKeys(list, std::make_shared<LineKeyRows>(std::move(shared), own, order)))->rows_;
    }
    // A list filled otherwise keeps none.
    static void Drop(QListWidget* list) { delete Of(list); }
    // None when the list was filled otherwise.
    static LineKeys* Of(const QListWidget* list) {
        for (QObject* child : list->children())
            if (auto* keys = dynamic_cast<LineKeys*>(child)) return keys;
        return nullptr;
    }
    const std::shared_ptr<LineKeyRows>& Rows() const { return rows_; }

private:
    LineKeys(QListWidget* list, std::shared_ptr<LineKeyRows> rows) : QObject(list), rows_(std::move(rows)) {}
    std::shared_ptr<LineKeyRows> rows_;
};

QString field(db::DataSet& ds, const char* name) { return ds.FieldByName(QString::fromLatin1(name)).AsString(); }

// An establishment's line with an empty box and its key, made whole before
// the list takes it: an item made inside the list would have the list search
// all its lines for it.
void addEstablishment(QListWidget* list, const QString& text, const EstablishmentKey& key) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(EstablishmentKey::kItemRole, key.ItemData());
    list->addItem(item);
}

// A contract's line, made from the columns of its key each time it is shown:
// a list of many thousand contracts keeps no text per line, only the line's
// row in the list's keys, whose first three columns make the line. The keys
// are found through the list the line is in, not kept by each line.
class ContractLine : public QListWidgetItem {
public:
    explicit ContractLine(int row) : row_(row) { setFlags(flags() | Qt::ItemIsUserCheckable); }
    QVariant data(int role) const override {
        QVariant set = QListWidgetItem::data(role);  // a text or tick given to the line since
        if (set.isValid()) return set;
        // A line never ticked holds no tick of its own: it reads as unticked.
        if (role == Qt::CheckStateRole) return int(Qt::Unchecked);
        if (role != Qt::DisplayRole && role != Qt::EditRole) return set;
        const QListWidget* list = listWidget();
        const LineKeys* keys = list ? LineKeys::Of(list) : nullptr;
        return keys ? QVariant(keys->Rows()->Line(row_)) : set;
    }
    void setData(int role, const QVariant& value) override {
        // Unticking a line never ticked changes nothing, and keeps no tick.
        if (role == Qt::CheckStateRole && value.toInt() == int(Qt::Unchecked) &&
            !QListWidgetItem::data(role).isValid())
            return;
        QListWidgetItem::setData(role, value);
    }
    // Whether the line is still the one its key makes.
    bool MadeByKey() const { return !QListWidgetItem::data(Qt::DisplayRole).isValid(); }

private:
    int row_;
};

// How far a long fill has come, shown once it has taken half a second.
class FillProgress {
public:
    // The clock starts now, before the rows are read.
    explicit FillProgress(QListWidget* list) : list_(list) { clock_.start(); }
    // The list shows its lines again, laid out once.
    ~FillProgress() {
        if (!hidden_) return;
        list_->show();
        list_->setSizePolicy(policy_);
    }
    void SetTotal(int total) { total_ = total; }
    // Until the progress shows, the screen may still paint (the user's keys
    // and clicks wait for the list): while the rows are read and sorted too.
    void Paint() {
        if (!dialog_) paint_();
    }
    void Step(int done) {
        if (done % 1024 != 0) return;
        if (!dialog_) {
            paint_();
            if (clock_.elapsed() < 500 || total_ - done < 1024) return;
            // A list on show would lay out all its lines anew each time the
            // progress lets the screen paint, in time and memory that grow
            // with the lines: it keeps its place empty until it is filled.
            if (list_->isVisible()) {
                policy_ = list_->sizePolicy();
                QSizePolicy kept = policy_;
                kept.setRetainSizeWhenHidden(true);
                list_->setSizePolicy(kept);
                list_->hide();
                hidden_ = true;
            }
            dialog_ = std::make_unique<QProgressDialog>(
                QStringLiteral("Aguarde, lendo os empregados/servidores do estabelecimento..."), QString(), 0, total_,
                QApplication::activeWindow());
            dialog_->setObjectName(QStringLiteral("fmProgressoLista"));
            dialog_->setWindowModality(Qt::ApplicationModal);
            dialog_->setMinimumDuration(0);
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->show();
        }
        // Modal, it lets the screen paint.
        dialog_->setValue(done);
    }

private:
    QListWidget* list_;
    QSizePolicy policy_;
    bool hidden_ = false;
    int total_ = 0;
    forms::ScreenPaints paint_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace

QString EmployeeLine(const QString& pisPasep, const QString& admissao, const QString& nome, QChar order) {
    if (order == QLatin1Char('0'))
        return FormatPisPasep(pisPasep) + Spaces(2) + FormatDate8(admissao) + Spaces(2) + nome;
    return PadRight(nome, 52) + Spaces(2) + FormatPisPasep(pisPasep) + Spaces(2) + FormatDate8(admissao);
}

void FillEstablishmentCombo(QComboBox* combo, const QString& anoBase, QChar filter) {
    combo->clear();
    db::Query& q = dmLobrix->quBd8Emp;
    q.Close();
    QString sql = QStringLiteral(
        "Select CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento,\n"
        "NoRazaoEstabelecimento, InInscrEstabelecimento\n"
        "from BD8Emp\n"
        "where anBase= :anBase");
    if (filter == QLatin1Char('N')) sql += QStringLiteral("\n and InZuvoNegEstabelecimento = '0'");
    // The original engine gave the rows in key order.
    sql += QStringLiteral("\norder by CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento");
    q.SetSQL(sql);
    q.ParamByName(QStringLiteral("anBase")).AsString = anoBase;
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const EstablishmentKey key{anoBase, field(q, "CoCgcCeiEstabelecimento"), field(q, "NuPrefixoEstabelecimento")};
        combo->addItem(EstablishmentLine(key, field(q, "InInscrEstabelecimento"), field(q, "NoRazaoEstabelecimento")));
        combo->setItemData(combo->count() - 1, key.ItemData(), EstablishmentKey::kItemRole);
    }
}

void FillEstablishmentCheckList(QListWidget* list, const QString& anoBase, QChar filter, QChar order) {
    db::Query& q = dmLobrix->quBd8Emp;
    q.Close();
    QString sql = QStringLiteral(
        "Select CoCgcCeiEstabelecimento, NuPrefixoEstabelecimento, NoRazaoEstabelecimento, inInscrEstabelecimento\n"
        "from BD8Emp\n"
        "where anbase = :anobase");
    if (filter == QLatin1Char('N')) sql += QStringLiteral("\n and inZuvoNegEstabelecimento = '0' ");
    sql += order == QLatin1Char('0') ? QStringLiteral("\n order by CoCgcCeiEstabelecimento,NuPrefixoEstabelecimento")
                                     : QStringLiteral("\n order by NoRazaoEstabelecimento");
    q.SetSQL(sql);
    q.ParamByName(QStringLiteral("anobase")).AsString = anoBase;
    // Opened first: a table it cannot read leaves the lines shown before.
    q.Open();
    list->clear();
    // The lines carry their own keys: the keys of a contract list filled before go.
    LineKeys::Drop(list);
    for (q.First(); !q.Eof(); q.Next()) {
        const EstablishmentKey key{anoBase, field(q, "CoCgcCeiEstabelecimento"), field(q, "NuPrefixoEstabelecimento")};
        const QString line = EstablishmentLine(key, field(q, "InInscrEstabelecimento"), field(q, "NoRazaoEstabelecimento"));
        addEstablishment(list, line, key);
    }
}

void ReadBesideSavingCopies(const std::function<void()>& read) {
    const std::shared_ptr<db::Database> folder = TdmLobrix::OpenAlias();
    struct LongerWait {
        db::Database& folder;
        const int was = folder.BusyWait();
        ~LongerWait() { folder.SetBusyWait(was); }
    } wait{*folder};
    folder->SetBusyWait(std::max(wait.was, 2000));
    read();
}

void RefillEstablishmentCheckList(QListWidget* list, const QString& anoBase, QChar filter, QChar order,
                                  bool tickNew) {
    const QList<EstablishmentKey> ticked = CheckedEstablishments(list);
    QSet<EstablishmentKey> listed;
    for (int i = 0; i < list->count(); ++i) listed.insert(LineEstablishment(list, i));
    const int current = list->currentRow();
    ReadBesideSavingCopies([&] { FillEstablishmentCheckList(list, anoBase, filter, order); });
    const QSignalBlocker quiet(list);  // ticks the user did not give
    for (int i = 0; i < list->count(); ++i) {
        const EstablishmentKey key = LineEstablishment(list, i);
        if (ticked.contains(key) || (tickNew && !listed.contains(key))) list->item(i)->setCheckState(Qt::Checked);
    }
    if (current >= 0 && list->count() > 0) list->setCurrentRow(std::min(current, list->count() - 1));
}

void FillEmployeeCheckList(QListWidget* list, const EstablishmentKey& establishment, QChar order) {
    // The lines of a long list shown before are given back before the new ones come.
    const bool many = list->count() > 10000;
    list->clear();
    if (many) os::ReturnFreedMemory();
    db::Query& q = dmLobrix->quBd8Emp;
    q.Close();
    // The whole key rides beside each line: two contracts may share the
    // PIS/PASEP, the admission date and the name and differ further on.
    const QString where = QStringLiteral(
        "from BD8Vinc\n"
        "where AnBase = :anobase\n"
        "and CoCgcCeiEstabelecimento = :CoCgcCeiEstabelecimento\n"
        "and NuPrefixoEstabelecimento = :NuPrefixoEstabelecimento\n");
    q.ParamByName(QStringLiteral("anobase")).AsString = establishment.year;
    q.ParamByName(QStringLiteral("CoCgcCeiEstabelecimento")).AsString = establishment.inscription;
    q.ParamByName(QStringLiteral("NuPrefixoEstabelecimento")).AsString = establishment.prefix;
    FillProgress progress(list);
    const auto paints = [&progress] { progress.Paint(); };
    // The key's columns after the establishment's, in key order: the first
    // three also make the line.
    const QStringList own = {"CoPisPasepEmpregado", "DaAdmissaoEmpregado", "NoEmpregado", "NuSequencialRegistro",
                             "CoCgcVinculado", "InInscrEstabelecimento", "DaDesligamentoEmpregado", "CoCbo"};
    LineKeyRows& keys = LineKeys::Renew(list, establishment.Fields(), int(own.size()), order);
    q.SetSQL(QStringLiteral("Select count(*) as Lines\n") + where);
    q.Open();
    keys.Reserve(q.FieldByName(QStringLiteral("Lines")).AsString().toInt());
    // The rows go straight into the list's keys, in the order of the table's
    // key, which the PIS/PASEP order is, and are put in name order here rather
    // than by the engine, so that the screen paints while a long list is read
    // and sorted; contracts alike in name, PIS/PASEP and admission stay in the
    // key's order, as the engine's own ORDER BY leaves them.
    q.SetSQL(QStringLiteral("Select ") + own.join(QStringLiteral(", ")) + QLatin1Char('\n') + where +
             QStringLiteral("order by CoPisPasepEmpregado, DaAdmissaoEmpregado, NoEmpregado"));
    const int lines = q.ReadEach(
        [&keys](std::span<const QByteArrayView> row) {
            for (const QByteArrayView value : row) keys.Add(value);
        },
        paints);
    if (order != QLatin1Char('0')) keys.SortBy({2, 0, 1}, paints);
    progress.SetTotal(lines);
    for (int row = 0; row < lines;) {
        // Made whole before the list takes it, like every line.
        list->addItem(new ContractLine(row));
        progress.Step(++row);
    }
    q.Close();
}

CheckedLines::CheckedLines() = default;
CheckedLines::~CheckedLines() = default;

void CheckedLines::clear() {
    keys_.reset();
    rows_.clear();
    texts_.clear();
}

QString CheckedLines::Line(int i) const {
    if (!texts_.isEmpty()) return texts_.at(i);
    return keys_->Line(rows_.at(std::size_t(i))).left(kCollectedWidth);
}

QStringList CheckedLines::Key(int i) const { return keys_ ? keys_->Key(rows_.at(std::size_t(i))) : QStringList(); }

QStringList CheckedLines::SharedKey() const { return keys_ ? keys_->Shared() : QStringList(); }

int CheckedLines::OwnKeyColumns() const { return keys_ ? keys_->Own() : 0; }

QByteArrayView CheckedLines::OwnKeyColumn(int i, int column) const {
    return keys_->Bytes(rows_.at(std::size_t(i)), column);
}

int CollectCheckedLines(QListWidget* list, CheckedLines& lines) {
    lines.clear();
    const LineKeys* holder = LineKeys::Of(list);
    // Lines beyond the keys (added otherwise since) have none.
    const int keyed = holder ? std::min(holder->Rows()->Count(), list->count()) : 0;
    bool madeByKeys = holder && holder->Rows()->MakesLines();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        if (item->checkState() != Qt::Checked) continue;
        if (i >= keyed) {
            // No key to find the row by: such a line is never kept (as before, when its key was empty).
            madeByKeys = false;
        } else if (madeByKeys) {
            const auto* line = dynamic_cast<const ContractLine*>(item);
            madeByKeys = line && line->MadeByKey();
        }
        lines.rows_.push_back(i);
    }
    if (holder) lines.keys_ = holder->Rows();
    // Lines the keys cannot make are kept as their text.
    if (!madeByKeys)
        for (int row : lines.rows_) lines.texts_ << list->item(row)->text().left(kCollectedWidth);
    return lines.size();
}

QList<EstablishmentKey> CheckedEstablishments(const QListWidget* list) {
    QList<EstablishmentKey> keys;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* line = list->item(i);
        if (line->checkState() == Qt::Checked)
            keys << EstablishmentKey::FromItemData(line->data(EstablishmentKey::kItemRole));
    }
    return keys;
}

EstablishmentKey LineEstablishment(QComboBox* combo, int index) {
    return EstablishmentKey::FromItemData(combo->itemData(index, EstablishmentKey::kItemRole));
}

EstablishmentKey LineEstablishment(QListWidget* list, int row) {
    const QListWidgetItem* line = list->item(row);
    return line ? EstablishmentKey::FromItemData(line->data(EstablishmentKey::kItemRole)) : EstablishmentKey();
}

QStringList LineKey(QListWidget* list, int row) {
    const LineKeys* keys = LineKeys::Of(list);
    return keys && row < list->count() ? keys->Rows()->Key(row) : QStringList();
}

quint16 MaxItemLength(QListWidget* list) {
    int longest = 0;
    for (int i = 0; i < list->count(); ++i) longest = qMax(longest, int(list->item(i)->text().size()));
    return quint16(longest);
}

namespace {
void TellInUse(const EstablishmentKey& establishment, db::Table& row) {
    ShowWarningForEstablishment(
        QStringLiteral("Este estabelecimento está em uso por outro usuário ou por outra cópia do LOBRIX, que o tem "
                       "aberto para edição.\nAguarde que o outro usuário termine e tente novamente."),
        establishment.inscription, row.FieldByName(QStringLiteral("NoRazaoEstabelecimento")).AsString(),
        row.FieldByName(QStringLiteral("InInscrEstabelecimento")).AsString(), establishment.prefix);
}
}  // namespace

void ShowEstablishmentInUse(const EstablishmentKey& establishment) {
    db::Table& t = dmEntradaDados->ta8Empresa;
    const bool wasOpen = t.Active();
    if (!wasOpen) t.Open();
    t.FindKey(establishment.Fields());
    TellInUse(establishment, t);
    if (!wasOpen) t.Close();
}

bool RecoverInterruptedOperation(const EstablishmentKey& establishment) {
    db::Table& t = dmEntradaDados->ta8Empresa;
    const bool wasOpen = t.Active();
    if (!wasOpen) t.Open();
    bool usable = true;
    if (t.FindKey(establishment.Fields())) {
        const QString marker = t.FieldByName(QStringLiteral("InOpcaoAberta")).AsString();
        if (EstablishmentHold::HeldElsewhere(t.database().folder(), establishment)) {
            // An edit under way in another copy, not an interrupted one.
            TellInUse(establishment, t);
            usable = false;
        } else if (!marker.isEmpty()) {
            static const QHash<QString, QString> codes = {
                {QStringLiteral("0"), QStringLiteral("0500")}, {QStringLiteral("1"), QStringLiteral("0501")},
                {QStringLiteral("3"), QStringLiteral("0502")}, {QStringLiteral("4"), QStringLiteral("0503")},
                {QStringLiteral("5"), QStringLiteral("0504")},
            };
            const QString code = codes.value(marker);
            if (!code.isEmpty())
                ShowMessageForEstablishment(code, establishment.inscription,
                                            t.FieldByName(QStringLiteral("NoRazaoEstabelecimento")).AsString(),
                                            t.FieldByName(QStringLiteral("InInscrEstabelecimento")).AsString(),
                                            establishment.prefix);
            t.Edit();
            t.FieldByName(QStringLiteral("InOpcaoAberta")).SetAsString(QString());
            t.Post();
        }
    }
    if (!wasOpen) t.Close();
    return usable;
}
