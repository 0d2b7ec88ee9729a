/*
 * Creates, tests and serialises list identities. NewSourceId pairs this process id with a counter,
 * and EncodeSourceId and DecodeSourceId map an id to and from its 12-byte payload.
 */
#include "ui/dnd/SourceId.h"

#include <atomic>

#include <unistd.h>

#include <QtEndian>

namespace ui {

TSourceId NewSourceId()
{
    static std::atomic<uint32_t> last{0};
    // The pre-increment makes the first number 1, so a new id is never none, and the atomic keeps
    // numbers unique across threads.
    return TSourceId{static_cast<int64_t>(::getpid()), ++last};
}

bool IsOfThisProcess(const TSourceId& id)
{
    return !id.IsNone() && id.Pid == static_cast<int64_t>(::getpid());
}

QByteArray EncodeSourceId(const TSourceId& id)
{
    QByteArray out(12, '\0');
    qToLittleEndian<qint64>(id.Pid, out.data());
    qToLittleEndian<quint32>(id.Number, out.data() + 8);
    return out;
}

TSourceId DecodeSourceId(const QByteArray& payload)
{
    if (payload.size() != 12)
        return {};
    TSourceId id{qFromLittleEndian<qint64>(payload.constData()), qFromLittleEndian<quint32>(payload.constData() + 8)};
    // A zero number or a non-positive process id makes the payload count as none.
    if (id.Pid <= 0 || id.Number == 0)
        return {};
    return id;
}

} // namespace ui
