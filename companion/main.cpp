// tamberlo: a one-window FTP client with five stored sites. Every argument names a
// file or folder to upload to site 1.
#include "app/CFtpApp.h"

#include <QApplication>
#include <vector>

int main(int argc, char** argv)
{
    // The paths are taken before Qt removes the arguments it knows.
    const std::vector<const char*> args(argv, argv + argc);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tamberlo"));
    CFtpApp theApp;
    theApp.InitInstance(static_cast<int>(args.size()), args.data());
    return 0;
}
