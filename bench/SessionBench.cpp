// A whole session over one establishment of 200,000 contracts with varied
// names, in one process as a user has it, offscreen: the windows and modules
// the program makes at start, the employee list opened and closed, a
// contract opened from it, the multi-delete and the transfer wizards'
// contract lists, the whole-declaration check, the writer (to drive C: in
// parts of 50,000) and the consultation of its first part (its analysis, the
// contract list and its re-sort by name), its window freed after it. After
// each step: its time, how long the event loop was kept from running (a
// repaint waits that long), the memory the process holds and its peak so
// far; at the end, with every window closed, what it holds against once
// started. Targets on two cores: the peak under 120 MB, within 10 MB of the
// start at the end, no repaint kept waiting over 0.3 s. (The writer runs
// here without a window and lets no event through: its line gives its time,
// not a wait the user sees.)
//
// The figures of record come from the real program, bench/session.sh. This
// bench leaves out, and so reads lower than the program: the display (the
// libraries, fonts and connection an X11 program maps, some 11 MB more at
// start, and the image each window shown shares with the display server,
// about 2 MB a window, kept while a window that lives for the whole run is
// hidden), the establishment list and form the user passes through (and the
// form's save with its two recounts of the contracts before the employee
// list opens), the check the writing wizard runs again, and a machine shared
// with other work (bench/session.sh tells how much of each wait the program
// itself worked).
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
#include "declfile/transmite/ufmTransmite.h"
#include "entry/QueryGrid.h"
#include "entry/pickers/StartupPickers.h"
#include "entry/ufmConEmpreg.h"
#include "entry/ufmConEstab.h"
#include "entry/ufmSemEmpregados.h"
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
#include "shell/reports/udmRaveRelatorios.h"

#include "support/ValidDeclaration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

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
    // The windows and modules that live for the whole run, as the program
    // makes them at start (its pickers hold their lookup tables' lines).
    s.Step("start", [] {
        dmLobrix = new TdmLobrix;
        dmEntradaDados = new TdmEntradaDados;
        CreateStartupPickers();
        fmConEmpreg = new TfmConEmpreg;
        fmConEstab = new TfmConEstab;
        fmSemEmpregados = new TfmSemEmpregados;
        dmRaveRelatorios = new TdmRaveRelatorios;
        fmConsultaDisquete = new TfmConsultaDisquete;
        fmTransmite = new TfmTransmite;
        fmDadosEmpreg = new TfmDadosEmpreg;
        return true;
    });
    const long startedKb = bench::StatusKb("VmRSS");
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
    // Written as the program's writing wizard writes it to drive C: (the
    // folder "Transmite" beside the program), in parts; the user then
    // consults the first part, as bench/session.sh does.
    s.Step("writer, to drive C: in parts", [&] {
        declfile::WriterHost quiet;
        const QDir transmite(QDir(folder).filePath(QStringLiteral("Transmite")));
        QDir().mkpath(transmite.path());
        declfile::WriteRequest request;
        request.drive = QLatin1Char('C');
        request.dataFolder = dados;
        request.generationDate = QStringLiteral("15012010");
        declfile::WriterState state;
        if (declfile::WriteDeclarationFile(request, state, quiet) != declfile::kWritten) return false;
        const QStringList first = transmite.entryList({QStringLiteral("*0001G.dec")}, QDir::Files, QDir::Name);
        if (first.isEmpty()) return false;
        written = transmite.filePath(first.first());
        return true;
    });
    // The consultation as its window loads the file: the analysis with the
    // window's progress bar, then its pages; the window is made for the
    // command and freed after it, as the program's menu does.
    bool listed = false;
    int firstPart = 0;
    auto owned = std::make_unique<TfmConsultaDisquete>();
    TfmConsultaDisquete& consulta = *owned;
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
                firstPart = consulta.Page04()->qrEmpregados->RecordCount();
                return firstPart > 0;
            });
            s.Step("  ...re-sorted by name", [&] {
                consulta.Page04()->rbNome->click();
                QCoreApplication::processEvents();
                return consulta.Page04()->qrEmpregados->RecordCount() == firstPart;
            });
            std::printf("  (the first part lists %d contracts)\n", firstPart);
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
    owned.reset();
    // What the closed windows freed goes back to the system in the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    std::printf("session peak %.1f MB (target under 120 MB)\n", Mb(s.peakKb));
    std::printf("every window closed: held %.1f MB, %+.1f MB against once started (target within 10 MB)\n",
                Mb(bench::StatusKb("VmRSS")), Mb(bench::StatusKb("VmRSS") - startedKb));
    delete fmDadosEmpreg;
    fmDadosEmpreg = nullptr;
    delete fmTransmite;
    fmTransmite = nullptr;
    delete fmConsultaDisquete;
    fmConsultaDisquete = nullptr;
    delete dmRaveRelatorios;
    dmRaveRelatorios = nullptr;
    delete fmSemEmpregados;
    fmSemEmpregados = nullptr;
    delete fmConEstab;
    fmConEstab = nullptr;
    delete fmConEmpreg;
    fmConEmpreg = nullptr;
    FreeStartupPickers();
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
