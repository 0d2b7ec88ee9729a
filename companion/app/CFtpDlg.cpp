// The window itself: controls and layout, start-up, sites and settings, close.
#include "CFtpDlg.h"

#include "Artwork.h"
#include "CAnimateCtrl.h"
#include "DialogSeam.h"
#include "DialogUnits.h"
#include "PutThread.h"
#include "SmallDialogs.h"
#include "core/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QUrl>

#include <algorithm>

namespace {
// The key under which the download path is kept as the value "Path".
const char* const kRegistryKey = "Brennick\\Tamberlo";

// The tab bar's style with narrower tabs, so the five site captions fit the window.
class CompactTabStyle : public QProxyStyle {
public:
    // The owner becomes the style's parent, so the style is deleted with it.
    explicit CompactTabStyle(QObject* owner) : QProxyStyle() { setParent(owner); }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Only the horizontal tab padding is halved; every other metric is unchanged.
        if (metric == PM_TabBarTabHSpace)
            return QProxyStyle::pixelMetric(metric, option, widget) / 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

CFtpDlg::CFtpDlg(QWidget* pParent) : QDialog(pParent)
{
    // The panes start without a parent; OnInitDialog moves them into the tab frame, and the
    // destructor deletes only those that never got one.
    for (TabPane*& pane : m_panes)
        pane = new TabPane();
    // The icon must exist before CreateControls, which paints it into a label.
    m_hIcon = ProgramIcon();
    CreateControls();
    // Only m_strPath is set here; it reaches the edit when OnInitDialog calls UpdateData(false).
    LoadSettingsFromRegistry();
}

CFtpDlg::~CFtpDlg()
{
    // When done never ran, the shutdown happens here: m_bClosing makes Message answer without
    // boxes, and the session, worker and put thread are stopped in that order.
    if (!m_bDestroyed) {
        m_bClosing = true;
        m_session.Abort();
        StopWorker();
        if (m_pPutThread) {
            m_pPutThread->quit();
            m_pPutThread->wait();
            delete m_pPutThread;
            m_pPutThread = nullptr;
        }
    }
    // Panes with a parent belong to the tab frame and go with it.
    for (TabPane* pane : m_panes)
        if (!pane->parent())
            delete pane;
}

void CFtpDlg::CreateControls()
{
    // All geometry below is given in dialog units, which DialogUnits turns into pixels for this
    // font.
    const DialogUnits du(font());
    setWindowTitle(QStringLiteral("Tamberlo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(du.X(326), du.Y(323));

    auto button = [&](const char* text, QRect at) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setGeometry(at);
        return b;
    };
    auto label = [&](const char* text, QRect at) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setGeometry(at);
        return l;
    };
    m_btnQuit = button("&Quit", du.Rect(267, 8, 50, 14));
    // As the default button, Quit answers Enter, after its confirmation.
    m_btnQuit->setDefault(true);
    m_btnAbout = button("&About", du.Rect(267, 26, 50, 14));
    m_btnHelp = button("&Help", du.Rect(267, 44, 50, 14));
    m_btnRefresh = button("&Refresh", du.Rect(267, 139, 50, 14));
    m_btnHome = button("H&ome", du.Rect(267, 158, 50, 14));
    m_btnDelete = button("&Delete File(s)", du.Rect(267, 205, 50, 14));
    m_btnDownload = button("Do&wnload", du.Rect(267, 224, 50, 14));
    m_btnBrowse = button("&Browse", du.Rect(267, 261, 50, 14));

    auto* icon = new QLabel(this);
    icon->setGeometry(du.Rect(10, 6, 20, 20));
    icon->setPixmap(m_hIcon.pixmap(32, 32));
    auto* logo = new QLabel(this);
    logo->setGeometry(du.Rect(33, 8, 60, 12));
    // The logo is made after the label has its geometry, so it matches the label's height.
    logo->setPixmap(LogoPixmap(logo->size()));
    (new QGroupBox(QStringLiteral("Ftp Site Selection"), this))->setGeometry(du.Rect(10, 26, 252, 160));
    (new QGroupBox(QStringLiteral("Directory Listing"), this))->setGeometry(du.Rect(10, 191, 252, 92));

    m_list = new QListWidget(this);
    m_list->setGeometry(du.Rect(16, 205, 239, 49));
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    m_list->setWrapping(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSortingEnabled(false);
    m_list->setIconSize(QSize(16, 16));
    // The list stays disabled until a listing fills it.
    m_list->setEnabled(false);
    m_list->setAccessibleName(QStringLiteral("Directory Listing")); // its group box's title

    QLabel* pathLabel = label("Download Path", du.Rect(16, 264, 54, 8));
    m_editPath = new QLineEdit(this);
    m_editPath->setGeometry(du.Rect(70, 261, 185, 15));
    // The buddy also names the edit for a screen reader.
    pathLabel->setBuddy(m_editPath); // also its name for a screen reader
    m_btnBrowse->setAccessibleName(QStringLiteral("Browse for the Download Path"));

    m_animate = new CAnimateCtrl(this);
    m_animate->setGeometry(du.Rect(7, 289, 17, 10));
    label("Now Transferring:", du.Rect(29, 289, 64, 13));
    m_editNow = new QLineEdit(this);
    m_editNow->setGeometry(du.Rect(94, 289, 225, 13));
    m_editNow->setReadOnly(true);
    m_editNow->setFrame(false);
    m_editNow->setFocusPolicy(Qt::NoFocus);
    label("Files Transfered:", du.Rect(29, 304, 63, 9));
    m_progress = new QProgressBar(this);
    m_progress->setGeometry(du.Rect(93, 305, 162, 7));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_editPercent = new QLineEdit(this);
    m_editPercent->setGeometry(du.Rect(268, 304, 51, 12));
    m_editPercent->setReadOnly(true);
    m_editPercent->setFrame(false);
    m_editPercent->setFocusPolicy(Qt::NoFocus);
    // Read-only texts without a border sit on the window's own background, not in white boxes.
    for (QLineEdit* text : {m_editNow, m_editPercent}) {
        QPalette palette = text->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        text->setPalette(palette);
    }

    m_tabFrame = new QFrame(this);
    m_tabFrame->setGeometry(du.Rect(16, 40, 239, 140));
    m_tabFrame->setFrameShape(QFrame::StyledPanel);
    // The tab bar sits at the top of the frame; OnInitDialog places the panes below it.
    m_tab = new QTabBar(m_tabFrame);
    m_tab->setAccessibleName(QStringLiteral("FTP Sites"));
    m_tab->setExpanding(false);
    // All five sites stay in view: tabs with less padding, and a caption that still does
    // not fit is shortened (its tool tip shows it whole) rather than scrolled away.
    m_tab->setStyle(new CompactTabStyle(m_tab));
    m_tab->setUsesScrollButtons(false);
    m_tab->setElideMode(Qt::ElideRight);
    // This size is provisional; OnInitDialog sizes the bar again once the tabs exist.
    m_tab->setGeometry(0, 0, m_tabFrame->width(), m_tab->sizeHint().height());

    connect(m_btnQuit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_btnAbout, &QPushButton::clicked, this, [this] { OnAbout(); });
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(m_btnRefresh, &QPushButton::clicked, this, [this] { OnRefresh(); });
    connect(m_btnHome, &QPushButton::clicked, this, [this] { OnHome(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDeleteFiles(); });
    connect(m_btnDownload, &QPushButton::clicked, this, [this] { OnDownload(); });
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkRemoteList(); });
    setAcceptDrops(true);
}

int CFtpDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CFtpDlg::LoadSettingsFromRegistry()
{
    CRegKeyHelper key;
    std::string path;
    if (key.Open(kRegistryKey) && key.QueryStringValue("Path", path))
        m_strPath = path;
    key.Close();
}

void CFtpDlg::SaveSettingsToRegistry()
{
    // The text in the edit is pulled in first, so that is what gets saved.
    UpdateData(true);
    CRegKeyHelper key;
    std::string error;
    if (!key.Create(kRegistryKey) || !key.SetStringValue("Path", m_strPath, error))
        DialogSeam().MessageBox(this, QStringLiteral("Could not save the download path: %1").arg(FromBytes(error)),
                                QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);
    key.Close();
}

void CFtpDlg::UpdateData(bool bSaveAndValidate)
{
    // True copies the edits into the strings; false writes the strings into the edits.
    if (bSaveAndValidate) {
        m_strPath = ToBytes(m_editPath->text());
        if (!m_bWorkerRunning) { // the workers write these two
            m_strNow = ToBytes(m_editNow->text());
            m_strPercent = ToBytes(m_editPercent->text());
        }
    } else {
        m_editPath->setText(FromBytes(m_strPath));
        m_editNow->setText(FromBytes(m_strNow));
        m_editPercent->setText(FromBytes(m_strPercent));
    }
}

BOOL CFtpDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    // Each tab's tool tip repeats its caption, because the tab bar may shorten it.
    const char* captions[] = {"FTP Site 1 (Default)", "FTP Site 2", "FTP Site 3", "FTP Site 4", "FTP Site 5"};
    for (int i = 0; i < 5; ++i) {
        m_tab->addTab(QString::fromLatin1(captions[i]));
        m_tab->setTabToolTip(i, QString::fromLatin1(captions[i]));
    }
    m_tab->setGeometry(0, 0, m_tabFrame->width(), m_tab->sizeHint().height());

    QRect client = m_tabFrame->rect();
    // The panes fill the frame below the tab bar, inset by 2 px.
    client.adjust(2, m_tab->height() + 2, -2, -2);
    for (TabPane* pane : m_panes) {
        pane->setParent(m_tabFrame);
        pane->setGeometry(client);
        pane->hide();
    }
    m_pCurPane = m_panes[0];
    m_pCurPane->show();

    m_strWinDir = CompanionConfigDir().string();
    const auto file = CompanionConfigDir() / kSettingsFileName;
    // The pane pointers let LoadSites write each site straight into its pane.
    std::array<TabPaneData*, kSiteCount> sites;
    for (int i = 0; i < kSiteCount; ++i)
        sites[i] = m_panes[i];
    // A damaged file keeps the sites read so far; any other result shows no message.
    switch (LoadSites(file, sites)) {
    case SettingsLoad::Damaged:
        DialogSeam().MessageBox(this,
                                QStringLiteral("The site settings file %1 is damaged: the sites read before the "
                                               "damage are kept.")
                                    .arg(QString::fromStdString(file.string())),
                                QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);
        break;
    case SettingsLoad::Unreadable:
        DialogSeam().MessageBox(
            this,
            QStringLiteral("The site settings file %1 cannot be read.").arg(QString::fromStdString(file.string())),
            QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);
        break;
    default:
        break;
    }
    // Each pane's edits now show the data loaded for its site.
    for (TabPane* pane : m_panes)
        pane->UpdateData(false);
    // Connected only after the tabs were added, so adding them starts no listing.
    connect(m_tab, &QTabBar::currentChanged, this, [this] { OnSelchangeSiteTab(); });

    m_strPercent = "0%";
    UpdateData(false);

    // Files named on the command line are uploaded only when the site is valid; otherwise the
    // upload list stays empty.
    if (m_pCmdFiles && !m_pCmdFiles->empty()) {
        const BOOL valid = ValidateSite(true);
        m_uploadList.clear();
        if (valid)
            m_uploadList = *m_pCmdFiles;
    }

    // The file icon comes first and the folder icon second.
    m_pImageList = {FileIcon(), FolderIcon()};

    // The put thread runs before any upload or listing starts.
    m_pPutThread = new PutThread();
    m_pPutThread->start();

    // The site is listed only when nothing is to be uploaded.
    if (m_uploadList.empty() && ValidateSite(false))
        StartListing();

    // Open does not use the id.
    m_animate->Open(142);

    if (!m_uploadList.empty()) {
        m_nCount = 0;
        // m_nCount and m_nTotal are set, and the progress range is prepared, before the upload
        // starts.
        m_nTotal = CountFiles(m_uploadList);
        InitProgressRange();
        StartUpload();
    }
    m_pCurPane->m_editAddress->setFocus();
    return false;
}

void CFtpDlg::OnOK()
{
    // Any answer other than Yes leaves the dialog open.
    if (DialogSeam().MessageBox(this, QStringLiteral("Quit the Tamberlo program?"), QStringLiteral("Quit Confirm"),
                                MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    UpdateData(true);
    accept();
}

void CFtpDlg::done(int result)
{
    // Only the first call acts; later ones, and calls after the destructor has begun, return at
    // once.
    if (m_bClosing)
        return;
    m_bClosing = true;
    // A running worker is stopped before anything it uses goes away.
    m_session.Abort();
    StopWorker();
    // The session is aborted and the worker stopped before exec returns; the saving in OnDestroy
    // comes after.
    QDialog::done(result);
    OnDestroy();
}

void CFtpDlg::OnDestroy()
{
    // Runs at most once.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    SaveSettingsToRegistry();
    // Every pane's edits are pulled into its data before the sites are encoded and written.
    UpdatePanes();

    std::array<const TabPaneData*, kSiteCount> sites;
    for (int i = 0; i < kSiteCount; ++i)
        sites[i] = m_panes[i];
    const auto file = CompanionConfigDir() / kSettingsFileName;
    std::string error;
    if (!WriteFileWhole(file, EncodeSites(sites), error))
        DialogSeam().MessageBox(this, QStringLiteral("Could not save the FTP sites: %1").arg(FromBytes(error)),
                                QStringLiteral("ERROR"), MB_OK | MB_ICONEXCLAMATION);

    // The session is closed before the put thread is told to quit and is waited for.
    m_session.Close();
    if (m_pPutThread) {
        m_pPutThread->quit();
        m_pPutThread->wait();
        delete m_pPutThread;
        m_pPutThread = nullptr;
    }
}

void CFtpDlg::OnSelchangeSiteTab()
{
    if (RefuseWhileBusy()) {
        // The running command works on the chosen site: the tab bar keeps showing it.
        const QSignalBlocker quiet(m_tab);
        // The current pane's position in m_panes gives the index of the tab to restore.
        m_tab->setCurrentIndex(static_cast<int>(std::find(m_panes, m_panes + 5, m_pCurPane) - m_panes));
        return;
    }
    // The edits of the pane being left are saved before another is shown.
    UpdatePanes();
    for (TabPane* pane : m_panes)
        pane->hide();
    const int index = m_tab->currentIndex();
    // currentIndex is -1 when there is no tab; the current pane is then kept.
    if (index >= 0 && index < 5) {
        m_pCurPane = m_panes[index];
        m_pCurPane->show();
        m_pCurPane->m_editAddress->setFocus();
    }
    if (ValidateSite(false)) {
        StartListing();
    } else {
        // An invalid site leaves an empty, disabled list.
        m_list->clear();
        m_list->setEnabled(false);
    }
}

void CFtpDlg::OnAbout()
{
    CAboutDlg about(this);
    DialogSeam().DoModal(about);
}

void CFtpDlg::OnHelp()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    // The help beside the executable is preferred; the shared one is the fallback.
    for (const QString& candidate : {appDir + QStringLiteral("/tamberlo-help/index.html"),
                                     appDir + QStringLiteral("/../share/tamberlo/help/index.html")}) {
        if (QFileInfo::exists(candidate)) {
            DialogSeam().OpenUrl(QUrl::fromLocalFile(QFileInfo(candidate).absoluteFilePath()));
            return;
        }
    }
    DialogSeam().MessageBox(this, QStringLiteral("The help file of Tamberlo was not found."), QStringLiteral("Help"),
                            MB_OK | MB_ICONEXCLAMATION);
}

void CFtpDlg::UpdatePanes()
{
    for (TabPane* pane : m_panes)
        pane->UpdateData(true);
}

void CFtpDlg::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only while the window is enabled, nothing is running and the drag carries
    // URLs.
    if (m_bEnabled && !RefuseWhileBusy() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CFtpDlg::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    // Only local files are kept, turned into the bytes of the local file-name encoding.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    // The same checks as in dragEnterEvent run again, since the state may have changed during the
    // drag.
    if (paths.empty() || !m_bEnabled || RefuseWhileBusy()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CFtpDlg::UpdateCursor()
{
    // The wait cursor shows while the window is disabled or a worker runs.
    if (m_bEnabled && !m_bWorkerRunning)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
}

void CFtpDlg::StartWorker(unsigned (*proc)(CFtpDlg*))
{
    if (m_pWorker)
        m_pWorker->wait(); // it has returned already (m_bWorkerRunning was clear)
    // The flag is set here on the window's thread and cleared by the worker itself once proc has
    // returned.
    m_bWorkerRunning = true;
    // No other site can be chosen from here on, before the worker has connected.
    m_tab->setEnabled(false);
    UpdateCursor();
    m_pWorker.reset(QThread::create([this, proc] {
        proc(this);
        m_bWorkerRunning = false;
    }));
    // Queued, so UpdateCursor runs on the window's thread after the worker has finished.
    connect(
        m_pWorker.get(), &QThread::finished, this, [this] { UpdateCursor(); }, Qt::QueuedConnection);
    m_pWorker->start();
}

void CFtpDlg::StopWorker()
{
    if (!m_pWorker)
        return;
    // Keep serving the worker's calls to the window until it has returned.
    QEventLoop loop;
    connect(m_pWorker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // A worker that has already finished sends no further finished signal, so the loop would not
    // end: it is skipped then.
    if (!m_pWorker->isFinished())
        loop.exec();
    m_pWorker->wait();
    m_pWorker.reset();
}

int CFtpDlg::Message(const QString& text, const QString& caption, unsigned type)
{
    // The button set is masked out of type. A Yes/No question asked while closing gets IDNO, and
    // any other box gets IDOK, without a box being shown.
    const int quiet = (type & 0x0F) == MB_YESNO ? IDNO : IDOK;
    // The box is shown through OnUi; m_bClosing is tested inside the call, when it actually runs.
    return OnUi([&] { return m_bClosing ? quiet : DialogSeam().MessageBox(this, text, caption, type); });
}
