// Draws each control offscreen and saves one picture per control into the
// folder named on the command line, for looking at them.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "controls/widgets/Animate.h"
#include "controls/widgets/ExplorerButton.h"
#include "controls/widgets/HelpButton.h"
#include "controls/widgets/ImageListEx.h"
#include "controls/widgets/Spacers.h"
#include "controls/widgets/TreeCombo.h"

using namespace controls;

namespace {

// Small pictures drawn here: a folder, a globe, a disk, in normal, hot and disabled colours.
QPixmap icon(int kind, int look, int size = 24)
{
    // The transparent fill means only the drawn shape covers what lies behind the icon.
    QPixmap p(size, size);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Look 0 is blue (normal), 1 is orange (hot) and 2 is grey (disabled), which also gets a
    // lighter outline.
    const QColor base = look == 2 ? QColor(150, 150, 150) : look == 1 ? QColor(255, 170, 0) : QColor(60, 110, 200);
    g.setPen(QPen(look == 2 ? QColor(110, 110, 110) : Qt::black, 1));
    g.setBrush(base);
    const double s = size;
    // Any kind other than 0 or 1 draws the disk.
    if (kind == 0) { // folder
        g.drawRect(QRectF(2, s * 0.3, s - 4, s * 0.55));
        g.drawRect(QRectF(3, s * 0.2, s * 0.35, s * 0.12));
    } else if (kind == 1) { // globe
        g.drawEllipse(QRectF(3, 3, s - 6, s - 6));
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(QRectF(s * 0.35, 3, s * 0.3, s - 6));
        g.drawLine(QPointF(3, s / 2), QPointF(s - 3, s / 2));
    } else { // disk
        g.drawRoundedRect(QRectF(3, 3, s - 6, s - 6), 2, 2);
        g.setBrush(Qt::white);
        g.drawRect(QRectF(s * 0.3, 4, s * 0.4, s * 0.3));
    }
    return p;
}

bool save(QWidget& w, const QString& dir, const QString& name)
{
    // Grabs the widget and writes it under dir. Returns false when saving fails, and callers fold
    // that into ok.
    return w.grab().save(QDir(dir).filePath(name));
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is used only when no platform has been chosen, so a real display can still be
    // picked from the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/screens");
    QDir().mkpath(out);
    bool ok = true;

    // Index k in each list holds kind k in that list's look, so one image index gives matching
    // normal, hot and disabled pictures.
    TImageListEx normal(24, 24), hot(24, 24), disabled(24, 24);
    for (int k = 0; k < 3; ++k) {
        normal.Add(icon(k, 0));
        hot.Add(icon(k, 1));
        disabled.Add(icon(k, 2));
    }

    // Flat toolbar buttons: up, hot, latched, disabled, split menu, caption on the left.
    {
        QWidget bar;
        bar.resize(330, 52);
        QMenu menu;
        menu.addAction(QStringLiteral("Large Icons"));
        // Every button shares the three lists. The image argument picks the icon, and x and w
        // place it on the bar.
        auto make = [&](int x, int w, const QString& caption, int image) {
            auto* b = new TExplorerButton(&bar);
            b->setGeometry(x, 2, w, 48);
            b->SetImages(&normal);
            b->SetHotImages(&hot);
            b->SetDisabledImages(&disabled);
            b->SetImageIndex(image);
            b->SetCaption(caption);
            b->SetOptions(boShowBevel | boShowDownPattern);
            return b;
        };
        make(2, 50, QStringLiteral("&Connect"), 1);
        TExplorerButton* hotOne = make(54, 50, QStringLiteral("&Folder"), 0);
        TExplorerButton* latched = make(106, 50, QStringLiteral("&Log"), 2);
        // Group index 1 with SetDown(true) keeps this button drawn pressed.
        latched->SetGroupIndex(1);
        latched->SetDown(true);
        make(158, 50, QStringLiteral("&Save"), 2)->setEnabled(false);
        TExplorerButton* split = make(210, 60, QStringLiteral("&View"), 0);
        split->SetStyle(bsSplitMenu);
        split->SetOptions(boShowBevel | boPopupMark);
        split->SetDropDownMenu(&menu);
        TExplorerButton* left = make(272, 56, QStringLiteral("&Go"), 1);
        left->SetLayout(blBitmapLeft);
        bar.show();
        // Moves the mouse over hotOne and handles the events before the grab, so it is drawn in
        // its hot look.
        QTest::mouseMove(hotOne, QPoint(20, 20));
        QCoreApplication::processEvents();
        ok &= save(bar, out, QStringLiteral("explorer_button.png"));
    }

    // Image list: enabled, disabled from the disabled list, and greyed without one.
    {
        QWidget w;
        w.resize(170, 40);
        w.setAutoFillBackground(true);
        TImageListEx plain(24, 24);
        plain.Add(icon(1, 0));
        // Calls whatever draw holds, so the lambda set below must be in place before the widget is
        // first painted.
        struct Canvas : QWidget {
            std::function<void(QPainter&)> draw;
            using QWidget::QWidget;
            void paintEvent(QPaintEvent*) override
            {
                QPainter p(this);
                draw(p);
            }
        };
        auto* c = new Canvas(&w);
        c->resize(170, 40);
        // With normal given the disabled list, the three calls below give the three looks the
        // heading names, in order: plain has no disabled list, so it is greyed.
        normal.SetDisabledImages(&disabled);
        c->draw = [&](QPainter& p) {
            normal.Draw(p, 8, 8, 1, true);
            normal.Draw(p, 48, 8, 1, false);
            plain.Draw(p, 88, 8, 0, false);
            p.drawText(QPoint(122, 25), QStringLiteral("greyed"));
        };
        w.show();
        ok &= save(w, out, QStringLiteral("image_list.png"));
    }

    // Spacers between two panels (shown in colour).
    {
        QWidget w;
        auto* row = new QHBoxLayout(&w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* v = new TVerticalSpacer;
        v->SetWidth(26);
        v->SetColor(QColor(255, 200, 120));
        auto* column = new QVBoxLayout;
        auto* h = new THorizontalSpacer;
        h->SetHeight(3);
        h->SetColor(QColor(120, 180, 255));
        column->addWidget(new QLabel(QStringLiteral("above a 3-pixel horizontal spacer")));
        column->addWidget(h);
        column->addWidget(new QLabel(QStringLiteral("below it; a 26-pixel vertical spacer on the left")));
        row->addWidget(v);
        row->addLayout(column);
        w.show();
        // Resized to the layout's size hint after show, so the picture is no larger than the
        // labels and spacers need.
        w.resize(w.sizeHint());
        ok &= save(w, out, QStringLiteral("spacers.png"));
    }

    // Animation: the copy clip part-way, and the activity clip on its rest frame.
    {
        QWidget w;
        w.resize(290, 120);
        auto* copy = new TAnimate(&w);
        copy->SetCommonAVI(aviCopyFile);
        copy->move(8, 8);
        // Plays frames 1 to 26 and steps the player 11 times by hand, so the picture shows a frame
        // part-way without waiting on the timer.
        copy->Play(1, 26, 1);
        for (int i = 0; i < 11; ++i)
            copy->Player().Step();
        auto* activity = new TAnimate(&w);
        activity->SetFileName(QStringLiteral(OSTRAND_SOURCE_DIR "/assets/clips/Activity.ftp"));
        activity->SetStartFrame(10);
        activity->move(8, 76);
        auto* find = new TAnimate(&w);
        find->SetCommonAVI(aviFindFolder);
        find->move(120, 66);
        w.show();
        ok &= save(w, out, QStringLiteral("animate.png"));
    }

    // Tree drop-down: closed with a value, and open.
    {
        QWidget w;
        w.resize(260, 36);
        TCustomImageList folders(16, 16);
        folders.Add(icon(0, 0, 16));
        folders.Add(icon(0, 1, 16));
        auto* combo = new TTreeCombo(&w);
        combo->setGeometry(6, 6, 240, 24);
        combo->SetParentsSelectable(true);
        combo->SetTreeShowRoot(false);
        combo->SetTreeImages(&folders);
        TTreeNodes& items = *combo->GetTreeItems();
        TTreeNode* root = items.AddChild(nullptr, QStringLiteral("ftp.example.org"));
        TTreeNode* pub = items.AddChild(root, QStringLiteral("pub"));
        TTreeNode* linux = items.AddChild(pub, QStringLiteral("linux"));
        items.AddChild(pub, QStringLiteral("incoming"));
        for (TTreeNode* n : {root, pub, linux}) {
            n->SetSelectedIndex(1);
            n->setExpanded(true);
        }
        combo->SetValue(linux);
        w.show();
        QPixmap closed = w.grab();
        combo->DropDown();
        QCoreApplication::processEvents();
        QPixmap list = combo->Popup()->grab();
        // Wide enough for the closed combo or for the list shifted 6 pixels right, whichever is
        // larger, and tall enough to stack the two.
        QPixmap both(std::max(closed.width(), list.width() + 6), closed.height() + list.height());
        both.fill(Qt::white);
        QPainter p(&both);
        p.drawPixmap(0, 0, closed);
        p.drawPixmap(6, closed.height(), list);
        p.end();
        // The drop-down is closed again once its picture has been taken.
        combo->CloseUp(false);
        ok &= both.save(QDir(out).filePath(QStringLiteral("tree_combo.png")));
    }

    // Help button: in a main window's menu bar, and in a dialog's corner.
    {
        QMainWindow main;
        main.menuBar()->addMenu(QStringLiteral("&File"));
        main.menuBar()->addMenu(QStringLiteral("&Help"));
        main.setCentralWidget(new QLabel(QStringLiteral("  main window")));
        // Declared after main, so it is destroyed first and leaves its parent before main deletes
        // its children. The same holds for dialogHelp and dialog.
        THelpButton mainHelp(&main);
        mainHelp.SetHint(QStringLiteral("Help"));
        main.resize(300, 70);
        main.show();
        QWidget dialog;
        dialog.resize(300, 70);
        new QLabel(QStringLiteral("  a dialog without a menu bar"), &dialog);
        THelpButton dialogHelp(&dialog);
        dialog.show();
        QCoreApplication::processEvents();
        QPixmap a = main.grab(), b = dialog.grab();
        // A 4-pixel dark grey strip separates the two grabs.
        QPixmap both(300, a.height() + b.height() + 4);
        both.fill(Qt::darkGray);
        QPainter p(&both);
        p.drawPixmap(0, 0, a);
        p.drawPixmap(0, a.height() + 4, b);
        p.end();
        ok &= both.save(QDir(out).filePath(QStringLiteral("help_button.png")));
    }
    // A nonzero exit tells the caller that at least one picture failed to save.
    return ok ? 0 : 1;
}
