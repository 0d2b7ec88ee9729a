// libFuzzer target for the readers of dropped data: the first byte picks the
// reader, the rest is the dropped bytes. Every reader must stay within its input
// and never hand out an entry with a CR, LF or NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QLoggingCategory>
#include <QMimeData>

#include "ui/dnd/DirectSave.h"
#include "ui/dnd/DnDFormats.h"
#include "ui/dnd/DragDropInfo.h"
#include "ui/dnd/DragUrls.h"
#include "ui/dnd/DropReaders.h"

namespace {

void Check(const QStringList& entries)
{
    for (const QString& entry : entries)
        if (entry.contains(QLatin1Char('\r')) || entry.contains(QLatin1Char('\n')) || entry.contains(QChar(0)))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every refused entry is logged; at fuzzing speed that is only noise.
    QLoggingCategory::setFilterRules(QStringLiteral("ostrand.dnd=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 6) {
    case 0: {
        ui::TUriListContent content = ui::ReadUriList(bytes);
        Check(content.Files);
        Check(content.Urls);
        break;
    }
    case 1:
        Check(ui::ReadLines(bytes));
        break;
    case 2: {
        Check(ui::ReadGnomeCopiedFiles(bytes).Files);
        ui::ReadGnomeCutMarker(bytes);
        ui::ReadKdeCutMarker(bytes);
        ui::ReadPreferredEffect(bytes);
        ui::DecodeSourceId(bytes);
        break;
    }
    case 3:
        ui::DirectSaveFolder(bytes);
        break;
    case 4:
        ui::StripUrlPassword(QString::fromUtf8(bytes));
        break;
    default: {
        QMimeData mime;
        mime.setData(ui::MimeUriList, bytes);
        mime.setData(ui::MimeUrls, bytes);
        mime.setData(ui::MimeText, bytes);
        mime.setData(ui::MimeDragDropData, bytes);
        mime.setData(ui::MimePreferredDropEffect, bytes);
        ui::TDragDropInfo info(&mime, {ui::TDropEffect::Copy, ui::TDropEffect::Move});
        Check(info.GetFiles());
        Check(info.GetURLs());
        Check(info.GetText());
        info.GetSourceId();
        break;
    }
    }
    return 0;
}
