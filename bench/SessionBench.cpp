// A whole session over one establishment of 200,000 contracts with varied
// names, in one process as a user has it: the employee list opened and
// closed, a contract opened from it, the multi-delete and the transfer
// wizards' contract lists, the whole-declaration check, the writer and the
// consultation of the file written (its analysis, the contract list and its
// re-sort by name). After each step: its time, how long the event loop was
// kept from running (a repaint waits that long), the memory the process
// holds and its peak so far. Targets on two cores: the peak under 150 MB;
// each list painted within 1 s, no repaint kept waiting over 0.3 s while a
// list opens. (The writer runs here without a window and lets no event
// through: its line gives its time, not a wait the user sees.)
// Run pinned: taskset -c 0,1 SessionBench [--contracts N]
#include "BenchSupport.h"
#include "OneEstablishment.h"
#include "DeclarationFileBench.h"
#include "declfile/consulta/ufmConsulta01.h"
#include "declfile/consulta/ufmConsulta02.h"
#include "declfile/consulta/ufmConsulta03.h"
#include "declfile/consulta/ufmConsulta04.h"
#include "declfile/consulta/ufmConsulta05.h"
#include "declfile/consulta/ufmConsultaDisquete.h"
#include "declfile/ugAnaliseEstrutura.h"
#include "entry/QueryGrid.h"
#include "entry/ufmConEmpreg.h"
#include "entry/maintenance/ufmCopEstab00.h"
#include "entry/maintenance/ufmCopEstab02.h"
#include "entry/ufmDadosEmpreg.h"
#include "entry/maintenance/ufmExclMult00.h"
#include "entry/maintenance/ufmExclMult02.h"
#include "entry/maintenance/ufmExclMult03.h"
#include "platform/ui/EntryWidgets.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TickList.h"
#include "rules/ugCriticaDeclaracao.h"
#include "shell/UdmLobrix.h"
#include "shell/udmEntradaDados.h"

#include "support/ValidDeclaration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

double Mb(long kb) { return double(kb) / 1024.0; }

// The longest stretch in which the event loop did not run: a timer due every
// 10 ms notes how late it comes.
class BlockProbe {
public:
    BlockProbe() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start();
    }
    qint64 Stop() {
        longest_ = std::max(longest_, clock_.elapsed() - last_);
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

// Waits, letting events through, until the widget has painted once after now.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) : widget_(w) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool Wait(int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!painted_ && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return painted_;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            (o == widget_ || widget_->isAncestorOf(static_cast<QWidget*>(o))))
            painted_ = true;
        return false;
    }

private:
    QWidget* widget_;
    bool painted_ = false;
};

// Closes a page shown modally once it has painted, which ends its loop.
class CloseOnPaint : public QObject {
public:
    explicit CloseOnPaint(QWidget* page) : page_(page) { qApp->installEventFilter(this); }
    ~CloseOnPaint() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o == page_ && !painted) {
            painted = true;
            QTimer::singleShot(0, page_, [this] { page_->close(); });
        }
        return false;
    }

private:
    QWidget* page_;
};

class QuietCheck : public ValidationHost {
public:
    void SetProgress(int) override {}
    void ProcessEvents() override { QCoreApplication::processEvents(); }
    bool AskInterrupt() override { return false; }
    void ShowErrorLimit(const QString&) override {}
};

struct Session {
    BlockProbe probe;
    long peakKb = 0;
    bool ok = true;
    // One step: its time, the longest wait of the event loop, the memory held
    // after it and the peak so far.
    void Step(const char* what, const std::function<bool()>& run) {
        QElapsedTimer t;
        t.start();
        probe.Start();
        const bool done = run();
        const qint64 blocked = probe.Stop();
        const qint64 ms = t.elapsed();
        QCoreApplication::processEvents();
        peakKb = bench::PeakMemoryKb();
        ok = ok && done;
        std::printf("%-34s %6lld ms | event loop kept %5lld ms | held %6.1f MB | peak %6.1f MB%s\n", what,
                    static_cast<long long>(ms), static_cast<long long>(blocked), Mb(bench::StatusKb("VmRSS")),
                    Mb(peakKb), done ? "" : " | FAILED");
        std::fflush(stdout);
    }
};

int Run(const QString& folder, const QString& inscricao, int contracts) {
    bench::NoBoxes boxes;
    msg::SetMessageHost(&boxes);
    AppPaths::setProgramFolder(folder);
    const QString dados = QDir(folder).filePath(QStringLiteral("Dados"));
    Session s;
    s.Step("start", [] {
        dmLobrix = new TdmLobrix;
        dmEntradaDados = new TdmEntradaDados;
        fmConEmpreg = new TfmConEmpreg;
        fmDadosEmpreg = new TfmDadosEmpreg;
        return true;
    });
    const valid::Row e = valid::Establishment(0, contracts);
    CurrentEstablishment = {e.value("AnBase"),         e.value("NuPrefixoEstabelecimento"),
                            e.value("NoRazaoEstabelecimento"), e.value("InInscrEstabelecimento"),
                            e.value("CoCgcCeiEstabelecimento"), e.value("CoCgcVinculado"), 0};
    s.Step("employee list opened", [&] {
        PaintWatch painted(fmConEmpreg->DBGridVinculo);
        fmConEmpreg->show();
        return painted.Wait() && fmConEmpreg->DBGridVinculo->RowCount() == contracts;
    });
    s.Step("  ...closed", [&] {
        fmConEmpreg->BtCancelar->click();
        return !fmConEmpreg->isVisible();
    });
    s.Step("a contract opened and closed", [&] {
        fmConEmpreg->show();
        QCoreApplication::processEvents();
        bool shown = false;
        forms::SetModalHandler([&](QWidget* form) -> int {
            if (form != fmDadosEmpreg) return forms::mrCancel;
            form->show();
            QCoreApplication::processEvents();
            shown = true;
            form->hide();
            return forms::mrCancel;
        });
        fmConEmpreg->DBGridVinculo->SetCurrentRow(contracts / 2);
        fmConEmpreg->BtExibir->click();
        forms::SetModalHandler({});
        fmConEmpreg->hide();
        return shown;
    });
    s.Step("multi-delete list by name", [&] {
        TfmExclMult00 wizard;
        wizard.Key = {e.value("AnBase"), inscricao, e.value("NuPrefixoEstabelecimento")};
        wizard.Inscricao = inscricao;
        TfmExclMult02* orderPage = wizard.fmExclMult02.get();
        orderPage->rgOrdem->SetItemIndex(1);
        orderPage->show();
        QCoreApplication::processEvents();
        CloseOnPaint closer(wizard.fmExclMult03.get());
        orderPage->NextButton()->click();  // returns once the list's page closes
        return closer.painted && wizard.fmExclMult03->clVinculos->count() == contracts;
    });
    s.Step("transfer list", [&] {
        TfmCopEstab00 wizard;
        wizard.Key = {e.value("AnBase"), inscricao, e.value("NuPrefixoEstabelecimento")};
        TfmCopEstab02* page = wizard.fmCopEstab02.get();
        PaintWatch painted(page);
        page->show();
        const bool shown = painted.Wait();
        const int lines = page->clVinculos->count();
        page->close();
        return shown && lines == contracts;
    });
    s.Step("check", [&] {
        QuietCheck host;
        return ValidateDeclaration(host, {.dataFolder = dados}) == 0;
    });
    QString written;
    s.Step("writer", [&] {
        declfile::WriterHost quiet;
        QTemporaryDir diskette;
        written = benchfile::WriteOnePart(diskette, dados, quiet);
        if (written.isEmpty()) return false;
        const QString kept = QDir(folder).filePath(QStringLiteral("Zuvo2009_grande.dec"));
        QFile::remove(kept);
        const bool moved = QFile::copy(written, kept);
        written = kept;
        return moved;
    });
    // The consultation as its window loads the file: the analysis with the
    // window's progress bar, then its pages.
    bool listed = false;
    TfmConsultaDisquete consulta;
    int barMoves = 0;
    QObject::connect(consulta.prCarregarArq, &QProgressBar::valueChanged, [&] { ++barMoves; });
    QElapsedTimer analysis;
    bool analysed = false;
    const auto analysisEnded = [&] {
        if (analysed) return;
        analysed = true;
        const qint64 blocked = s.probe.Stop();
        s.peakKb = bench::PeakMemoryKb();
        std::printf("%-34s %6lld ms | event loop kept %5lld ms | held %6.1f MB | peak %6.1f MB | bar moved %d times\n",
                    "consultation: file analysed", static_cast<long long>(analysis.elapsed()),
                    static_cast<long long>(blocked), Mb(bench::StatusKb("VmRSS")), Mb(s.peakKb), barMoves);
        std::fflush(stdout);
    };
    forms::SetModalHandler([&](QWidget* form) -> int {
        const QString formName = form->objectName();
        analysisEnded();
        if (formName == QLatin1String("fmConsulta01")) {
            consulta.Page01()->bbDisquete->click();
        } else if (formName == QLatin1String("fmConsulta02")) {
            consulta.Page02()->bbConsultar->click();
        } else if (formName == QLatin1String("fmConsulta03")) {
            s.Step("consultation: contract list", [&] {
                consulta.Page03()->bbEmpregados->click();
                QCoreApplication::processEvents();
                return consulta.Page04()->qrEmpregados->RecordCount() == contracts;
            });
            s.Step("  ...re-sorted by name", [&] {
                consulta.Page04()->rbNome->click();
                QCoreApplication::processEvents();
                return consulta.Page04()->qrEmpregados->RecordCount() == contracts;
            });
            listed = true;
            consulta.Page04()->bbFechar->click();
        }
        return forms::mrNone;
    });
    consulta.show();
    QCoreApplication::processEvents();
    analysis.start();
    s.probe.Start();
    consulta.LoadDeclarationForViewing(written);
    analysisEnded();
    forms::SetModalHandler({});
    if (!listed) {
        std::printf("the consultation did not reach its contract list\n");
        s.ok = false;
    }
    std::printf("session peak %.1f MB (target under 150 MB)\n", Mb(s.peakKb));
    delete fmDadosEmpreg;
    fmDadosEmpreg = nullptr;
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    delete dmEntradaDados;
    delete dmLobrix;
    msg::SetMessageHost(nullptr);
    return s.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--run-session"))
        return Run(args[2], args[3], args[4].toInt());

    const int contracts = bench::IntOption(argc, argv, "--contracts", 200000);
    QTemporaryDir dir;
    bench::CopyProgramFolder(dir);
    const QString inscricao = bench::WriteOneEstablishment(contracts);
    // The session in a process of its own: its memory is the program's.
    return bench::RunChild({QStringLiteral("--run-session"), dir.path(), inscricao, QString::number(contracts)}) ? 0 : 1;
}
