#include "VictimFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <sys/stat.h>

namespace {

void put(const QString& path, const QByteArray& bytes, mode_t mode) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

QString describe(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
    QString line = QStringLiteral("mode %1 owner %2:%3 size %4")
                       .arg(QString::number(st.st_mode, 8))
                       .arg(st.st_uid)
                       .arg(st.st_gid)
                       .arg(S_ISDIR(st.st_mode) ? 0 : st.st_size);
    if (S_ISREG(st.st_mode)) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            line += QLatin1Char(' ') + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
    }
    return line;
}

}  // namespace

VictimFolder::VictimFolder() {
    QDir().mkpath(root() + "/contratos/2009");
    QDir().mkpath(root() + "/notas");
    put(root() + "/contratos/lista.txt", "lista de contratos\n", 0644);
    put(root() + "/contratos/2009/janeiro.txt", QByteArray(3000, 'j'), 0644);
    put(root() + "/notas/nota.txt", "nota\n", 0644);
    put(secret(), "somente o dono\n", 0600);
    for (const QString& folder : {root(), root() + "/contratos", root() + "/contratos/2009", root() + "/notas"})
        ::chmod(QFile::encodeName(folder).constData(), 0755);
}

QString VictimFolder::root() const { return dir_.filePath(QStringLiteral("vitima")); }
QString VictimFolder::secret() const { return root() + QStringLiteral("/segredo"); }
QString VictimFolder::nothingYet() const { return root() + QStringLiteral("/novo"); }

QString VictimFolder::State() const {
    QMap<QString, QString> state;
    state.insert(QStringLiteral("."), describe(root()));
    for (QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        state.insert(QDir(root()).relativeFilePath(path), describe(path));
    }
    QString lines;
    for (auto it = state.cbegin(); it != state.cend(); ++it) lines += it.key() + QStringLiteral(": ") + it.value() + '\n';
    return lines;
}
