// The direct-save exchange of a drag on a real X server (Xvfb, started here): the
// drag's window carries the proposed name, and a URI a target writes back reaches
// the list as its drop folder, with nothing created there.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <xcb/xcb.h>

#include "ui/dnd/DirectSave.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DragLoop.h"
#include "ui/dnd/X11DirectSave.h"
#include "tests/support/XvfbServer.h"

extern char** environ;

using namespace ui;

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// What a direct-save target does: it writes the URI of the file to save into the
// property of the drag's window.
void WriteAsTarget(const QByteArray& uri)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "XdndSelection")), nullptr);
    ASSERT_NE(owner, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner->owner, Atom(c, "XdndDirectSave0"), Atom(c, "text/plain"), 8,
                        uint32_t(uri.size()), uri.constData());
    free(owner);
    xcb_flush(c);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the write has arrived
    xcb_disconnect(c);
}

struct DragRun {
    QByteArray offered, answer;
    QString folder;
};

DragRun RunDrag(const QByteArray& targetUri)
{
    QWindow window;
    window.resize(200, 200);
    window.show();
    DragRun run;
    // Inside the drag loop, after the drag has put its name on the window.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            run.offered = ReadDirectSaveUri();
            WriteAsTarget(targetUri);
            // The drag is the window's child; its data object answers the target.
            if (auto* drag = window.findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly))
                if (TDataObject* data = TDataObject::Own(drag->mimeData()))
                    run.answer = data->data(MimeDirectSave);
            QDrag::cancel();
        });
    });
    TDropSourceInfo info(TMouseButton::mbLeft, {TDropEffect::Copy, TDropEffect::Move});
    info.SourceId = NewSourceId();
    info.GetURLs() << "ftp://bob@host/pub/a";
    DoOLEDragDrop(&window, info, true, [&](const QString& f, TDropEffect) { run.folder = f; });
    return run;
}

TEST(DirectSaveX11, TargetsFolderReachesTheListAndNothingIsCreated)
{
    if (!DirectSaveAvailable())
        GTEST_SKIP() << "needs Xvfb";
    QTemporaryDir dir;
    DragRun run = RunDrag(QUrl::fromLocalFile(dir.path() + "/DeleteMe.!!!").toEncoded());
    EXPECT_EQ(run.offered, DirectSaveFileName.toUtf8());
    EXPECT_EQ(run.answer, DirectSaveSucceeded);
    EXPECT_EQ(run.folder, dir.path());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(DirectSaveX11, FolderOfAnotherHostIsRefused)
{
    if (!DirectSaveAvailable())
        GTEST_SKIP() << "needs Xvfb";
    DragRun run = RunDrag("file://elsewhere.example/tmp/DeleteMe.!!!");
    EXPECT_EQ(run.answer, DirectSaveFailed);
    EXPECT_TRUE(run.folder.isEmpty());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::XvfbSession xvfb(!::testing::GTEST_FLAG(list_tests));
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
