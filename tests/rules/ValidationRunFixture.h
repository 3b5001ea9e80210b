#pragma once
// The whole-declaration check run as its screens run it, over a data folder
// of the test's own: a host that records what the screen was asked and
// stands for the user at its boxes, the findings read back, and records
// built to be valid but for what a test breaks.
#include "platform/db/Query.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/UdmLobrix.h"
#include "support/Builders.h"
#include "support/DataFolder.h"
#include "support/ValidDeclaration.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace validation_run {

class RecordingHost : public ValidationHost {
public:
    void SetProgress(int position) override { positions.push_back(position); }
    void ProcessEvents() override {
        ++pumps;
        if (onPump) onPump(pumps);
    }
    // Each pass a pass of events, unless the screen lets none through.
    bool EventsDue() const override { return eventsDue; }
    bool AskInterrupt() override {
        ++questions;
        if (onBox) onBox();
        return answerYes;
    }
    void ShowErrorLimit(const QString&) override {
        ++limitBoxes;
        if (onBox) onBox();
    }
    // What the bar said the check waits for (empty: its progress again).
    void ShowWaiting(const QString& text) override { waitings.push_back(text); }

    std::vector<int> positions;
    int pumps = 0;
    int questions = 0;
    int limitBoxes = 0;
    bool answerYes = true;
    bool eventsDue = true;
    std::function<void(int)> onPump;
    std::function<void()> onBox;  // while a box waits for the user
    std::vector<QString> waitings;
    // The passes the check began (each with its bar at 0).
    int passes() const { return int(std::count(positions.begin(), positions.end(), 0)); }
};

struct Finding {
    QString kind, type, result, label, content, inscricao, sequencial, name, pis, use;
    // All it says but its number, which runs on from check to check.
    QString Said() const {
        return QStringList{kind, type, result, label, content, inscricao, name, pis}.join(QLatin1Char('|'));
    }
};

class ValidationRunTest : public ::testing::Test {
protected:
    // Valid records, so that only the run's own findings appear.
    void addEstablishment(const QString& year, const QString& inscricao, const QString& decl, int contracts,
                          int foreigners, const QString& storedCount = QString()) {
        valid::RegisterUnionEntities();
        db::Table emp(dmLobrix->dbZuvo, "Bd8emp.DB");
        emp.Open();
        const valid::Row est = valid::With(
            valid::Establishment(0, contracts),
            {{"AnBase", year}, {"CoCgcCeiEstabelecimento", inscricao}, {"InZuvoNegEstabelecimento", decl},
             {"NuEstrangeirosEstabelec", QString::number(foreigners)},
             {"NuVinculosEstabelecimento", storedCount.isNull() ? QString::number(contracts) : storedCount}});
        valid::Append(emp, est);
        db::Table vinc(dmLobrix->dbZuvo, "Bd8vinc.DB");
        vinc.Open();
        for (int i = 0; i < contracts; ++i) {
            valid::Row c = valid::Contract(est, serial++);
            if (i < foreigners) c = valid::With(c, {{"CoNacionalidade", "20"}, {"AnChegadaEmpregado", "1995"}});
            valid::Append(vinc, c);
        }
    }
    static QString cnpj(int n) { return valid::EstablishmentCnpj(n); }
    // `checked`: the state the check vouches for, when asked.
    ValidationResult run(const QList<EstablishmentKey>* list = nullptr, const QString& filter = QString(),
                         db::FilesState* checked = nullptr) {
        return ValidateDeclaration(host, {.dataFolder = program.dataFolder(),
                                          .establishments = list,
                                          .baseYear = filter,
                                          .checkedState = checked});
    }
    // Contracts broken by another value (the weekly hours "99": one error each).
    static void setContracts(const QString& column, const QString& value, const QStringList& pis) {
        db::Query q(dmLobrix->dbZuvo);
        q.SetSQL(QStringLiteral("update BD8Vinc set %1 = :v where CoPisPasepEmpregado in ('%2')")
                     .arg(column, pis.join(QStringLiteral("','"))));
        q.ParamByName("v").AsString = value;
        q.ExecSQL();
    }
    QList<Finding> findings() {
        QList<Finding> out;
        if (!dmLobrix->dbZuvo->tableExists("te8errwa.db")) return out;
        db::Table t(dmLobrix->dbZuvo, "te8errwa.db");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out << Finding{t.FieldByName("errwar").AsString(),  t.FieldByName("tiporegistro").AsString(),
                           t.FieldByName("retorno").AsString(), t.FieldByName("lbl").AsString(),
                           t.FieldByName("Conteudo").AsString(), t.FieldByName("inscricao").AsString(),
                           t.FieldByName("Sequencial").AsString(), t.FieldByName("noempregado").AsString(),
                           t.FieldByName("copispasep").AsString(), t.FieldByName("usoempresa").AsString()};
        return out;
    }
    QStringList findingsSaid() {
        QStringList said;
        for (const Finding& f : findings()) said << f.Said();
        return said;
    }
    // What a check alone finds on the tables as they stand: its result and findings.
    std::pair<ValidationResult, QStringList> checkAlone() {
        RecordingHost alone;
        const ValidationResult result = ValidateDeclaration(alone, {.dataFolder = program.dataFolder()});
        return {result, findingsSaid()};
    }
    TempProgramWithModules program;
    RecordingHost host;
    int serial = 0;
};

}  // namespace validation_run
