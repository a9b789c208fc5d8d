/*
 * Disconnects every connection that each recursively found descendant has to the receiver.
 */
#include "platform/Teardown.h"

#include <QObject>

namespace platform {

void DisconnectDescendants(QObject& receiver)
{
    for (QObject* child : receiver.findChildren<QObject*>())
        QObject::disconnect(child, nullptr, &receiver, nullptr);
}

} // namespace platform
