#pragma once
// Qt cuts a receiver's connections only in ~QObject, after the receiving
// window's own members and its child widgets are gone; the children still
// send signals while they go (the MDI area activates the next window, a
// closing child tells its close). A window whose slots use its own members
// therefore cuts those connections first thing in its destructor.

class QObject;

namespace platform {

// Cuts every connection from receiver's descendants to receiver.
void DisconnectDescendants(QObject& receiver);

} // namespace platform
