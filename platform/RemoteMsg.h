// Posted messages between the programs of one user. A window handle
// published in Kumovar.ini may belong to another process; that process
// listens on a Unix-domain socket in the user's runtime folder named after
// the user and the handle. The listener accepts a message only from a peer of
// the same user (SO_PEERCRED) and only UM_ACTIVATE_MAIN and WM_CLOSE, and
// posts it to its own target as if it had been posted there.
//
// Receiving side: ListenForRemoteMessages gives a descriptor that the event
// loop watches; when it is readable, HandleRemoteMessages delivers what came
// in (through PostMessage, so the loop's dispatcher runs the procedure).
// Sending side: InstallRemotePoster makes PostMessage reach handles of other
// processes.
#pragma once
#include <string>

#include "WinTypes.h"

namespace kv {

// The socket path of a handle (UTF-8), empty without a runtime folder.
std::string MessageSocketPath(HWND hwnd);

// Listens for messages to hwnd; returns a non-blocking, close-on-exec
// descriptor, or -1.
int ListenForRemoteMessages(HWND hwnd);
// Accepts what waits on the descriptor and posts the accepted messages;
// returns how many were posted.
int HandleRemoteMessages(int fd);
// Closes the descriptor and removes its socket.
void StopListeningForRemoteMessages(int fd);

// Sends one message to the handle's socket. FALSE for a message other than
// UM_ACTIVATE_MAIN and WM_CLOSE, for a handle nobody listens on, and for a
// listener of another user.
BOOL PostRemoteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Installs PostRemoteMessage as the remote poster of PostMessage.
void InstallRemotePoster();

}  // namespace kv
