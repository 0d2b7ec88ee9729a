/*
 * Carries the workers' progress changes onto the dialog. Each method hands a lambda to the
 * dialog's OnUi, and the lambda updates both the stored member (m_strNow, m_nProgressPos,
 * m_strPercent) and its widget so the two stay alike.
 */
#include "PutThread.h"

#include "CFtpDlg.h"
#include "core/RemoteRules.h"

#include <QLineEdit>
#include <QProgressBar>

#include <algorithm>

void PutThread::SetTransferText(CFtpDlg* dlg, const std::string& text)
{
    dlg->OnUi([&] {
        dlg->m_strNow = text;
        dlg->m_editNow->setText(FromBytes(text));
    });
}

void PutThread::StepProgress(CFtpDlg* dlg, int total)
{
    dlg->OnUi([&] {
        // Capped at total, or at 1 when total is 0 or less, so extra steps leave the bar full. For
        // total 3, the third and every later step show 3 and "100%".
        dlg->m_nProgressPos = std::min(dlg->m_nProgressPos + 1, std::max(total, 1));
        dlg->m_progress->setValue(dlg->m_nProgressPos);
        dlg->m_strPercent = PercentText(dlg->m_nProgressPos, total);
        dlg->m_editPercent->setText(FromBytes(dlg->m_strPercent));
    });
}

void PutThread::ResetProgress(CFtpDlg* dlg)
{
    dlg->OnUi([&] {
        dlg->m_nProgressPos = 0;
        dlg->m_progress->setValue(0);
        dlg->m_strPercent = "0%";
        dlg->m_editPercent->setText(QStringLiteral("0%"));
    });
}
