/*
 * Starts the companion: initialises libcurl globally, giving up with an error box on failure,
 * parses the command line into a file list, and runs the dialog modally with that list.
 */
#include "CFtpApp.h"

#include "CFtpDlg.h"
#include "DialogSeam.h"
#include "core/CommandLine.h"

#include <QCoreApplication>
#include <curl/curl.h>

bool CFtpApp::InitInstance(int argc, const char* const* argv)
{
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        DialogSeam().MessageBox(nullptr, QStringLiteral("Windows sockets initialization failed."),
                                QStringLiteral("Tamberlo"), MB_OK);
        return false;
    }
    CFtpDlg dlg;
    CFileListCommandLineInfo cmdInfo;
    ParseCommandLine(argc, argv, cmdInfo);
    m_files = cmdInfo.m_files;
    dlg.m_pCmdFiles = &m_files;
    dlg.DoModal();
    return false;
}
