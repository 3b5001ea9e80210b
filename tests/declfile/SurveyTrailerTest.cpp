// The survey's answers travel in the trailer of every declaration file
// written after it.
#include "DeclfileTestSupport.h"
#include "declfile/DeclarationWriter.h"
#include "declfile/ugHashCompara.h"
#include "platform/ui/MaskAdapter.h"
#include "shell/helpmenu/Ufmpesq.h"
#include "support/DataFolder.h"
#include "support/DeclarationGenerator.h"
#include "support/FormsScript.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace declfile;

// Shows the survey form through a script, then writes a declaration and reads the survey answers
// back from the file's last record.
TEST(SurveyTrailer, AnswersGivenInTheSurveyAreColumns38To59OfTheTrailer) {
    TempProgramFolder program;
    gen::DeclarationShape shape;
    shape.bigContracts = 2;
    shape.smallEstablishments = 0;
    const QList<EstablishmentKey> items = gen::GenerateDeclaration(program.dataFolder(), shape);

    FormsScript script;
    script.expect("fmPesq", [](QWidget* w) {
        auto* form = static_cast<TfmPesq*>(w);
        // Every answer edit is cleared first, so that only the three answers set below are given
        // and all the others are empty.
        for (QLineEdit* edit : form->R) edit->clear();
        ui::SetEditValue(form->R[0], QStringLiteral("10"));
        ui::SetEditValue(form->R[1], QStringLiteral("07"));
        ui::SetEditValue(form->R[21], QStringLiteral("77"));
        QTest::mouseClick(form->BtOk, Qt::LeftButton);
        return forms::mrNone;
    });
    ShowPesquisa();
    // The script must have seen exactly one form, the survey, while ShowPesquisa ran.
    ASSERT_EQ(script.shown(), QStringList{"fmPesq"});

    WriteRequest request;
    request.establishments = &items;
    request.dataFolder = program.dataFolder();
    request.generationDate = QStringLiteral("15012010");
    request.generationTime = QStringLiteral("101500");
    WriterState state;
    WriterHost host;
    BoxScript boxes;
    // The writer runs after the survey, so its trailer is expected to carry the answers just
    // given.
    ASSERT_EQ(WriteDeclarationFile(request, state, host), kWritten);
    const auto records = Records(state.ArquivoGerado);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(Cols(records.last(), 23, 23), QByteArray("9"));
    // The range 38 to 59 counts both ends, so it holds 22 characters: the 2 of "A7", 19 'B' and
    // one "X".
    EXPECT_EQ(Cols(records.last(), 38, 59), QByteArray("A7") + QByteArray(19, 'B') + QByteArray("X"));
    // With the answers in the trailer, the file's digest must still verify.
    EXPECT_TRUE(VerifyFileDigest(state.ArquivoGerado));
}
