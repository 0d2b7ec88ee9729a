#pragma once
// Installs the build tree the tests belong to into a folder, as a user would with
// "cmake --install <build> --prefix <folder> --strip".
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// An empty text when the install worked, else what cmake said.
inline QString InstallBuildInto(const QString& Prefix)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(OSTRAND_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(OSTRAND_BINARY_DIR), QStringLiteral("--prefix"), Prefix,
                   QStringLiteral("--strip")});
    if (!install.waitForStarted(-1) || !install.waitForFinished(-1))
        return QStringLiteral("cmake did not run: ") + install.errorString();
    const QString output = QString::fromLocal8Bit(install.readAll());
    if (install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("cmake --install failed") : output;
    return {};
}

} // namespace testsupport
