/*
 * Holds the data module shared by the responsible-person form and its wizards, and builds the
 * wizards' frame and picture. It also writes the single row of BD8Resp. StoreResponsibleFlag
 * re-reads that row and posts through PostResponsibleRow, which refuses a first row once another
 * copy has stored one. StoreResponsibleFlag then retries once.
 */
#include "shell/udmDadosResp.h"

#include "shell/DeclarationTables.h"
#include "shell/UdmLobrix.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <optional>

// The destructor clears this only when it still points at the instance being destroyed.
TdmDadosResp* dmDadosResp = nullptr;

forms::WizardFrame PlainWizardFrame(const QString& objectName, const QString& caption, const QImage& picture,
                                    std::uint8_t* endFlag, bool designButtons) {
    forms::WizardFrame f;
    f.objectName = objectName;
    f.caption = caption;
    f.picture = picture;
    f.pictureName = QStringLiteral("Image1");
    f.bevelName = QStringLiteral("Bevel1");
    f.panelName = QStringLiteral("Panel1");
    // Without designButtons, the button names, sizes, end flag and close box keep the WizardFrame
    // defaults.
    if (!designButtons) return f;
    f.backName = QStringLiteral("BtVoltar");
    f.nextName = QStringLiteral("BtAvancar");
    f.cancelName = QStringLiteral("BtCancelar");
    f.design = QSize(622, 330);
    f.wide = QSize(850, 450);
    f.endFlag = endFlag;
    f.closeBox = false;
    return f;
}

QImage WizardPicture(const QString& resource) {
    QImage image;
    const QString path = QStringLiteral(":/images/") + resource + QStringLiteral(".png");
    // Loads ":/images/<name>.png". A missing or unreadable file gives the drawn 164 x 314 picture
    // instead.
    if (QFile::exists(path) && image.load(path)) return image;
    // No picture shipped: a plain band in the program's colours.
    image = QImage(164, 314, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(0, 70, 140));
    g.setColorAt(1, QColor(0, 140, 90));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(20);
    p.setFont(f);
    p.drawText(image.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("ZUVO\n2009"));
    return image;
}

TdmDadosResp::TdmDadosResp()
    : ta8Resp(TdmLobrix::OpenAlias(), QStringLiteral("bd8resp.DB")),
      quEmpresas(TdmLobrix::OpenAlias()),
      quVinculos(TdmLobrix::OpenAlias()),
      ta8Emp(TdmLobrix::OpenAlias(), QStringLiteral("Bd8emp.DB")),
      ta8Vinc(TdmLobrix::OpenAlias(), QStringLiteral("Bd8vinc.DB")),
      te8Emp(TdmLobrix::OpenAlias(), QStringLiteral("Te8emp.db")),
      te8Vinc(TdmLobrix::OpenAlias(), QStringLiteral("Te8vinc.db")),
      te8Resp(TdmLobrix::OpenAlias(), QStringLiteral("Te8resp.db")) {
    const auto empFields = DeclarationTables::BD8Emp().fields.mid(0, 54);  // without TxtCnae, TxtNatJur
    ta8Resp.SetFieldDefs(DeclarationTables::BD8Resp().fields);
    ta8Emp.SetFieldDefs(empFields);
    ta8Vinc.SetFieldDefs(DeclarationTables::BD8Vinc().fields);
    te8Emp.SetFieldDefs(empFields);
    te8Emp.SetExclusive(true);
    te8Vinc.SetFieldDefs(DeclarationTables::BD8Vinc().fields);
    te8Vinc.SetExclusive(true);
    te8Resp.SetFieldDefs(DeclarationTables::BD8Resp().fields);
    EncerrarAssistente = 0;
    ModoRetificacao = 0;
    FiguraAssistente = WizardPicture();
}

TdmDadosResp::~TdmDadosResp() {
    if (dmDadosResp == this) dmDadosResp = nullptr;
}

void PostResponsibleRow(db::Table& ta8Resp) {
    // An edit posts directly; only an insert can add a second row.
    if (ta8Resp.State() != db::DataSetState::Insert) {
        ta8Resp.Post();
        return;
    }
    db::Database& database = ta8Resp.database();
    std::optional<db::Transaction> own;
    // A transaction of its own is opened only when none is open. A caller's transaction then
    // covers the count and the post, and the caller commits it.
    if (!database.inTransaction()) own.emplace(database);
    // Counts the rows already stored: with 0 the insert goes ahead, with 1 or more it is refused.
    db::Query count(db::Database::forFolder(database.folder()));
    count.SetSQL(QStringLiteral("select count(*) from bd8resp"));
    count.Open();
    const bool stored = count.Fields(0).AsInteger() > 0;
    count.Close();
    // Thrown with the record-changed code so callers treat it like a row another user changed. The
    // own transaction is never committed on this path.
    if (stored)
        throw db::DbError(db::ErrorKind::RowChanged, db::kRecordChanged,
                          QStringLiteral("Record changed by another user.\nTable: %1")
                              .arg(QDir::toNativeSeparators(database.resolve(ta8Resp.TableName()))));
    ta8Resp.Post();
    if (own) own->commit();
}

void StoreResponsibleFlag(db::Table& ta8Resp, const QString& field, bool value) {
    if (!ta8Resp.Active()) ta8Resp.Open();
    // Once more when another copy stored the first row between the read and the write.
    for (int attempt = 0;; ++attempt) {
        ta8Resp.Cancel();
        ta8Resp.First();
        if (ta8Resp.Eof())
            ta8Resp.Append();
        else
            ta8Resp.Edit();
        ta8Resp.FieldByName(field).SetAsBoolean(value);
        try {
            PostResponsibleRow(ta8Resp);
            return;
        } catch (const db::DbError& e) {
            // Only a first RowChanged retries. Any other error, or a second RowChanged, cancels
            // and passes the exception on.
            if (e.kind() != db::ErrorKind::RowChanged || attempt > 0) {
                ta8Resp.Cancel();
                throw;
            }
        }
    }
}
