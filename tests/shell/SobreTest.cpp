/*
 * Tests the about box and its helpers: a hidden key sequence that moves only on letters pressed
 * with Ctrl, the marquee rotation, the build label read from a file's modification time, and the
 * about form opened through the main window's command. FormsScript runs a callback while the form
 * is shown, so every check on the live form sits inside it. http links go to a recorder, so
 * clicking the address opens nothing and the test can check the address the form sent.
 */
#include "shell/ProgramState.h"
#include "shell/ufmLOBRIX.h"
#include "shell/helpmenu/ufmSobre.h"
#include "support/DataFolder.h"
#include "support/FormsScript.h"
#include "support/GuiDriver.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Each case starts from a new sequence. Key returns true only on the press that completes the
// word, and the position then goes back to 1.
TEST(HiddenKeySequence, AdvancesOnlyWithCtrlAndRestartsOnAWrongKey) {
    struct Press {
        char key;
        bool ctrl;
        // The 1-based place of the next expected letter: 1 before any match, 6 while only X is
        // missing.
        int position;  // afterwards
        bool fires;
    };
    const struct {
        const char* name;
        std::vector<Press> presses;
    } cases[] = {
        {"whole sequence fires once", {{'L', true, 2, false}, {'O', true, 3, false}, {'B', true, 4, false},
                                       {'R', true, 5, false}, {'I', true, 6, false}, {'X', true, 1, true},
                                       {'X', true, 1, false}}},
        {"lower case counts", {{'l', true, 2, false}, {'o', true, 3, false}}},
        {"wrong key mid-way restarts at 1", {{'L', true, 2, false}, {'O', true, 3, false}, {'Q', true, 1, false}}},
        {"the first letter mid-way restarts at 2",
         {{'L', true, 2, false}, {'O', true, 3, false}, {'L', true, 2, false}, {'O', true, 3, false}}},
        {"without Ctrl nothing moves", {{'L', false, 1, false}, {'L', true, 2, false}, {'Q', false, 2, false},
                                        {'O', false, 2, false}, {'O', true, 3, false}}},
    };
    // A first letter pressed mid-way starts a new match at 2, not 1. A press without Ctrl neither
    // moves nor resets the position.
    for (const auto& c : cases) {
        // Names the case in failures, since each press's message shows only the key.
        SCOPED_TRACE(c.name);
        HiddenKeySequence sequence(QStringLiteral("LOBRIX"));
        for (const Press& p : c.presses) {
            EXPECT_EQ(sequence.Key(QLatin1Char(p.key), p.ctrl), p.fires) << p.key;
            EXPECT_EQ(sequence.Position(), p.position) << p.key;
        }
    }
}

// One character moves per call, so three calls on a three-letter string give it back. An empty
// string stays empty.
TEST(Marquee, FirstCharacterGoesToTheEndAndAnEmptyLineStaysEmpty) {
    EXPECT_EQ(RotateMarquee(QStringLiteral("abc")), QStringLiteral("bca"));
    EXPECT_EQ(RotateMarquee(RotateMarquee(RotateMarquee(QStringLiteral("abc")))), QStringLiteral("abc"));
    EXPECT_EQ(RotateMarquee(QStringLiteral(" x")), QStringLiteral("x "));
    EXPECT_EQ(RotateMarquee(QString()), QString());
}

TEST(BuildLabel, IsTheDateTheProgramFileWasWritten) {
    QTemporaryDir dir;
    QFile program(dir.filePath(QStringLiteral("lobrix")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The label writes the day first, then the month, then the four-digit year.
    ASSERT_TRUE(program.setFileTime(QDateTime(QDate(2010, 1, 5), QTime(10, 0)), QFileDevice::FileModificationTime));
    program.close();
    EXPECT_EQ(BuildLabel(program.fileName()), QStringLiteral("Build 05/01/2010"));
}

// Records what the about box hands the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    // Found by its name through setUrlHandler, so it must stay a slot.
    void open(const QUrl& url) { opened << url.toString(); }
};

// Members are built in declaration order: the program folder before the window, and it is
// destroyed after it.
struct AboutFixture : ::testing::Test {
    TempProgramWithModules program;
    TfmLOBRIX window;
};

TEST_F(AboutFixture, ShowsVersionProgramDateAndAddressAndTheSequenceShowsTheSecondPicture) {
    UrlRecorder urls;
    // Removed again after the command, so later tests open http links as usual.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
    FormsScript script;
    script.expect("fmSobre", [&](QWidget* w) {
        auto* about = static_cast<TfmSobre*>(w);
        EXPECT_EQ(about->size(), QSize(512, 325));
        EXPECT_EQ(about->versao->text(), QStringLiteral("Versão 2009.01.00"));
        const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
        EXPECT_EQ(about->lblBuild->text(), "Build " + built.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(about->lblAmbiente->text(), QStringLiteral(" "));  // "Produção" is not shown
        EXPECT_EQ(about->laEndInternet->text(), TfmLOBRIX::WebAddress());
        QTest::mouseClick(about->laEndInternet, Qt::LeftButton);

        EXPECT_TRUE(about->lblMarquee->text().isEmpty());
        // Longer than the timer's 100 ms, so several ticks run on the empty line.
        QTest::qWait(250);
        EXPECT_TRUE(about->lblMarquee->text().isEmpty()) << "an empty line stays empty";
        // Without Ctrl the sequence stays at 1, so the first picture stays shown.
        QTest::keyClicks(about, QStringLiteral("LOBRIX"));  // without Ctrl
        EXPECT_TRUE(about->Image1->isVisible());
        QTest::keyClicks(about, QStringLiteral("LOBRIX"), Qt::ControlModifier);
        EXPECT_FALSE(about->Image1->isVisible());
        EXPECT_TRUE(about->Image2->isVisible());
        EXPECT_EQ(about->Image2->geometry().size(), QSize(161, 209));
        EXPECT_EQ(about->Image2->y(), 96);
        const QString line = about->lblMarquee->text();
        EXPECT_TRUE(line.startsWith(QString(63, QLatin1Char(' '))));
        EXPECT_TRUE(line.contains(QStringLiteral(" - Versão 2009.01.00")));
        EXPECT_EQ(line, about->edText->text());
        // Calling the tick handler by hand rotates once, like RotateMarquee.
        about->Timer1Timer();
        EXPECT_EQ(about->lblMarquee->text(), line.mid(1) + line.left(1));
        EXPECT_EQ(about->Timer1->interval(), 100);
        EXPECT_TRUE(about->Timer1->isActive());
        // Closes the scripted form, so chooseCommand can return.
        return forms::mrOk;
    });
    ASSERT_TRUE(window.CommandAction(LobrixCommand::Sobre)->isEnabled());
    ASSERT_TRUE(gui::showActive(&window));
    gui::chooseCommand(window.CommandAction(LobrixCommand::Sobre));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(script.shown(), QStringList{"fmSobre"});
    EXPECT_EQ(urls.opened, QStringList{TfmLOBRIX::WebAddress()});
}

TEST_F(AboutFixture, DevelopmentEnvironmentIsNamed) {
    // Set before the form is made, because the label already holds it right after construction.
    Program().Ambiente = QStringLiteral("Desenvolvimento");
    TfmSobre about;
    EXPECT_EQ(about.lblAmbiente->text(), QStringLiteral("Desenvolvimento"));
}

}  // namespace

#include "SobreTest.moc"
