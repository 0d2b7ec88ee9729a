/*
 * Sets up the manager window and the link between the windows as the main window would, registers
 * the link globally, and gives every new queue connections that never reach the network. Host
 * callbacks land in a recording host whose fields the tests read or set. Tests make queues through
 * NewQueue and move their items on with LogIn and Finish, which post connection events and then
 * pump; the lists are read through Column, after flushing the batched changes, or through
 * ShownColumn as they show now. TearDown deletes the queues while the link and manager still
 * exist, then unregisters the link before destroying it and the manager.
 */
#pragma once
// The transfer windows as the main window would set them up, with a recording
// stand-in for the main window and queues whose connections never reach the
// network: the tests deliver the connections' events themselves.
#include "tests/engine/transfer/TransferTestSupport.h"
#include "ui/transferwindows/TransferManagerWindow.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"

#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace transferwindowstest {

using namespace engine;
using namespace transfertest;

// Each callback records into a field; preserve and pinOption are the answers tests set, and a test
// may replace any callback outright.
struct RecordingHost : ui::TTransferWindowsHost {
    RecordingHost()
    {
        PreserveTimeStamp = [this] { return preserve; };
        PinTransferWindow = [this] { return pinOption; };
        HostViewLog = [this](const std::string& t, TLogType) { hostLog.push_back(t); };
        UpdateState = [this](int s, bool) { states.push_back(s); };
        ShowStatus = [this](const std::string& t) { status = t; };
        SetApplicationTitle = [this](const std::string& t) { appTitle = t; };
        ShowTransferWindow = [this] { ++showTransferWindow; };
        TransfersDone = [this](TTransferItems* q) { done.push_back(q); };
        // Each entry is the path followed by " ok" or " not", for example "/tmp/dest/a.bin not".
        OnItemCompleted = [this](const std::string& path, bool ok) {
            completed.push_back(path + (ok ? " ok" : " not"));
        };
    }
    bool preserve = true;
    bool pinOption = false;
    std::vector<std::string> hostLog;
    std::vector<int> states;
    std::string status;
    std::string appTitle;
    int showTransferWindow = 0;
    std::vector<TTransferItems*> done;
    std::vector<std::string> completed;
};

class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<ui::TfrmTransferMngr>(host);
        manager->resize(900, 260);
        // The link is given the manager's pointer, so the manager is made first and destroyed
        // last.
        link = std::make_unique<ui::TTransferWindowsLink>(host, manager.get());
        link->ConnectionSource = [this] {
            auto* c = NewQuietConnection();
            made.push_back(c);
            return c;
        };
        link->MessageSink = [this](const std::string& t) { messages.push_back(t); };
        SetTransferWindows(link.get());
    }
    void TearDown() override
    {
        // QPointer reads null for a queue a test has already deleted, so deleting it again is a
        // no-op.
        for (auto& q : queues)
            delete q.data();
        // Lets events from the deleted queues be handled while the windows still exist; the link
        // is unregistered before it is destroyed.
        Pump();
        SetTransferWindows(nullptr);
        link.reset();
        manager.reset();
        Pump();
    }

    TTransferItems* NewQueue(const std::string& caption)
    {
        TTransferItems* q = TransferQueues().NewQueue();
        q->SetCaption(caption);
        queues.emplace_back(q);
        return q;
    }
    TTransferItem* Add(TTransferItems* q, const std::string& name, int64_t size = 1000)
    {
        auto item = NewDownload(name, size);
        TTransferItem* raw = item.get();
        EXPECT_GE(q->Add(item), 0);
        return raw;
    }
    // The running item's connection logs in (its transfer command is then queued).
    TFTPComponent* LogIn(TTransferItem* item)
    {
        TFTPComponent* c = item->GetConnection();
        // The flag is set before the event is posted and pumped, so the item's transfer command is
        // queued while the event is handled.
        c->LoggedIn = true;
        PostEvent(c, events::LoggedIn{});
        Pump();
        return c;
    }
    void Finish(TTransferItem* item, bool success = true, bool aborted = false)
    {
        // Success false with aborted true is the case that ends in Cancelled; success false alone
        // ends in a failure.
        PostCompleted(item->GetConnection(), TFTPCommand::ResumeDownload, success, aborted);
        Pump();
    }

    ui::TfrmTransfer* progress() const { return link->ProgressWindow(); }
    template <class T>
    T* inProgress(const char* name) const
    {
        return progress()->findChild<T*>(QString::fromLatin1(name));
    }
    template <class T>
    T* inManager(const char* name) const
    {
        return manager->findChild<T*>(QString::fromLatin1(name));
    }
    void SetAutoTransfer(bool on)
    {
        auto* b = inManager<QToolButton>("btnPlayQueue");
        // Clicks only when the state differs, so calling it twice is harmless; a click, unlike
        // setChecked, runs the button's own handling.
        if (b->isChecked() != on)
            b->click();
    }
    // The list's column as it reads once the changes that wait have been taken.
    std::vector<std::string> Column(const char* list, int column) const
    {
        // Flushing first takes in the batched changes, so the rows match one change at a time.
        manager->Lists().Flush();
        return ShownColumn(list, column);
    }
    // The list's column as it shows now.
    std::vector<std::string> ShownColumn(const char* list, int column) const
    {
        auto* view = inManager<QTreeView>(list);
        std::vector<std::string> out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out.push_back(view->model()->index(r, column).data().toString().toStdString());
        return out;
    }
    static std::vector<std::string> Names(TTransferItems* q)
    {
        std::vector<std::string> out;
        // Reads queue order, so a list view that drifted from its queue shows up when the two are
        // compared.
        for (int i = 0; i < q->GetCount(); ++i)
            out.push_back(q->GetItem(i)->SourceName);
        return out;
    }

    RecordingHost host;
    std::unique_ptr<ui::TfrmTransferMngr> manager;
    std::unique_ptr<ui::TTransferWindowsLink> link;
    std::vector<QPointer<TTransferItems>> queues;
    std::vector<QPointer<TFTPComponent>> made;
    std::vector<std::string> messages;
};

} // namespace transferwindowstest
