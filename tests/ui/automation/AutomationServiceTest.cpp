// The automation service on a private session bus, with a stand-in for the main
// window behind it and real bus clients in front of it.
#include "ui/automation/AutomationService.h"
#include "ui/automation/StartMode.h"

#include "tests/platform/config/TempFolder.h"
#include "tests/support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// Records what it was asked; a list of three remote items.
class FakeTarget : public ui::TAutomationTarget {
public:
    // The calls that change something, in the order they came, as strings the tests compare whole;
    // the getters record nothing.
    std::vector<std::string> calls;
    // Stored as given, with no range check, so a test can see any value the service passes
    // through.
    int32_t dialogAction = 0;
    std::string mask = "*.*";

    // The list has exactly three items, 0 to 2. The exception's text is what a client receives as
    // the error message, e.g. "List index out of bounds (3)".
    void check(int32_t i) const
    {
        if (i < 0 || i >= 3)
            throw std::runtime_error("List index out of bounds (" + std::to_string(i) + ")");
    }
    // Records host, port, user and folder only; the fourth and fifth strings are dropped, so they
    // never show in calls.
    void ConnectTo(const std::string& h, int32_t p, const std::string& u, const std::string&, const std::string&,
                   const std::string& f) override
    {
        calls.push_back("ConnectTo " + h + ":" + std::to_string(p) + " " + u + " " + f);
    }
    void Disconnect() override { calls.push_back("Disconnect"); }
    void Abort() override { calls.push_back("Abort"); }
    void RefreshFolder() override { calls.push_back("RefreshFolder"); }
    void CreateFolder(const std::string& n) override { calls.push_back("CreateFolder " + n); }
    void SelectItem(int32_t i, bool s) override
    {
        check(i);
        calls.push_back("SelectItem " + std::to_string(i) + (s ? " on" : " off"));
    }
    // Only item 1 is selected and, below, only item 0 is a folder, so a test can tell each index's
    // answer apart.
    bool ItemIsSelected(int32_t i) override
    {
        check(i);
        return i == 1;
    }
    bool ItemIsFolder(int32_t i) override
    {
        check(i);
        return i == 0;
    }
    std::string ItemName(int32_t i) override
    {
        check(i);
        return std::vector<std::string>{"pub", "a.txt", "big.iso"}[i];
    }
    // Item 2's 5,000,000,000 does not fit in 32 bits, so the test can check that a size reaches
    // the client as a 64-bit value.
    int64_t ItemSize(int32_t i) override
    {
        check(i);
        return i == 2 ? 5'000'000'000LL : 10;
    }
    double ItemDate(int32_t i) override
    {
        check(i);
        return 46000.5;
    }
    void DeleteSelectedItems(bool c) override { calls.push_back(c ? "Delete confirm" : "Delete"); }
    void RenameItem(int32_t i, const std::string& n) override
    {
        check(i);
        calls.push_back("Rename " + n);
    }
    std::string GetMask() override { return mask; }
    void SetMask(const std::string& v) override { mask = v; }
    std::string GetCurrentFolder() override { return "/pub/"; }
    void SetCurrentFolder(const std::string& v) override { calls.push_back("Folder " + v); }
    // Always throws, which lets a test check how a thrown exception turns into the call's error.
    void Upload(const std::string& l, const std::string&) override { throw std::runtime_error("Cannot open " + l); }
    void Download(const std::string& d) override { calls.push_back("Download " + d); }
    int32_t ItemCount() override { return 3; }
    int32_t GetDialogAction() override { return dialogAction; }
    void SetDialogAction(int32_t v) override { dialogAction = v; }
    std::string GetSaveAsFileName() override { return ""; }
    void SetSaveAsFileName(const std::string&) override {}
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void ClearSaveList() override {}
    void AddToSaveList(const std::string&) override {}
    void ConnectToURL(const std::string& u) override { calls.push_back("URL " + u); }

    // A box the next call meets (as the window's commands report a failure).
    std::string boxInCall;
    // Count the BeginCall and EndCall brackets the service puts around member calls; the test at
    // 483 checks they stay equal.
    int begun = 0, ended = 0;
    void BeginCall() override { ++begun; }
    // std::exchange hands back the pending box text and leaves boxInCall empty, so a box fails
    // exactly one call and the next call succeeds.
    std::string EndCall() override
    {
        ++ended;
        return std::exchange(boxInCall, {});
    }
};

// Collects the OnLog signals one bus connection receives.
class LogReceiver : public QObject {
    Q_OBJECT
public:
    // The OnLog texts in the order this connection got them.
    QStringList seen;
public slots:
    void onLog(const QString& s) { seen << s; }
};

// Three named connections share the private session bus that main starts: server carries the
// service, client is the peer that binds with Create, and other is a second peer used to check
// refusals.
class AutomationServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh serial per test gives each test connection names of its own, so no connection
        // left under an earlier test's names is reused.
        static int serial = 0;
        ++serial;
        serverName = QStringLiteral("server%1").arg(serial);
        clientName = QStringLiteral("client%1").arg(serial);
        otherName = QStringLiteral("other%1").arg(serial);
        server =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, serverName));
        client =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, clientName));
        other =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, otherName));
        // Only the server connection is checked; if it fails, the private bus is not running and
        // no test here can work.
        ASSERT_TRUE(server->isConnected()) << "no private session bus";
        service = std::make_unique<ui::TAutomationService>(target, *server);
        // gone counts how often the service reports its client gone; several tests wait for it to
        // reach 1.
        service->OnClientGone = [this] { ++gone; };
        ASSERT_TRUE(service->Register()) << service->LastError().toStdString();
    }
    void TearDown() override
    {
        // The service goes first, while its bus connection is still open, and the named
        // connections are closed after it.
        service.reset();
        QDBusConnection::disconnectFromBus(serverName);
        QDBusConnection::disconnectFromBus(clientName);
        QDBusConnection::disconnectFromBus(otherName);
    }

    // A call that waits in an event loop, so the service in this process can answer.
    static QDBusMessage call(QDBusConnection& bus, const QString& destination, const QString& iface,
                             const QString& member, const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(destination, ui::TAutomationService::ObjectPath, iface, member);
        m.setArguments(args);
        // The wait is limited to 5000 ms, so a call the service never answers fails instead of
        // hanging the test.
        return bus.call(m, QDBus::BlockWithGui, 5000);
    }
    QDBusMessage member(QDBusConnection& bus, const QString& name, const QVariantList& args = {})
    {
        // Member calls go to the server's unique name, because after Create the well-known name is
        // no longer owned (checked at 361).
        return call(bus, serverUnique(), ui::TAutomationService::MainInterface, name, args);
    }
    QString serverUnique() const { return server->baseService(); }
    QDBusMessage create(QDBusConnection& bus, const QString& destination)
    {
        // Create on the lifetime interface, sent to whichever name the test passes: the well-known
        // name for the first client, the unique name for a second peer.
        return call(bus, destination, ui::TAutomationService::LifetimeInterface, QStringLiteral("Create"));
    }

    FakeTarget target;
    QString serverName, clientName, otherName;
    std::unique_ptr<QDBusConnection> server, client, other;
    std::unique_ptr<ui::TAutomationService> service;
    int gone = 0;
};

// Create binds the calling peer: its reply carries the object path, Client() becomes that peer's
// unique name, and the well-known name is given up. After a second peer's refused Create, that
// peer's member calls fail with UnexpectedError rather than AccessDenied, and the binding stays
// with the first client.
TEST_F(AutomationServiceTest, CreateBindsTheClientAndGivesUpTheName)
{
    // Before Create nobody may call a member.
    EXPECT_EQ(member(*client, "ItemCount").errorName(), "org.freedesktop.DBus.Error.AccessDenied");

    const QDBusMessage reply = create(*client, ui::TAutomationService::ServiceName);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).value<QDBusObjectPath>().path(), ui::TAutomationService::ObjectPath);
    EXPECT_EQ(service->Client(), client->baseService());
    EXPECT_FALSE(server->interface()->isServiceRegistered(ui::TAutomationService::ServiceName));

    // Another peer is refused. Its Create asks the bus for a process of its own: this
    // bus can start none, and the call fails saying so (the end-to-end test of two
    // clients sees it served).
    EXPECT_EQ(member(*other, "ItemCount").errorName(), "org.freedesktop.DBus.Error.AccessDenied");
    const QDBusMessage relayed = create(*other, serverUnique());
    EXPECT_EQ(relayed.errorName(), ui::TAutomationService::UnexpectedError);
    EXPECT_TRUE(relayed.errorMessage().startsWith("Cannot start a process for this client"))
        << relayed.errorMessage().toStdString();
    EXPECT_EQ(member(*other, "ItemCount").errorName(), ui::TAutomationService::UnexpectedError);
    EXPECT_EQ(service->Client(), client->baseService());
}

// Values come back in their own D-Bus types, including the 64-bit size. A thrown exception becomes
// UnexpectedError carrying its text. Only ConnectTo and SelectItem appear in calls, since the
// getters record nothing.
TEST_F(AutomationServiceTest, MembersReachTheTargetAndFailuresBecomeErrors)
{
    ASSERT_EQ(create(*client, ui::TAutomationService::ServiceName).type(), QDBusMessage::ReplyMessage);

    EXPECT_EQ(member(*client, "ItemCount").arguments().value(0).toInt(), 3);
    EXPECT_EQ(member(*client, "ItemName", {1}).arguments().value(0).toString(), "a.txt");
    EXPECT_EQ(member(*client, "ItemSize", {2}).arguments().value(0).toLongLong(), 5'000'000'000LL);
    EXPECT_TRUE(member(*client, "ItemIsFolder", {0}).arguments().value(0).toBool());
    EXPECT_DOUBLE_EQ(member(*client, "ItemDate", {0}).arguments().value(0).toDouble(), 46000.5);

    const QDBusMessage outOfRange = member(*client, "ItemName", {3});
    EXPECT_EQ(outOfRange.errorName(), ui::TAutomationService::UnexpectedError);
    EXPECT_EQ(outOfRange.errorMessage(), "List index out of bounds (3)");
    const QDBusMessage upload = member(*client, "Upload", {QString("/nope"), QString()});
    EXPECT_EQ(upload.errorName(), ui::TAutomationService::UnexpectedError);
    EXPECT_EQ(upload.errorMessage(), "Cannot open /nope");

    // Wrong argument types are refused before the target sees them.
    EXPECT_EQ(member(*client, "ItemName", {QString("1")}).errorName(), "org.freedesktop.DBus.Error.InvalidSignature");

    member(*client, "ConnectTo", {QString("h"), 2121, QString("u"), QString("p"), QString(), QString("/pub")});
    member(*client, "SelectItem", {1, true});
    EXPECT_EQ(target.calls, (std::vector<std::string>{"ConnectTo h:2121 u /pub", "SelectItem 1 on"}));
}

// Properties are reached through the standard Properties interface on the unique name. A value of
// the wrong type is refused with InvalidSignature before the target sees it, and a peer that is
// not bound gets AccessDenied even for Get.
TEST_F(AutomationServiceTest, Properties)
{
    ASSERT_EQ(create(*client, ui::TAutomationService::ServiceName).type(), QDBusMessage::ReplyMessage);
    const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString iface = ui::TAutomationService::MainInterface;

    call(*client, serverUnique(), props, "Set", {iface, QString("DialogAction"), QVariant::fromValue(QDBusVariant(7))});
    EXPECT_EQ(target.dialogAction, 7); // any value is stored
    const QDBusMessage got = call(*client, serverUnique(), props, "Get", {iface, QString("DialogAction")});
    EXPECT_EQ(got.arguments().value(0).value<QDBusVariant>().variant().toInt(), 7);

    call(*client, serverUnique(), props, "Set",
         {iface, QString("Mask"), QVariant::fromValue(QDBusVariant(QString("*.txt")))});
    EXPECT_EQ(target.mask, "*.txt");
    EXPECT_EQ(
        call(*client, serverUnique(), props, "Set", {iface, QString("Mask"), QVariant::fromValue(QDBusVariant(3))})
            .errorName(),
        "org.freedesktop.DBus.Error.InvalidSignature");
    EXPECT_EQ(call(*other, serverUnique(), props, "Get", {iface, QString("Mask")}).errorName(),
              "org.freedesktop.DBus.Error.AccessDenied");
}

// Both connections subscribe to OnLog with no sender filter, yet only the advised client receives
// it: the signal goes to one sink, not to everyone listening. A fire before Advise is lost, a
// second Advise hits the limit error, and after Unadvise nothing more arrives.
TEST_F(AutomationServiceTest, EventsGoToTheOneSinkOnly)
{
    ASSERT_EQ(create(*client, ui::TAutomationService::ServiceName).type(), QDBusMessage::ReplyMessage);
    const QString lifetime = ui::TAutomationService::LifetimeInterface;

    LogReceiver atClient, atOther;
    ASSERT_TRUE(client->connect(QString(), ui::TAutomationService::ObjectPath, ui::TAutomationService::EventsInterface,
                                "OnLog", &atClient, SLOT(onLog(QString))));
    ASSERT_TRUE(other->connect(QString(), ui::TAutomationService::ObjectPath, ui::TAutomationService::EventsInterface,
                               "OnLog", &atOther, SLOT(onLog(QString))));

    service->FireOnLog("before advise"); // dropped: no sink yet
    ASSERT_EQ(call(*client, serverUnique(), lifetime, "Advise").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(*client, serverUnique(), lifetime, "Advise").errorName(), ui::TAutomationService::AdviseLimitError);
    service->FireOnLog("PASS xxxxx");
    ASSERT_TRUE(QTest::qWaitFor([&] { return atClient.seen.size() == 1; }, 30000));
    EXPECT_EQ(atClient.seen.value(0), "PASS xxxxx");
    // A short wait gives a wrongly routed signal time to reach the other connection before its
    // list is checked.
    QTest::qWait(100);
    EXPECT_TRUE(atOther.seen.isEmpty());

    ASSERT_EQ(call(*client, serverUnique(), lifetime, "Unadvise").type(), QDBusMessage::ReplyMessage);
    service->FireOnLog("after unadvise");
    QTest::qWait(100);
    EXPECT_EQ(atClient.seen.size(), 1);
}

TEST_F(AutomationServiceTest, TheClientLeavingOrReleasingEndsTheService)
{
    ASSERT_EQ(create(*client, ui::TAutomationService::ServiceName).type(), QDBusMessage::ReplyMessage);
    // Destroying the object and then disconnecting the named connection closes the client's link
    // to the bus; the service must notice this on its own and report the client gone once.
    client.reset(); // the last reference: the connection really closes
    QDBusConnection::disconnectFromBus(clientName);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone == 1; }, 30000));
}

// Only the bound client may Release; the other peer is refused, and the client's Release ends the
// service through OnClientGone.
TEST_F(AutomationServiceTest, Release)
{
    ASSERT_EQ(create(*client, ui::TAutomationService::ServiceName).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(*other, serverUnique(), ui::TAutomationService::LifetimeInterface, "Release").errorName(),
              "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(call(*client, serverUnique(), ui::TAutomationService::LifetimeInterface, "Release").type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone == 1; }, 30000));
}

// A peer that never bound can introspect. The list covers methods, properties, signals and the
// lifetime members, each matched as a name="..." attribute in the XML.
TEST_F(AutomationServiceTest, IntrospectionListsEveryMemberAndSignal)
{
    const QDBusMessage reply = call(*other, serverUnique(), "org.freedesktop.DBus.Introspectable", "Introspect");
    const QString xml = reply.arguments().value(0).toString();
    for (const char* name : {"ConnectTo",    "Disconnect",  "Abort",           "RefreshFolder",
                             "CreateFolder", "SelectItem",  "ItemIsSelected",  "ItemIsFolder",
                             "ItemName",     "ItemSize",    "ItemDate",        "DeleteSelectedItems",
                             "RenameItem",   "Mask",        "CurrentFolder",   "Upload",
                             "Download",     "ItemCount",   "DialogAction",    "SaveAsFileName",
                             "Show",         "Hide",        "ClearSaveList",   "AddToSaveList",
                             "ConnectToURL", "OnConnected", "OnDisconnected",  "OnLoggedIn",
                             "OnLog",        "OnCantLogin", "OnItemCompleted", "OnAllItemsCompleted",
                             "OnProgress",   "OnCancel",    "OnAccept",        "Create",
                             "Advise",       "Unadvise",    "Release"})
        EXPECT_TRUE(xml.contains(QStringLiteral("name=\"%1\"").arg(name))) << name;
}

// A box the target met during a call fails that call with the box's text, a property Set included.
// begun reaches 4 from the two CreateFolder calls, the Set and the out-of-range ItemName, which
// threw yet was still closed; Create is not counted.
TEST_F(AutomationServiceTest, AFailureTheTargetMetWithoutThrowingIsTheCallsError)
{
    ASSERT_EQ(create(*client, ui::TAutomationService::ServiceName).type(), QDBusMessage::ReplyMessage);
    target.boxInCall = "Unable to create the folder";
    const QDBusMessage failed = member(*client, "CreateFolder", {QString("x")});
    EXPECT_EQ(failed.errorName(), ui::TAutomationService::UnexpectedError);
    EXPECT_EQ(failed.errorMessage(), "Unable to create the folder");
    EXPECT_EQ(member(*client, "CreateFolder", {QString("y")}).type(), QDBusMessage::ReplyMessage);

    target.boxInCall = "No such folder";
    const QDBusMessage set = call(*client, serverUnique(), "org.freedesktop.DBus.Properties", "Set",
                                  {QString(ui::TAutomationService::MainInterface), QString("CurrentFolder"),
                                   QVariant::fromValue(QDBusVariant(QString("/gone")))});
    EXPECT_EQ(set.errorMessage(), "No such folder");
    // Every call was closed, the ones that threw too.
    member(*client, "ItemName", {7});
    EXPECT_EQ(target.begun, target.ended);
    EXPECT_EQ(target.begun, 4);
}

// Peer and Introspectable answer any peer both before and after a client binds, while the main
// interface stays closed to peers other than the bound client.
TEST_F(AutomationServiceTest, PeerAndIntrospectionAnswerEveryPeer)
{
    for (const char* m : {"Ping", "GetMachineId"})
        EXPECT_EQ(call(*other, serverUnique(), "org.freedesktop.DBus.Peer", m).type(), QDBusMessage::ReplyMessage) << m;
    ASSERT_EQ(create(*client, ui::TAutomationService::ServiceName).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(*other, serverUnique(), "org.freedesktop.DBus.Peer", "Ping").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(call(*other, serverUnique(), "org.freedesktop.DBus.Introspectable", "Introspect").type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(member(*other, "ItemCount").errorName(), "org.freedesktop.DBus.Error.AccessDenied");
}

// With a short idle limit and no Create, the service reports itself gone once; introspecting alone
// does not bind a client or keep the service alive.
TEST_F(AutomationServiceTest, AProcessNoClientBindsEnds)
{
    // Only looked at (introspected), never bound: the service gives up.
    service->SetIdleLimit(300);
    EXPECT_EQ(call(*other, serverUnique(), "org.freedesktop.DBus.Introspectable", "Introspect").type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone == 1; }, 30000));
}

// Start words match whatever their case and only with a - or / in front, anywhere on the command
// line: "AUTOMATION" alone is stand-alone. The activation file's Exec line quotes a path that
// holds a space and adds -AUTOMATION. Removing a file that is already gone still succeeds.
TEST(StartMode, WordsAndActivationFile)
{
    EXPECT_EQ(ui::ReadStartMode({}), ui::TStartMode::StandAlone);
    EXPECT_EQ(ui::ReadStartMode({"-c", "host", "/Automation"}), ui::TStartMode::Automation);
    EXPECT_EQ(ui::ReadStartMode({"-EMBEDDING"}), ui::TStartMode::Automation);
    EXPECT_EQ(ui::ReadStartMode({"/regserver"}), ui::TStartMode::RegisterServer);
    EXPECT_EQ(ui::ReadStartMode({"-UnRegServer"}), ui::TStartMode::UnregisterServer);
    EXPECT_EQ(ui::ReadStartMode({"AUTOMATION"}), ui::TStartMode::StandAlone);

    testsupport::TempFolder folder;
    // XDG_DATA_HOME points at the temporary folder, so the activation file is written under it and
    // then taken away; the variable is unset at the end.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder.path().string()));
    std::string error;
    ASSERT_TRUE(ui::WriteActivationFile("/opt/my apps/ostrand", error)) << error;
    EXPECT_EQ(ui::ActivationFilePath(), (folder / "dbus-1/services/org.teluran.Ostrand.service").string());
    EXPECT_EQ(testsupport::ReadText(ui::ActivationFilePath()),
              "[D-BUS Service]\nName=org.teluran.Ostrand\nExec='/opt/my apps/ostrand' -AUTOMATION\n");
    ASSERT_TRUE(ui::RemoveActivationFile(error));
    EXPECT_FALSE(std::filesystem::exists(ui::ActivationFilePath()));
    EXPECT_TRUE(ui::RemoveActivationFile(error)); // already gone: no error
    qunsetenv("XDG_DATA_HOME");
}

TEST(AutomationServiceBus, LosingTheBusEndsTheService)
{
    // A bus of its own that the test then stops, as when the session ends.
    const QByteArray sessionAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    auto ownBus = std::make_unique<testsupport::PrivateSessionBus>();
    qputenv("DBUS_SESSION_BUS_ADDRESS", sessionAddress);
    ASSERT_TRUE(ownBus->Running());
    {
        // The connection is made by the bus's own address under its own name, not through the
        // session bus setting.
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(ownBus->Address()), "lost-bus");
        ASSERT_TRUE(bus.isConnected());
        FakeTarget target;
        ui::TAutomationService service(target, bus);
        int gone = 0;
        service.OnClientGone = [&] { ++gone; };
        ASSERT_TRUE(service.Register());
        // Stopping the daemon drops the service's connection; the service must report itself gone
        // once, just as when its client leaves.
        ownBus.reset(); // the bus daemon ends
        EXPECT_TRUE(QTest::qWaitFor([&] { return gone == 1; }, 30000));
    }
    // The named connection is closed only after the service and the connection object have left
    // their block.
    QDBusConnection::disconnectFromBus("lost-bus");
}

} // namespace

#include "AutomationServiceTest.moc"

int main(int argc, char** argv)
{
    // The private bus is created before the application and the tests, so every session connection
    // in this binary reaches it, and it is destroyed last. QCoreApplication supplies the event
    // loop that the blocking calls and waits run.
    testsupport::PrivateSessionBus bus;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
