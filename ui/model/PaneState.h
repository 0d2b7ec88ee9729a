#pragma once
// The state codes a pane reports to its owner (first argument of OnUpdateState).
// The values are fixed and not contiguous.
namespace ui {

enum TPaneState : int {
    usRefresh = 0,
    usTcpConnected = 36,
    usError = 66,
    usBusy = 128,
    usIdle = 129,
    usLoggedIn = 130,
    usDisconnected = 131,
    usCantLogin = 132,
    usFileDone = 133,
    usAllTransfersDone = 134,
    usAborted = 136,
};

} // namespace ui
